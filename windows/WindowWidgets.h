#pragma once
// Small widget lookups the game's windows share: a child found by path under a window or a row, shown or
// hidden, its text or sprite set; every one answers a missing child with nothing rather than a crash.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace wndw {

inline engine::GameObject* Go(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? &t->gameObject() : nullptr;
}
inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
inline void Show(engine::Transform* root, const std::string& path, bool on) { Show(Go(root, path), on); }
inline engine::Text* TextOf(engine::Transform* root, const std::string& path) {
  engine::GameObject* g = Go(root, path);
  return g ? g->GetComponent<engine::Text>() : nullptr;
}
inline void SetText(engine::Transform* root, const std::string& path, const std::string& s) {
  if (engine::Text* t = TextOf(root, path)) t->text = s;
}
inline engine::Image* ImageOf(engine::Transform* root, const std::string& path) {
  engine::GameObject* g = Go(root, path);
  return g ? g->GetComponent<engine::Image>() : nullptr;
}
// An icon without its sprite draws nothing rather than a white box.
inline void SetIcon(engine::Image* i, engine::Sprite* s) {
  if (!i) return;
  i->sprite = s;
  i->SetEnabled(s != nullptr);
}
inline void SetSprite(engine::Transform* root, const std::string& path, engine::Sprite* s) { SetIcon(ImageOf(root, path), s); }
// Destroys every child but the first (the row template), from the last down.
inline void ClearGrid(engine::Transform* grid) {
  if (!grid) return;
  for (int i = grid->childCount() - 1; i >= 1; --i) engine::Object::Destroy(&grid->GetChild(i)->gameObject());
}

}  // namespace wndw

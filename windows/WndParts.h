#pragma once
// Small lookups the game's windows share: widgets of a window's body by child path and the few
// component settings they make over and over. Every helper takes and answers null quietly, so a
// template without a child simply leaves that child out.
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/BaseWindow.h"

namespace wndparts {

inline engine::GameObject* GoOf(engine::Transform* tr) { return tr ? &tr->gameObject() : nullptr; }
inline engine::GameObject* GoAt(const BaseWindow& w, const std::string& path) { return GoOf(w.GetWidget(path)); }
inline engine::Transform* ChildAt(engine::Transform* tr, const std::string& path) { return tr ? tr->Find(path) : nullptr; }

template <class C>
C* CompOf(engine::Transform* tr) {
  return tr ? tr->gameObject().GetComponent<C>() : nullptr;
}
template <class C>
C* CompAt(const BaseWindow& w, const std::string& path) {
  return CompOf<C>(w.GetWidget(path));
}

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
inline void Show(engine::Transform* tr, bool on) { Show(GoOf(tr), on); }
inline bool Shown(engine::Transform* tr) { return tr && tr->gameObject().activeSelf(); }

inline void SetText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
inline void SetSprite(engine::Image* img, engine::Sprite* sprite) {
  if (img) img->sprite = sprite;
}
inline void SetScale(engine::Transform* tr, engine::Vector3 s) {
  if (tr) tr->SetLocalScale(s);
}
// Fades the groups together from `from` (negative: each from where it is) to `to`; `then` runs at the
// end of the last group's fade, guarded by `guard` (after a timer of the same length when no group
// is there).
inline void FadeThen(Velk::Utilites::TweenMgr& tweens, engine::GameObject& guard,
                     std::initializer_list<engine::CanvasGroup*> groups, float from, float to, float seconds,
                     TweenCallback then) {
  TweenBaseComponent* last = nullptr;
  for (engine::CanvasGroup* cg : groups)
    if (cg) last = tweens.CGAlpha(cg, from < 0.0f ? cg->alpha : from, to, seconds);
  if (last)
    Velk::Utilites::TweenMgrExtension::OnComplete(last, &guard, std::move(then));
  else
    tweens.Wait(seconds, &guard, std::move(then));
}

inline constexpr engine::Vector3 kZeroScale{0.0f, 0.0f, 1.0f};
inline constexpr engine::Vector3 kOneScale{1.0f, 1.0f, 1.0f};

}  // namespace wndparts

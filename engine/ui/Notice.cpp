/*
 * Builds a separate object tree for each message: a root canvas, a dark band near the bottom and a
 * text stretched over that band. Show does nothing until SetShown(true) has been called, because
 * the shared flag starts off. Nothing is remembered between calls, so notices shown at once
 * overlap in the same place.
 */
#include "engine/ui/Notice.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
bool& Shown() {
  static bool on = false;
  return on;
}
}  // namespace

void Notice::SetShown(bool on) { Shown() = on; }
bool Notice::shown() { return Shown(); }

GameObject* Notice::Show(const std::string& text, float seconds) {
  if (!Shown()) return nullptr;
  GameObject* root = GameObject::Create("Notice");
  root->AddComponent<RectTransform>();
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 30000;  // over every window

  GameObject* band = GameObject::Create("Band");
  auto* bandRect = band->AddComponent<RectTransform>();
  bandRect->SetParent(&root->transform(), false);
  bandRect->anchorMin = {0.04f, 0.03f};
  bandRect->anchorMax = {0.96f, 0.13f};
  bandRect->sizeDelta = {0.0f, 0.0f};
  Image* back = band->AddComponent<Image>();
  back->color = Color(0.08f, 0.08f, 0.1f, 0.88f);
  back->raycastTarget = false;

  GameObject* label = GameObject::Create("Text");
  auto* labelRect = label->AddComponent<RectTransform>();
  labelRect->SetParent(bandRect, false);
  labelRect->anchorMin = {0.0f, 0.0f};
  labelRect->anchorMax = {1.0f, 1.0f};
  // The anchors span the whole band, so this negative sizeDelta is padding: the label is 24 units
  // narrower and 12 units lower than the band.
  labelRect->sizeDelta = {-24.0f, -12.0f};
  Text* t = label->AddComponent<Text>();
  t->text = text;
  t->fontSize = 20;
  t->alignment = TextAnchor::MiddleCenter;
  t->wrap = true;
  t->color = Color::white;
  t->raycastTarget = false;

  // Only scheduled here, so the returned root is still alive; callers must not keep the pointer
  // past `seconds`.
  Object::Destroy(root, seconds);
  return root;
}

}  // namespace engine

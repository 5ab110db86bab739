/*
 * Builds the same scene in code on each call, so that timings can be compared between runs:
 * positions, tilts and sorting orders come from loop indexes, not random numbers. BuildScene
 * resets the scene system, then makes the camera and cards, and after them the canvas, which draws
 * through that same camera. Rect2 makes the list's UI nodes. The sample atlas has to be loadable
 * at the call, since its sprites are fetched at once and shared by cards and list.
 */
#pragma once
// The scene the frame benchmarks share: a field of 100 cards (face, shadow and a modifier each) under
// the card-field camera, plus a full window on the canvas (the sample window and a scrolling list of
// 20 rows with an image, a label and a button each) and an event system, as in the game.
#include <string>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace benchscene {

using namespace engine;

// Leaves the anchors and pivot at the component's defaults; a caller that needs others sets them
// on the returned transform, as the list content does.
inline RectTransform* Rect2(Transform& parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::Create(name);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetParent(&parent, false);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

inline void BuildScene(bool withEventSystem = true) {
  SceneSystem::Reset();
  RegisterUiTypes();
  Screen::SetSize(450, 800);
  auto* atlas = Resources::Load<SpriteAtlas>("Samples/Atlas/UiSampleAtlas");
  Sprite* face = atlas->GetSprite("Panel");
  Sprite* dot = atlas->GetSprite("Dot");

  GameObject* camObj = GameObject::Create("Camera2d");
  camObj->transform().SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  // Half the visible height: 1600 units high and, on the 450x800 screen, 900 wide, which holds the
  // whole card grid.
  cam->orthographicSize = 800;
  GameObject* field = GameObject::Create("FieldMain");
  field->transform().SetParent(&camObj->transform(), false);
  field->transform().SetLocalPosition({0, 0, 100});
  for (int i = 0; i < 100; ++i) {
    GameObject* card = GameObject::Create("Card" + std::to_string(i));
    card->transform().SetParent(&field->transform(), false);
    // Ten columns 80 apart and ten rows 140 apart, centred on the field: card 0 is at (-360,
    // -630), card 57 at (200, 70), card 99 at (360, 630).
    card->transform().SetLocalPosition({static_cast<float>((i % 10) * 80 - 360), static_cast<float>((i / 10) * 140 - 630), 0});
    // Tilts run from -15 to 14 degrees; card 1 gets 37 % 30 - 15 = -8.
    card->transform().SetLocalEulerAngles({0, 0, static_cast<float>((i * 37) % 30 - 15)});
    card->transform().SetLocalScale({3.75f, 5.7f, 1});
    auto* sr = card->AddComponent<SpriteRenderer>();
    sr->sprite = face;
    // Steps of 5 leave room for each card's parts: card 8 has order 5, its shadow 4 and its dot 6,
    // clear of the cards at 0 and 10.
    sr->sortingOrder = (i % 7) * 5;
    for (int k = 0; k < 2; ++k) {
      GameObject* part = GameObject::Create(k == 0 ? "Shadow" : "Mod");
      part->transform().SetParent(&card->transform(), false);
      auto* p = part->AddComponent<SpriteRenderer>();
      p->sprite = k == 0 ? face : dot;
      p->sortingOrder = sr->sortingOrder + (k == 0 ? -1 : 1);
    }
  }

  GameObject* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<RectTransform>();
  Canvas* canvas = canvasObj->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  auto* scaler = canvasObj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {900, 1600};
  // 1 scales by height alone: 800 / 1600 = 0.5, so the canvas measures 900x1600 units.
  scaler->matchWidthOrHeight = 1;
  canvasObj->AddComponent<GraphicRaycaster>();
  if (withEventSystem) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  // Without the prefab the scene is still built, only lighter, so its timings don't compare with
  // those that include the window.
  if (auto* tpl = Resources::Load<GameObject>("Samples/Prefabs/UiSampleWindow")) Instantiate(*tpl, &canvasObj->transform());

  RectTransform* view = Rect2(canvasObj->transform(), "Scroll", {0, -200}, {700, 900});
  view->gameObject().AddComponent<Image>()->sprite = face;
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = Rect2(*view, "Content", {0, 0}, {0, 0});
  // Anchored along the view's top edge with the pivot there too: a width of 0 then means the
  // view's full width, and the content grows downwards as the fitter sets its height.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  scroll->content = content;
  auto* v = content->gameObject().AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = true;
  v->spacing = 8;
  content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // 20 rows of 110 with 19 gaps of 8 add up to 2352 against the view's 900, so the list has rows
  // to clip and scroll.
  for (int i = 0; i < 20; ++i) {
    // The width is 0 because the layout group controls it.
    RectTransform* row = Rect2(*content, "Row" + std::to_string(i), {0, 0}, {0, 110});
    auto* bg = row->gameObject().AddComponent<Image>();
    bg->sprite = face;
    bg->type = Image::Type::Sliced;
    row->gameObject().AddComponent<Button>();
    RectTransform* label = Rect2(*row, "Label", {-60, 0}, {400, 60});
    auto* t = label->gameObject().AddComponent<Text>();
    t->text = "Reward row number " + std::to_string(i) + " with a longer description";
    t->fontSize = 28;
    Rect2(*row, "Icon", {260, 0}, {80, 80})->gameObject().AddComponent<Image>()->sprite = dot;
  }
}

}  // namespace benchscene

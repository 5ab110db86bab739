#pragma once
// Shared set-up of the rendering and interface tests: a clean engine with the event system and the
// render list wired into the frame loop, an 800 x 600 screen, frames of 1/60 s, and builders for the
// usual objects.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/engine_reset.h"

namespace engine::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // A fresh engine (table cases run one after another in a test).
  static void Restart() {
    ResetEngine();
    RegisterUiTypes();
    EventSystem::InstallHook();
    RenderSystem::Install();
    Screen::SetSize(800, 600);
  }
  void TearDown() override { ResetEngine(); }

  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Instance().Step(1.0f / 60.0f);
  }

  static GameObject* MakeEventSystem() {
    GameObject* g = GameObject::Create("EventSystem");
    g->AddComponent<EventSystem>();
    return g;
  }

  // A root overlay canvas (canvas units = pixels, origin at the screen centre) with a ray caster.
  static Canvas* MakeCanvas(const std::string& name = "Canvas") {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<RectTransform>();
    Canvas* c = g->AddComponent<Canvas>();
    g->AddComponent<GraphicRaycaster>();
    return c;
  }

  // A child rect centred at `pos` (from the parent's centre) of `size`.
  static RectTransform* MakeRect(Transform& parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name);
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetParent(&parent, false);
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }

  static Image* MakeImage(Transform& parent, const std::string& name, Vector2 pos, Vector2 size) {
    return MakeRect(parent, name, pos, size)->gameObject().AddComponent<Image>();
  }

  // Screen pixel of a canvas point (overlay canvas on an 800 x 600 screen).
  static Vector2 ScreenOf(Vector2 canvasPoint) { return canvasPoint + Vector2(400.0f, 300.0f); }

  static void Tap(Vector2 screen) {
    InputInjector::Press(screen);
    Frame();
    InputInjector::Release();
    Frame();
  }
};

}  // namespace engine::test

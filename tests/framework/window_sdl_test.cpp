// A window in the real SDL window (offscreen driver, software renderer): it draws over what lies
// beneath, takes the mouse, and gives the click back once it has closed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/backend/EngineSystems.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndProcessing.h"
#include "framework/window_fixture.h"

namespace wndtest {
namespace {

class WindowSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowWorldTest::CleanEngine();
    engine::SdlOptions o;
    o.offscreen = true;
    o.audio = false;
    ASSERT_TRUE(backend.Open(o));
    engine::Resources::SetRoot(std::string(CARDGAME_SOURCE_DIR) + "/resources");
    engine::Resources::AddRoot(std::string(CARDGAME_SOURCE_DIR) + "/tests/framework/fixtures");  // Test* windows
    dataDir = std::filesystem::temp_directory_path() / "cardgame_wnd_sdl";
    std::filesystem::create_directories(dataDir);
    engine::Application::SetPersistentDataPath(dataDir.string());
    WorldMgr::Init();
    wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
    WndProcessing* sys = nullptr;
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
      if (auto* s = dynamic_cast<WndProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) sys = s;
    ASSERT_NE(sys, nullptr);

    // The main scene's canvas: the back and front planes first, then something clickable beneath
    // every window (the map's or the field's stand-in).
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::GraphicRaycaster>();
    for (const char* name : {"BackPlane", "FrontPlane"}) {
      engine::GameObject* g = engine::GameObject::Create(name);
      auto* rt = g->AddComponent<engine::RectTransform>();
      rt->SetParent(&root->transform(), false);
      rt->Stretch();
      g->AddComponent<engine::Image>()->color = engine::Color::black;
    }
    engine::GameObject* target = engine::GameObject::Create("Target");
    auto* rt = target->AddComponent<engine::RectTransform>();
    rt->SetParent(&root->transform(), false);
    rt->sizeDelta = {200.0f, 100.0f};
    target->AddComponent<engine::Image>()->color = engine::Color(0.91f, 0.64f, 0.09f, 1.0f);
    target->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
    target->transform().SetAsFirstSibling();  // beneath the planes and the windows
    sys->GetRoot(root);
    backend.Run(3, true);
  }
  void TearDown() override {
    WorldMgr::ResetForTests();
    engine::SceneSystem::Reset();
    engine::Resources::Reset();  // templates go while the interface's registries still exist
    backend.Close();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    CDebug::loglevel = LogLevel::level0;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  void Mouse(uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  // Presses, asks whether the pointer is over the interface while it is down, releases.
  bool Click(int x, int y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    backend.Run(1, true);
    const bool over = wnd->IsPointerOverGameObject();
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    backend.Run(2, true);
    return over;
  }
  engine::Color32 Pixel(int x, int y) {
    std::vector<engine::Color32> px;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(backend.ReadFrame(px, w, h));
    return px.empty() ? engine::Color32{} : px[static_cast<size_t>(y) * w + x];
  }

  engine::SdlBackend backend;
  std::filesystem::path dataDir;
  WindowMgr* wnd = nullptr;
  engine::GameObject* root = nullptr;
  int clicks = 0;
};

TEST_F(WindowSdlTest, AWindowOverAClickableObjectTakesTheClickAndClosingItGivesItBack) {
  const int cx = 225, cy = 400;  // the target's centre, and the window's
  EXPECT_TRUE(Click(cx, cy));
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(Pixel(cx, cy).r, 200);  // the target's orange
  EXPECT_FALSE(Click(20, 20));      // nothing of the interface there
  ASSERT_EQ(clicks, 1);

  TestWindow* w = wnd->CreateWindow<TestWindow>(WndType::window);
  backend.Run(45, true);
  ASSERT_TRUE(w->canClose);
  const engine::Color32 shown = Pixel(cx, cy);
  EXPECT_LT(shown.r, 100);  // the window's blue lies over the target
  EXPECT_GT(shown.b, 150);
  EXPECT_LT(Pixel(20, 20).r, 20);  // the dimmed plane outside the window

  EXPECT_TRUE(Click(cx, cy));  // over the window: the interface has the pointer
  EXPECT_EQ(clicks, 0 + 1);
  EXPECT_EQ(wnd->GetWndComponent(1u)->acttype, WndActType::show);  // a click on the window keeps it

  EXPECT_TRUE(Click(20, 20));  // the plane outside the window catches the click and closes it
  EXPECT_EQ(clicks, 1);
  backend.Run(45, true);  // closed, the plane faded out and switched off
  EXPECT_EQ(wnd->GetWndComponent(1u), nullptr);
  EXPECT_FALSE(root->transform().Find("BackPlane")->gameObject().activeSelf());

  EXPECT_TRUE(Click(cx, cy));
  EXPECT_EQ(clicks, 2);
  EXPECT_GT(Pixel(cx, cy).r, 200);
  EXPECT_FALSE(Click(20, 20));
}

}  // namespace
}  // namespace wndtest

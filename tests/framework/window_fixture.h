#pragma once
// A whole world stepped by the engine's frame loop (1/60 s frames), with a root canvas carrying the
// back and front planes, and small window classes that record what the window layer calls on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "game/stubs/StubManagers.h"
#include "framework/windows/BaseConsole.h"
#include "framework/windows/BaseHoleWindow.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndProcessing.h"

namespace wndtest {

using namespace Velk::Utilites;

// What a test window saw, in order.
inline std::vector<std::string> gCalls;

template <class Base>
class Recording : public Base {
 public:
  bool allowClose = true;
  int checks = 0;
  bool BeforeCloseCheck() override {
    ++checks;
    return allowClose;
  }
  void Init(bool fistTime) override {
    Base::Init(fistTime);
    gCalls.push_back(this->gameObject().name + (fistTime ? ".Init(true)" : ".Init(false)"));
  }
  void OnShow() override {
    gCalls.push_back(this->gameObject().name + ".OnShow");
    Base::OnShow();
  }
  void OnHide() override {
    gCalls.push_back(this->gameObject().name + ".OnHide");
    Base::OnHide();
  }
  void OnClose() override {
    gCalls.push_back(this->gameObject().name + ".OnClose");
    Base::OnClose();
  }
  void OnUpdate() override {
    ++updates;
    Base::OnUpdate();
  }
  int updates = 0;
};

class TestWindow : public Recording<BaseWindow> {};
class TestDialog : public Recording<BaseWindow> {};
class TestConsole : public Recording<BaseConsole> {};
class TestHole : public Recording<BaseHoleWindow> {
 public:
  void Init(bool fistTime) override {
    if (fistTime) GetHoleGO();
    Recording<BaseHoleWindow>::Init(fistTime);
  }
};
// Stands in for the start-up loading window (its class name is what the window system tests).
class Loading : public Recording<BaseWindow> {};
// Stands in for the map's main panel: records how the windows above it drive its slides.
class MainPanel : public Recording<BaseConsole>, public IMainPanelBlock {
 public:
  void BlockAllPanelOnCameraMoveTop() override { gCalls.push_back("MainPanel.BlockAll"); }
  void BlockPanelOnCameraMoveTop(bool bank, bool chest) override {
    gCalls.push_back(std::string("MainPanel.Block(bank=") + (bank ? "1" : "0") + ",chest=" + (chest ? "1" : "0") + ")");
  }
  void UnBlockPanelOnCameraMove() override { gCalls.push_back("MainPanel.UnBlock"); }
  void UnBlockAndRemovePanel() override { gCalls.push_back("MainPanel.UnBlockAndRemove"); }
  void ShowOptionsForTop(uint32_t) override { gCalls.push_back("MainPanel.ShowOptionsForTop"); }
};
class LevelCompleteStars : public Recording<BaseHoleWindow> {};
// Stands in for the in-game console, which the editor shifts sideways.
class GameConsole : public Recording<BaseConsole> {};

class WindowWorldTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    CleanEngine();
    engine::EngineSystems::Install();
    engine::Screen::SetSize(450, 800);
    engine::Resources::SetRoot(std::string(CARDGAME_SOURCE_DIR) + "/resources");
    engine::Resources::AddRoot(std::string(CARDGAME_SOURCE_DIR) + "/tests/framework/fixtures");  // Test* windows
    dataDir = std::filesystem::temp_directory_path() /
              ("cardgame_wnd_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dataDir);
    engine::Application::SetPersistentDataPath(dataDir.string());
    gCalls.clear();
    WorldMgr::Init();
    world = WorldMgr::GetWorld();
    wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
    events = WorldModelLocator::GetModelInstance<EventMgr>();
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
      if (auto* s = dynamic_cast<WndProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) sys = s;
    ASSERT_NE(sys, nullptr);
    MakeRoot();
    sys->GetRoot(root);
    CountMessages();
  }
  void TearDown() override {
    CleanEngine();
    CDebug::loglevel = LogLevel::level0;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

 public:
  static void CleanEngine() {
    WorldModelLocator::SetTraceHook(nullptr);
    WorldMgr::ResetForTests();
    engine::SceneSystem::Reset();
    engine::Resources::Reset();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
  }

 protected:
  // The main scene's root canvas: an overlay canvas with a ray caster, the back and front planes
  // stretched over it, and the event system.
  void MakeRoot() {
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
  }
  engine::Image* BackPlane() const { return root->transform().Find("BackPlane")->gameObject().GetComponent<engine::Image>(); }
  engine::Image* FrontPlane() const { return root->transform().Find("FrontPlane")->gameObject().GetComponent<engine::Image>(); }
  bool BackPlaneOn() const { return BackPlane()->gameObject().activeSelf(); }
  float BackAlpha() const { return BackPlane()->color.a; }

  void CountMessages() {
    events->AddReceiver(nullptr, EventMsgType::EndLocationInteractive, [this](engine::GameObject*, const std::any&) {
      ++endInteractive;
    });
    events->AddReceiver(nullptr, EventMsgType::StartLocationInteractive, [this](engine::GameObject*, const std::any&) {
      ++startInteractive;
    });
  }

  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(kDt);
  }
  // Frames for `seconds` of game time (rounded up to whole frames).
  static void Seconds(float seconds) { Frame(static_cast<int>(seconds / kDt + 0.999f)); }

  WndComponent* Record(uint32_t id) { return wnd->GetWndComponent(id); }
  WndActType State(uint32_t id) {
    WndComponent* w = Record(id);
    return w ? w->acttype : WndActType::none;
  }

  // Opens a window of T and runs the frames until it has shown and may close.
  template <class T>
  T* OpenShown(WndType kind, uint32_t prevId = 0) {
    T* w = wnd->CreateWindow<T>(kind, prevId);
    EXPECT_NE(w, nullptr);
    Frame(2);
    Seconds(0.35f);
    return w;
  }

  std::filesystem::path dataDir;
  engine::ecs::World* world = nullptr;
  WindowMgr* wnd = nullptr;
  EventMgr* events = nullptr;
  WndProcessing* sys = nullptr;
  engine::GameObject* root = nullptr;
  int endInteractive = 0;
  int startInteractive = 0;
};

}  // namespace wndtest

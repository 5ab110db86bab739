#pragma once
// A whole world on the null backend for match flows: the project's content plus test levels in a
// resources folder of the test's own, the tables and a player file loaded, a root canvas and the
// card-field camera, and stand-ins for the main panel and the in-game console.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/local/Cipher.h"
#include "data/local/LocalSaveData.h"
#include "data/manager/DataMgr.h"
#include "data/system/DataProcessing.h"
#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemClock.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/res/Resources.h"
#include "match/sample_tables.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "field/records/LevelData.h"
#include "engine/res/AssetBundle.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/utils/GlobalUtilites.h"
#include "game/stubs/StubManagers.h"
#include "framework/windows/BaseConsole.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/game/FieldShowHide.h"
#include "match/game/GameProcessing.h"
#include "match/blur/BlurLevelChildProcessing.h"
#include "meta/location/LocationProcessing.h"
#include "meta/windows/LocationWindows.h"

namespace matchtest {

using namespace Velk::Utilites;
namespace fs = std::filesystem;

using ::MainPanel;  // the map's real console
class GameConsole : public BaseConsole {};

// A field of `n` cards in a row (ranks 2, 3, ...), a hand card and `deck` deck cards.
inline GameWrapData RowLevel(int n, int deck) {
  GameWrapData d;
  int id = 1;
  for (int i = 0; i < n; ++i) {
    CellData c;
    c.id = id++;
    c.s = static_cast<int32_t>(SuitType::heart);
    c.c = static_cast<int32_t>(CardType::c_2) + (i % 12);
    c.pl = static_cast<int32_t>(StartCardPlace::field);
    c.x = -300.0f + 150.0f * static_cast<float>(i);
    c.y = 200.0f;
    c.a = 10.0f * static_cast<float>(i);
    c.d = 1;
    d.carr.push_back(c);
  }
  CellData h;
  h.id = id++;
  h.s = static_cast<int32_t>(SuitType::spades);
  h.c = static_cast<int32_t>(CardType::c_a);
  h.pl = static_cast<int32_t>(StartCardPlace::hand);
  h.y = -600.0f;
  d.carr.push_back(h);
  for (int i = 0; i < deck; ++i) {
    CellData c;
    c.id = id++;
    c.s = static_cast<int32_t>(SuitType::clubs);
    c.c = static_cast<int32_t>(CardType::c_5);
    c.pl = static_cast<int32_t>(StartCardPlace::add_deck);
    c.d = 100 - i;
    d.carr.push_back(c);
  }
  return d;
}

class MatchWorldTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    Clean();
    dir = fs::temp_directory_path() / ("cardgame_match_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "persistent");
    fs::create_directories(dir / "res");
    // The project's content, with the test's own levels beside it.
    const fs::path src = fs::path(CARDGAME_SOURCE_DIR) / "resources";
    for (const auto& e : fs::directory_iterator(src))
      if (e.path().filename() != "Levels")
        fs::copy(e.path(), dir / "res" / e.path().filename(), fs::copy_options::recursive);
    fs::create_directories(dir / "res" / "Levels");
    matchtest::OverlaySampleTables(dir / "res");
    WriteLevel(1, RowLevel(3, 2));
    WriteLevel(2, RowLevel(4, 1));
    WriteLevel(7, RowLevel(2, 1));
    engine::Application::SetPersistentDataPath((dir / "persistent").string());
    Cipher::ResetForTests();
    Cipher::LoadSettings(src.string());
    engine::EngineSystems::Install();
    engine::Screen::SetSize(450, 800);
    engine::Resources::SetRoot((dir / "res").string());
    engine::Resources::AddRoot((fs::path(CARDGAME_SOURCE_DIR) / "tests/framework/fixtures").string());  // Test* windows
    WorldMgr::Init();
    world = WorldMgr::GetWorld();
    wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
    events = WorldModelLocator::GetModelInstance<EventMgr>();
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    match = WorldModelLocator::GetModelInstance<MatchMgr>();
    loc = WorldModelLocator::GetModelInstance<LocationMgr>();
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i) {
      auto* s = WorldMgr::Instance()->GetSystems()->GetSystem(i);
      if (auto* g = dynamic_cast<GameProcessing*>(s)) game = g;
      if (auto* g = dynamic_cast<ShowFieldProcessing*>(s)) intro = g;
    }
    ASSERT_NE(game, nullptr);
    MakeScene();
    WindowClassOf<MainPanel>();
    WindowClassOf<GameConsole>();
    // Tables and the player file.
    auto ready = std::make_shared<int>(0);
    events->AddReceiver(nullptr, EventMsgType::TableCSVReady, [ready](engine::GameObject*, const std::any&) { ++*ready; });
    // The splash's end loads the tables and sets up the field scene.
    events->AddSender(nullptr, EventMsgType::SplashSceneDestroy);
    ASSERT_TRUE(Until([&] { return *ready > 0; }));
    data->StartLoadSettings();
    data->StartLoadLocalData();
    ASSERT_TRUE(Until([&] { return data->IsDataReady() && data->IsLoadSettingsComplete(); }));
    // As the loading window does when it hands over, and with today's bonus taken: no daily bonus
    // window holds the map of a test that is not about it.
    data->SetApplicationFistStartTime();
    data->SetDailyBonusDay(GlobalUtilites::GetTotalDay());
    Frame(2);
    states.clear();
  }
  void TearDown() override {
    Clean();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Clean() {
    WorldModelLocator::SetTraceHook(nullptr);
    LocationStart::Reset();
    WorldMgr::ResetForTests();
    engine::SceneSystem::Reset();
    engine::AssetBundle::UnloadAll();
    engine::Resources::Reset();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    CDebug::loglevel = LogLevel::level0;
  }

  void WriteLevel(int num, GameWrapData level) {
    std::string text, error;
    LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error);
    std::ofstream(dir / "res" / "Levels" / (MatchMgr::GetLevelName(num) + ".json"), std::ios::binary) << text;
    // A level written once the content is indexed must be found like the others.
    if (!engine::Resources::root().empty()) engine::Resources::Rescan();
  }

  void MakeScene() {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* root = engine::GameObject::Create("Canvas");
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
    engine::GameObject* cam = engine::GameObject::Create("Camera2d");
    cam->AddComponent<engine::Camera>()->orthographicSize = 800.0f;
  }

  // One frame; records the start machine's state after it.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine::Engine::Instance().Step(kDt);
      Note();
    }
  }
  void Note() {
    int s = -1;
    auto& f = world->GetFilter<ShowGameComponent>();
    auto& fc = world->GetFilter<ShowChalGameComponent>();
    if (!f.IsEmpty()) s = static_cast<int>(f.Get<ShowGameComponent>(0).state);
    else if (!fc.IsEmpty()) s = static_cast<int>(fc.Get<ShowChalGameComponent>(0).state);
    else if (!world->GetFilter<ExitGameComponent>().IsEmpty())
      s = 100 + static_cast<int>(world->GetFilter<ExitGameComponent>().Get<ExitGameComponent>(0).exitstate);
    else if (!world->GetFilter<ExitChalGameComponent>().IsEmpty())
      s = 100 + static_cast<int>(world->GetFilter<ExitChalGameComponent>().Get<ExitChalGameComponent>(0).exitstate);
    else if (match->IsGame()) s = 50;  // running
    if (states.empty() || states.back() != s) states.push_back(s);
  }
  bool Until(const std::function<bool()>& done, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  // Frames until `done`, for waits on the file worker: a save ends in fsyncs, which on a busy disk can
  // take seconds, so the bound is wall time rather than a frame count.
  bool UntilFilesDone(const std::function<bool()>& done, double seconds = 120.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return done();
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // Until `done` while only the file worker moves: the data system's file queue is served (finished
  // jobs delivered, waiting ones handed out) but no frame runs, so the match sees the same frames
  // however long the disk takes. Bounded by wall time.
  bool UntilFileWorkDone(const std::function<bool()>& done, double seconds = 120.0) {
    ThreadJob::JobQueue* files = nullptr;
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
      if (auto* d = dynamic_cast<DataProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i)))
        files = d->FileQueue();
    if (!files) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return done();
      files->Update();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // The map as start-up opens it: the map camera exists, start-up is done and the loading scene's end
  // hands the cameras over; true once the map is shown (its LocationReady came).
  // The map's camera, as the main scene has it.
  static void EnsureMapCamera() {
    if (!engine::GameObject::Find("Camera3d")) {
      engine::GameObject* g = engine::GameObject::Create("Camera3d");
      g->AddComponent<engine::Camera>()->orthographicSize = 917.0f;
      g->transform().SetPosition({0.0f, 0.0f, -100.0f});
    }
  }
  bool OpenMap() {
    EnsureMapCamera();
    LocationStart::isStartupDone = [] { return true; };
    events->AddSender(nullptr, EventMsgType::LoadingSceneComplete);
    return Until([] { return LocationStart::ShownTime() >= 0.0f; });
  }
  // OpenMap, then the map made interactive and left idle: the default windows it opens first (a
  // chest's tip and the like) are closed. False when the map never showed.
  bool OpenMapIdle() {
    if (!OpenMap()) return false;
    events->AddSender(nullptr, EventMsgType::StartLocationInteractive);
    for (int i = 0; i < 20; ++i) {
      Frame(30);
      if (!wnd->IsAnyActWndExists() && wnd->GetActiveWndType() == WndType::none && !wnd->IsWndActiveExists(WndType::tips))
        break;
      wnd->CloseShowWnd(WndType::tips);
      wnd->CloseShowWnd(WndType::window);
    }
    return true;
  }
  int32_t Coins() { return data->GetPlayerItemCount(PlayerItemType::coins); }
  int32_t Tickets() { return data->GetPlayerItemCount(PlayerItemType::free); }

  fs::path dir;
  engine::ecs::World* world = nullptr;
  WindowMgr* wnd = nullptr;
  EventMgr* events = nullptr;
  DataMgr* data = nullptr;
  MatchMgr* match = nullptr;
  LocationMgr* loc = nullptr;
  GameProcessing* game = nullptr;
  ShowFieldProcessing* intro = nullptr;
  std::vector<int> states;  // start states 0..18, running 50, exit 100 + state, -1 none
};

}  // namespace matchtest

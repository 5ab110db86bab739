// The windows between levels in the game's own world on the null backend: how many frames each takes
// from its request to being shown, and the heap allocations of its steady frames once its show and
// its tweens have run (every operator new in this program counted). A steady frame should allocate
// nothing.
#include <benchmark/benchmark.h>

// The counting operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <unistd.h>

#include <any>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "data/local/Cipher.h"
#include "data/manager/DataMgr.h"
#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemClock.h"
#include "engine/render/Camera.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/windows/WindowMgr.h"
#include "windows/ChestStarOpen.h"
#include "windows/DailyBonus.h"
#include "windows/StageComplete.h"
#include "windows/Treasures.h"

namespace {
std::atomic<int64_t> g_allocs{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Velk::Utilites;
namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSettleFrames = 1800;

void Step(int n = 1) {
  for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(kDt);
}

// Tables and the player file load on worker threads: the wait is bounded in real time as well as in
// frames, so a busy machine does not fail the load.
template <class F>
bool Until(F done, int limit = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < deadline); ++i) Step();
  return done();
}

// The game's world with its tables and a fresh player, as the tests build it.
bool OpenWorld(const fs::path& dir) {
  const char* env = std::getenv("CARDGAME_RESOURCES");
  const std::string res = env ? env : "resources";
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  Cipher::ResetForTests();
  Cipher::LoadSettings(res);
  engine::EngineSystems::Install();
  engine::Screen::SetSize(450, 800);
  engine::Resources::SetRoot(res);
  WorldMgr::Init();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::RectTransform>();
  engine::Canvas* canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject::Create("Camera2d")->AddComponent<engine::Camera>()->orthographicSize = 800.0f;
  engine::ecs::World* world = WorldMgr::GetWorld();
  world->Add<CameraComponent>(world->NewEntity())->canvas = canvas;
  auto* events = WorldModelLocator::GetModelInstance<EventMgr>();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  auto ready = std::make_shared<int>(0);
  events->AddReceiver(nullptr, EventMsgType::TableCSVReady, [ready](engine::GameObject*, const std::any&) { ++*ready; });
  events->AddSender(nullptr, EventMsgType::SplashSceneDestroy);
  if (!Until([&] { return *ready > 0; })) return false;
  data->StartLoadSettings();
  data->StartLoadLocalData();
  if (!Until([&] { return data->IsDataReady() && data->IsLoadSettingsComplete(); })) return false;
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  auto* loads = WorldModelLocator::GetModelInstance<LoadMgr>();
  wnd->SetAtlas(dynamic_cast<engine::SpriteAtlas*>(loads->GetResourse("Windows/Atlas/AtlasUI")));
  wnd->SetLocAtlas(dynamic_cast<engine::SpriteAtlas*>(loads->GetResourse("Windows/Atlas/AtlasLocIcons")));
  return true;
}

void CloseWorld(const fs::path& dir) {
  WorldMgr::ResetForTests();
  engine::SceneSystem::Reset();
  engine::Resources::Reset();
  engine::EngineSystems::Uninstall();
  engine::Engine::Instance().Reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// `prepare` sets the player up and `act` plays the window's choice (a pick, an open press) once shown.
template <class T, class Prepare, class Act>
void RunWindow(benchmark::State& state, Prepare prepare, Act act) {
  const fs::path dir = fs::temp_directory_path() / ("cardgame_bench_loop_" + std::to_string(::getpid()));
  if (!OpenWorld(dir)) {
    state.SkipWithError("the world did not load");
    CloseWorld(dir);
    return;
  }
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  prepare(*WorldModelLocator::GetModelInstance<DataMgr>());
  T* w = wnd->CreateWindow<T>(WndType::window);
  int shownAfter = 0;
  while (w && w->acttype != WndActType::show && shownAfter < 600) Step(), ++shownAfter;
  Step(40);  // the show's tween
  if (w) act(*w);
  // The window's own sequence (a chest opens in about five seconds, the picked card's flights end
  // later), then its idle clips.
  Step(kSettleFrames);
  int64_t frames = 0;
  const int64_t before = g_allocs.load();
  for (auto _ : state) {
    Step();
    ++frames;
  }
  const int64_t allocs = g_allocs.load() - before;
  state.counters["frames_to_show"] = shownAfter;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  CloseWorld(dir);
}

void BM_DailyBonusPicked(benchmark::State& state) {
  RunWindow<DailyBonus>(
      state,
      [](DataMgr& d) {
        auto& g = d.GetPlayerGeneralInfo();
        g.set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) - 3 * 86400);
        g.set_dailybonusday(0);
      },
      [](DailyBonus& w) { w.OnBtnClick(0); });
}
void BM_ChestStarOpened(benchmark::State& state) {
  RunWindow<ChestStarOpen>(
      state, [](DataMgr& d) { d.SetStarChestCount(d.GetStarChestOpenCount()); },
      [](ChestStarOpen& w) { w.OnChestOpenClick(); });
}
void BM_TreasuresAfterOneWin(benchmark::State& state) {
  RunWindow<Treasures>(
      state,
      [](DataMgr& d) {
        d.SetTreasuresWinCount(1);
        d.SetTreasuresLoseCount(0);
        d.SetTreasuresShowStage(0);
        d.SetTreasuresRewardIndex(0);
        d.SetTreasuresLastLevel1Index(0);
        d.SetTreasuresLastLevel2Index(1);
        d.SetTreasuresLastLevel3Index(2);
        d.SetTreasuresLevel1Star(3);
      },
      [](Treasures&) {});
}
void BM_StageComplete(benchmark::State& state) {
  RunWindow<StageComplete>(state, [](DataMgr&) {}, [](StageComplete&) {});
}
BENCHMARK(BM_DailyBonusPicked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChestStarOpened)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreasuresAfterOneWin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageComplete)->Unit(benchmark::kMicrosecond);

}  // namespace

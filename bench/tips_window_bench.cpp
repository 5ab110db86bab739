// A tip window's whole life in the game's own world on the null backend, frame by frame: each
// iteration is one frame of a loop that asks for tip 14, lets it show, closes it as soon as it can
// be closed and asks for the next once it is gone. The figures are the time of such a frame, the
// heap allocations per frame (every operator new in this program counted) and the frames of one
// show-and-close cycle.
#include <benchmark/benchmark.h>

// The counting operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <unistd.h>

#include <any>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "data/local/Cipher.h"
#include "data/manager/DataMgr.h"
#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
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
#include "meta/windows/MainPanel.h"
#include "windows/CustomTips.h"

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

void Step(int n = 1) {
  for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(kDt);
}

template <class F>
bool Until(F done, int limit = 3000) {
  for (int i = 0; i < limit && !done(); ++i) Step();
  return done();
}

bool OpenWorld(const fs::path& dir) {
  const char* env = std::getenv("CARDGAME_RESOURCES");
  const std::string res = env && *env ? env : "resources";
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

// Tip 14 over the main panel, again and again: asked for, shown, closed once closable, gone.
void BM_TipWindowShowCloseFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("cardgame_bench_tips_" + std::to_string(::getpid()));
  if (!OpenWorld(dir)) {
    state.SkipWithError("the world did not load");
    CloseWorld(dir);
    return;
  }
  engine::Log::SetEcho(false);
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  MainPanel* panel = wnd->CreateWindow<MainPanel>(WndType::console);
  Step(60);
  if (!panel) {
    state.SkipWithError("no main panel");
    CloseWorld(dir);
    return;
  }
  panel->StartInteractive(true);
  Step(60);
  int64_t frames = 0, cycles = 0, allocs = 0;
  CustomTips* tip = nullptr;
  bool closeAsked = false;
  for (auto _ : state) {
    const int64_t before = g_allocs.load();
    if (!tip && !wnd->IsWndExists<CustomTips>()) {
      tip = wnd->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"));
      if (tip)
        if (auto d = CustomTipsData::GetTipsData(14)) tip->SetTipsData(*d);
      closeAsked = false;
    }
    Step();
    if (tip && !closeAsked && tip->acttype == WndActType::show && tip->canClose) {
      tip->CloseWindow();
      closeAsked = true;
    }
    if (tip && closeAsked && !wnd->IsWndExists<CustomTips>()) {
      tip = nullptr;
      ++cycles;
    }
    allocs += g_allocs.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["frames_per_cycle"] = cycles ? static_cast<double>(frames) / static_cast<double>(cycles) : 0.0;
  state.counters["cycles"] = static_cast<double>(cycles);
  CloseWorld(dir);
}
BENCHMARK(BM_TipWindowShowCloseFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

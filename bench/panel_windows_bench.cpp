// The map's windows in the game's own world on the null backend: the frames from the request of the
// loading window, a tip window, the main panel and a dialogue to their being shown (then their show
// tween), and the main panel's coin and star flights: the time of a frame with the flights under way
// and the heap allocations per frame (every operator new in this program counted).
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/Baloon.h"
#include "meta/windows/MainPanel.h"
#include "windows/CustomTips.h"
#include "windows/Loading.h"
#include "windows/ResultFlights.h"

namespace {

using namespace Velk::Utilites;
using benchworld::CloseWorld;
using benchworld::OpenWorld;
using benchworld::Step;
namespace fs = std::filesystem;

// Frames from the request to the shown state; the show tween's frames after it. `close` closes the
// shown window (the window system's close by default).
template <class T, class Make, class Close>
void ShowWindow(benchmark::State& state, Make make, Close close) {
  const fs::path dir = benchworld::BenchDir("panel");
  if (!OpenWorld(dir)) {
    state.SkipWithError("the world did not load");
    CloseWorld(dir);
    return;
  }
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  int64_t frames = 0, shows = 0, tweens = 0;
  for (auto _ : state) {
    T* w = make(*wnd);
    int shownAfter = 0;
    while (w && w->acttype != WndActType::show && shownAfter < 600) Step(), ++shownAfter;
    int tween = 0;
    while (w && !w->canClose && tween < 600) Step(), ++tween;
    frames += shownAfter;
    tweens += tween;
    ++shows;
    state.PauseTiming();
    if (w) close(*wnd, *w);
    Step(60);
    state.ResumeTiming();
  }
  state.counters["frames_to_show"] = shows ? static_cast<double>(frames) / static_cast<double>(shows) : 0.0;
  state.counters["tween_frames"] = shows ? static_cast<double>(tweens) / static_cast<double>(shows) : 0.0;
  CloseWorld(dir);
}
template <class T, class Make>
void ShowWindow(benchmark::State& state, Make make) {
  ShowWindow<T>(state, make, [](WindowMgr& wnd, T& w) { wnd.CloseShowWnd(w.WndKind()); });
}

void BM_TipWindowShown(benchmark::State& state) {
  ShowWindow<CustomTips>(state, [](WindowMgr& wnd) {
    auto* w = wnd.CreateWindow<CustomTips>(WndType::tips, std::string("Tips"));
    if (w)
      if (auto d = CustomTipsData::GetTipsData(14)) w->SetTipsData(*d);
    return w;
  });
}
void BM_LoadingWindowShown(benchmark::State& state) {
  ShowWindow<Loading>(state, [](WindowMgr& wnd) { return wnd.CreateWindow<Loading>(WndType::window); });
}
void BM_MainPanelShown(benchmark::State& state) {
  ShowWindow<MainPanel>(state, [](WindowMgr& wnd) { return wnd.CreateWindow<MainPanel>(WndType::console); });
}
// A dialogue of one step; its "tween" runs until the text is revealed and a tap may close it.
void BM_BaloonShown(benchmark::State& state) {
  static BaloonNode node;
  node.lockey = "loc01_b01_1";
  node.tail = BaloonTail::none;
  node.balist = {BaloonNode::BaloonAction{"loc01_b01_1", "elda_joy", "", BaloonPersAct::left}};
  ShowWindow<Baloon>(state, [](WindowMgr& wnd) {
    auto* w = wnd.CreateWindow<Baloon>(WndType::dialog);
    if (w) w->SetNode(&node);
    return w;
  }, [](WindowMgr&, Baloon& w) { w.OnTaskClick(); });
}
BENCHMARK(BM_TipWindowShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadingWindowShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MainPanelShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaloonShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// The panel over no map, shown and interactive; nullptr (the state skipped) when it did not open.
MainPanel* OpenPanel(benchmark::State& state, const fs::path& dir) {
  if (!OpenWorld(dir)) {
    state.SkipWithError("the world did not load");
    return nullptr;
  }
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  MainPanel* panel = wnd->CreateWindow<MainPanel>(WndType::console);
  Step(60);
  if (!panel) {
    state.SkipWithError("no main panel");
    return nullptr;
  }
  panel->StartInteractive(true);
  // The bench world has no audio sources (the loading scene makes them): every sound would log its
  // missing source. The figures are the panel's own.
  if (auto* sound = WorldModelLocator::GetModelInstance<SoundMgr>()) sound->SetSoundEnable(false);
  Step(60);
  return panel;
}

// One frame an iteration; whenever `idle` says the last flight has ended, `start` begins the next one
// untimed. Counts the heap allocations per frame and the flights flown.
template <class Idle, class Start>
void FlightFrames(benchmark::State& state, Idle idle, Start start) {
  int64_t frames = 0, flights = 0, allocs = 0;
  for (auto _ : state) {
    if (idle()) {
      state.PauseTiming();
      start();
      ++flights;
      state.ResumeTiming();
    }
    const int64_t before = benchalloc::Count();
    Step();
    allocs += benchalloc::Count() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["flights"] = static_cast<double>(flights);
}

// Each iteration is one frame; a new coin flight of 20 coins starts whenever the last one has landed,
// so every timed frame has coins waiting, growing or flying. One whole flight runs before the timing:
// the figures are those of a panel whose coins exist.
void BM_PanelCoinFlightFrame(benchmark::State& state) {
  const fs::path dir = benchworld::BenchDir("panel");
  MainPanel* panel = OpenPanel(state, dir);
  if (!panel) {
    CloseWorld(dir);
    return;
  }
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  wnd->CreateCoinsToMainPanel(100);
  panel->CheckCoinsMainPanel();
  benchworld::Until([&] { return !wnd->IsCoinsToMainPanel(); }, 600);
  Step(150);  // the landing effects run out
  FlightFrames(
      state, [&] { return !wnd->IsCoinsToMainPanel(); },
      [&] {
        wnd->CreateCoinsToMainPanel(100);
        panel->CheckCoinsMainPanel();
      });
  CloseWorld(dir);
}
BENCHMARK(BM_PanelCoinFlightFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The stars window's three stars landing in the panel's star chest, as that window hands them over
// (a hidden copy per star, 0.15 s apart, 0.6 s each): each iteration is one frame; a new set starts
// when the last has landed (its copies made untimed, as the stars window makes them).
void BM_PanelStarFlightFrame(benchmark::State& state) {
  const fs::path dir = benchworld::BenchDir("panel");
  MainPanel* panel = OpenPanel(state, dir);
  if (!panel) {
    CloseWorld(dir);
    return;
  }
  engine::ecs::World* world = WorldMgr::GetWorld();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  auto& stars = world->GetFilter<StarToMainPanelComponent>();
  engine::Transform* canvas = engine::GameObject::Find("Canvas") ? &engine::GameObject::Find("Canvas")->transform() : nullptr;
  auto send = [&] {
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* star = engine::GameObject::Create("Star");
      star->AddComponent<engine::RectTransform>();
      if (canvas) star->transform().SetParent(canvas, false);
      star->SetActive(false);
      auto& r = *world->Add<StarToMainPanelComponent>(world->NewEntity());
      r.tr = &star->transform();
      r.rt = dynamic_cast<engine::RectTransform*>(&star->transform());
      r.init_star_count = data->GetStarChestCount();
      r.tmcountwait = 0.15f * static_cast<float>(i);
      r.tmcountmove = 0.6f;
    }
    world->ProcessDelayedUpdates();
  };
  send();
  benchworld::Until([&] { return stars.IsEmpty(); }, 600);
  Step(200);  // the landing effects run out
  FlightFrames(
      state, [&] { return stars.IsEmpty(); },
      [&] {
        data->SetStarChestCount(0);  // the chest never fills: a full chest opens its own effects
        send();
      });
  CloseWorld(dir);
}
BENCHMARK(BM_PanelStarFlightFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

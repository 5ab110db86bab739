// The frames from a window's request to its being shown, then its show tween's frames, in the game's
// own world on the null backend (a frame of 1/60 s): the lock layer, a level's tutorial step, a story
// tip over the main panel, the result and lose windows; and the frames from a stalled location
// change's time limit to its error panel. The location change's cover is timed on its real road in
// location_change_bench.
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/MainPanel.h"
#include "windows/ChangeScreen.h"
#include "windows/GameTips.h"
#include "windows/LevelComplete.h"
#include "windows/LevelLose.h"
#include "windows/Loading.h"
#include "windows/Tips.h"

namespace {

using namespace Velk::Utilites;
using benchworld::CloseWorld;
using benchworld::OpenWorld;
using benchworld::Step;
namespace fs = std::filesystem;

// Opens the world (with the main panel shown when `panel`), runs `body`, closes the world.
template <class Body>
void InWorld(benchmark::State& state, bool panel, Body body) {
  engine::Log::SetEcho(false);
  const fs::path dir = benchworld::BenchDir("shown");
  if (!OpenWorld(dir)) {
    state.SkipWithError("the world did not load");
    CloseWorld(dir);
    return;
  }
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  // The bench world has no audio sources (the loading scene makes them): every sound would log its
  // missing source.
  if (auto* sound = WorldModelLocator::GetModelInstance<SoundMgr>()) sound->SetSoundEnable(false);
  if (panel) {
    auto* p = wnd->CreateWindow<MainPanel>(WndType::console);
    if (!benchworld::Until([&] { return p && p->acttype == WndActType::show && p->canClose; }, 120)) {
      state.SkipWithError("no main panel");
      CloseWorld(dir);
      return;
    }
  }
  body(*wnd);
  CloseWorld(dir);
}

// Frames from the request to the shown state; then the frames until `settled` (the show tween).
template <class T, class Make, class Settled, class Close>
void ShowWindow(benchmark::State& state, bool panel, Make make, Settled settled, Close close) {
  InWorld(state, panel, [&](WindowMgr& wnd) {
    int64_t frames = 0, shows = 0, tweens = 0;
    for (auto _ : state) {
      T* w = make(wnd);
      int shownAfter = 0;
      while (w && w->acttype != WndActType::show && shownAfter < 600) Step(), ++shownAfter;
      int tween = 0;
      while (w && !settled(*w) && tween < 600) Step(), ++tween;
      if (!w || shownAfter >= 600 || tween >= 600) return state.SkipWithError("the window did not show");
      frames += shownAfter;
      tweens += tween;
      ++shows;
      state.PauseTiming();
      close(wnd, *w);
      Step(60);
      state.ResumeTiming();
    }
    state.counters["frames_to_show"] = shows ? static_cast<double>(frames) / static_cast<double>(shows) : 0.0;
    state.counters["tween_frames"] = shows ? static_cast<double>(tweens) / static_cast<double>(shows) : 0.0;
  });
}
template <class T, class Make>
void ShowWindow(benchmark::State& state, bool panel, Make make) {
  ShowWindow<T>(
      state, panel, make, [](T& w) { return w.canClose; }, [](WindowMgr&, T& w) { w.CloseWindow(); });
}

// The layer swallows touches at once and never offers a close of its own; its tween is the fade to
// half alpha.
void BM_LockScreenShown(benchmark::State& state) {
  ShowWindow<LockScreen>(
      state, false, [](WindowMgr& wnd) { return wnd.CreateWindow<LockScreen>(WndType::lockscreen); },
      [](LockScreen& w) { return w.canvasGroup && w.canvasGroup->alpha >= 0.5f; },
      [](WindowMgr&, LockScreen& w) {
        w.canClose = true;
        w.CloseWindow();
      });
}

// A step a tap closes, with its balloon and arrow.
void BM_GameTipsShown(benchmark::State& state) {
  static GameTipsWrapData step;
  step.lk = "tips003";
  step.a1ev = 1;
  ShowWindow<GameTips>(state, false, [](WindowMgr& wnd) {
    auto* w = wnd.CreateWindow<GameTips>(WndType::tips, std::string("GameTips"));
    if (w) w->SetTipsData(0, step, 0.0f, 0.0f);
    return w;
  });
}

// A story tip under the panel's play button.
void BM_StoryTipShown(benchmark::State& state) {
  static TipsNode node;
  node.wndName = "MainPanel";
  node.widgetPath = "Bottom/Container/ButtonPlay";
  node.lockey = "tips1";
  ShowWindow<Tips>(state, true, [](WindowMgr& wnd) {
    auto* w = wnd.CreateWindow<Tips>(WndType::tips, std::string("Tips"));
    if (w) w->SetTipsNode(node);
    return w;
  });
}

// Two stars won; the stars' flight that follows the show is not part of it.
void BM_LevelCompleteShown(benchmark::State& state) {
  ShowWindow<LevelComplete>(state, true, [](WindowMgr& wnd) {
    auto* w = wnd.CreateWindow<LevelComplete>(WndType::dialog);
    if (w) w->SetResults(2, 40, 100, 30, 7);
    return w;
  });
}

// Over no match: its quit only closes it.
void BM_LevelLoseShown(benchmark::State& state) {
  ShowWindow<LevelLose>(
      state, false,
      [](WindowMgr& wnd) {
        auto* w = wnd.CreateWindow<LevelLose>(WndType::window);
        if (w) w->SetResults(0, 10, 0, 6);
        return w;
      },
      [](LevelLose& w) { return w.canClose; }, [](WindowMgr&, LevelLose& w) { w.OnBtnQuit(); });
}

// A cover whose new location never reports ready: the frames from its time limit passing to the error
// panel under it.
void BM_StartErrorPanelShown(benchmark::State& state) {
  InWorld(state, false, [&](WindowMgr& wnd) {
    float now = 100.0f;
    Loading::clock = [&] { return now; };
    int64_t frames = 0, shows = 0;
    for (auto _ : state) {
      state.PauseTiming();
      auto* cover = wnd.CreateWindow<ChangeScreen>(WndType::window);  // no switch runs: nobody reports
      benchworld::Until([&] { return cover && cover->unloadRequested; }, 120);
      now += Loading::kTimeLimit;
      state.ResumeTiming();
      if (!cover || !cover->unloadRequested) return state.SkipWithError("the cover did not open");
      int n = 0;
      while (!(cover->bodytr && cover->bodytr->Find("StartError")) && n < 60) Step(), ++n;
      if (n >= 60) return state.SkipWithError("no error panel");
      frames += n;
      ++shows;
      state.PauseTiming();
      cover->canClose = true;
      cover->CloseWindow();
      Step(60);
      state.ResumeTiming();
    }
    Loading::clock = nullptr;
    state.counters["frames_to_show"] = shows ? static_cast<double>(frames) / static_cast<double>(shows) : 0.0;
  });
  Loading::clock = nullptr;
}

BENCHMARK(BM_LockScreenShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameTipsShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoryTipShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LevelCompleteShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LevelLoseShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartErrorPanelShown)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

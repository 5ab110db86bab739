// A tip window's whole life in the game's own world on the null backend, frame by frame: each
// iteration is one frame of a loop that asks for tip 14, lets it show, closes it as soon as it can
// be closed and asks for the next once it is gone. The figures are the time of such a frame, the
// heap allocations per frame (every operator new in this program counted) and the frames of one
// show-and-close cycle.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocCounter.h"
#include "bench/BenchWorld.h"
#include "engine/core/Log.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "meta/windows/MainPanel.h"
#include "windows/CustomTips.h"

namespace {

using namespace Velk::Utilites;
using benchworld::CloseWorld;
using benchworld::OpenWorld;
using benchworld::Step;
namespace fs = std::filesystem;

// Tip 14 over the main panel, again and again: asked for, shown, closed once closable, gone.
void BM_TipWindowShowCloseFrame(benchmark::State& state) {
  const fs::path dir = benchworld::BenchDir("tips");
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
    const int64_t before = benchalloc::Count();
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
    allocs += benchalloc::Count() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["frames_per_cycle"] = cycles ? static_cast<double>(frames) / static_cast<double>(cycles) : 0.0;
  state.counters["cycles"] = static_cast<double>(cycles);
  CloseWorld(dir);
}
BENCHMARK(BM_TipWindowShowCloseFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

// The level editor in the whole game world, headless: the check tab's "Check all" over the shipped
// levels (run on the main thread, the time the designer waits after the click); the frames from the
// editor's opening to its console being shown; the heap allocations of a steady editor frame with 100
// cards on the field (every operator new of this program counted; none are wanted).
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "editor/EditConsole.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/scene/SceneManager.h"
#include "field/checker/LevelCheckHelper.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "game/startup/StartupTypes.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationProcessing.h"

namespace {

using Velk::Utilites::LocationStart;
using Velk::Utilites::MatchMgr;
using Velk::Utilites::WindowMgr;

void BM_EditorCheckAllShippedLevels(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const LevelCheckHelper::Paths paths = LevelCheckHelper::ContentPaths(engine::Application::resourcesPath());
  size_t messages = 0;
  for (auto _ : state) {
    LevelCheckHelper checker(paths);
    checker.CheckAllLevels();
    messages = checker.GetMsgArr().size();
    benchmark::DoNotOptimize(messages);
  }
  state.counters["messages"] = static_cast<double>(messages);
}
BENCHMARK(BM_EditorCheckAllShippedLevels)->Unit(benchmark::kMillisecond);

// A player at level 6 who started today: the map opens idle.
bool WritePlayer(const std::string& res, const std::string& data) {
  return benchplayer::Save(res, data, benchplayer::Today(5));
}

template <class F>
bool RunUntil(F done, int limit = 3000) {
  for (int i = 0; i < limit && !done(); ++i) {
    engine::NullBackend::Run(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // the file and parse jobs run meanwhile
  }
  return done();
}

MatchMgr* Match() { return WorldModelLocator::GetModelInstance<MatchMgr>(); }
EditConsole* Console() {
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  return wnd ? dynamic_cast<EditConsole*>(wnd->GetWindowObj(std::string("EditConsole"))) : nullptr;
}

// Starts the game once and leaves level 6 running with the editor open.
bool StartOnce() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  auto fail = [](const char* why) {
    std::fprintf(stderr, "editor_bench: %s\n", why);
    return false;
  };
  const std::filesystem::path data = benchgame::Prepare("cardgame_editor_bench", WritePlayer);
  if (data.empty()) return fail("the player was not written");
  engine::Application::SetDataPath((data / "project").string());
  // As `game --editor 6` starts: the level dealt from the map with the editor open.
  LocationStart::RequestEditor(true);
  LocationStart::RequestFirstLevel(6);
  if (!benchgame::RunToMap(std::chrono::microseconds(200))) return fail("the map was not shown");
  MatchMgr* m = Match();
  if (!m) return fail("no match manager");
  if (!RunUntil([m] { return m->IsGame() && !m->IsGameShowInProgress() && Console() && Console()->fieldinfo; }))
    return fail("the level was not dealt with the editor");
  engine::NullBackend::Run(120);
  state = 1;
  return true;
}

// Frames from the editor's opening to its console shown (created, then done with its show), closed
// again between runs.
void BM_EditorConsoleShown(benchmark::State& state) {
  if (!StartOnce()) return state.SkipWithError("the level did not start");
  MatchMgr* m = Match();
  int64_t created = 0, shown = 0, runs = 0;
  m->EnableEditor(false);
  RunUntil([] { return Console() == nullptr; }, 600);
  engine::NullBackend::Run(60);
  for (auto _ : state) {
    m->EnableEditor(true);
    int frames = 0;
    while (!Console() && frames < 600) frames += engine::NullBackend::Run(1);
    created += frames;
    while (Console() && Console()->acttype != Velk::Utilites::WndActType::show && frames < 600)
      frames += engine::NullBackend::Run(1);
    shown += frames;
    ++runs;
    state.PauseTiming();
    m->EnableEditor(false);
    RunUntil([] { return Console() == nullptr; }, 600);
    engine::NullBackend::Run(60);
    state.ResumeTiming();
  }
  state.counters["frames_to_console"] = runs ? static_cast<double>(created) / runs : 0.0;
  state.counters["frames_to_shown"] = runs ? static_cast<double>(shown) / runs : 0.0;
}
BENCHMARK(BM_EditorConsoleShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// A steady frame of the open editor in edit with 100 cards on the field, nothing changing.
void BM_EditorFrame100Cards(benchmark::State& state) {
  if (!StartOnce()) return state.SkipWithError("the level did not start");
  MatchMgr* m = Match();
  if (!Console()) {
    m->EnableEditor(true);
    if (!RunUntil([] { return Console() && Console()->fieldinfo; }, 600)) return state.SkipWithError("no console");
  }
  GameFieldInfo* f = m->GetFieldInfo();
  while (f && f->GetFieldCardCount() < 100) f->CreateCard();
  engine::NullBackend::Run(240);  // the new cards' views and the console's refresh settle
  int64_t frames = 0;
  const int64_t before = benchalloc::Count();
  for (auto _ : state) frames += engine::NullBackend::Run(1);
  state.counters["cards"] = f ? f->GetFieldCardCount() : 0;
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(benchalloc::Count() - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_EditorFrame100Cards)->Unit(benchmark::kMicrosecond);

}  // namespace

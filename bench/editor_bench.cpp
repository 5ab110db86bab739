// The level editor's check tab: the level checker over the shipped levels, as the console's "Check all"
// runs it on the main thread (the time the designer waits after the click).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "field/checker/LevelCheckHelper.h"

namespace {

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

}  // namespace

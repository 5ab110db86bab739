// The index of the shipped resources, made once at start-up before the first load: every file under
// the root walked and named by its path below it. Part of the cold start.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/res/Resources.h"

namespace {

void BM_ResourcesRescan(benchmark::State& state) {
  const char* env = std::getenv("CARDGAME_RESOURCES");
  engine::Resources::SetRoot(env && *env ? std::string(env) : std::string(CARDGAME_SOURCE_DIR) + "/resources");
  for (auto _ : state)
    if (!engine::Resources::Rescan()) return state.SkipWithError("no resources folder");
  engine::Resources::Reset();
}
BENCHMARK(BM_ResourcesRescan)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

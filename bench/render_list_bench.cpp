// The per-frame cost of drawing preparation: building the draw list for the shared benchmark scene
// (bench/BenchScene.h: 100 cards under the card-field camera and a full window on the canvas).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchScene.h"

namespace {

using namespace engine;

using benchscene::BuildScene;

void BM_BuildRenderList(benchmark::State& state) {
  BuildScene();
  DrawList list;
  RenderPipeline::BuildFrame(list);
  for (auto _ : state) {
    RenderPipeline::BuildFrame(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  SceneSystem::Reset();
}
BENCHMARK(BM_BuildRenderList)->Unit(benchmark::kMicrosecond);

}  // namespace

// The content side of a location change: reading a map location's three bundles (manifests, templates,
// atlas pages) and building the map back from its template, for the largest map and the smallest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "game/startup/StartupTypes.h"

namespace {

// Stand-ins for the walk graph's scripts where the map location's own classes are not registered.
class BenchRootPath : public engine::Behaviour {};
class BenchPathNode : public engine::Behaviour {
 public:
  std::vector<std::string> neighbors;
};
FIELDS(BenchPathNode, F(neighbors));

std::string Root() {
  const char* res = std::getenv("CARDGAME_RESOURCES");
  return res ? res : "resources";
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetEcho(false);
  RegisterStartupTypes();
  if (!engine::ClassRegistry<engine::Component>::Find("RootPath"))
    engine::ClassRegistry<engine::Component>::Register<BenchRootPath>("RootPath");
  if (!engine::ClassRegistry<engine::Component>::Find("PathNode"))
    engine::ClassRegistry<engine::Component>::Register<BenchPathNode>("PathNode");
  engine::Resources::SetRoot(Root());
}

void BM_MapBundles(benchmark::State& state, const std::string& loc) {
  Setup();
  const std::string dir = Root() + "/Bundles/Android/";
  for (auto _ : state) {
    engine::AssetBundle* map = engine::AssetBundle::LoadFromFile(dir + loc + "J.assetbundle");
    engine::AssetBundle* back = engine::AssetBundle::LoadFromFile(dir + loc + "Back.assetbundle");
    engine::AssetBundle* pers = engine::AssetBundle::LoadFromFile(dir + loc + "_AtlasPers.assetbundle");
    if (!map || !back || !pers) {
      state.SkipWithError("a bundle does not load");
      break;
    }
    auto* proto = map->LoadAllAssets<engine::GameObject>().front();
    engine::GameObject* copy = engine::Instantiate(*proto);
    benchmark::DoNotOptimize(copy);
    engine::Object::DestroyImmediate(copy);
    engine::AssetBundle::UnloadAll();
  }
}

BENCHMARK_CAPTURE(BM_MapBundles, Loc06_most_objects, std::string("Loc06"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapBundles, Loc02_fewest_objects, std::string("Loc02"))->Unit(benchmark::kMillisecond);

}  // namespace

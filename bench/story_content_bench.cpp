// The story side of the map for the largest shipped story graph: reading and building the graph (part
// of a location change) and the walk a won level starts (its trigger found in graph order, the nodes
// below it listed into a kept buffer, each looked up among the reached ones), per level and per node.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graph/NodeGraph.h"
#include "meta/story/LocNodeGraph.h"

namespace {

std::string Root() {
  const char* res = std::getenv("CARDGAME_RESOURCES");
  return res ? res : "resources";
}

// The graph with the most nodes, as text.
const std::string& LargestGraph(std::string* name = nullptr) {
  static std::string text, largest;
  if (text.empty()) {
    engine::Log::SetEcho(false);
    RegisterStoryTypes();
    size_t best = 0;
    for (int n = 1; n <= 9; ++n) {
      const std::string loc = "Loc0" + std::to_string(n);
      std::ifstream in(Root() + "/LocTask/" + loc + ".graph.json");
      std::ostringstream s;
      s << in.rdbuf();
      auto g = engine::ParseNodeGraph(engine::Json::parse(s.str(), nullptr, false), loc);
      if (g && g->nodes.size() > best) best = g->nodes.size(), text = s.str(), largest = loc;
    }
  }
  if (name) *name = largest;
  return text;
}

void BM_StoryGraphLoad(benchmark::State& state) {
  const std::string& text = LargestGraph();
  for (auto _ : state) {
    auto g = engine::ParseNodeGraph(engine::Json::parse(text), "LocTask");
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_StoryGraphLoad)->Unit(benchmark::kMicrosecond);

// Every level's complete trigger in turn, none of its nodes reached yet (the most work a win gives).
void BM_StoryLevelWalk(benchmark::State& state) {
  std::string name;
  auto graph = engine::ParseNodeGraph(engine::Json::parse(LargestGraph(&name)), name);
  auto* g = dynamic_cast<LocNodeGraph*>(graph.get());
  if (!g) {
    state.SkipWithError("no story graph");
    return;
  }
  std::vector<int32_t> levels;
  for (const auto& n : g->nodes)
    if (auto* t = dynamic_cast<LevelTriggerNode*>(n.get())) levels.push_back(t->level_number);
  std::unordered_set<int32_t> reached;
  std::vector<engine::Node*> buffer;
  size_t walked = 0, i = 0;
  for (auto _ : state) {
    const int32_t level = levels[i++ % levels.size()];
    LevelTriggerNode* trigger = nullptr;
    for (const auto& n : g->nodes)
      if (auto* t = dynamic_cast<LevelTriggerNode*>(n.get());
          t && t->level_number == level && t->type == Velk::Utilites::LevelTriggerType::complete) {
        trigger = t;
        break;
      }
    if (!trigger) continue;
    g->GetAllChildArr(trigger, buffer);
    int queued = 0;
    for (engine::Node* n : buffer) queued += reached.count(n->id) ? 0 : 1;
    walked += buffer.size();
    benchmark::DoNotOptimize(queued);
  }
  state.counters["nodes/walk"] = benchmark::Counter(static_cast<double>(walked) / static_cast<double>(state.iterations()));
  state.counters["graph nodes"] = static_cast<double>(g->nodes.size());
}
BENCHMARK(BM_StoryLevelWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

// Bot games per second of a whole levels run through the level checker: reading the level files,
// a fresh field per game, the bot to the end, the per-game records. Two 40-card levels (ranks and
// suits left to the value generator) in a scratch project folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"
#include "field/checker/LevelCheckHelper.h"

namespace {

// Layers of 14, 13 and 13 cards take ids 1 to 40, the place 1 card takes 41 and the deck 42 to 57.
// `variant` shifts both deck numbers and swaps the modifiers between layers, so the two levels
// differ.
GameWrapData MakeLevel(int32_t variant) {
  GameWrapData level;
  level.udc = 6 + variant;
  level.udcto = 10 + variant;
  auto add = [&level](int32_t id, int32_t place, int32_t c, int32_t m, float x, float y, int32_t d) {
    CellData cd;
    cd.id = id;
    cd.pl = place;
    cd.c = c;
    cd.m = m;
    cd.x = x;
    cd.y = y;
    cd.d = d;
    level.carr.push_back(cd);
  };
  int32_t id = 1;
  for (int32_t layer = 0; layer < 3; ++layer)
    for (int32_t k = 0; k < 13 + (layer == 0 ? 1 : 0); ++k) {
      const int32_t row = k / 5, col = k % 5;
      const int32_t kind = layer == 1 && k == 2 ? 15 : layer == 1 && k == 7 ? 19 : layer == 0 && k == 4 ? 14 : 0;
      // Only plain cards get a modifier: in layer 1, k = 1 gets 2 for variant 0 and 1 for variant
      // 1, while k = 7 already has kind 19 and stays at 0.
      const int32_t mod = kind == 0 && k % 6 == 1 ? 1 + (layer + variant) % 2 : 0;
      add(id++, 0, kind, mod, -330.0f + 135.0f * col + 60.0f * layer, 420.0f - 210.0f * row - 60.0f * layer, layer);
    }
  add(id++, 1, 0, 0, 0.0f, 643.7f, 0);
  for (int32_t i = 0; i < 16; ++i) add(id++, 2, 0, 0, 0.0f, 0.0f, 100 - i);
  return level;
}

void BM_BotLevelRunGamesPerSecond(benchmark::State& state) {
  engine::Log::SetEcho(false);
  // The process id keeps benchmarks running at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("cardgame_botrun_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Levels");
  for (int32_t v = 0; v < 2; ++v) {
    std::string text, error;
    GameWrapData level = MakeLevel(v);
    LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error);
    // The temporary stream closes at the end of this statement, so the level is fully on disk
    // before the checker reads it.
    std::ofstream(root / "Levels" / ("gl_000" + std::to_string(v + 1) + ".json"), std::ios::binary) << text;
  }
  LevelCheckHelper::Paths paths = LevelCheckHelper::ContentPaths(root.string());
  // Reports go under the scratch root so that the final remove_all takes them too.
  paths.reports = (root / "Bot").string();
  LevelCheckHelper checker(paths);
  checker.SetBotResultCount(static_cast<int32_t>(state.range(0)));
  checker.SetBotLevelBackupCount(0);
  // Fixed seeds make separate launches comparable.
  checker.random.Seed(7);
  checker.bot_field_seed = 7;
  int64_t games = 0;
  for (auto _ : state) {
    checker.StartBotActThread(nullptr);
    games += checker.GetBotCurrentCount();
  }
  state.SetItemsProcessed(games);
  // kIsRate divides the total by the measured CPU time in seconds, whatever display unit is
  // registered.
  state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(root);
  engine::Log::SetEcho(true);
}
BENCHMARK(BM_BotLevelRunGamesPerSecond)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

// Bot-played levels per second without views: the figure the level designer's bot runs depend on.
// A 40-card level whose ranks and suits are all left to the value generator (three overlapping
// layers, a few modifiers and special cards), a deck of 16 and the hand card; the bot plays it to
// its end and the level is rebuilt.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "field/GameFieldInfo.h"

namespace {

GameWrapData MakeLevel() {
  GameWrapData level;
  level.udc = 6;
  level.udcto = 10;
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
      // A jackpot, a plus card and a wild card under the top layer; ice and coins on some cards.
      const int32_t kind = layer == 1 && k == 2 ? 15 : layer == 1 && k == 7 ? 19 : layer == 0 && k == 4 ? 14 : 0;
      const int32_t mod = kind == 0 && k % 6 == 1 ? 1 + layer % 2 : 0;
      add(id++, 0, kind, mod, -330.0f + 135.0f * col + 60.0f * layer, 420.0f - 210.0f * row - 60.0f * layer,
          layer + 1);
    }
  add(id++, 1, 0, 0, 0.0f, 643.7f, 0);
  for (int32_t i = 0; i < 16; ++i) add(id++, 2, 0, 0, 0.0f, 0.0f, 100 - i);
  return level;
}

GameFieldInfo::Config BotConfig() {
  GameFieldInfo::Config cfg;
  cfg.coins_card = 10;
  cfg.coins_add_card = 5;
  cfg.combo_enabled = true;
  cfg.wild_enabled = true;
  cfg.undo_enabled = true;
  cfg.coins_combo_add_gold_200 = 200;
  cfg.coins_combo_jackpot_gold = 300;
  cfg.total_level_coins = 1000;
  cfg.bot_no_editor_view = true;
  return cfg;
}

void BM_BotLevelsNoView(benchmark::State& state) {
  auto level = std::make_shared<GameWrapData>(MakeLevel());
  GameFieldInfo f;
  f.random.Seed(7);
  f.SetConfig(BotConfig());
  int64_t games = 0, moves = 0, won = 0;
  for (auto _ : state) {
    f.CreateField(level, FieldMode::play);
    for (int32_t step = 0; step < 1000; ++step) {
      const BotResult r = f.OnBotCardTap();
      ++moves;
      if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) {
        if (r == BotResult::game_complete) ++won;
        break;
      }
    }
    ++games;
  }
  state.SetItemsProcessed(games);
  state.counters["moves_per_level"] = games ? static_cast<double>(moves) / static_cast<double>(games) : 0.0;
  state.counters["won"] = games ? static_cast<double>(won) / static_cast<double>(games) : 0.0;
}
BENCHMARK(BM_BotLevelsNoView);
// The same levels, always the first 100 of the seeded sequence: callgrind counts of two builds then
// compare like with like (a timed run plays as many levels as fit, and their mix moves the average).
BENCHMARK(BM_BotLevelsNoView)->Iterations(100);

// The bot's choice alone, a few moves into the level: the open cards that fit the hand card and
// the chain weight of each. Nothing changes between calls, so every call weighs the same field.
void BM_BotChoice(benchmark::State& state) {
  auto level = std::make_shared<GameWrapData>(MakeLevel());
  GameFieldInfo f;
  f.random.Seed(7);
  f.SetConfig(BotConfig());
  f.CreateField(level, FieldMode::play);
  for (int32_t step = 0; step < 6; ++step) f.OnBotCardTap();
  for (auto _ : state) benchmark::DoNotOptimize(f.GetBotTapCard());
  state.counters["candidates"] = static_cast<double>(f.bot_weigth_arr.size());
}
BENCHMARK(BM_BotChoice);

// A choice that finds no open card for the hand card (the bot then draws): about half of the
// choices of a level, and all of their pass over the field is spent on learning that.
void BM_BotChoiceNoFit(benchmark::State& state) {
  auto level = std::make_shared<GameWrapData>(MakeLevel());
  GameFieldInfo f;
  f.random.Seed(7);
  f.SetConfig(BotConfig());
  f.CreateField(level, FieldMode::play);
  for (int32_t step = 0; step < 6 || f.GetBotTapCard() != nullptr; ++step) f.OnBotCardTap();
  for (auto _ : state) benchmark::DoNotOptimize(f.GetBotTapCard());
  state.counters["live_cards"] = static_cast<double>(f.GetFieldCardCount());
}
BENCHMARK(BM_BotChoiceNoFit);

}  // namespace

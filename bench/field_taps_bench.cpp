// Taps per second of the field model alone, on a 60-card level: three overlapping layers of 20
// field cards with fixed ranks, a deck of 24 and the hand card. A simple player takes the first
// playable open card or draws; the level is rebuilt when it ends. Finding the card to tap is part
// of the measured loop (a linear scan, as the touch path's lookup is).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "field/GameFieldInfo.h"

namespace {

GameWrapData MakeLevel() {
  GameWrapData level;
  uint32_t lcg = 12345u;
  auto rank = [&lcg] {
    lcg = lcg * 1664525u + 1013904223u;
    return static_cast<int32_t>(1 + (lcg >> 16) % 13);  // c_2 .. c_a
  };
  auto add = [&level](int32_t id, int32_t place, int32_t c, int32_t s, float x, float y, int32_t d) {
    CellData cd;
    cd.id = id;
    cd.pl = place;
    cd.c = c;
    cd.s = s;
    cd.x = x;
    cd.y = y;
    cd.d = d;
    level.carr.push_back(cd);
  };
  int32_t id = 1;
  for (int32_t layer = 0; layer < 3; ++layer)
    for (int32_t row = 0; row < 4; ++row)
      for (int32_t col = 0; col < 5; ++col)
        add(id++, 0, rank(), 1 + (row + col) % 4, -300.0f + 150.0f * col + 40.0f * layer,
            400.0f - 200.0f * row - 40.0f * layer, layer + 1);
  add(id++, 1, rank(), 3, 0.0f, -600.0f, 0);
  for (int32_t i = 0; i < 24; ++i) add(id++, 2, rank(), 1 + (i % 4), 0.0f, 0.0f, 100 - i);
  return level;
}

Cell* PickCard(GameFieldInfo& f) {
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    Cell* c = f.cardarr.arr[i].get();
    if (c->is_up && f.IsFieldCard(c) && f.IsPutCard(c)) return c;
  }
  return f.GetTopDeckCard();
}

void RunTaps(benchmark::State& state, bool no_view) {
  GameFieldInfo::Config cfg;
  cfg.coins_card = 10;
  cfg.coins_add_card = 5;
  cfg.undo_enabled = true;
  cfg.wild_enabled = true;
  cfg.bot_no_editor_view = no_view;
  auto level = std::make_shared<GameWrapData>(MakeLevel());
  GameFieldInfo f;
  f.random.Seed(7);
  f.SetConfig(cfg);
  f.CreateField(level, FieldMode::play);
  int64_t taps = 0, games = 0;
  for (auto _ : state) {
    Cell* card = PickCard(f);
    // A cleared field ignores taps: rebuild rather than count them.
    if (!card || f.IsGameComplete() || !f.IsGameFieldCardExists()) {
      f.RestartField();
      ++games;
      continue;
    }
    f.OnCardTap(card->card_id);
    // Without views the tables are emptied before every move, as the level checker's bot does.
    if (no_view) f.ClearViewTables();
    ++taps;
  }
  state.SetItemsProcessed(taps);
  state.counters["games"] = static_cast<double>(games);
}

void BM_FieldTaps60(benchmark::State& state) { RunTaps(state, false); }
BENCHMARK(BM_FieldTaps60);

// The same taps in a run without views (bot_no_editor_view).
void BM_FieldTaps60NoView(benchmark::State& state) { RunTaps(state, true); }
BENCHMARK(BM_FieldTaps60NoView);

void BM_CreateField60(benchmark::State& state) {
  auto level = std::make_shared<GameWrapData>(MakeLevel());
  GameFieldInfo f;
  f.random.Seed(7);
  for (auto _ : state) f.CreateField(level, FieldMode::play);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateField60);

// Two records that differ in one deck card's place in the file (the deck is fanned anew, so the
// field and its cover graph stay the same), built in turn: no build can take the layout kept from
// the one before, so every build derives its cards, as BM_CreateField60 did before layouts were
// kept; that case now rebuilds the same record, as restarts and the bot do.
void BM_CreateField60Alternating(benchmark::State& state) {
  auto a = std::make_shared<GameWrapData>(MakeLevel());
  auto b = std::make_shared<GameWrapData>(*a);
  b->carr.back().x += 1.0f;  // a deck card
  GameFieldInfo f;
  f.random.Seed(7);
  bool odd = false;
  for (auto _ : state) {
    f.CreateField(odd ? b : a, FieldMode::play);
    odd = !odd;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateField60Alternating);

}  // namespace

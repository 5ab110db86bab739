// The value generator's choices on a standing field: one deal's rank (ready chains and their
// weights) and suit, with a given number of open ranked field cards. Nothing here changes a card,
// so every iteration sees the same field and the figure is the cost of one choice at that size.
// With the live ranks unchanged the chain pairing of the first iteration stands, so the rank
// figures are the collection of the live cards, the weighing and the pick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "field/GameFieldInfo.h"

namespace {

// `open` face-up field cards side by side with fixed ranks, a hand card and a deck of 10 left to
// the generator.
GameWrapData OpenLevel(int32_t open) {
  GameWrapData level;
  level.udc = 6;
  level.udcto = 10;
  auto add = [&level](int32_t id, int32_t place, int32_t c, float x, float y, int32_t d) {
    CellData cd;
    cd.id = id;
    cd.pl = place;
    cd.c = c;
    cd.x = x;
    cd.y = y;
    cd.d = d;
    level.carr.push_back(cd);
  };
  int32_t id = 1;
  uint32_t r = 12345;
  for (int32_t k = 0; k < open; ++k) {
    r = r * 1103515245u + 12345u;
    add(id++, 0, 1 + static_cast<int32_t>((r >> 16) % 13), -330.0f + 140.0f * (k % 5), 420.0f - 220.0f * (k / 5), 1);
  }
  add(id++, 1, 0, 0.0f, 643.7f, 0);
  for (int32_t i = 0; i < 10; ++i) add(id++, 2, 0, 0.0f, 0.0f, 100 - i);
  return level;
}

struct StandingField {
  GameFieldInfo f;
  explicit StandingField(int32_t open) {
    GameFieldInfo::Config cfg;
    cfg.total_level_coins = 1000;
    cfg.bot_no_editor_view = true;
    f.random.Seed(7);
    f.SetConfig(cfg);
    f.CreateField(std::make_shared<GameWrapData>(OpenLevel(open)), FieldMode::play);
  }
};

// A drawn deck card's rank: the ready chains and their weights.
void BM_GeneratorDeckRank(benchmark::State& state) {
  StandingField s(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(s.f.GetRandomNextChainCardDeck());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratorDeckRank)->Arg(6)->Arg(12)->Arg(24);

// An uncovered field card's rank (the chains, the weights and the copy cap).
void BM_GeneratorFieldRank(benchmark::State& state) {
  StandingField s(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.f.GetRandomNextChainCardField());
    s.f.user_chain_card_count = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratorFieldRank)->Arg(6)->Arg(12)->Arg(24);

// A break card's rank.
void BM_GeneratorBreakRank(benchmark::State& state) {
  StandingField s(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(s.f.GetFieldAndHandBreakCardType());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratorBreakRank)->Arg(6)->Arg(12)->Arg(24);

// A dealt card's suit.
void BM_GeneratorSuit(benchmark::State& state) {
  StandingField s(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(s.f.GetRandomSuitType(CardType::c_7));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratorSuit)->Arg(6)->Arg(12)->Arg(24);

// The level-start deal: a field of `open` face-up cards whose ranks and suits are all left to the
// generator, created (and dealt) anew each iteration.
void BM_GeneratorLevelStartDeal(benchmark::State& state) {
  GameWrapData level = OpenLevel(static_cast<int32_t>(state.range(0)));
  for (CellData& cd : level.carr) cd.c = 0;
  auto data = std::make_shared<GameWrapData>(level);
  GameFieldInfo::Config cfg;
  cfg.total_level_coins = 1000;
  cfg.bot_no_editor_view = true;
  GameFieldInfo f;
  f.random.Seed(7);
  f.SetConfig(cfg);
  for (auto _ : state) f.CreateField(data, FieldMode::play);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratorLevelStartDeal)->Arg(12)->Arg(24);

}  // namespace

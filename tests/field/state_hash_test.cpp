// A guard for the rules while the field model is made faster: every card's state after every move of
// a few hundred seeded games is folded into one hash per scenario. The expected hashes were recorded
// from the straightforward implementation; any change in openness, deck order, generated ranks,
// modifiers, scores or coins shows here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  void Add(float v) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
  template <class E>
    requires std::is_enum_v<E>
  void Add(E e) {
    Add(static_cast<uint64_t>(static_cast<int64_t>(e)));
  }
  void Add(int32_t v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v)); }
};

void HashState(GameFieldInfo& f, Hasher& h) {
  h.Add(f.cardarr.Count());
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    h.Add(c->card_id);
    h.Add(c->suit);
    h.Add(c->card);
    h.Add(c->place);
    h.Add(c->modifier);
    h.Add(c->x);
    h.Add(c->y);
    h.Add(c->angle);
    h.Add(c->depth);
    h.Add(c->is_up);
    h.Add(c->mod_count);
    h.Add(c->wait_act);
    h.Add(f.IsHandCard(c));
    h.Add(f.IsFieldCard(c));
  }
  h.Add(f.hand_card_arr.Count());
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i) h.Add(f.hand_card_arr.arr[i]->card_id);
  const Cell* top = f.GetTopDeckCard();
  h.Add(top ? top->card_id : -1);
  h.Add(f.GetFieldCardCount());
  h.Add(f.GetDeckCardCount());
  h.Add(f.user_score_count);
  h.Add(f.user_coins_count);
  h.Add(f.user_star_count);
  h.Add(f.user_chain_count);
  h.Add(f.user_combo_index);
  h.Add(f.user_combo_card_count);
  h.Add(f.streak_index);
  h.Add(f.user_move_index);
  h.Add(f.end_state);
}

// Ranks and suits left to the value generator: three overlapping layers, modifiers, a jackpot, a
// plus card and a wild card, a deck of 16.
GameWrapData GeneratedLevel() {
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
      const int32_t kind = layer == 1 && k == 2 ? 15 : layer == 1 && k == 7 ? 19 : layer == 0 && k == 4 ? 14 : 0;
      const int32_t mod = kind == 0 && k % 6 == 1 ? 1 + layer % 2 + (k == 7 ? 4 : 0) : 0;
      add(id++, 0, kind, mod, -330.0f + 135.0f * col + 60.0f * layer, 420.0f - 210.0f * row - 60.0f * layer,
          layer + 1);
    }
  add(id++, 1, 0, 0, 0.0f, 643.7f, 0);
  for (int32_t i = 0; i < 16; ++i) add(id++, 2, 0, 0, 0.0f, 0.0f, 100 - i);
  return level;
}

// Fixed ranks from a seeded sequence, turned cards, four layers; a deck of 20.
GameWrapData FixedLevel(uint32_t seed) {
  GameWrapData level;
  uint32_t lcg = seed * 2654435761u + 12345u;
  auto next = [&lcg](uint32_t n) {
    lcg = lcg * 1664525u + 1013904223u;
    return static_cast<int32_t>((lcg >> 16) % n);
  };
  auto add = [&level](int32_t id, int32_t place, int32_t c, int32_t s, int32_t m, float x, float y, float a,
                      int32_t d) {
    CellData cd;
    cd.id = id;
    cd.pl = place;
    cd.c = c;
    cd.s = s;
    cd.m = m;
    cd.x = x;
    cd.y = y;
    cd.a = a;
    cd.d = d;
    level.carr.push_back(cd);
  };
  int32_t id = 1;
  for (int32_t layer = 0; layer < 4; ++layer)
    for (int32_t k = 0; k < 12; ++k) {
      const int32_t row = k / 4, col = k % 4;
      constexpr int32_t kMods[] = {1, 2, 3, 4, 7, 8};
      const int32_t m = next(8) == 0 ? kMods[next(6)] : 0;
      // Drawn one by one: the order of a call's arguments is the compiler's choice, and the recorded
      // hashes were drawn angle, suit, rank.
      const float angle = next(4) == 0 ? 15.0f * static_cast<float>(next(5)) - 30.0f : 0.0f;
      const int32_t suit = 1 + next(4);
      const int32_t rank = 1 + next(13);
      add(id++, 0, rank, suit, m, -300.0f + 170.0f * col + 45.0f * layer, 380.0f - 220.0f * row - 45.0f * layer,
          angle, layer + 1);
    }
  add(id++, 1, 1 + next(13), 3, 0, 0.0f, -600.0f, 0.0f, 0);
  for (int32_t i = 0; i < 20; ++i) add(id++, 2, 1 + next(13), 1 + (i % 4), 0, 0.0f, 0.0f, 0.0f, 100 - i);
  return level;
}

GameFieldInfo::Config BotConfig(bool no_view, bool streak) {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.combo_enabled = true;
  cfg.coins_combo_add_gold_200 = 200;
  cfg.total_level_coins = 1000;
  cfg.bot_no_editor_view = no_view;
  if (streak) cfg.streak_arr = {{SuitType::any, CardType::c_9}, {SuitType::red, CardType::c_10}};
  return cfg;
}

// With views on nothing plays them here: the tables are emptied after each move, as a finished
// presentation would leave them. `moves` counts the moves that changed something.
uint64_t BotGames(const GameWrapData& level, const GameFieldInfo::Config& cfg, int32_t games,
                  int64_t* moves = nullptr) {
  Hasher h;
  auto data = std::make_shared<GameWrapData>(level);
  for (int32_t seed = 1; seed <= games; ++seed) {
    GameFieldInfo f;
    f.random.Seed(seed);
    f.SetConfig(cfg);
    f.CreateField(data, FieldMode::play);
    HashState(f, h);
    for (int32_t step = 0; step < 400; ++step) {
      const BotResult r = f.OnBotCardTap();
      h.Add(r);
      HashState(f, h);
      if (!cfg.bot_no_editor_view) f.ClearViewTables();
      if (moves && r != BotResult::wait_field_active) ++*moves;
      if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
    }
  }
  return h.h;
}

// A plain player: the first playable open card, else a draw; every fourth move is taken back.
uint64_t TapGames(int32_t games) {
  Hasher h;
  for (int32_t seed = 1; seed <= games; ++seed) {
    GameFieldInfo f;
    f.random.Seed(seed);
    f.SetConfig(BotConfig(false, false));
    f.CreateField(FixedLevel(static_cast<uint32_t>(seed)), FieldMode::play);
    HashState(f, h);
    for (int32_t step = 0; step < 300 && !f.IsGameComplete() && f.IsGameFieldCardExists(); ++step) {
      if (step % 4 == 3 && f.IsCardUndoExists()) {
        f.CardPlayUndo();
      } else {
        Cell* pick = nullptr;
        for (int32_t i = 0; i < f.cardarr.Count() && !pick; ++i) {
          Cell* c = f.cardarr.arr[i].get();
          if (c->is_up && f.IsFieldCard(c) && f.IsPutCard(c)) pick = c;
        }
        if (!pick) pick = f.GetTopDeckCard();
        if (!pick) break;
        h.Add(pick->card_id);
        f.OnCardTap(pick->card_id);
      }
      f.ClearViewTables();
      HashState(f, h);
    }
  }
  return h.h;
}

TEST(StateHash, SeededBotGamesWithoutViews) {
  int64_t moves = 0;
  EXPECT_EQ(BotGames(GeneratedLevel(), BotConfig(true, false), 150, &moves), 18086466673903391195ull);
  EXPECT_GT(moves, 150 * 20);  // the games are played, not stalled
}

TEST(StateHash, SeededBotGamesWithViews) {
  int64_t moves = 0;
  EXPECT_EQ(BotGames(GeneratedLevel(), BotConfig(false, false), 60, &moves), 18082582861802870464ull);
  EXPECT_GT(moves, 60 * 20);
}

TEST(StateHash, SeededBotGamesWithAStreak) {
  int64_t moves = 0;
  EXPECT_EQ(BotGames(GeneratedLevel(), BotConfig(true, true), 80, &moves), 17173353469194347294ull);
  EXPECT_GT(moves, 80 * 20);
}

TEST(StateHash, SeededFixedLevelsWithBotAndUndo) {
  Hasher h;
  for (uint32_t s = 1; s <= 40; ++s) h.Add(BotGames(FixedLevel(s), BotConfig(true, false), 2));
  h.Add(TapGames(60));
  EXPECT_EQ(h.h, 15225838009384791073ull);
}

}  // namespace

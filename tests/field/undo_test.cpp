// The undo journal: every move kind taken back exactly, step by step, dealt ranks kept, refused
// past a booster, and the combo cycle's wrap taken back with its move.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;
using CM = CardModifier;

// What undo restores, by card id (list order may change when a destroyed card comes back).
struct State {
  std::map<int32_t, std::tuple<int, int, int, int, float, float, float, int, bool, int>> cards;
  std::vector<int32_t> pile;
  std::vector<int32_t> counters;
  std::vector<int32_t> combo_types;
  std::vector<SuitType> combo_suits;
  float score = 0.0f;
};

State Take(const GameFieldInfo& f) {
  State s;
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    s.cards[c->card_id] = {static_cast<int>(c->card), static_cast<int>(c->suit), static_cast<int>(c->place),
                           static_cast<int>(c->modifier), c->x, c->y, c->angle, c->depth, c->is_up, c->mod_count};
  }
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i) s.pile.push_back(f.hand_card_arr.arr[i]->card_id);
  s.counters = {f.user_move_index,      f.user_chain_count,       f.user_coins_count, f.user_star_count,
                f.user_combo_index,     f.user_combo_card_count, f.streak_index};
  for (int32_t i = 0; i < f.combo_arr.Count(); ++i) s.combo_types.push_back(static_cast<int>(f.combo_arr.arr[i]->type));
  s.combo_suits = f.user_combo_card_suit_table;
  s.score = f.user_score_count;
  return s;
}

// A card dealt while the moves ran keeps the rank and suit it was dealt (`dealt`: the state after
// the last move); everything else is as before.
void ExpectRestored(const State& before, const State& after, const std::string& where,
                    const State* dealt = nullptr) {
  SCOPED_TRACE(where);
  ASSERT_EQ(before.cards.size(), after.cards.size());
  for (const auto& [id, b] : before.cards) {
    auto it = after.cards.find(id);
    ASSERT_NE(it, after.cards.end()) << "card " << id << " missing";
    auto a = it->second;
    if (dealt && dealt->cards.count(id)) {
      const auto& m = dealt->cards.at(id);
      if (std::get<0>(b) == 0) {
        EXPECT_EQ(std::get<0>(a), std::get<0>(m)) << "card " << id << " lost its dealt rank";
      }
      if (std::get<1>(b) == 0) {
        EXPECT_EQ(std::get<1>(a), std::get<1>(m)) << "card " << id << " lost its dealt suit";
      }
    }
    // A bomb's count means nothing once its modifier is gone.
    if (std::get<3>(b) == 0) std::get<9>(a) = std::get<9>(b);
    if (std::get<0>(b) == 0) std::get<0>(a) = 0;
    if (std::get<1>(b) == 0) std::get<1>(a) = 0;
    EXPECT_EQ(a, b) << "card " << id;
  }
  EXPECT_EQ(before.pile, after.pile);
  EXPECT_EQ(before.counters, after.counters);
  EXPECT_EQ(before.combo_types, after.combo_types);
  EXPECT_EQ(before.combo_suits, after.combo_suits);
  EXPECT_NEAR(before.score, after.score, 1e-4f);
}

GameFieldInfo::Config UndoConfig() {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.combo_enabled = true;
  cfg.coins_combo_add_gold_200 = 200;
  cfg.level_complete_star_count_coins_1 = 100;
  cfg.level_complete_star_count_coins_2 = 250;
  cfg.level_complete_star_count_coins_3 = 500;
  cfg.streak_arr = {{ST::any, CT::any}, {ST::red, CT::any}, {ST::any, CT::any}};
  return cfg;
}

// Open cards with modifiers over covered cards of open rank and a few special cards.
Level Mixed() {
  Level l;
  l.Add(1, StartCardPlace::hand, CT::c_7, ST::spades, 0.0f, 800.0f - 156.3f, 0);
  const CT top[] = {CT::c_6, CT::c_8, CT::c_5, CT::c_9, CT::c_6, CT::c_8};
  const CM mods[] = {CM::none, CM::ice, CM::coins, CM::c_up, CM::color_ice_red, CM::bomb_9};
  const CT under[] = {CT::none, CT::jackpot, CT::none, CT::plus_2, CT::wild, CT::none};
  for (int32_t i = 0; i < 6; ++i) {
    const float x = -1000.0f + 400.0f * static_cast<float>(i);
    l.Field(2 + i, top[i], i % 2 ? ST::heart : ST::clubs, x, 0.0f, 5, mods[i]);
    l.Field(20 + i, under[i], ST::none, x, 60.0f, 3);
    l.Field(40 + i, CT::none, ST::none, x, 120.0f, 1);
  }
  l.Deck(100, {CT::none, CT::c_7, CT::none, CT::c_8, CT::none, CT::none, CT::c_6}, ST::none);
  l.data.udc = 2;
  l.data.udcto = 4;
  return l;
}

TEST(Undo, EveryMoveTakenBackExactlyStepByStep) {
  // The second round plays every seed on one model: its journal then hands out records that still
  // hold an earlier level's values (a combo's suits of another length among them).
  std::unique_ptr<GameFieldInfo> kept;
  for (const bool reuse : {false, true}) {
    for (int32_t seed = 1; seed <= 25; ++seed) {
      std::unique_ptr<GameFieldInfo> fresh;
      GameFieldInfo* f;
      if (!reuse) {
        fresh = Play(Mixed(), UndoConfig(), seed);
        f = fresh.get();
      } else if (!kept) {
        kept = Play(Mixed(), UndoConfig(), seed);
        f = kept.get();
      } else {
        f = kept.get();
        f->random.Seed(seed);
        f->CreateField(Mixed().data, FieldMode::play);
      }
      SCOPED_TRACE(reuse ? "one model for every seed" : "a model per seed");
      std::mt19937 rng(static_cast<uint32_t>(seed));
      std::vector<State> states;
      for (int32_t move = 0; move < 8; ++move) {
        std::vector<int32_t> playable;
        for (int32_t i = 0; i < f->cardarr.Count(); ++i) {
          const Cell* c = f->cardarr.arr[i].get();
          if (f->IsFieldCard(c) && c->is_up && f->IsPutCard(c)) playable.push_back(c->card_id);
        }
        const Cell* deck = f->GetTopDeckCard();
        if (playable.empty() && !deck) break;
        states.push_back(Take(*f));
        const bool draw = playable.empty() || (deck && rng() % 4 == 0);
        f->OnCardTap(draw ? deck->card_id : playable[rng() % playable.size()]);
        ASSERT_FALSE(f->IsGameComplete());
        ASSERT_EQ(f->user_move_index, move + 1);
      }
      const State dealt = Take(*f);
      for (int32_t k = static_cast<int32_t>(states.size()) - 1; k >= 0; --k) {
        f->CardPlayUndo();
        ExpectRestored(states[k], Take(*f), "seed " + std::to_string(seed) + " undo to move " + std::to_string(k),
                       &dealt);
        if (HasFailure()) return;
      }
      f->CardPlayUndo();  // only the level's hand card is left: nothing happens
      EXPECT_EQ(f->user_move_index, 0);
    }
  }
}

TEST(Undo, DrawnCardReturnsFaceDownAndKeepsItsRank) {
  auto f = Play(Mixed(), UndoConfig(), 5);
  f->OnCardTap(100);
  const Cell* drawn = f->GetUpHandCard();
  const int32_t id = drawn->card_id;
  const CT rank = drawn->card;
  const ST suit = drawn->suit;
  f->CardPlayUndo();
  const Cell* back = f->GetCard(id);
  EXPECT_FALSE(back->is_up);
  EXPECT_EQ(back->card, rank);
  EXPECT_EQ(f->GetTopDeckCard()->card_id, id);
  ASSERT_EQ(Count<MoveDeckHandUndoView>(*f), 1);
  f->OnCardTap(100);
  EXPECT_EQ(f->GetUpHandCard()->card, rank);  // drawn again: the same card
  EXPECT_EQ(f->GetUpHandCard()->suit, suit);
}

TEST(Undo, IceBreakOfTheOnlyPileCardIsUndone) {
  Level l;
  l.Add(1, StartCardPlace::hand, CT::c_7, ST::spades, 0.0f, 800.0f - 156.3f, 0);
  l.Field(2, CT::c_8, ST::heart, 0.0f, 0.0f, 1, CM::ice).Deck(10, {CT::c_j, CT::c_q});
  auto f = Play(l, UndoConfig());
  const State before = Take(*f);
  f->OnCardTap(2);
  ASSERT_EQ(f->GetCard(1), nullptr);
  ASSERT_EQ(f->hand_card_arr.Count(), 1);
  f->CardPlayUndo();
  ExpectRestored(before, Take(*f), "ice");
  EXPECT_EQ(Count<MoveDestroyCardToHandView>(*f), 1);
  EXPECT_EQ(Count<CardModUndoView>(*f), 1);
}

TEST(Undo, RefusedPastABooster) {
  auto f = Play(Mixed(), UndoConfig(), 3);
  f->OnCardTap(100);
  f->AddWildCard();
  f->CardPlayUndo();
  EXPECT_EQ(f->user_move_index, 1);
  EXPECT_EQ(f->GetUpHandCard()->card, CT::wild);
  // A move after the booster can be taken back, and then the button goes off again.
  f->OnCardTap(2);
  ASSERT_EQ(f->user_move_index, 2);
  f->ClearViewTables();
  f->CardPlayUndo();
  EXPECT_EQ(f->user_move_index, 1);
  EXPECT_EQ(f->GetUpHandCard()->card, CT::wild);
  ASSERT_EQ(Count<::EnableBoosterView>(*f), 1);
  EXPECT_FALSE(Last<::EnableBoosterView>(*f)->enable);
  f->CardPlayUndo();
  EXPECT_EQ(f->user_move_index, 1);
}

// Taking back the move that completed the third combo also takes back the cycle's wrap, so
// playing it again toggles the second target once, not twice.
TEST(Undo, ComboWrapIsTakenBackWithItsMove) {
  Level l;
  l.Add(1, StartCardPlace::hand, CT::c_2, ST::spades, 0.0f, 800.0f - 156.3f, 0);
  for (int32_t i = 0; i < 16; ++i)
    l.Field(2 + i, static_cast<CT>(1 + (i + 1) % 13), ST::clubs, -3000.0f + 300.0f * static_cast<float>(i));
  l.Deck(100, {CT::c_k});
  GameFieldInfo::Config cfg = UndoConfig();
  cfg.streak_arr.clear();
  auto f = Play(l, cfg);
  for (int32_t id = 2; id <= 16; ++id) f->OnCardTap(id);
  const State before = Take(*f);
  f->OnCardTap(17);  // completes the jackpot combo: the cycle wraps
  ASSERT_EQ(f->combo_arr.arr[1]->type, ComboType::add_wild_card);
  ASSERT_EQ(f->user_star_count, 3);
  f->CardPlayUndo();
  ExpectRestored(before, Take(*f), "wrap");
  EXPECT_EQ(f->combo_arr.arr[1]->type, ComboType::add_card_2);
  f->OnCardTap(17);
  EXPECT_EQ(f->combo_arr.arr[1]->type, ComboType::add_wild_card);
}

TEST(Undo, StarAndGoldFlyBackAndCoinsTurnTheConsoleDown) {
  Level l;
  l.Add(1, StartCardPlace::hand, CT::c_2, ST::spades, 0.0f, 800.0f - 156.3f, 0);
  for (int32_t i = 0; i < 3; ++i) l.Field(2 + i, static_cast<CT>(2 + i), ST::clubs, 300.0f * static_cast<float>(i));
  l.Field(9, CT::c_9, ST::clubs, -900.0f);
  l.Deck(100, {CT::c_k});
  GameFieldInfo::Config cfg = UndoConfig();
  cfg.streak_arr.clear();
  auto f = Play(l, cfg);
  f->OnCardTap(2);
  f->OnCardTap(3);
  f->OnCardTap(4);
  ASSERT_EQ(f->user_star_count, 1);
  const int32_t coins = f->user_coins_count;
  f->ClearViewTables();
  f->CardPlayUndo();
  EXPECT_EQ(f->user_star_count, 0);
  EXPECT_EQ(f->user_coins_count, coins - 200 - 100 - 20);
  EXPECT_EQ(Count<CoinsMoveComboUndoView>(*f), 10);  // the gold and the star coins
  EXPECT_EQ(Count<ConsoleCoinsChainSyncView>(*f), 1);  // the coins turned downwards
  EXPECT_EQ(Count<UndoAnalyticView>(*f), 1);
  EXPECT_EQ(f->user_combo_card_count, 2);
}

}  // namespace

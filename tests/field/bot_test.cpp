// The streak bot: its choice of taps and boosters, and whole levels played without views.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;
using CM = CardModifier;

GameFieldInfo::Config NoView() {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.bot_no_editor_view = true;
  cfg.combo_enabled = true;
  return cfg;
}

BotResult PlayOut(GameFieldInfo& f, std::vector<BotResult>* log = nullptr) {
  for (int32_t step = 0; step < 500; ++step) {
    const BotResult r = f.OnBotCardTap();
    if (log) log->push_back(r);
    if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) return r;
  }
  return BotResult::none;
}

TEST(Bot, PlaysARunToAWin) {
  Level l;
  l.Hand(1, CT::c_2);
  for (int32_t i = 0; i < 4; ++i) l.Field(2 + i, static_cast<CT>(2 + i), ST::heart, -600.0f + 300.0f * i);
  l.Deck(10, {CT::c_k, CT::c_k});
  auto f = Play(l, NoView());
  std::vector<BotResult> log;
  EXPECT_EQ(PlayOut(*f, &log), BotResult::game_complete);
  EXPECT_EQ(log, (std::vector<BotResult>{BotResult::card_field_click, BotResult::card_field_click,
                                          BotResult::card_field_click, BotResult::card_field_click,
                                          BotResult::game_complete}));
  EXPECT_TRUE(f->IsGameWon());
}

// A bomb on a card that can never be played goes off whatever the bot does; the loss must be
// reported as a loss although the bot empties the view tables before every move.
TEST(Bot, BombLossWithoutViewsIsALoss) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::plus, ST::heart, -600.0f, 0.0f, 1, CM::bomb_7).Field(3, CT::c_3, ST::heart, 0.0f);
  l.Deck(10, std::vector<CT>(12, CT::c_9));
  auto f = Play(l, NoView());
  std::vector<BotResult> log;
  EXPECT_EQ(PlayOut(*f, &log), BotResult::game_lose);
  EXPECT_TRUE(f->IsGameLost());
  EXPECT_NE(std::find(log.begin(), log.end(), BotResult::card_bomb_wild_click), log.end());
}

TEST(Bot, WeighsChainsModifiersAndBombs) {
  Level l;
  l.Hand(1, CT::c_5)
      .Field(2, CT::c_4, ST::heart, -600.0f)
      .Field(3, CT::c_6, ST::heart, 0.0f, 0.0f, 1, CM::ice)
      .Field(4, CT::c_9, ST::heart, 600.0f);
  l.Deck(10, {CT::c_k});
  auto f = Play(l, NoView());
  EXPECT_EQ(f->GetBotTapCard()->card_id, 3);  // chain 1 + ice 10 against 1
  EXPECT_EQ(f->GetPutCardWeigth(f->GetCard(2)), 1);
  EXPECT_EQ(f->GetPutCardWeigth(f->GetCard(3)), 11);

  Level b;
  b.Hand(1, CT::c_5).Field(2, CT::c_k, ST::heart, -600.0f, 0.0f, 1, CM::bomb_7).Field(3, CT::c_6, ST::heart, 0.0f);
  b.Deck(10, std::vector<CT>(8, CT::c_9));
  auto g = Play(b, NoView());
  for (int32_t k = 0; k < 5; ++k) g->OnCardTap(17);  // any deck card stands for the top
  EXPECT_FALSE(g->IsBotBombAlarm());
  g->OnCardTap(17);
  EXPECT_TRUE(g->IsBotBombAlarm());
  EXPECT_EQ(g->OnBotCardTap(), BotResult::card_bomb_wild_click);
  EXPECT_EQ(g->OnBotCardTap(), BotResult::card_field_click);  // the bomb itself, playable on the wild card
  EXPECT_EQ(g->GetCard(2)->modifier, CM::none);
}

// One open c_6 on a c_5 hand: its chain is 1, the rest is the modifier's bonus (a bomb's by the
// moves left before it goes off) and 25 when it is the next streak card. The choice weighs it as
// GetPutCardWeigth does whenever the playing rule takes it (a red colour ice is not played on a
// black hand card).
TEST(Bot, ModifierAndStreakBonuses) {
  struct Case {
    CM mod;
    int32_t mod_count;
    bool streak;
    int32_t weigth;
  };
  const Case cases[] = {
      {CM::none, 0, false, 1},          {CM::ice, 0, false, 11},           {CM::coins, 0, false, 2},
      {CM::c_up, 0, false, 11},         {CM::c_down, 0, false, 11},        {CM::color_ice_black, 0, false, 2},
      {CM::color_ice_red, 0, false, 2}, {CM::color_ice, 0, false, 2},      {CM::bomb_9, 0, false, 12},
      {CM::bomb_9, 6, false, 12},       {CM::bomb_9, 7, false, 62},        {CM::bomb_7, 4, false, 12},
      {CM::bomb_7, 5, false, 62},       {CM::none, 0, true, 26},           {CM::ice, 0, true, 36},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int32_t>(k.mod) << " count " << k.mod_count
                                    << (k.streak ? " streak" : ""));
    Level l;
    l.Hand(1, CT::c_5).Field(2, CT::c_6, ST::heart, 0.0f, 0.0f, 1, k.mod);
    l.Deck(10, {CT::c_k});
    GameFieldInfo::Config cfg = NoView();
    if (k.streak) cfg.streak_arr = {{ST::heart, CT::c_6}};
    auto f = Play(l, cfg);
    Cell* card = f->GetCard(2);
    card->mod_count = k.mod_count;
    EXPECT_EQ(f->GetPutCardWeigth(card), k.weigth);
    Cell* pick = f->GetBotTapCard();
    if (k.mod == CM::color_ice_red) {
      EXPECT_EQ(pick, nullptr);
      continue;
    }
    EXPECT_EQ(pick, card);
    ASSERT_EQ(f->bot_weigth_arr.size(), 1u);
    EXPECT_EQ(f->bot_weigth_arr[0].weigth, k.weigth);
  }
}

TEST(Bot, EmptyDeckBuysFiveCardsAndPlusCardsAreDealtAtOnce) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f);
  auto f = Play(l, NoView());
  EXPECT_EQ(f->OnBotCardTap(), BotResult::card_plus5_click);
  EXPECT_EQ(f->GetDeckCardCount(), 5);

  Level p;
  p.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 5).Field(3, CT::plus_3, ST::none, 0.0f, 60.0f, 1);
  p.Field(4, CT::c_k, ST::heart, 600.0f).Deck(10, {CT::c_q});
  auto g = Play(p, NoView());
  EXPECT_EQ(g->OnBotCardTap(), BotResult::card_field_click);
  EXPECT_EQ(g->GetDeckCardCount(), 1 + 3);  // no presentation deals them, so the model does
  EXPECT_EQ(Count<ShowPlusCardView>(*g), 0);
}

// The draw limit: with the deck empty, more than 100 drawn cards end the run; 100 still buy five.
TEST(Bot, EmptyDeckAfterMoreThanAHundredDrawsIsATapCountError) {
  for (const auto& [drawn, last] : {std::pair{100, BotResult::card_plus5_click}, std::pair{101, BotResult::tap_count_error}}) {
    SCOPED_TRACE(drawn);
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, std::vector<CT>(static_cast<size_t>(drawn), CT::c_k));
    auto f = Play(l, NoView());
    for (int32_t i = 0; i < drawn; ++i) ASSERT_EQ(f->OnBotCardTap(), BotResult::card_deck_click) << "draw " << i;
    EXPECT_EQ(f->GetUsedDeckCardCount(), drawn);
    EXPECT_EQ(f->OnBotCardTap(), last);
  }
}

TEST(Bot, StreakAndCoinsModeLosesWhenTheDeckRunsOut) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_k});
  GameFieldInfo::Config cfg = NoView();
  cfg.bot_streak_and_coins = true;
  cfg.streak_arr = {{ST::any, CT::c_9}, {ST::any, CT::c_10}};
  auto f = Play(l, cfg);
  EXPECT_EQ(f->OnBotCardTap(), BotResult::card_deck_click);
  EXPECT_EQ(f->OnBotCardTap(), BotResult::game_lose);
}

TEST(Bot, WithViewsItWaitsForItsOwnPause) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f).Field(3, CT::c_4, ST::heart, 600.0f).Deck(10, {CT::c_k});
  GameFieldInfo::Config cfg = TestConfig();
  auto f = Play(l, cfg);
  EXPECT_EQ(f->OnBotCardTap(), BotResult::card_field_click);
  ASSERT_EQ(Count<BotTapWait>(*f), 1);
  EXPECT_FLOAT_EQ(Last<BotTapWait>(*f)->tmmove, 1.2f);
  EXPECT_FLOAT_EQ(Last<BotCardTapView>(*f)->tmmove, 0.5f);
  EXPECT_EQ(f->OnBotCardTap(), BotResult::wait_field_active);
  f->ClearViewTable<BotTapWait>();
  EXPECT_EQ(f->OnBotCardTap(), BotResult::card_field_click);
}

// Overlapping layers of a few neighbouring ranks (across the ace and two), so chains branch and
// ranks repeat; four layers (48 cards) or, for even seeds, six (72: more than one 64-bit word of
// positions until the field thins out); a deck of 12 whose ranks the generator deals. With `odd`,
// some cards carry colour ice or are special kinds (coloured wild cards, a plus card, cards ranked
// only when they open), which the playing rule treats apart from their rank.
GameWrapData ChainLevel(uint32_t seed, bool odd = false) {
  Level l;
  uint32_t lcg = seed * 2654435761u + 7u;
  auto next = [&lcg](uint32_t n) {
    lcg = lcg * 1664525u + 1013904223u;
    return static_cast<int32_t>((lcg >> 16) % n);
  };
  constexpr CT kRanks[] = {CT::c_q, CT::c_k, CT::c_a, CT::c_2, CT::c_3, CT::c_4};
  constexpr CM kMods[] = {CM::none, CM::none, CM::none, CM::ice, CM::coins, CM::c_up};
  constexpr CT kOddKinds[] = {CT::wild_black, CT::wild_red, CT::plus, CT::none, CT::c_5, CT::c_j};
  constexpr CM kOddMods[] = {CM::none, CM::color_ice_black, CM::color_ice_red, CM::color_ice, CM::ice, CM::none};
  int32_t id = 1;
  const int32_t layers = seed % 2 == 0 ? 6 : 4;
  for (int32_t layer = 0; layer < layers; ++layer)
    for (int32_t k = 0; k < 12; ++k) {
      const CT kind = odd && next(3) == 0 ? kOddKinds[next(6)] : kRanks[next(6)];
      const CM mod = odd ? kOddMods[next(6)] : kMods[next(6)];
      l.Field(id++, kind, static_cast<ST>(1 + next(4)), -300.0f + 170.0f * (k % 4) + 45.0f * layer,
              380.0f - 220.0f * (k / 4) - 45.0f * layer, layer + 1, mod);
    }
  l.Hand(id++, kRanks[next(6)]);
  l.Deck(id, std::vector<CT>(12, CT::none));
  return l.data;
}

// The choice weighs its candidates in one pass over the open cards; the chain pass per candidate
// (GetPutCardWeigth) is the rule, and every candidate, weight and pick must agree with it.
TEST(Bot, ChoiceWeighsEveryCandidateAsTheChainPass) {
  int64_t weighed = 0, wild_choices = 0;
  for (const bool odd : {false, true})
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (odd ? ", odd cards" : ""));
      GameFieldInfo f;
      f.random.Seed(static_cast<int32_t>(seed));
      f.SetConfig(NoView());
      f.CreateField(ChainLevel(seed, odd), FieldMode::play);
      for (int32_t step = 0; step < 300; ++step) {
        // Now and then a wild hand card, which takes every kind that may be played.
        if (odd && step % 7 == 3 && f.IsGameFieldCardExists()) {
          f.AddWildCard();
          ++wild_choices;
        }
        Cell* pick = f.GetBotTapCard();
        GameFieldInfo::CardList pool = f.GetBotPutCardPool();
        ASSERT_EQ(f.bot_weigth_arr.size(), static_cast<size_t>(pool->Count()));
        Cell* best = nullptr;
        int32_t best_weigth = 0;
        for (int32_t i = 0; i < pool->Count(); ++i) {
          Cell* c = pool->arr[i];
          const int32_t w = f.GetPutCardWeigth(c);
          EXPECT_EQ(f.bot_weigth_arr[static_cast<size_t>(i)].card, c);
          EXPECT_EQ(f.bot_weigth_arr[static_cast<size_t>(i)].weigth, w) << "card " << c->card_id;
          if (!best || w > best_weigth) {
            best = c;
            best_weigth = w;
          }
          ++weighed;
        }
        f.card_pool.Recycle(pool);
        EXPECT_EQ(pick, best);
        const BotResult r = f.OnBotCardTap();
        if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
      }
    }
  EXPECT_GT(weighed, 2000);  // the layouts do reach many choices
  EXPECT_GT(wild_choices, 50);
}

// The bot hands its chosen card to the tap instead of tapping by id; a tap by id must have done the
// same. The reference plays each move by id (the plain OnCardTap), the bot by its own driver; both
// must leave the same model after every move. Ids listed twice (a deck card sharing a field card's
// id, two field cards sharing one) must send the bot back to the tap by id, which resolves an id to
// its first card.
TEST(Bot, TapsTheChosenCardAsATapByIdWould) {
  auto same = [](GameFieldInfo& a, GameFieldInfo& b) {
    ASSERT_EQ(a.cardarr.Count(), b.cardarr.Count());
    for (int32_t i = 0; i < a.cardarr.Count(); ++i) {
      const Cell& x = *a.cardarr.arr[i];
      const Cell& y = *b.cardarr.arr[i];
      ASSERT_EQ(std::tuple(x.card_id, x.card, x.suit, x.place, x.modifier, x.is_up, x.mod_count, x.depth),
                std::tuple(y.card_id, y.card, y.suit, y.place, y.modifier, y.is_up, y.mod_count, y.depth))
          << "card " << i;
    }
    ASSERT_EQ(a.hand_card_arr.Count(), b.hand_card_arr.Count());
    for (int32_t i = 0; i < a.hand_card_arr.Count(); ++i)
      ASSERT_EQ(a.hand_card_arr.arr[i]->card_id, b.hand_card_arr.arr[i]->card_id);
    ASSERT_EQ(std::tuple(a.user_move_index, a.user_coins_count, a.user_score_count, a.user_combo_card_count,
                         a.user_card_lose, a.end_state),
              std::tuple(b.user_move_index, b.user_coins_count, b.user_score_count, b.user_combo_card_count,
                         b.user_card_lose, b.end_state));
  };
  int64_t field_taps = 0, deck_taps = 0;
  for (const bool twice : {false, true})
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (twice ? ", ids listed twice" : ""));
      GameWrapData level = ChainLevel(seed, seed % 3 == 0);
      if (twice) {
        level.carr[5].id = level.carr[40].id;           // two field cards of one id
        level.carr.back().id = level.carr[2].id;        // a deck card
      }
      GameFieldInfo a, b;
      for (GameFieldInfo* f : {&a, &b}) {
        f->random.Seed(static_cast<int32_t>(seed));
        f->SetConfig(NoView());
        f->CreateField(level, FieldMode::play);
      }
      for (int32_t step = 0; step < 300; ++step) {
        const BotResult r = a.OnBotCardTap();
        if (r == BotResult::card_field_click || r == BotResult::card_deck_click) {
          b.ClearViewTables();
          Cell* pick = b.GetBotTapCard();
          Cell* deck = b.GetTopDeckCard();
          ASSERT_EQ(pick != nullptr, r == BotResult::card_field_click);
          ASSERT_TRUE(pick || deck);
          b.OnCardTap((pick ? pick : deck)->card_id);
          ++(pick ? field_taps : deck_taps);
        } else {
          ASSERT_EQ(b.OnBotCardTap(), r);
        }
        same(a, b);
        if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
      }
    }
  EXPECT_GT(field_taps, 1000);
  EXPECT_GT(deck_taps, 300);
}

// Without views the draw's missed-card check trusts the choice that found no open field card for the
// hand card; with views every open card is looked at. Both count the same missed draws.
TEST(Bot, CountsMissedDrawsAsWithViews) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    // No combos: with views their extra cards wait for a presentation to deal them.
    GameFieldInfo::Config hidden = NoView();
    hidden.combo_enabled = false;
    GameFieldInfo::Config shown = hidden;
    shown.bot_no_editor_view = false;
    GameFieldInfo a, b;
    for (auto [f, cfg] : {std::pair{&a, hidden}, std::pair{&b, shown}}) {
      f->random.Seed(static_cast<int32_t>(seed));
      f->SetConfig(cfg);
      f->CreateField(ChainLevel(seed), FieldMode::play);
    }
    for (int32_t step = 0; step < 300; ++step) {
      const BotResult r = a.OnBotCardTap();
      ASSERT_EQ(b.OnBotCardTap(), r);
      b.ClearViewTables();  // as a presentation that has played every record
      ASSERT_EQ(a.user_card_lose, b.user_card_lose);
      ASSERT_EQ(a.user_move_index, b.user_move_index);
      if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
    }
  }
}

}  // namespace

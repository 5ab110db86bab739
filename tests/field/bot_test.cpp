// The streak bot: its choice of taps and boosters, and whole levels played without views.
#include <gtest/gtest.h>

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

}  // namespace

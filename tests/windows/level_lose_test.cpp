// The lose and quit windows in a whole match world: the replay's face and price, its payment by ticket
// or coins (or its refusal), the quit into the exit, and that nothing but their buttons closes them.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/widgets/BaseButton.h"
#include "game/stubs/StubSystems.h"
#include "game/stubs/MatchRoad.h"
#include "match/flow/MatchWindows.h"
#include "windows/LevelLose.h"
#include "windows/LevelQuit.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

class LevelLoseTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
      if (auto* l = dynamic_cast<LocationProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) road = l->road.get();
    ASSERT_NE(road, nullptr);
    events->AddReceiver(nullptr, EventMsgType::GameStart, [this](engine::GameObject*, const std::any&) { ++gameStarts; });
    events->AddReceiver(nullptr, EventMsgType::GameConsoleHideOptions,
                        [this](engine::GameObject*, const std::any&) { ++hideOptions; });
  }
  // Level 6 (past the free levels, price 120 with the project's tables) is being played, or one of
  // the first three, which are dealt for free.
  void Play(int32_t coins, int32_t tickets, int32_t level = 6) {
    const bool free_level = level <= 3;
    data->SetPlayerLevelIndex(level - 1);
    WriteLevel(level, RowLevel(3, 2));
    data->SetPlayerItemCount(PlayerItemType::coins, coins + (free_level ? 0 : data->GetCostLevel()));
    data->SetPlayerItemCount(PlayerItemType::free, 0);
    road->isStartupDone = [] { return true; };
    ASSERT_TRUE(Until([&] {
      GameComponent* gs = match->GetGameStart();
      return gs && gs->play_level_num == level && !match->IsGameShowInProgress() &&
             world->GetFilter<ShowGameComponent>().IsEmpty();
    }));
    ASSERT_EQ(Coins(), coins) << (free_level ? "the first levels cost nothing" : "the start paid the full price");
    data->SetPlayerItemCount(PlayerItemType::free, tickets);
    Frame();
    gameStarts = 0;  // the start's own
  }
  template <class W>
  W* Shown() {
    auto* w = wnd->GetWindowObj<W>();
    return w && w->canClose && w->acttype == WndActType::show ? w : nullptr;
  }
  LevelLose* Lose() {
    match->GetFieldInfo()->CreateGameLose(0.0f);
    EXPECT_TRUE(Until([&] { return Shown<LevelLose>() != nullptr; }));
    return Shown<LevelLose>();
  }
  static bool Active(BaseWindow* w, const char* path) {
    engine::Transform* t = w->GetWidget(path);
    return t && t->gameObject().activeSelf();
  }
  static std::string Label(BaseWindow* w, const char* path) {
    engine::Transform* t = w->GetWidget(path);
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  // Presses a template button the way a click does.
  static void Press(BaseWindow* w, const char* path) {
    engine::Transform* t = w->GetWidget(path);
    ASSERT_NE(t, nullptr) << path;
    auto* b = t->gameObject().GetComponent<BaseButton>();
    ASSERT_NE(b, nullptr) << path;
    b->OnClick();
  }
  int32_t Sale(ConstType p) { return MatchMgr::SalePrice(data->GetCostLevel(), data->GetConstVal(p)); }
  int32_t FaceCount(BaseWindow* w) {
    return Active(w, "Center/ButtonReplay/Free") + Active(w, "Center/ButtonReplay/Coin") +
           Active(w, "Center/ButtonReplay/CoinSale") + Active(w, "Center/ButtonReplay/FreeLevel");
  }

  MatchRoad* road = nullptr;
  int gameStarts = 0, hideOptions = 0;
};

TEST_F(LevelLoseTest, ShowsTheLossAndChoosesTheReplayFaceByTicketsAndLosses) {
  Play(500, 0);
  LevelLose* lose = Lose();
  ASSERT_NE(lose, nullptr);
  const int32_t full = data->GetCostLevel();
  const int32_t first = Sale(ConstType::costLevelSaleProcent1);
  ASSERT_LT(first, full) << "the first loss of a match already offers the first reduction";
  EXPECT_EQ(lose->play_level_num, 6);
  EXPECT_EQ(Label(lose, "Center/Reward/TextR"), std::to_string(data->GetConstVal(ConstType::rewardLevelLose)));
  EXPECT_EQ(Label(lose, "Center/ButtonReplay/Coin/Text"), std::to_string(first));
  EXPECT_EQ(Label(lose, "Center/ButtonReplay/CoinSale/TextSale"), std::to_string(first));
  EXPECT_EQ(Label(lose, "Center/ButtonReplay/CoinSale/TextFullPrice"), std::to_string(full));
  EXPECT_EQ(lose->GetLevelCost(), first);
  // The loss was booked before the window opened, so the full price stands beside the reduced one.
  EXPECT_TRUE(Active(lose, "Center/ButtonReplay/CoinSale"));

  struct Case {
    int32_t tickets, losses;
    const char* face;
  } cases[] = {{1, 0, "Center/ButtonReplay/Free"},
               {2, 3, "Center/ButtonReplay/Free"},
               {0, 0, "Center/ButtonReplay/Coin"},
               {0, 1, "Center/ButtonReplay/CoinSale"},
               {0, 4, "Center/ButtonReplay/CoinSale"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tickets << " tickets, " << c.losses << " losses");
    data->SetPlayerItemCount(PlayerItemType::free, c.tickets);
    data->ResetPlayerLevelLose();
    for (int i = 0; i < c.losses; ++i) data->AddPlayerLevelLose();
    lose->InitReplayLabel();
    EXPECT_TRUE(Active(lose, c.face));
    EXPECT_EQ(FaceCount(lose), 1);
  }

  // The loss pays coins: the chest shakes and opens.
  engine::Animator* chest = lose->chest_anim.get();
  ASSERT_NE(chest, nullptr);
  Frame(40);
  EXPECT_TRUE(chest->currentStateName() == "Open" || chest->currentStateName() == "Shine") << chest->currentStateName();
  EXPECT_TRUE(Active(lose, "Center/Cheast/Open"));
  EXPECT_FALSE(Active(lose, "Center/Cheast/Close"));
}

TEST_F(LevelLoseTest, ALossThatPaysNothingLeavesTheChestShut) {
  Play(500, 0);
  auto* lose = wnd->CreateWindow<LevelLose>(WndType::window);
  ASSERT_NE(lose, nullptr);
  lose->SetResults(0, 0, 0, 6);
  ASSERT_TRUE(Until([&] { return Shown<LevelLose>() != nullptr; }));
  Frame(60);
  EXPECT_EQ(Label(lose, "Center/Reward/TextR"), "0");
  EXPECT_EQ(lose->chest_anim->currentStateName(), "Idle");
  EXPECT_TRUE(Active(lose, "Center/Cheast/Close"));
}

// With no match left to restart, a replay must not take the ticket or the coins it could not give back.
TEST_F(LevelLoseTest, ReplayWithoutARunningMatchChargesNothing) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  data->SetPlayerItemCount(PlayerItemType::free, 1);
  auto* lose = wnd->CreateWindow<LevelLose>(WndType::window);
  ASSERT_NE(lose, nullptr);
  lose->SetResults(0, 10, 0, 6);
  ASSERT_TRUE(Until([&] { return Shown<LevelLose>() != nullptr; }));
  ASSERT_EQ(match->GetGameStart(), nullptr);
  engine::LogCapture cap;
  Press(lose, "Center/ButtonReplay");
  EXPECT_EQ(Tickets(), 1);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Press(lose, "Center/ButtonReplay");
  EXPECT_EQ(Coins(), 1000);
  EXPECT_TRUE(cap.Contains("replay without a running match"));
  EXPECT_EQ(Shown<LevelLose>(), lose);
  EXPECT_EQ(gameStarts, 0);
}

// A ticket pays before coins, even when the coins would cover the price; the match stays and its
// field is dealt again in place, and the next loss offers the second reduction.
TEST_F(LevelLoseTest, ReplayByTicketRestartsTheFieldInPlace) {
  Play(500, 1);
  const int32_t cards = match->GetFieldInfo()->GetFieldCardCount();
  match->OnCardTap(1);  // one card taken before the loss
  Frame(30);
  ASSERT_LT(match->GetFieldInfo()->GetFieldCardCount(), cards);
  LevelLose* lose = Lose();
  ASSERT_NE(lose, nullptr);
  const int32_t coins = Coins();
  const int32_t first = lose->GetLevelCost();
  Press(lose, "Center/ButtonReplay");
  EXPECT_EQ(Tickets(), 0);
  EXPECT_EQ(Coins(), coins);
  GameComponent* gs = match->GetGameStart();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->level_sale_percent_count, 1);
  EXPECT_EQ(gs->used_free, 1);
  EXPECT_EQ(gs->coins_spent, 0);
  EXPECT_EQ(gs->level_start_coins, first) << "the price is noted also when a ticket paid";
  ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<LevelLose>(); }));
  EXPECT_EQ(gameStarts, 1);
  EXPECT_EQ(road->starts, 1) << "no new match: the same one goes on";
  EXPECT_TRUE(world->GetFilter<ExitGameComponent>().IsEmpty());
  ASSERT_TRUE(Until([&] { return match->GetFieldInfo()->GetFieldCardCount() == cards; }));

  // Lost again: now the second reduction, and with no ticket left coins pay it.
  LevelLose* again = Lose();
  ASSERT_NE(again, nullptr);
  const int32_t second = Sale(ConstType::costLevelSaleProcent2);
  EXPECT_EQ(again->GetLevelCost(), second);
  EXPECT_EQ(Label(again, "Center/ButtonReplay/CoinSale/TextSale"), std::to_string(second));
  const int32_t before = Coins();
  Press(again, "Center/ButtonReplay");
  EXPECT_EQ(Coins(), before - second);
  EXPECT_EQ(match->GetGameStart()->coins_spent, second);
  EXPECT_EQ(match->GetGameStart()->used_free, 0);
  EXPECT_EQ(match->GetGameStart()->level_sale_percent_count, 2);
}

TEST_F(LevelLoseTest, ReplayByCoinsPaysTheReducedPriceOnce) {
  Play(500, 0);
  LevelLose* lose = Lose();
  ASSERT_NE(lose, nullptr);
  const int32_t coins = Coins();
  const int32_t price = lose->GetLevelCost();
  lose->OnBtnReplay();
  lose->OnBtnReplay();  // a second press of the closing window pays nothing more
  EXPECT_EQ(Coins(), coins - price);
  EXPECT_EQ(match->GetGameStart()->coins_spent, price);
  EXPECT_EQ(match->GetGameStart()->level_sale_percent_count, 1);
  EXPECT_EQ(match->GetGameStart()->level_start_coins, price);
  ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<LevelLose>(); }));
  EXPECT_EQ(gameStarts, 1);
}

// A level dealt without its price (the first levels) is replayed without one too: quitting would deal
// it again for free, so the window neither prices the replay nor takes a ticket or coins for it.
TEST_F(LevelLoseTest, AMatchDealtForFreeIsReplayedForFree) {
  Play(500, 1, 2);
  ASSERT_EQ(Tickets(), 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "loss " << round + 1);
    LevelLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(lose->GetLevelCost(), 0);
    EXPECT_TRUE(Active(lose, "Center/ButtonReplay/FreeLevel"));
    EXPECT_EQ(FaceCount(lose), 1);
    const int32_t coins = Coins();
    Press(lose, "Center/ButtonReplay");
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Tickets(), 1) << "a ticket is kept for a level that has a price";
    GameComponent* gs = match->GetGameStart();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->level_sale_percent_count, round + 1);
    EXPECT_EQ(gs->used_free, 0);
    EXPECT_EQ(gs->coins_spent, 0);
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<LevelLose>(); }));
    EXPECT_EQ(gameStarts, round + 1);
  }
  EXPECT_EQ(road->starts, 1) << "replayed in place";
}

TEST_F(LevelLoseTest, ReplayWithoutTicketOrCoinsChangesNothing) {
  Play(0, 0);
  LevelLose* lose = Lose();
  ASSERT_NE(lose, nullptr);
  data->SetPlayerItemCount(PlayerItemType::coins, lose->GetLevelCost() - 1);
  Press(lose, "Center/ButtonReplay");
  Frame(30);
  EXPECT_EQ(Coins(), lose->GetLevelCost() - 1);
  EXPECT_EQ(Shown<LevelLose>(), lose) << "the window stays";
  EXPECT_FALSE(lose->isclose);
  EXPECT_EQ(match->GetGameStart()->level_sale_percent_count, 0);
  EXPECT_EQ(gameStarts, 0);
  // Quitting still works from there.
  Press(lose, "Center/ButtonQuit");
  ASSERT_TRUE(Until([&] { return road->starts == 2; }));
}

TEST_F(LevelLoseTest, QuitHandsTheMatchToTheExitAsLost) {
  Play(500, 1);
  LevelLose* lose = Lose();
  ASSERT_NE(lose, nullptr);
  const int32_t coins = Coins();
  Press(lose, "Center/ButtonQuit");
  auto& exits = world->GetFilter<ExitGameComponent>();
  ASSERT_FALSE(exits.IsEmpty());
  EXPECT_EQ(exits.Get<ExitGameComponent>(0).showlevelcomplete, ExitGameResult::lose);
  EXPECT_EQ(Tickets(), 1) << "quitting pays nothing";
  EXPECT_EQ(Coins(), coins);
  ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<LevelLose>(); }));
  // The road deals the same level again.
  ASSERT_TRUE(Until([&] { return road->starts == 2; }));
  EXPECT_EQ(road->lastStartedLevel, 6);
}

TEST_F(LevelLoseTest, OnlyItsButtonsCloseTheLoseWindow) {
  Play(500, 0);
  LevelLose* lose = Lose();
  ASSERT_NE(lose, nullptr);
  lose->CloseWindow();
  wnd->CloseShowWnd(WndType::window);  // the back key
  wnd->CloseWindow(lose->wndId);
  Frame(30);
  EXPECT_EQ(Shown<LevelLose>(), lose);
  EXPECT_TRUE(world->GetFilter<ExitGameComponent>().IsEmpty());
}

// The quit confirmation slides the deck and hand away while it shows; closing it without confirming
// brings them back and play goes on; confirming loses the level, which brings up the lose window.
TEST_F(LevelLoseTest, QuitConfirmationMovesTheCardsAndLosesOnlyWhenConfirmed) {
  Play(500, 0);
  GameFieldInfo* field = match->GetFieldInfo();
  auto moves = [&](bool down) {
    int n = 0;
    auto& t = field->GetViewTable<MoveHandDeckUpDown>();
    for (int i = 0; i < t.Count(); ++i) n += t[i]->is_down == down;
    return n;
  };
  auto* quit = wnd->CreateWindow<LevelQuit>(WndType::window);
  ASSERT_NE(quit, nullptr);
  // The slide starts as the window shows (its records go when the slide ends).
  ASSERT_TRUE(Until([&] { return quit->acttype == WndActType::show; }));
  EXPECT_GT(moves(true), 0);
  ASSERT_TRUE(Until([&] { return Shown<LevelQuit>() != nullptr; }));
  Press(quit, "Center/ButtonPlay");
  EXPECT_GT(moves(false), 0);
  Frame(30);
  EXPECT_FALSE(wnd->IsWndExists<LevelQuit>());
  EXPECT_EQ(hideOptions, 1);
  EXPECT_FALSE(field->IsGameComplete());
  EXPECT_FALSE(wnd->IsWndExists<LevelLose>());

  quit = wnd->CreateWindow<LevelQuit>(WndType::window);
  ASSERT_TRUE(Until([&] { return Shown<LevelQuit>() != nullptr; }));
  const int up = moves(false);
  Press(quit, "Center/ButtonExit");
  EXPECT_GT(moves(false), up) << "confirming also slides the cards back";
  ASSERT_TRUE(Until([&] { return Shown<LevelLose>() != nullptr; }));
  EXPECT_FALSE(wnd->IsWndExists<LevelQuit>());
  EXPECT_EQ(hideOptions, 2);
}

}  // namespace
}  // namespace matchtest

// Normal, treasure-less and challenge matches from their start request to the running field and
// out again, through the real managers and systems on the null backend.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/flow/MatchWindows.h"
#include "windows/LevelComplete.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Consecutive repeats dropped.
std::vector<int> Squash(const std::vector<int>& v) {
  std::vector<int> out;
  for (int s : v)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

class NormalMatchTest : public MatchWorldTest {
 protected:
  void StartPaid(int32_t coins, int32_t tickets) {
    data->SetPlayerItemCount(PlayerItemType::coins, coins);
    data->SetPlayerItemCount(PlayerItemType::free, tickets);
    match->ShowGame();
  }
  bool RunUntilPlaying() {
    return Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); });
  }
};

TEST_F(NormalMatchTest, ShowGameRunsTheStartMachineToAPaidRunningField) {
  const int32_t price = data->GetCostLevel();
  ASSERT_GT(price, 0);
  StartPaid(price + 40, 0);
  ASSERT_TRUE(RunUntilPlaying());
  // Paid in state 0, which waits a frame; the level load; the templates; the deal; the console.
  EXPECT_EQ(Squash(states), (std::vector<int>{4, 8, 5, 6, 13, 14, 15, 16, 50}));
  EXPECT_EQ(Coins(), 40);
  GameComponent* gs = match->GetGameStart();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->coins_spent, price);
  EXPECT_EQ(gs->used_free, 0);
  EXPECT_EQ(gs->level_start_coins, price);
  EXPECT_EQ(gs->play_level_num, 1);
  EXPECT_EQ(gs->fieldinfo->GetFieldCardCount(), 3);
  EXPECT_TRUE(gs->fieldtr);

  states.clear();
  match->ExitGame(ExitGameResult::pause);
  match->ExitGame(ExitGameResult::lose);  // ignored: one exit at a time
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{105, 106, 107, -1}));
  EXPECT_EQ(world->GetFilter<GameResComponent>().Count(), 0);
  EXPECT_EQ(world->GetFilter<HideGameFiled>().Count(), 0);
  EXPECT_EQ(Coins(), 40);
}

TEST_F(NormalMatchTest, AFreeTicketIsUsedBeforeCoins) {
  StartPaid(5000, 2);
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(Coins(), 5000);
  EXPECT_EQ(Tickets(), 1);
  EXPECT_EQ(match->GetGameStart()->used_free, 1);
  EXPECT_EQ(match->GetGameStart()->coins_spent, 0);
}

TEST_F(NormalMatchTest, AnUnpaidStartIsCancelledAndNeverPlays) {
  StartPaid(data->GetCostLevel() - 1, 0);
  Frame(3);
  EXPECT_FALSE(match->IsGameStarted());
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(world->GetFilter<InitGameFieldComponent>().Count(), 0);
  EXPECT_EQ(Coins(), data->GetCostLevel() - 1);
}

TEST_F(NormalMatchTest, AFreeStartSkipsPaymentAndStartsInOneFrame) {
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(Squash(states).front(), 8);  // 0, 4 and 7 in the first frame
  EXPECT_EQ(match->GetGameStart()->coins_spent, 0);
}

TEST_F(NormalMatchTest, RestartKeepsTheMatchAndStoresWhatTheReplayCost) {
  StartPaid(5000, 0);
  ASSERT_TRUE(RunUntilPlaying());
  GameComponent* gs = match->GetGameStart();
  gs->coins_card_earned = 30;
  gs->chest_star = 2;
  EXPECT_EQ(match->RestartGame(1, 70), gs);
  EXPECT_EQ(gs->level_sale_percent_count, 1);
  EXPECT_EQ(gs->used_free, 1);
  EXPECT_EQ(gs->coins_spent, 70);
  EXPECT_EQ(gs->coins_card_earned, 0);
  EXPECT_EQ(gs->chest_star, 0);
  match->RestartGame(0, 0);
  EXPECT_EQ(gs->level_sale_percent_count, 2);
  EXPECT_EQ(gs->fieldinfo->GetFieldCardCount(), 3);
}

TEST_F(NormalMatchTest, AStalePreloadNeverPlaysTheWrongLevel) {
  data->SetPlayerLevelIndex(0);
  match->PrepareLastGameData();
  ASSERT_TRUE(Until([&] { return match->IsGameDataComplete(); }));
  ASSERT_TRUE(match->IsGameDataPreparedSuccesful());
  // The player moved on to level 2 without a new preload.
  data->SetPlayerLevelIndex(1);
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(match->GetGameStart()->play_level_num, 2);
  EXPECT_EQ(match->GetGameStart()->fieldinfo->GetFieldCardCount(), 4);
}

TEST_F(NormalMatchTest, AFreshPreloadBuildsTheFieldInTheLoadFrame) {
  data->SetPlayerLevelIndex(0);
  match->PrepareLastGameData();
  ASSERT_TRUE(Until([&] { return match->IsGameDataComplete(); }));
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  Frame();
  // 0, 4 and 7 ran, and the preloaded level moved the machine on to waitgamepanel in that frame.
  EXPECT_EQ(Squash(states).back(), 5);
  EXPECT_EQ(match->GetGameStart()->fieldinfo->GetFieldCardCount(), 3);
}

TEST_F(NormalMatchTest, StartGameWithoutAMatchCreatesNothing) {
  engine::LogCapture cap;
  EXPECT_EQ(match->StartGame(), nullptr);
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(world->GetFilter<InitGameFieldComponent>().Count(), 0);
  EXPECT_TRUE(cap.Contains("StartGame: no prepared match"));
}

TEST_F(NormalMatchTest, TheWinExitOpensTheResultAndItsCloseGoesOn) {
  data->SetPlayerLevelIndex(5);  // past the first levels
  WriteLevel(6, RowLevel(2, 1));
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  states.clear();
  match->ExitGame(ExitGameResult::win);
  Frame(3);
  EXPECT_EQ(Squash(states).back(), 108);  // waits for the result window
  auto* w = dynamic_cast<LevelComplete*>(wnd->GetWindowObj(std::string("LevelComplete")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->play_level_num, 6);
  match->SetExitState(static_cast<int32_t>(ExitGameState::checkcore));
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  // checkcore goes on to starthidegameback in the frame after the close.
  EXPECT_EQ(Squash(states), (std::vector<int>{108, 105, 106, 107, -1}));
}

TEST_F(NormalMatchTest, TheDealPlacesFieldCardsOnTheirTimes) {
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(Until([&] { return !match->IsGameShowInProgress() ||
                                 world->GetFilter<ShowGameComponent>().Get<ShowGameComponent>(0).state ==
                                     ShowGameState::showfield; }));
  GameFieldInfo* f = match->GetFieldInfo();
  ASSERT_NE(f, nullptr);
  // Nothing moves in the first 0.2 s.
  Frame(11);
  EXPECT_EQ(f->GetViewTable<ShowFieldMoveView>().Count(), 0);
  Frame(2);
  ASSERT_EQ(f->GetViewTable<ShowFieldMoveView>().Count(), 3);
  // Card k lands 0.06 k + 0.25 s after the wait.
  std::vector<float> waits;
  for (int i = 0; i < 3; ++i) waits.push_back(f->GetViewTable<ShowFieldMoveView>().arr[i]->tmwait);
  EXPECT_NEAR(waits[0], 0.0f, 1e-6f);
  EXPECT_NEAR(waits[1], 0.06f, 1e-6f);
  EXPECT_NEAR(waits[2], 0.12f, 1e-6f);
  EXPECT_NEAR(f->GetViewTable<ShowFieldMoveView>().arr[0]->tmmove, 0.25f, 1e-6f);
  // The deck follows after the field deal (3 x 0.06 + 0.25 s), its hand card first.
  auto& deck = f->GetViewTable<ShowDeckMoveView>();
  ASSERT_EQ(deck.Count(), 3);
  EXPECT_NEAR(deck.arr[2]->tmwait, 0.43f + 0.06f, 1e-5f);
  EXPECT_NEAR(deck.arr[0]->tmwait, 0.43f + 0.18f, 1e-5f);
  ASSERT_TRUE(Until([&] { return !match->IsGameShowInProgress(); }));
  EXPECT_EQ(f->GetViewTable<ShowFieldMoveView>().Count(), 0);
  EXPECT_EQ(f->GetViewTable<ShowDeckMoveView>().Count(), 0);
}

// ---- challenge ----------------------------------------------------------------------------------

class FakeChallenge : public IChallengeLocation {
 public:
  int32_t GetLevelReward(int32_t) override { return 77; }
  int32_t GetRowLevelCost(int32_t, int32_t) override { return cost; }
  int32_t GetWildCost(int32_t) override { return 11; }
  int32_t GetUndo1Cost(int32_t) override { return 21; }
  int32_t GetUndo2Cost(int32_t) override { return 22; }
  int32_t GetUndo3Cost(int32_t) override { return 23; }
  int32_t GetPlus5_1Cost(int32_t) override { return 31; }
  int32_t GetPlus5_2Cost(int32_t) override { return 32; }
  int32_t GetPlus5_3Cost(int32_t) override { return 33; }
  int32_t GetJackpot1Reward(int32_t) override { return 100; }
  int32_t GetJackpot2Reward(int32_t) override { return 200; }
  std::vector<GameFieldInfo::StreakCard> GetStreackInfo(int32_t) override { return {}; }
  int32_t cost = 300;
};

class ChallengeMatchTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    match->challengeLocation = [this] { return &chal; };
  }
  void Start() {
    match->ShowGameChallenge(1, 0, 2, 0, 1, 0, /*level*/ 7, 100.0f, 3, 2, 3, 4, 1);
  }
  FakeChallenge chal;
};

TEST_F(ChallengeMatchTest, ThePlayedChallengeIsPaidAndExitsBackToTheLobby) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Start();
  Frame(2);
  EXPECT_EQ(Squash(states).back(), 11);  // the start window waits for the player
  auto* w = dynamic_cast<ChalStart*>(wnd->GetWindowObj(std::string("ChalStart")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->level_num, 4);
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::hidegamepanel));
  ASSERT_TRUE(Until([&] { return match->IsGame() && world->GetFilter<ShowChalGameComponent>().IsEmpty(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{11, 7, 8, 5, 13, 14, 15, 16, 50}));
  GameComponent* gs = match->GetGameStart();
  EXPECT_EQ(Coins(), 700);
  EXPECT_EQ(gs->coins_spent, 300);
  EXPECT_EQ(gs->level_start_coins, 300);
  EXPECT_EQ(gs->ch_set_id, 2);
  EXPECT_EQ(data->GetChallengeLevelStart(2, 0, 1), 1);
  EXPECT_EQ(match->GetBoosterCost(PlayerItemType::undo), 21);

  states.clear();
  match->ExitChalGame(ExitGameResult::lose);
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{105, 106, 107, -1}));
}

TEST_F(ChallengeMatchTest, AShortPurseIsRefusedBeforeThePriceIsTaken) {
  data->SetPlayerItemCount(PlayerItemType::coins, 299);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Start();
  Frame();
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::hidegamepanel));
  ASSERT_TRUE(Until([&] { return world->GetFilter<ShowChalGameComponent>().IsEmpty(); }));
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(Coins(), 299);
  EXPECT_EQ(data->GetChallengeLevelStart(2, 0, 1), 0);
}

TEST_F(ChallengeMatchTest, TheBackButtonCancelsWithoutAMatch) {
  Start();
  Frame();
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::closelevelstart));
  Frame();
  EXPECT_TRUE(world->GetFilter<ShowChalGameComponent>().IsEmpty());
  EXPECT_FALSE(match->IsGame());
}

}  // namespace
}  // namespace matchtest

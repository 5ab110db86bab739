// The level end played frame by frame over a real data manager: a won level books stars, coins and
// the chests and moves to the next level; a lost one books the loss and opens the lose window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/world_fixture.h"
#include "field/FieldTestLevel.h"
#include "match/levelend/LevelEndSequence.h"
#include "match/records/MatchRecords.h"
#include "match/touch/TouchComponents.h"

using namespace Velk::Utilites;
using fieldtest::Level;
using CT = CardType;
using ST = SuitType;

namespace {

// Stands in for the host that the sequence calls. Each override appends a short tag to one shared
// list, so a test can check which calls came, how many and in what order, without any window or
// scene. Tags with a value after a colon, such as "mimic:3", can be matched whole by Saw or
// counted by their prefix.
class RecordingHost : public LevelEndHost {
 public:
  // Grows for the life of the fixture and is not emptied between runs. A test that plays several
  // ends must clear it itself, or Saw finds a tag left by the earlier one.
  std::vector<std::string> calls;
  // Starts at -1 because 0 is a real result: a treasure loss opens the window with 0 coins, and a
  // test must tell that from a window that was not opened.
  int32_t lose_coins = -1, lose_level = -1;
  int32_t row_reward = 250;
  void ShowTooltip(bool show) override { calls.push_back(show ? "tooltip" : "tooltip-off"); }
  // The portrait reads the payload as its enum: anything else would be ignored there.
  void Send(EventMsgType type, std::any data) override {
    if (type == EventMsgType::MimicSwitch) {
      // The pointer form of any_cast gives null on a type mismatch instead of throwing. A payload
      // sent as a plain int is therefore recorded as "mimic:?" and fails the check for "mimic:3".
      const auto* mimic = std::any_cast<MimicSwitchType>(&data);
      calls.push_back(mimic ? "mimic:" + std::to_string(static_cast<int32_t>(*mimic)) : "mimic:?");
    }
  }
  void ShowSavedCard(const MoveToScoreView& v) override { calls.push_back("saved:" + std::to_string(v.coins_count)); }
  void MoveHandCardDown() override { calls.push_back("hand-down"); }
  void HideConsole() override { calls.push_back("hide-console"); }
  void ExitGame(bool win) override { calls.push_back(win ? "exit-win" : "exit-lose"); }
  void ExitChalGame(bool win) override { calls.push_back(win ? "chal-exit-win" : "chal-exit-lose"); }
  void PrepareLastGameData() override { calls.push_back("prepare-next"); }
  void OpenLevelLose(int32_t, int32_t coins, int32_t, int32_t level) override {
    calls.push_back("level-lose");
    lose_coins = coins;
    lose_level = level;
  }
  void OpenChalLose(int32_t, int32_t, int32_t reward, bool, bool streak_done,
                    const std::vector<GameFieldInfo::StreakCard>& streak) override {
    calls.push_back("chal-lose");
    // Shares the field with OpenLevelLose, so either kind of loss leaves its shown amount in the
    // same place.
    lose_coins = reward;
    chal_lose_streak_done = streak_done;
    chal_lose_streak = streak;
  }
  // Starts true, so a test expecting false passes only if the lose window was really handed false.
  bool chal_lose_streak_done = true;
  std::vector<GameFieldInfo::StreakCard> chal_lose_streak;
  int32_t ChalRowReward(int32_t, int32_t) override { return row_reward; }
  void CreateChalRowComplete(int32_t, int32_t, int32_t) override { calls.push_back("row-complete"); }
  void CreateChalSetComplete(int32_t, int32_t) override { calls.push_back("set-complete"); }
  bool Saw(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
  int Count(const std::string& prefix) const {
    int n = 0;
    // With a start position of 0, rfind can match only at the beginning of the tag, which makes
    // this a starts-with test.
    for (auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// Builds the sequence over the test world, its data manager and the recording host. Tests either
// step it through RunUntil with a played field, or call one of its booking methods directly when
// frames do not matter.
class LevelEndTest : public datatest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StartWorld(datatest::SampleTables());  // prices and chest sizes pinned by the sample tables
    LoadBoth();
    data->StartLoadCSVTable<CSVConstData>("Tables/Const");
    data->StartLoadCSVTable<CSVCostsData>("Tables/Costs");
    data->CreateParseCSVJob();
    // Parsing finishes over later frames, so the sequence is created only once a value from the
    // tables can be read. If the wait fails, SetUp returns here and seq stays null.
    ASSERT_TRUE(FramesUntil([&] { return data->GetStarChestOpenCount() > 0; }));
    seq = std::make_unique<LevelEndSequence>(*world, *data, host);
  }
  void TearDown() override {
    // The sequence was built over the world and data manager, so it goes before the base class
    // takes those down.
    seq.reset();
    WorldTest::TearDown();
  }
  // A field won by one tap, with three deck cards left to turn into coins.
  std::unique_ptr<GameFieldInfo> WonField() {
    // The 3 is next in rank to the hand's 2, so one tap clears the field and wins. The three kings
    // stay in the deck and become the three MoveToScoreView records.
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f).Deck(20, {CT::c_k, CT::c_k, CT::c_k});
    auto f = fieldtest::Play(l);
    f->OnCardTap(2);
    f->OnUpdate(0.0f);  // the model's frame step announces the end
    return f;
  }
  std::unique_ptr<GameFieldInfo> LosingField() {
    // The 9 cannot go on the hand's 2 and no tap is made, so the field stays unfinished. The
    // caller adds the loss itself, with the wait it wants.
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(20, {CT::c_k});
    return fieldtest::Play(l);
  }
  // Frames of 1/60 s until the host saw `call` (false after `seconds`).
  bool RunUntil(GameFieldInfo& f, LevelEndMatch& m, const std::string& call, float seconds, float* took = nullptr) {
    // Time starts from zero on each call, so `took` measures this run only and is left untouched
    // on failure. The check comes after Run, so a tag already recorded returns true after a single
    // frame.
    float t = 0.0f;
    while (t < seconds) {
      seq->Run(f, m, 1.0f / 60.0f);
      t += 1.0f / 60.0f;
      if (host.Saw(call)) {
        if (took) *took = t;
        return true;
      }
    }
    return false;
  }

  RecordingHost host;
  std::unique_ptr<LevelEndSequence> seq;
};

TEST_F(LevelEndTest, AWonLevelBooksStarsCoinsAndTheNextLevelThenExits) {
  data->SetPlayerLevelIndex(5);
  data->SetPlayerItemCount(PlayerItemType::coins, 100);
  data->SetStarChestCount(2);
  auto f = WonField();
  ASSERT_EQ(f->GetViewTable<GameCompleteView>().Count(), 1);
  ASSERT_EQ(f->GetViewTable<MoveToScoreView>().Count(), 3);
  // Read before the sequence runs, so the expected balances come from the played field and not
  // from fixed numbers.
  int32_t stars = f->GetUserStarCount(), coins = f->GetUserCoinsCount();
  LevelEndMatch m;
  m.play_level_num = 6;
  float took = 0.0f;
  ASSERT_TRUE(RunUntil(*f, m, "exit-win", 10.0f, &took));
  // The phases add up to 4.6 s. This is only a lower bound; the upper one is the 10 s given to
  // RunUntil.
  EXPECT_GT(took, 0.5f + 3.5f + 0.25f + 0.35f);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 100 + coins);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star), stars);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 6);
  EXPECT_EQ(data->GetStarChestCount(), 2 + stars);
  EXPECT_EQ(m.level_complete_star, stars);
  EXPECT_EQ(host.Count("saved:"), 3);
  EXPECT_TRUE(host.Saw("mimic:3")) << "the win smiles with MimicSwitchType::joy";
  // Tooltip, deck cards, tooltip gone, hand down and console hidden, then the exit and the next level.
  std::vector<std::string> order;
  for (auto& c : host.calls)
    if (c.rfind("saved:", 0) != 0 && c.rfind("mimic:", 0) != 0) order.push_back(c);
  // RunUntil stops after the frame that recorded "exit-win", so finding "prepare-next" here also
  // shows that both calls came from the same Run.
  EXPECT_EQ(order, (std::vector<std::string>{"tooltip", "tooltip-off", "hand-down", "hide-console", "exit-win", "prepare-next"}));
  EXPECT_EQ(f->GetViewTable<GameCompleteView>().arr[0]->state, GameCompleteState::closegame);
}

TEST_F(LevelEndTest, AQuickCompleteTouchCutsTheWinShortWithTheSameCoins) {
  data->SetPlayerLevelIndex(5);
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  auto f = WonField();
  int32_t coins = f->GetUserCoinsCount();
  LevelEndMatch m;
  m.play_level_num = 6;
  ASSERT_TRUE(RunUntil(*f, m, "tooltip", 1.0f));
  world->Add<QuickGameCompleteComponent>(world->NewEntity());
  // RunUntil steps only the sequence, not the world, so the delayed add has to be applied by hand
  // before the next Run can see the component.
  world->ProcessDelayedUpdates();
  float took = 0.0f;
  // 0.2 s is about 12 frames, against more than 4.6 s for a win left to play out.
  ASSERT_TRUE(RunUntil(*f, m, "exit-win", 0.2f, &took));  // a few frames
  EXPECT_EQ(host.Count("saved:"), 0);  // no flight had begun
  EXPECT_EQ(f->GetViewTable<MoveToScoreView>().Count(), 0);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), coins);
}

TEST_F(LevelEndTest, AShownSpecialCardHoldsTheWholeSequence) {
  data->SetPlayerLevelIndex(5);
  auto f = WonField();
  f->AddView<CardBombChangeCount>(-1);
  LevelEndMatch m;
  m.play_level_num = 6;
  // Two seconds is ample: once the record is cleared below, the tooltip must come within one.
  EXPECT_FALSE(RunUntil(*f, m, "tooltip", 2.0f));
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5);  // not even booked
  f->ClearViewTable<CardBombChangeCount>();
  EXPECT_TRUE(RunUntil(*f, m, "tooltip", 1.0f));
}

TEST_F(LevelEndTest, TheStarChestOfTheFirstLevels) {
  // Has to match the chest size in the sample tables, since the expected counts below are derived
  // from it.
  const int32_t cap = 20;
  // Stars won and stars shown can differ. In the level 4 row one star is won, yet the chest goes
  // from 17 to 20 and both shown counts are 3. In the level 8 row 18 + 3 gives 21, so the count
  // passes the cap and is not cut to it.
  struct Case {
    int32_t level, stars, chest_before, chest_after, chest_star, complete_star;
    bool ready;
  } cases[] = {
      {1, 3, 0, 0, 0, 3, false},           // the first two levels fill no chest
      {3, 3, 0, cap - 3, 0, 3, false},     // level 3 sets the chest just short of full
      {4, 1, cap - 3, cap, 3, 3, true},    // level 4 always fills it
      {7, 2, cap, cap + 2, 0, 2, false},   // a full chest still counts, but shows no stars going in
      {8, 3, cap - 2, cap + 1, 3, 3, true} // a chest filling up is ready at this level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    data->SetPlayerLevelIndex(c.level - 1);
    data->SetStarChestCount(c.chest_before);
    // The rows share one data manager, so the ready level set by an earlier row is wiped first.
    data->SetStarChestReadyLevel(-1);
    LevelEndMatch m;
    m.play_level_num = c.level;
    seq->OnLevelWin(m, c.stars, 50, false);
    EXPECT_EQ(data->GetStarChestCount(), c.chest_after);
    EXPECT_EQ(m.chest_star, c.chest_star);
    EXPECT_EQ(m.level_complete_star, c.complete_star);
    EXPECT_EQ(data->GetPlayerStarChestInfo().ready_level() == c.level, c.ready);
    EXPECT_EQ(data->GetPlayerLevelIndex(), c.level);
  }
}

TEST_F(LevelEndTest, ALostLevelBooksTheLossAndOpensTheLoseWindow) {
  for (float wait : {2.0f, 0.0f}) {  // a bomb going off, the player quitting
    SCOPED_TRACE(wait);
    // Without this the second pass would find the first pass's "level-lose" and stop after one
    // frame.
    host.calls.clear();
    data->SetPlayerLevelIndex(5);
    data->SetPlayerItemCount(PlayerItemType::coins, 100);
    auto f = LosingField();
    f->CreateGameLose(wait);
    LevelEndMatch m;
    m.play_level_num = 6;
    float took = 0.0f;
    ASSERT_TRUE(RunUntil(*f, m, "level-lose", 3.0f, &took));
    EXPECT_GE(took, wait);
    EXPECT_EQ(host.lose_coins, 10);
    EXPECT_EQ(host.lose_level, 6);
    // The 10 coins shown in the window are also the ones credited: 100 + 10.
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 110);
    EXPECT_EQ(data->GetPlayerLevelIndex(), 5);
    EXPECT_EQ(f->GetViewTable<GameCompleteView>().arr[0]->state, GameCompleteState::waitlose);
    EXPECT_FALSE(host.Saw("exit-lose"));  // the exit starts from the lose window
  }
}

TEST_F(LevelEndTest, ABombGoingOffLosesTheLevelOnceItsCounterIsGone) {
  data->SetPlayerLevelIndex(5);
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  auto f = fieldtest::Play(Level()
                               .Hand(1, CT::c_2)
                               .Field(2, CT::c_k, ST::heart, -300.0f, 0.0f, 1, CardModifier::bomb_7)
                               .Field(3, CT::c_10, ST::heart, 300.0f)
                               .Deck(10, std::vector<CT>(7, CT::c_9)));
  for (int32_t k = 0; k < 7; ++k) f->OnCardTap(16);  // seven draws from the deck: the bomb goes off
  ASSERT_TRUE(f->IsGameLost());
  ASSERT_GT(f->GetViewTable<CardBombChangeCount>().Count(), 0);
  LevelEndMatch m;
  m.play_level_num = 6;
  // Three seconds is longer than the 2 s wait of the loss, so a false here means the sequence was
  // held and not merely slow.
  EXPECT_FALSE(RunUntil(*f, m, "level-lose", 3.0f));  // the counter's records hold it
  f->ClearViewTable<CardBombChangeCount>();             // as the playback removes them
  float took = 0.0f;
  ASSERT_TRUE(RunUntil(*f, m, "level-lose", 3.0f, &took));
  // `took` restarted with this second run, so the held frames before it did not use up the wait.
  EXPECT_GE(took, 2.0f);  // the field's cards fall first
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 10);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5);
}

TEST_F(LevelEndTest, ATreasureLossShowsTheRewardItCredits) {
  data->SetPlayerItemCount(PlayerItemType::coins, 100);
  LevelEndMatch m;
  m.trlevelindex = 1;
  seq->SetMainLevelLose(m);
  // 0 and not the initial -1, so the window did open; the unchanged balance below agrees with it.
  EXPECT_EQ(host.lose_coins, 0);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 100);
  EXPECT_EQ(data->GetTreasuresLoseCount(), 1);
}

TEST_F(LevelEndTest, ATreasureWinStoresStarsOnlyForItsFirstThreeStages) {
  data->SetPlayerItemCount(PlayerItemType::coins, 100);
  data->SetTreasuresWinCount(0);  // as a treasure run starts
  // Passes 1, 2, 3 and 4 stars, a different number per stage, so a value stored under the wrong
  // stage would show. The fourth call still raises the win count.
  for (int32_t stage = 0; stage < 4; ++stage) seq->OnTrasuresEnd(stage + 1);
  EXPECT_EQ(data->GetTreasuresWinCount(), 4);
  EXPECT_EQ(data->GetPlayerGeneralInfo().trlevel1star(), 1);
  EXPECT_EQ(data->GetPlayerGeneralInfo().trlevel3star(), 3);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 100);
}

TEST_F(LevelEndTest, AChallengeRowCompletionPaysItsRewardInCoins) {
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  data->AddChallengeLevelStart(1, 0, 0);
  data->AddChallengeLevelStart(1, 1, 0);  // another row still open: the set is not complete
  auto f = WonField();
  LevelEndMatch m;
  m.ch_set_id = 1;
  m.ch_row_num = 0;
  m.ch_row_lv_index = 0;
  seq->SetChalLevelWin(*f, m);
  EXPECT_TRUE(host.Saw("row-complete"));
  EXPECT_FALSE(host.Saw("set-complete"));
  // The level's own coins plus the host's row_reward of 250, on a balance that started at 0.
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), f->GetUserCoinsCount() + 250);
}

TEST_F(LevelEndTest, AChallengeLossHandsTheStreakGoalToTheLoseWindow) {
  auto cfg = fieldtest::TestConfig();
  // A goal of two cards. No card is tapped in this test, so the streak is still undone when the
  // loss is booked.
  cfg.streak_arr = {{ST::heart, CT::c_9}, {ST::spades, CT::c_10}};
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(20, {CT::c_k});
  auto f = fieldtest::Play(l, cfg);
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  data->AddChallengeLevelStart(1, 0, 0);
  LevelEndMatch m;
  m.ch_set_id = 1;
  seq->SetChalLevelLose(*f, m);
  ASSERT_TRUE(host.Saw("chal-lose"));
  EXPECT_FALSE(host.chal_lose_streak_done);
  ASSERT_EQ(host.chal_lose_streak.size(), 2u);
  EXPECT_EQ(host.chal_lose_streak[1].suit, ST::spades);
  EXPECT_EQ(host.chal_lose_streak[1].card, CT::c_10);
  // The balance started at 0, so it must equal the reward shown, whatever that amount is.
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), host.lose_coins);
}

TEST_F(LevelEndTest, TheEditorHoldsTheRecord) {
  auto f = WonField();
  LevelEndMatch m;
  // 120 frames are 2 s, twice the time in which the other tests expect the tooltip. With the last
  // argument true the record must still be in its first state.
  for (int i = 0; i < 120; ++i) seq->Run(*f, m, 1.0f / 60.0f, true);
  EXPECT_EQ(f->GetViewTable<GameCompleteView>().arr[0]->state, GameCompleteState::startwin);
}

}  // namespace

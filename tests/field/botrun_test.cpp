// The bot runs and their reports: coin prices, the assist schedule, statistics, short runs of each
// kind against golden report files, stopping a run, and failed writes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "field/checker/LevelCheckHelper.h"
#include "tests/field/CheckerFixture.h"

using namespace fieldtest;
using Bot = LevelCheckHelper::BotActLevelInfo;

namespace {

// The fixture project: two levels, one challenge of one set with both levels, costs and constants.
LevelCheckHelper::Paths Fixture(const ScratchDir& out) {
  // The fixture folder is only read. Reports are redirected to the scratch folder, so a run leaves
  // nothing in the source tree, and two tests never see each other's files.
  LevelCheckHelper::Paths p = LevelCheckHelper::ContentPaths(SourcePath("tests/field/fixtures/botrun"));
  p.reports = out.str();
  return p;
}

// The golden comparison is byte for byte, so both seeds and the number of games have to be the
// same on every run. Changing any of the three changes which games are played, and the golden
// files then have to be rewritten.
void Seeded(LevelCheckHelper& c, int32_t games) {
  c.random.Seed(11);
  c.bot_field_seed = 5;
  c.SetBotResultCount(games);
}

// Byte for byte; CARDGAME_UPDATE_GOLDEN=1 rewrites the golden file instead.
void ExpectGolden(const std::string& written, const std::string& golden_name) {
  const std::string golden = SourcePath("tests/field/golden/" + golden_name);
  const std::string text = ReadFile(written);
  // Stands before the update branch, so an empty report can't overwrite a golden file. A fatal
  // assertion leaves only this helper; the calling test goes on with its next line.
  ASSERT_FALSE(text.empty()) << written;
  // Only the exact value "1" switches to rewriting. That path returns before the checks below, so
  // a second run without the variable is needed to check the format of the new files.
  if (const char* update = std::getenv("CARDGAME_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, ReadFile(golden)) << golden_name;
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) EXPECT_EQ(text[i - 1], '\r');
}

}  // namespace

TEST(BotCoins, GetCostRoundsDownToWholeHundreds) {
  struct Case {
    int32_t cost;
    float factor;
    int32_t expect;
  };
  // The product is cut down to a multiple of 100, never rounded to the nearest: 300 x 1.5 = 450
  // gives 400, 1000 x 0.555 = 555 gives 500, and 99 x 1 gives 0.
  for (const Case& c : {Case{1000, 0.555f, 500}, Case{1000, 0.6f, 600}, Case{250, 2.0f, 500}, Case{100, 1.2f, 100},
                        Case{300, 1.5f, 400}, Case{0, 3.0f, 0}, Case{99, 1.0f, 0}, Case{1000, 1.0f, 1000}})
    EXPECT_EQ(LevelCheckHelper::GetCost(c.cost, c.factor), c.expect) << c.cost << " x " << c.factor;
}

TEST(BotCoins, CostRowPastTheLastBandIsTheLastRow) {
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  EXPECT_EQ(c.GetCostLevel(), 0);  // no tables loaded yet: no price
  // Loads the tables. The price above was 0 without them, and challenge_info.at(0) below would
  // throw.
  c.GetChallengeInfo();
  struct Case {
    int32_t player_level, cost_level;
  };
  // A band includes its upper level: 10 still pays 100 and 11 already pays 200. Levels beyond the
  // last row, such as 5000, keep the last price of 300 instead of falling to 0.
  for (const Case& k : {Case{0, 100}, Case{10, 100}, Case{11, 200}, Case{60, 300}, Case{61, 300}, Case{5000, 300}}) {
    c.player_level_num = k.player_level;
    EXPECT_EQ(c.GetCostLevel(), k.cost_level) << k.player_level;
  }
  // Level 1 brings the base price back to 100 for the lines below; the loop left the level at
  // 5000.
  c.player_level_num = 1;
  const CSVChallengeTotal& row = c.challenge_info.at(0).info.at(0);
  EXPECT_EQ(c.GetCostLevel(row, 2), 100);         // 100 x 1.2
  EXPECT_EQ(c.GetCostLevel(row, 6), 0);
  // 150 x 5 = 750, cut down to 700 by the same rounding as GetCost.
  EXPECT_EQ(c.GetCostLevelReward(row, 5), 700);   // 150 x 5
  // The argument 4 gives four terms, the last one repeating the third: 4200 in all.
  EXPECT_EQ(c.GetCostPlus5Total(4, row), 300 + 700 + 1600 + 1600);
  EXPECT_EQ(c.GetConstVal(Velk::Utilites::ConstType::rewardLevelLose), 10);
}

TEST(BotCoins, AssistScheduleFallsOnTheRightGames) {
  CSVChallengeSet row;
  row.streak_min = 2;
  row.streak_max = 4;
  row.streak_limit = 3;
  for (int32_t seed = 1; seed <= 20; ++seed) {
    // The constructor and Next draw from the same generator, so the order of the calls is part of
    // the outcome for a seed.
    XorShift128 random(seed);
    LevelCheckHelper::AssistSchedule s(row, random);
    std::vector<int32_t> limit_games, wild_games;
    for (int32_t g = 0; g < 14; ++g) {
      // The flags start as false for every game, so a hit in one game can't be counted again in
      // the next.
      bool limit = false, wild = false;
      s.Next(g, random, limit, wild);
      if (limit) limit_games.push_back(g);
      if (wild) wild_games.push_back(g);
    }
    // The same list is expected for all twenty seeds, so chance must not move these games. They
    // are streak_limit = 3 apart; the next one, 14, lies past the end of the loop.
    EXPECT_EQ(limit_games, (std::vector<int32_t>{5, 8, 11}));
    ASSERT_FALSE(wild_games.empty());
    // The first wild game does depend on the seed, but it stays within 4 to 6, a window as wide as
    // streak_max - streak_min = 2.
    EXPECT_GE(wild_games[0], 4);
    EXPECT_LE(wild_games[0], 6);
  }
}

TEST(BotReports, StatisticsAndTheLevelReportRow) {
  // With an even count the two middle values are averaged: (10 + 12) / 2 = 11.
  EXPECT_EQ(LevelCheckHelper::GetMeianaInt({9, 10, 12, 15}), 11);
  EXPECT_EQ(LevelCheckHelper::GetMeianaInt({7}), 7);  // one value is its own median
  EXPECT_EQ(LevelCheckHelper::GetMeianaInt({}), 0);
  // -1.5 is cut towards zero, giving -1 and not -2.
  EXPECT_EQ(LevelCheckHelper::GetMeianaInt({-3, 0}), -1);
  EXPECT_DOUBLE_EQ(LevelCheckHelper::GetMeianaDouble({1, 2}), 1.5);
  EXPECT_DOUBLE_EQ(LevelCheckHelper::GetMeianaDouble({1, 2, 2}), 2.0);
  EXPECT_DOUBLE_EQ(LevelCheckHelper::GetMeianaDouble({3}), 3.0);
  // 46 / 4 = 11.5, cut to 11.
  EXPECT_EQ(LevelCheckHelper::GetAverageInt({12, 9, 15, 10}), 11);
  EXPECT_EQ(LevelCheckHelper::GetTotal({1, 2, 3}), 6);
  // 3725 s is 1 h 2 min 5 s and is shown as hours and minutes, while 59 s is shown as minutes and
  // seconds. 90061 s is 1 day, 1 h, 1 min and 1 s, and the day is dropped.
  EXPECT_EQ(LevelCheckHelper::TimeLabelBasic(3725), "01:02");
  EXPECT_EQ(LevelCheckHelper::TimeLabelBasic(59), "00:59");
  EXPECT_EQ(LevelCheckHelper::TimeLabelBasic(90061), "01:01");

  engine::LogCapture cap;
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  auto rec = std::make_shared<Bot>();
  rec->levelname = "gl_0009";
  rec->deck_count = 12;
  rec->error_count = 1;
  rec->error_count_info = {"[3,4]"};
  // Deliberately unsorted: the report has to sort the values before it takes the median, and
  // Deck_All lists them as 9,10,12,15.
  rec->act_result_deck = {12, 9, 15, 10};
  rec->act_result_star = {1, 2, 2, 3};
  rec->act_result_wild = {0, 1, 0, 0};
  rec->act_result_combo_card = {2, 0, 4, 2};
  rec->act_result_combo_wild_card = {0, 0, 0, 0};
  rec->act_result_field_card = {1, 1, 1, 1};
  rec->act_result_field_wild_card = {0, 0, 1, 1};
  // This record has a deck result but none of the other result lists. It must be left out of the
  // report with a log line, while the row before it is still written.
  auto poor = std::make_shared<Bot>();
  poor->levelname = "gl_0010";
  poor->act_result_deck = {5};
  c.bot_act_info = {rec, poor};
  ASSERT_TRUE(c.SaveBotResultToCsv(3725.0, 0));
  EXPECT_EQ(ReadFile(out / "bot_act.csv"),
            "01:02\r\n"
            "Level,Diff,Errors,Dec_Min,Deck_Max,Deck_Med,Wild_Med,Stars_Med,ComboP2_Min,ComboP2_Max,ComboP2_Med,"
            "ComboW_Min,ComboW_Max,ComboW_Med,P23ToDeck_Med,WildToDeck_Med,Error_Fields,Deck_All,Deck_Avg\r\n"
            "gl_0009,12,1,9,15,11,0,2,0,4,2,0,0,0,1,0,\"[3,4]\",\"9,10,12,15\",11\r\n");
  EXPECT_TRUE(cap.Contains("SaveBotResultToCsv: bot result's is poor for index=1"));
  EXPECT_TRUE(cap.Contains("save bot result to [" + out.str() + "/bot_act.csv], count:1"));
  EXPECT_EQ(c.ResultString(), "result:8, errors:1");  // 11 - 2 - 0 - 1 - 0
}

TEST(BotReports, AFailedWriteIsReportedAsAFailure) {
  engine::LogCapture cap;
  ScratchDir out;
  // A plain file stands where a folder is needed, so the folder can't be created whatever rights
  // the test runs with.
  out.Write("blocker", "a file where the report folder should be");
  LevelCheckHelper::Paths p = Fixture(out);
  p.reports = out / "blocker/Bot";
  LevelCheckHelper c(p);
  auto rec = std::make_shared<Bot>();
  rec->act_result_deck = {1, 2};
  c.bot_act_info = {rec};
  EXPECT_FALSE(c.SaveBotResultToCsv(0.0, 0));
  EXPECT_FALSE(c.SaveBotChallengeCoinsResultToCSV(0.0, 0));
  EXPECT_TRUE(cap.Contains("can't save bot result to [" + out.str() + "/blocker/Bot/bot_act.csv]"));
  // The failure line itself contains "save bot result to [", so the search includes ", count",
  // which only the success line has.
  EXPECT_FALSE(cap.Contains("save bot result to [" + out.str() + "/blocker/Bot/bot_act.csv], count"));
}

TEST(BotReports, NoWinLevelsAreListedOncePerSet) {
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  c.SetBotCycleCount(2);
  for (int32_t cycle = 0; cycle < 2; ++cycle)
    for (const char* name : {"gl_0001", "gl_0002"}) {
      auto r = std::make_shared<Bot>();
      r->levelname = name;
      r->chal_id = 1;
      r->set_id = 1;
      r->cycle_index = cycle;
      // gl_0001 loses both games in both cycles, gl_0002 wins one of two. That makes 8 games, 2
      // wins and 6 losses over four records.
      r->act_result_win = std::string(name) == "gl_0001" ? std::vector<int32_t>{0, 0} : std::vector<int32_t>{0, 1};
      r->start_coins = 300;
      c.bot_act_info.push_back(r);
    }
  const auto sets = c.GetActTotalSets();
  ASSERT_EQ(sets.size(), 1u);
  // gl_0001 has a record without a win in each cycle, yet its number appears once.
  EXPECT_EQ(sets[0].no_win_levels, (std::vector<int32_t>{1}));
  EXPECT_EQ(sets[0].start, 4);        // 8 games over 2 cycles
  EXPECT_EQ(sets[0].loses_count, 3);  // 6 losses over 2 cycles
  // Four records of 300 make 1200, halved over the 2 cycles.
  EXPECT_EQ(sets[0].start_coins, 600);
  EXPECT_TRUE(c.IsRowComplete(0, 1, 1, 0, 1));
  EXPECT_FALSE(c.IsRowComplete(0, 1, 1, 0, 2));
  // The totals are divided by the cycle count, so 0 has to be handled as a case of its own and
  // gives 0.
  c.SetBotCycleCount(0);
  EXPECT_EQ(c.GetActTotalSets()[0].start, 0);
}

// ---- Runs against golden reports ----

TEST(BotRuns, LevelRunMatchesItsGoldenReport) {
  engine::LogCapture cap;
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  Seeded(c, 6);
  c.SetBotLevelBackupCount(1);
  bool called = false;
  // The call returns only when the run is over and the handler has been called, so a plain bool is
  // enough here.
  c.StartBotActThread([&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(c.GetBotTotalCount(), 12);
  EXPECT_EQ(c.GetBotCurrentCount(), 12);
  ASSERT_TRUE(c.SaveBotResultToCsv(0.0, 0));
  ExpectGolden(out / "bot_act.csv", "bot_act.csv");
  // A backup after each level and two levels in the run give the two numbered files.
  EXPECT_TRUE(std::filesystem::exists(out / "bot_act_1_back.csv"));
  EXPECT_TRUE(std::filesystem::exists(out / "bot_act_2_back.csv"));

  // The selection narrows the run.
  c.AddBotChackLevel(2);
  // A second run on the same object starts its counts and records afresh: 1 level x 6 games, not
  // added to the earlier 12. The handler may be null.
  c.StartBotActThread(nullptr);
  EXPECT_EQ(c.GetBotTotalCount(), 6);
  ASSERT_EQ(c.GetBotActInfo().size(), 1u);
  EXPECT_EQ(c.GetBotActInfo()[0]->levelname, "gl_0002");
}

TEST(BotRuns, ChallengeRunMatchesItsGoldenReport) {
  engine::LogCapture cap;
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  Seeded(c, 6);
  // A challenge run has its tables loaded by hand first; the level run above works without this
  // call.
  c.GetChallengeInfo();
  bool called = false;
  c.StartBotChallengeThread(true, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(c.GetBotCurrentCount(), c.GetBotTotalCount());
  ASSERT_TRUE(c.SaveBotChallengeResultToCSV(0.0, 0));
  ExpectGolden(out / "bot_challenge.csv", "bot_challenge.csv");
}

TEST(BotRuns, CoinsRunMatchesItsGoldenReports) {
  engine::LogCapture cap;
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  Seeded(c, 6);
  c.SetBotCycleCount(2);
  c.player_level_num = 12;
  c.GetChallengeInfo();
  c.StartBotChallengeCoinsThread(false, nullptr);
  // A won level counts the games it is spared, so the run always ends at its planned total.
  EXPECT_EQ(c.GetBotTotalCount(), 2 * 2 * 6);
  EXPECT_EQ(c.GetBotCurrentCount(), c.GetBotTotalCount());
  size_t played = 0;
  // Each game played adds one deck result, so the records give an independent count to hold
  // against GetBotPlayedCount.
  for (const auto& rec : c.GetBotActInfo()) played += rec->act_result_deck.size();
  EXPECT_EQ(c.GetBotPlayedCount(), static_cast<int32_t>(played));
  // Holds only if some level is won before its last game, which the fixed seeds decide.
  EXPECT_LT(c.GetBotPlayedCount(), c.GetBotTotalCount());
  ASSERT_TRUE(c.SaveBotChallengeCoinsResultToCSV(0.0, 0));
  ASSERT_TRUE(c.SaveBotChallengeCoinsByLevelResultToCSV(0.0, 0));
  ExpectGolden(out / "bot_challenge_coins.csv", "bot_challenge_coins.csv");
  ExpectGolden(out / "bot_challenge_levels_coins.csv", "bot_challenge_levels_coins.csv");
}

TEST(BotRuns, StoppingARunKeepsItsRecordsAndStillCallsTheHandler) {
  engine::LogCapture cap;
  ScratchDir out;
  LevelCheckHelper c(Fixture(out));
  // So many games that the run can't end by itself before StopThread is called.
  Seeded(c, 1000000);
  c.SetBotLevelBackupCount(0);
  // Atomic because the handler sets it on the run's thread.
  std::atomic<bool> called{false};
  std::thread run([&] { c.StartBotActThread([&] { called = true; }); });
  while (c.GetBotCurrentCount() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(c.GetBotCurFile(), "gl_0001");
  c.StopThread();
  // The records may be read only after the join; until then the other thread is still adding to
  // them.
  run.join();
  EXPECT_TRUE(called);
  ASSERT_EQ(c.GetBotActInfo().size(), 1u);
  // How many games pass before the stop depends on timing, so only the lower bound is certain.
  EXPECT_GE(c.GetBotActInfo()[0]->act_result_deck.size(), 3u);
  EXPECT_LT(c.GetBotCurrentCount(), c.GetBotTotalCount());
}

TEST(BotRuns, UnreadableLevelsAreSkippedAndTheRunGoesOn) {
  engine::LogCapture cap;
  ScratchDir dir;
  dir.Write("Levels/gl_0001.json", "broken");
  dir.Write("Levels/gl_0002.json", ReadFile(SourcePath("tests/field/fixtures/botrun/Levels/gl_0002.json")));
  LevelCheckHelper::Paths p = LevelCheckHelper::ContentPaths(dir.str());
  p.reports = dir / "Bot";
  LevelCheckHelper c(p);
  Seeded(c, 3);
  c.StartBotActThread(nullptr);
  EXPECT_TRUE(cap.Contains("can't load data [gl_0001]"));
  // A level that can't be loaded leaves no record at all, not an empty one.
  ASSERT_EQ(c.GetBotActInfo().size(), 1u);
  EXPECT_EQ(c.GetBotActInfo()[0]->levelname, "gl_0002");
  EXPECT_EQ(c.GetBotActInfo()[0]->act_result_deck.size(), 3u);
}

// The main-game coins run: the main levels in order with one purse, what each try pays and earns,
// the sale prices of replays, the chests, and the purse that cannot pay.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Cli.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "field/checker/LevelCheckHelper.h"
#include "match/MatchMgr.h"
#include "tests/field/CheckerFixture.h"

using namespace fieldtest;
using Level = LevelCheckHelper::MainCoinsLevel;

namespace {

const std::string kBotrun = "tests/field/fixtures/botrun/";

// A project of the fixture's two levels under the given level numbers, with the fixture's costs.
struct Project {
  ScratchDir dir;
  explicit Project(const std::vector<int32_t>& numbers, const std::string& konst = "") {
    for (size_t i = 0; i < numbers.size(); ++i)
      dir.Write("Levels/" + Velk::Utilites::MatchMgr::GetLevelName(numbers[i]) + ".json",
                ReadFile(SourcePath(kBotrun + (i % 2 ? "Levels/gl_0002.json" : "Levels/gl_0001.json"))));
    dir.Write("Tables/Costs.csv", ReadFile(SourcePath(kBotrun + "Tables/Costs.csv")));
    dir.Write("Tables/Const.csv", konst.empty() ? ReadFile(SourcePath(kBotrun + "Tables/Const.csv")) : konst);
    dir.Write("Tables/ChestStar.csv", "id,bonus1,amount1,bonus2,amount2,bonus3,amount3,cycle\n1,coins,0,plus5,2,none,0,true\n");
    dir.Write("Tables/ChestFun.csv", "id,bonus1,amount1,bonus2,amount2,bonus3,amount3,cycle\n1,coins,0,wild,1,free,1,true\n");
  }
  std::vector<Level> Run(LevelCheckHelper::MainCoinsSettings settings) {
    LevelCheckHelper::Paths p = LevelCheckHelper::ContentPaths(dir.str());
    p.reports = dir / "Bot";
    LevelCheckHelper c(p);
    c.random.Seed(11);
    c.bot_field_seed = 5;
    c.StartBotMainCoinsThread(settings, nullptr);
    EXPECT_EQ(c.GetBotCurrentCount(), c.GetBotTotalCount());
    EXPECT_TRUE(c.SaveBotMainCoinsResultToCSV(0.0));
    report = ReadFile(dir / "Bot/bot_main_coins.csv");
    return c.GetMainCoinsInfo();
  }
  std::string report;
};

// Level price 100 up to level 10 (fixture costs), replays at 15% and then 30% off.
int32_t StartCoins(int32_t level, int32_t tries) {
  if (level <= LevelCheckHelper::kFreeLevels) return 0;
  int32_t sum = 0;
  for (int32_t t = 0; t < tries; ++t) sum += t == 0 ? 100 : t == 1 ? 85 : 70;
  return sum;
}

}  // namespace

TEST(MainCoinsRun, EveryLevelBalancesItsPurse) {
  engine::LogCapture cap;
  struct Case {
    const char* name;
    std::vector<int32_t> numbers;
    LevelCheckHelper::MainCoinsSettings settings;
  };
  const std::vector<Case> cases = {
      {"free first levels, no packs", {1, 2, 3, 4, 5}, {0, 0, 6}},
      {"packs bought, a start purse", {4, 5, 6, 7}, {500, 2, 6}},
      {"one try a level", {5, 6}, {1000, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project project(c.numbers);
    const std::vector<Level> levels = project.Run(c.settings);
    ASSERT_EQ(levels.size(), c.numbers.size());
    int32_t purse = c.settings.start_coins;
    for (size_t i = 0; i < levels.size(); ++i) {
      const Level& l = levels[i];
      SCOPED_TRACE(l.levelname);
      EXPECT_EQ(l.level_num, c.numbers[i]);  // in number order
      EXPECT_GE(l.tries, 1);
      EXPECT_LE(l.tries, c.settings.max_tries);
      EXPECT_EQ(l.start_coins, StartCoins(l.level_num, l.tries));
      EXPECT_EQ(l.lose_coins, 10 * (l.tries - l.won));
      EXPECT_LE(l.packs, c.settings.max_packs * l.tries);
      if (l.won) EXPECT_GE(l.level_coins, 150);  // at least the level reward
      else EXPECT_EQ(l.level_coins, 0);
      purse += -l.start_coins - l.booster_coins + l.level_coins + l.lose_coins + l.chest_coins;
      EXPECT_EQ(l.purse, purse);
      EXPECT_NE(project.report.find("\r\n" + l.levelname + "," + std::to_string(l.tries) + ","), std::string::npos);
    }
  }
}

TEST(MainCoinsRun, OnlyMainLevelsAreSelectedAndPlayedInOrder) {
  engine::LogCapture cap;
  Project project({7, 1001, 5, 2001});
  const std::vector<Level> levels = project.Run({1000, 1, 4});
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].levelname, "gl_0005");
  EXPECT_EQ(levels[1].levelname, "gl_0007");
  EXPECT_EQ(project.report.find("gl_1001"), std::string::npos);
}

TEST(MainCoinsRun, APurseThatCannotPayIsCountedNotHidden) {
  engine::LogCapture cap;
  Project project({4});
  const std::vector<Level> levels = project.Run({0, 0, 3});
  ASSERT_EQ(levels.size(), 1u);
  // An empty purse, and a loss pays back less than a replay costs: every try is short (the last one
  // too, even when its win then fills the purse), none is hidden.
  EXPECT_EQ(levels[0].short_tries, levels[0].tries);
  EXPECT_EQ(levels[0].booster_coins, 0);  // nothing is bought with coins the purse does not hold
  EXPECT_EQ(levels[0].purse, -levels[0].start_coins - levels[0].booster_coins + levels[0].level_coins +
                                 levels[0].lose_coins + levels[0].chest_coins);
}

TEST(MainCoinsRun, LevelChestPaysItsPriceAndItsTicketPaysTheNextStart) {
  engine::LogCapture cap;
  // chestFunAmount 1: the level chest opens after every won level from level 2 on.
  std::string konst = ReadFile(SourcePath(kBotrun + "Tables/Const.csv"));
  konst.replace(konst.find("chestFunAmount,10"), 17, "chestFunAmount,1");
  Project project({4, 5}, konst);
  const std::vector<Level> levels = project.Run({1000, 3, 10});
  ASSERT_EQ(levels.size(), 2u);
  ASSERT_TRUE(levels[0].won);
  // Level 4 fills the star chest and, with a step of 1, the level chest: each pays its Costs price
  // (chest_star_coins 200, chest_fun_coins 300), not the slot's amount of 0.
  EXPECT_EQ(levels[0].chest_coins, 200 + 300);
  // The chest's free ticket pays the first start of level 5.
  EXPECT_EQ(levels[1].start_coins, StartCoins(5, levels[1].tries) - 100);
}

TEST(MainCoinsRun, CommandLineWritesTheReportAndRefusesMainWithoutCoins) {
  engine::LogCapture cap;
  Project project({4, 5});
  auto run = [&](const std::vector<std::string>& args, std::string& out) {
    GameOptions opt = ParseGameOptions(args);
    EXPECT_TRUE(opt.error.empty()) << opt.error;
    std::ostringstream o, e;
    const int code = RunCliTool(opt, o, e);
    out = o.str();
    return code;
  };
  std::string out;
  EXPECT_EQ(run({"--bot-run", "levels", "--main"}, out), 2);
  EXPECT_EQ(run({"--bot-run", "coins", "--main", "--packs", "-1"}, out), 2);
  ASSERT_EQ(run({"--data-dir", project.dir / "data", "--bot-run", "coins", "--main", "--project",
                 project.dir.str(), "--out", project.dir / "out", "--games", "5", "--packs", "1",
                 "--start-coins", "300", "--seed", "2", "--no-progress"},
                out),
            0)
      << out;
  EXPECT_NE(out.find("bot run coins --main: 2 levels, "), std::string::npos) << out;
  const std::string report = ReadFile(project.dir / "out/bot_main_coins.csv");
  EXPECT_NE(report.find("\r\nLevel,Tries,Won,Packs,Wilds,Start_Coins,Booster_Coins,Level_Coins,Lose_Coins,"
                        "Chest_Coins,Purse,Short_Tries\r\ngl_0004,"),
            std::string::npos)
      << report;
}

// The shipped levels and tables: every level passes the checker, the tables and the level files name
// the same levels, and levels spread over the game can be won by the bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/Cli.h"
#include "app/Options.h"
#include "data/csv/CSVUtillity.h"
#include "data/tables/CSVTables.h"
#include "field/checker/LevelCheckHelper.h"
#include "framework/utils/FileUtility.h"
#include "match/MatchMgr.h"

namespace fs = std::filesystem;
using Velk::Utilites::FileUtility;
using Velk::Utilites::MatchMgr;

namespace {

const std::string kResources = std::string(CARDGAME_SOURCE_DIR) + "/resources";

template <class T>
std::vector<T> Table(const std::string& rel) {
  return CSVUtillity::GetCSVArray<T>(FileUtility::ReadAllStrFromFile(kResources + "/Tables/" + rel));
}

std::set<std::string> ShippedLevels() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(kResources + "/Levels"))
    if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  return names;
}

int DeckSize(const GameWrapData& level) {
  return static_cast<int>(std::count_if(level.carr.begin(), level.carr.end(), [](const CellData& c) {
    return c.pl == static_cast<int32_t>(StartCardPlace::add_deck);
  }));
}

}  // namespace

TEST(LevelsContent, CheckLevelsFindsNoErrorInTheShippedLevels) {
  GameOptions opt;
  opt.tool = "--check-levels";
  opt.toolArgs = {kResources};
  std::ostringstream out, err;
  EXPECT_EQ(RunCliTool(opt, out, err), 0) << out.str() << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find(" 0 with errors"), std::string::npos) << text.substr(text.size() > 400 ? text.size() - 400 : 0);
  EXPECT_EQ(text.find("other errors"), std::string::npos);
}

TEST(LevelsContent, TablesAndLevelFilesNameTheSameLevels) {
  const std::set<std::string> shipped = ShippedLevels();
  std::set<std::string> named;
  std::set<int> main_levels;
  for (int l = 1; l <= 9; ++l) {
    const std::string loc = std::string("Loc0") + std::to_string(l);
    const auto rows = Table<CSVLocLevels>(loc + "/_Level.csv");
    EXPECT_GE(rows.size(), 20u) << loc;
    EXPECT_FALSE(Table<CSVLocStructure>(loc + "/Structure.csv").empty()) << loc;
    for (const CSVLocLevels& r : rows) {
      EXPECT_GT(r.cost, 0) << loc << " level " << r.id;
      EXPECT_TRUE(main_levels.insert(r.id).second) << "level " << r.id << " in two locations";
      named.insert(MatchMgr::GetLevelName(r.id));
    }
  }
  // The main levels run 1..N without a gap, so the player's level index always finds its file.
  ASSERT_GE(main_levels.size(), 180u);
  EXPECT_EQ(*main_levels.begin(), 1);
  EXPECT_EQ(*main_levels.rbegin(), static_cast<int>(main_levels.size()));

  for (const CSVTreasuresLevel& r : Table<CSVTreasuresLevel>("TreasuresLevel.csv")) named.insert(r.levelname);
  int sets = 0;
  for (int c = 1; c <= 7; ++c) {
    const auto rows = Table<CSVChallengeTotal>("Challenge/Challenge" + std::to_string(c) + ".csv");
    EXPECT_FALSE(rows.empty()) << "Challenge" << c;
    for (const CSVChallengeTotal& row : rows) {
      const auto set = Table<CSVChallengeSet>("Challenge/Set" + std::to_string(row.set) + ".csv");
      EXPECT_FALSE(set.empty()) << "Set" << row.set;
      ++sets;
      for (const CSVChallengeSet& s : set) named.insert(MatchMgr::GetLevelName(s.level));
    }
  }
  EXPECT_GT(sets, 0);
  const auto streaks = Table<CSVStreak>("Challenge/Streak.csv");
  EXPECT_FALSE(streaks.empty());

  for (const std::string& n : named) EXPECT_TRUE(shipped.count(n)) << "a table names the missing level " << n;
  for (const std::string& n : shipped) EXPECT_TRUE(named.count(n)) << n << " is reachable from no table";
}

// Every text key the location tables name (the entities' names and tasks, the stages' start and final
// texts, and the fallback name of an entity without one) has a text in every language of the table,
// and every entity has a label of its own within its location.
TEST(LevelsContent, LocationTablesNameTextsInEveryLanguage) {
  const auto loc = CSVUtillity::Parse(FileUtility::ReadAllStrFromFile(kResources + "/Localization/Localization.csv"));
  ASSERT_GT(loc.size(), 1u);
  const size_t languages = loc[0].size() - 1;
  ASSERT_EQ(languages, 9u);
  std::map<std::string, std::vector<std::string>> texts;
  for (size_t i = 1; i < loc.size(); ++i) texts[loc[i][0]] = loc[i];
  auto expect_text = [&](const std::string& key, const std::string& where) {
    const auto it = texts.find(key);
    if (it == texts.end()) {
      ADD_FAILURE() << where << " names the missing text key [" << key << "]";
      return;
    }
    ASSERT_EQ(it->second.size(), languages + 1) << key;
    for (size_t l = 1; l <= languages; ++l) EXPECT_FALSE(it->second[l].empty()) << key << " in " << loc[0][l];
  };

  expect_text("en_default", "the entity name fallback");
  int entities = 0;
  for (int l = 1; l <= 9; ++l) {
    const std::string name = std::string("Loc0") + std::to_string(l);
    std::set<std::string> labels;
    const auto rows = Table<CSVLocStructure>(name + "/Structure.csv");
    // Row 0 is no entity; row 1 is the walking character, whose name is the fallback one.
    ASSERT_GE(rows.size(), 2u) << name;
    EXPECT_TRUE(rows[0].pathtoview.empty()) << name;
    EXPECT_TRUE(rows[1].en_name_key.empty()) << name << ": the character";
    for (size_t i = 2; i < rows.size(); ++i) {
      const CSVLocStructure& r = rows[i];
      ++entities;
      expect_text(r.en_name_key, name + "/Structure " + r.pathtoview);
      expect_text(r.en_task_key, name + "/Structure " + r.pathtoview);
      if (!r.delockey.empty()) expect_text(r.delockey, name + "/Structure " + r.pathtoview);
      EXPECT_FALSE(r.label.empty()) << name << " " << r.pathtoview;
      EXPECT_TRUE(labels.insert(r.label).second) << name << " has the label " << r.label << " twice";
    }
  }
  EXPECT_GE(entities, 9 * 6);
  const auto stages = Table<CSVStageData>("Stages.csv");
  EXPECT_EQ(stages.size(), 9u);
  for (const CSVStageData& s : stages) {
    expect_text(s.finalText, "Stages");
    expect_text(s.startText, "Stages");
  }
}

// Twenty levels spread over the game, 50 bot games each: each is won at least once without extra
// cards, so no level of the curve is impossible.
TEST(LevelsContent, SampleLevelsAreWonByTheBot) {
  LevelCheckHelper checker(LevelCheckHelper::ContentPaths(kResources));
  std::vector<int> sample;
  for (int n = 1; n <= 200; n += 10) sample.push_back(n == 1 ? 1 : n - 1);
  for (int n : sample) checker.AddBotChackLevel(n);
  checker.SetBotResultCount(50);
  checker.SetBotLevelBackupCount(1000);
  checker.bot_field_seed = 20261218;
  checker.StartBotActThread(nullptr);

  const auto records = checker.GetBotActInfo();
  ASSERT_EQ(records.size(), sample.size());
  for (const auto& rec : records) {
    GameWrapData level;
    ASSERT_TRUE(checker.LoadData(rec->levelname, level)) << rec->levelname;
    const int deck = DeckSize(level);
    ASSERT_EQ(rec->act_result_deck.size(), 50u) << rec->levelname;
    const int best = *std::min_element(rec->act_result_deck.begin(), rec->act_result_deck.end());
    EXPECT_LE(best, deck) << rec->levelname << " was never won in 50 games";
    EXPECT_EQ(rec->error_count, 0) << rec->levelname;
  }
}

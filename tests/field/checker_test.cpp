// The level checker over scratch project folders: listing, reading, messages, tables, treasure rows,
// level files and the location converter.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "field/checker/LevelCheckHelper.h"
#include "framework/log/CDebug.h"
#include "tests/field/CheckerFixture.h"
#include "tests/field/FieldTestLevel.h"

using namespace fieldtest;
using CT = CardType;
using ST = SuitType;
using MsgType = LevelCheckHelper::MsgType;
using Velk::Utilites::CDebug;
using Velk::Utilites::LocType;
using Velk::Utilites::LogLevel;

namespace {

// The project form of the paths: levels and tables lie under To_Resources, unlike the content
// form, where they lie directly in the given folder.
LevelCheckHelper::Paths PathsOf(const ScratchDir& dir) {
  LevelCheckHelper::Paths p = LevelCheckHelper::ProjectPaths(dir.str());
  p.reports = dir / "Bot";
  return p;
}

// errorarr mixes information and errors in the order they were added. The order is kept here,
// because the tests below refer to single messages by position.
std::vector<std::string> Texts(const LevelCheckHelper& c, MsgType type) {
  std::vector<std::string> out;
  for (const auto& m : c.errorarr)
    if (m.msgtype == type) out.push_back(m.msg);
  return out;
}

// Two field cards 400 units apart, so they don't overlap, and one hand card: a level the checker
// has nothing to say about. udc is open to the caller because the treasure rows derive their diff
// from it.
GameWrapData CleanLevel(int32_t udc = 6) {
  Level level = Level().Field(1, CT::c_5, ST::heart, -200.0f).Field(2, CT::c_6, ST::heart, 200.0f).Hand(3, CT::c_2);
  level.data.udc = udc;
  return level.data;
}

}  // namespace

TEST(LevelChecker, MissingFolderAndMetaOnlyFolder) {
  engine::LogCapture cap;
  ScratchDir dir;
  {
    // The missing folder is reported by the constructor, before any check is started.
    LevelCheckHelper c(PathsOf(dir));
    ASSERT_EQ(c.errorarr.size(), 1u);
    EXPECT_EQ(c.errorarr[0].msg, "LevelCheckHelper: directory [" + dir.str() + "/To_Resources/Levels] not exists");
  }
  // Files with these two extensions are passed over without an error, unlike the .JSON file in the
  // next test.
  dir.Write("To_Resources/Levels/gl_0001.json.meta", "x");
  dir.Write("To_Resources/Levels/README.md", "# notes on the levels");
  // A new helper is needed, since the folder is listed in the constructor.
  LevelCheckHelper c(PathsOf(dir));
  c.CheckAllLevels();
  EXPECT_EQ(Texts(c, MsgType::info), (std::vector<std::string>{"check started!", "check complete count: 0"}));
  EXPECT_TRUE(Texts(c, MsgType::error).empty());
}

TEST(LevelChecker, MessagesOfABadFolder) {
  engine::LogCapture cap;
  ScratchDir dir;
  // Cards 5 and 8 share depth 2 and lie 50 apart, so they overlap at one depth. Card 8 is also
  // turned by 120 degrees, which brings the second message for the same level.
  Level two = Level()
                  .Field(5, CT::c_5, ST::heart, 0.0f, 0.0f, 2)
                  .Add(8, StartCardPlace::field, CT::c_6, ST::heart, 50.0f, 0.0f, 2, CardModifier::none, 120.0f);
  dir.WriteLevel("To_Resources/Levels/gl_0001.json", two.data);
  dir.Write("To_Resources/Levels/gl_0002.json", "{ not an envelope");
  dir.WriteLevel("To_Resources/Levels/gl_0003.json", CleanLevel());
  // The extension is compared with case: this file is reported as not json and doesn't get into
  // levelsarr, which holds three levels.
  dir.Write("To_Resources/Levels/gl_0004.JSON", "{}");

  // A value other than the one set at the end, so that the check below can tell a restored level
  // from a reset one.
  CDebug::SetLogLevel(LogLevel::level1);
  LevelCheckHelper c(PathsOf(dir));
  ASSERT_EQ(c.levelsarr.size(), 3u);
  c.CheckAllLevels();
  EXPECT_EQ(CDebug::GetLogLevel(), LogLevel::level1);  // restored after the check
  // The log level is shared by the whole process, so it is put back for the tests that follow.
  CDebug::SetLogLevel(LogLevel::level0);

  const auto errors = Texts(c, MsgType::error);
  // One error comes from listing the folder, two from gl_0001 and one from gl_0002, in that order;
  // gl_0003 adds none.
  ASSERT_EQ(errors.size(), 4u);
  // rfind with position 0 matches only at the start of the text, so the rest of the message is
  // left open.
  EXPECT_EQ(errors[0].rfind("file not json path=" + dir.str() + "/To_Resources/Levels, file=", 0), 0u);
  EXPECT_NE(errors[0].find("ext=.JSON"), std::string::npos);
  EXPECT_EQ(errors[1], "index:1 есть перекрывающие карты одной глубины [8,5]");
  EXPECT_EQ(errors[2], "index:1 перевернутые карты: [8]");
  EXPECT_EQ(errors[3].rfind("can't parse data path [" + dir.str() + "/To_Resources/Levels/gl_0002.json] error=", 0), 0u);
  // Positions here count information too: 0 is the file that is not json, 1 is "check started!", 2
  // is the first error of gl_0001.
  EXPECT_EQ(c.errorarr[2].levelname, "gl_0001");
  // A level that couldn't be parsed counts as checked as well.
  for (const auto& level : c.levelsarr) EXPECT_TRUE(level.ischecked) << level.levelname;
  EXPECT_EQ(c.levelsarr[1].level_num, 2);
  EXPECT_TRUE(cap.Contains("field error: path=[" + dir.str() + "/To_Resources/Levels/gl_0001.json] err=index:1"));
}

TEST(LevelChecker, ReadsCompressedAndEncipheredLevelsBack) {
  engine::LogCapture cap;
  ScratchDir dir;
  LevelCheckHelper writer(PathsOf(dir));
  const GameWrapData level = CleanLevel(11);
  struct Case {
    const char* name;
    bool compress, encrypt;
  };
  // All four combinations of compression and encryption. SaveData reports success with an empty
  // string and a failure with its text.
  for (const Case& k : {Case{"gl_0001", false, false}, Case{"gl_0002", true, false}, Case{"gl_0003", false, true},
                        Case{"gl_0004", true, true}})
    ASSERT_EQ(writer.SaveData(level, writer.GetPath(k.name), k.compress, k.encrypt), "") << k.name;
  // The writer listed the folder while it was still empty, so reading takes a second helper.
  LevelCheckHelper c(PathsOf(dir));
  ASSERT_EQ(c.levelsarr.size(), 4u);
  for (int32_t i = 0; i < 4; ++i) {
    GameWrapData read;
    // LoadData gets only the index, so it has to find out by itself in which of the four forms the
    // file was stored.
    ASSERT_TRUE(c.LoadData(i, read)) << i;
    EXPECT_EQ(read.udc, 11);
    EXPECT_EQ(read.carr.size(), level.carr.size());
    EXPECT_EQ(c.loadindex, i);
  }
  c.CheckAllLevels();
  EXPECT_TRUE(Texts(c, MsgType::error).empty());
}

TEST(LevelChecker, TreasureRowsSkipUnreadableAndTutorialLevels) {
  engine::LogCapture cap;
  ScratchDir dir;
  // Written out of order on purpose: the rows have to come back sorted by level number.
  dir.WriteLevel("To_Resources/Levels/gl_0003.json", CleanLevel(15));
  dir.WriteLevel("To_Resources/Levels/gl_0001.json", CleanLevel(11));
  dir.WriteLevel("To_Resources/Levels/gl_0002.json", CleanLevel(10));
  GameWrapData tips = CleanLevel(12);
  // A single tips entry is enough to make the level a tutorial, which is left out although it
  // reads well.
  tips.tarr = std::vector<GameTipsWrapData>{GameTipsWrapData()};
  dir.WriteLevel("To_Resources/Levels/gl_0004.json", tips);
  dir.Write("To_Resources/Levels/gl_0005.json", "broken");
  // A readable level without a number in its name; it gets no row either.
  dir.WriteLevel("To_Resources/Levels/other.json", CleanLevel(15));
  LevelCheckHelper c(PathsOf(dir));
  const auto rows = c.GetTreasuresLevels();
  ASSERT_EQ(rows.size(), 3u);
  struct Expect {
    int32_t num, diff;
  };
  // Derived from udc: 11 gives diff 2, 10 gives 0 and 15 gives 3.
  const Expect expect[] = {{1, 2}, {2, 0}, {3, 3}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].levelnum, expect[i].num);
    EXPECT_EQ(rows[i].diff, expect[i].diff);
    EXPECT_EQ(rows[i].levelname, "gl_000" + std::to_string(expect[i].num));
  }
  EXPECT_TRUE(cap.Contains("can't get data for level [gl_0005]"));
}

TEST(LevelChecker, ChallengeTablesAndBadTableNames) {
  engine::LogCapture cap;
  ScratchDir dir;
  const std::string set = "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n1,1,1,1,1,2,4,3\n";
  // The index 0 is refused like a missing one, while leading zeros are fine: Challenge007 gets the
  // id 7.
  dir.Write("To_Resources/Tables/Challenge/Challenge00.csv", "set,cost1\n1,1\n");
  dir.Write("To_Resources/Tables/Challenge/Challenge007.csv", "set,cost1\n1,1\n2,1\n");
  dir.Write("To_Resources/Tables/Challenge/Set3.csv", set);
  dir.Write("To_Resources/Tables/Challenge/SetX.csv", set);
  dir.Write("To_Resources/Tables/Challenge/Streak.csv", "id,suit_1,card_1\n1,any,c_5\n");
  dir.Write("To_Resources/Tables/Challenge/Notes.txt", "");
  dir.Write("To_Resources/Tables/Costs.csv", "level,cost_level\n10,100\n");
  LevelCheckHelper c(PathsOf(dir));
  c.GetChallengeInfo();
  ASSERT_EQ(c.challenge_info.size(), 1u);
  EXPECT_EQ(c.challenge_info[0].id, 7);
  EXPECT_EQ(c.challenge_info[0].info.size(), 2u);
  ASSERT_EQ(c.set_info.size(), 1u);
  EXPECT_EQ(c.set_info[0].id, 3);
  EXPECT_EQ(c.streak_info.size(), 1u);
  ASSERT_TRUE(c.costs_info.has_value());
  EXPECT_EQ(c.costs_info->size(), 1u);
  // Const.csv doesn't exist here. The table then counts as loaded and empty, not as never loaded.
  EXPECT_TRUE(c.const_info.has_value() && c.const_info->empty());
  const auto errors = Texts(c, MsgType::error);
  // Searched for anywhere in the list, because the order in which a folder is listed is not fixed.
  EXPECT_NE(std::find(errors.begin(), errors.end(), "can't get challenge index from file name [Challenge00]"), errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), "can't get set index from file name [SetX]"), errors.end());
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("file not csv path=") == 0 && e.find("ext=.txt") != std::string::npos; }),
            1);
  EXPECT_EQ(c.GetSetInfo(3)->size(), 1u);
  EXPECT_EQ(c.GetSetInfo(4), nullptr);
  EXPECT_FALSE(c.GetGameStreak(2).has_value());
  ASSERT_TRUE(c.GetGameStreak(1).has_value());
  EXPECT_EQ(c.GetGameStreak(1)->size(), 1u);
}

TEST(LevelChecker, LocationConverterSkipsEmptyAndRefusesEscapingTableNames) {
  engine::LogCapture cap;
  ScratchDir dir;
  // Row B has no table name, C leads out of the folder and D into a subfolder; only A names a
  // table that may be read.
  dir.Write("To_Resources/Tables/Loc01/Structure.csv",
            "pathtoview,tablename\nA,House\nB,\nC,../../../secret\nD,sub/Table\n");
  dir.Write("To_Resources/Tables/Loc01/House.csv", "id,back\n1,back01\n2,back02\n");
  dir.Write("To_Resources/secret.csv", "id,back\n9,stolen\n");
  LevelCheckHelper c(PathsOf(dir));
  const CSVTOJSONLocStructure loc = c.GetCSVTOJSONLocStructure(LocType::Loc01);
  EXPECT_EQ(loc.structure.size(), 4u);
  // Row B gets no entry, whereas the refused rows C and D keep theirs with an empty list.
  ASSERT_EQ(loc.entities.size(), 3u);
  EXPECT_EQ(loc.entities[0].tablename, "House");
  EXPECT_EQ(loc.entities[0].entities.size(), 2u);
  EXPECT_TRUE(loc.entities[1].entities.empty());
  EXPECT_TRUE(loc.entities[2].entities.empty());
  EXPECT_FALSE(LevelCheckHelper::IsSafeTableName(".."));
  EXPECT_FALSE(LevelCheckHelper::IsSafeTableName("a\\b"));
  EXPECT_TRUE(LevelCheckHelper::IsSafeTableName("House_2"));
  // A location without a folder gives an empty result and a log line, not an exception.
  EXPECT_TRUE(c.GetCSVLocStructure(LocType::Loc02).empty());
  EXPECT_TRUE(cap.Contains("GetLocStructure: structure [" + dir.str() + "/To_Resources/Tables/Loc02/Structure.csv] not exists"));
}

// Replay slots, loading a replay back into a field, editor level saves, level names from files, and
// the cloud copy of the progress.
#include <gtest/gtest.h>

#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"
#include "field/GameFieldInfo.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// Builds three cards with ids 1 to 3 at x 200, 400 and 600, the first two on the field and the
// third in the hand. The tests recognise this level by its three entries in carr.
GameWrapData SmallLevel() {
  GameWrapData level;
  for (int32_t i = 1; i <= 3; ++i) {
    CellData c;
    c.id = i;
    c.c = static_cast<int32_t>(CardType::c_5);
    c.s = static_cast<int32_t>(SuitType::heart);
    c.pl = static_cast<int32_t>(i == 3 ? StartCardPlace::hand : StartCardPlace::field);
    c.x = i * 200.0f;
    c.d = 1;
    level.carr.push_back(c);
  }
  return level;
}

// Gives each test a started world over a private resources folder, with settings and progress
// loaded and one level, gl_0007, ready to be found by a replay.
class ReplayTest : public WorldTest {
 protected:
  // The files must be in place before StartWorld, which is given this folder. It holds nothing but
  // the copied cipher settings and the level.
  void SetUp() override {
    WorldTest::SetUp();
    res = dir / "resources";
    WriteFile(res / "Settings/CipherSettings.json", ReadFile(SourceResources() + "/Settings/CipherSettings.json"));
    std::string text, error;
    // The level is wrapped in the save envelope without encryption, as a level file is read
    // through the envelope and not as bare level JSON.
    ASSERT_TRUE(LocalSaveData::Wrap(SmallLevel().ToJson(), 0, false, false, text, error)) << error;
    WriteFile(res / "Levels/gl_0007.json", text);
    // Editor level saves go below this data path, so pointing it into the test folder keeps them
    // out of the real project.
    engine::Application::SetDataPath((dir / "project").string());
    StartWorld(res.string());
    CDebug::loglevel = LogLevel::level0;  // the traces are part of what is checked
    LoadBoth();
  }
  // The default time is in Unix seconds and equals 14/11/2023 22:13:20 UTC, the text the slot test
  // expects.
  std::shared_ptr<WrapUserAction> Replay(const std::string& level, int32_t time = 1'700'000'000) {
    auto r = std::make_shared<WrapUserAction>();
    r->level = level;
    r->date_time = time;
    return r;
  }
  fs::path SlotFile(int slot) const { return dir / "persistent" / "UserAct" / ("useract_" + std::to_string(slot) + ".data"); }
  fs::path res;
};

// Six saves go through five slots: replay i lands in slot i + 1, and the sixth, gl_0005, returns
// to slot 1 and replaces gl_0000.
TEST_F(ReplayTest, SlotsOneToFiveWrapAndLoadBack) {
  std::vector<uint32_t> slots;
  for (int i = 0; i < 6; ++i) {
    data->SaveUserAct(Replay("gl_000" + std::to_string(i)));
    slots.push_back(data->saveuaiter);
    Frame();
  }
  EXPECT_EQ(slots, (std::vector<uint32_t>{1, 2, 3, 4, 5, 1}));
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(SlotFile(5)); }));
  // Slot 1 holds the sixth replay, written after the first; no backups beside the slots.
  std::map<int, std::string> info;
  for (int slot : {1, 2, 5})
    data->GetUserActInfo(slot, [&info, slot](const std::string& text) { info[slot] = text; });
  // A null callback must be accepted. It adds nothing to the map, so the wait below counts four
  // answers: slots 1, 2, 5 and 9.
  data->GetUserActInfo(4, nullptr);
  // Slot 9 is never written, and its callback still comes, with "[none]". Without an answer for an
  // absent file the wait would not end.
  data->GetUserActInfo(9, [&info](const std::string& text) { info[9] = text; });
  ASSERT_TRUE(FramesUntil([&] { return info.size() == 4; }));
  EXPECT_EQ(info[1], "[14/11/2023 22:13:20]: [gl_0005]");
  EXPECT_EQ(info[2], "[14/11/2023 22:13:20]: [gl_0001]");
  EXPECT_EQ(info[5], "[14/11/2023 22:13:20]: [gl_0004]");
  EXPECT_EQ(info[9], "[none]");
  for (const auto& e : fs::directory_iterator(dir / "persistent" / "UserAct"))
    EXPECT_EQ(e.path().extension(), ".data") << e.path();
}

TEST_F(ReplayTest, ReplayBuildsItsFieldOnlyInTheLoadReplayState) {
  GameFieldInfo field;
  std::string started;
  std::shared_ptr<const WrapUserAction> got;
  int32_t state = 0;
  // The host is made anew on each call, so it carries the value that state has at that moment;
  // each case below changes it before loading.
  data->replayHost = [&] {
    auto build = [&field](std::shared_ptr<GameWrapData> level) { field.CreateField(level, FieldMode::play); };
    return DataMgr::ReplayHost{build, state, [&](const std::string& level, std::shared_ptr<const WrapUserAction> act) {
                                 started = level;
                                 got = std::move(act);
                               }};
  };
  auto saved = Replay("gl_0007");
  CellActInfo tap;
  tap.acttype = UserActType::tap;
  tap.x = 2;
  saved->ai.push_back(tap);
  // The first save of a fresh world takes slot 1, which is the slot loaded below.
  data->SaveUserAct(saved);
  Frame();
  struct Case {
    const char* name;
    int32_t state;
    bool built;
  };
  // Both cases load the same slot and differ only in the editor state, so the state alone decides
  // whether a field is built.
  const Case cases[] = {{"editing: no field", 3, false}, {"load replay", DataMgr::kEditorStateLoadReplay, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state = c.state;
    started.clear();
    got.reset();
    engine::LogCapture cap(false);
    data->StartLoadUserActData(1);
    // This line is logged in both cases. Waiting for it means the "no field" case is checked after
    // the level callback has run, not merely before anything happened.
    ASSERT_TRUE(FramesUntil([&] { return cap.Contains("callback load level GameEditorState="); }));
    EXPECT_EQ(started, c.built ? "gl_0007" : "");
    // The match gets the record it is to play, taps and all.
    ASSERT_EQ(got != nullptr, c.built);
    if (got) {
      ASSERT_EQ(got->ai.size(), 1u);
      EXPECT_EQ(got->ai[0].x, 2);
    }
    // The level itself is loaded in either state; the state is looked at later, when the level
    // arrives.
    EXPECT_TRUE(cap.Contains("Replay: LoadUserActData: StartLoadJsonTable path=Levels/gl_0007"));
  }
  // Three cards show that the level came from the resource file by way of the build callback.
  EXPECT_EQ(field.GetData().carr.size(), 3u);
}

TEST_F(ReplayTest, LevelNamesFromFilesNeverBecomePaths) {
  struct Case {
    const char* name;
    bool levelFile, safe;
  };
  // The two checks differ in strictness: gl_007 and gl_00a7 are harmless as names but do not have
  // the four or more digits of a level file. Separators of either kind, parent folders and an
  // empty name fail both.
  const Case cases[] = {
      {"gl_0007", true, true},     {"gl_12345", true, true},     {"gl_007", false, true},
      {"gl_00a7", false, true},    {"../gl_0007", false, false}, {"gl_0007/../../x", false, false},
      {"Loc01\\gl_0001", false, false}, {"", false, false},       {"/etc/passwd", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataMgr::IsLevelFileName(c.name), c.levelFile);
    EXPECT_EQ(DataMgr::IsSafeLevelName(c.name), c.safe);
  }
  // A replay naming a path loads nothing.
  engine::LogCapture cap;
  data->OnLoadUserActData(Replay("../../player"), true);
  EXPECT_TRUE(cap.Contains("Replay: LoadUserActData: refused level name [../../player]"));
  EXPECT_FALSE(cap.Contains("StartLoadJsonTable"));
  // An empty name, a null record and a load reported as failed are each dropped without starting a
  // level load, even when the name is good, as in the last call.
  data->OnLoadUserActData(Replay(""), true);
  data->OnLoadUserActData(nullptr, true);
  data->OnLoadUserActData(Replay("gl_0007"), false);
  EXPECT_TRUE(world->GetFilter<LoadingJsonDataComponent>().IsEmpty());

  // Editor saves: a level file name is written under the project, anything else refused.
  auto level = std::make_shared<GameWrapData>(SmallLevel());
  EXPECT_FALSE(data->SaveLevel(level, "../../../home/x"));
  EXPECT_TRUE(cap.Contains("save level data refused levelindex=[../../../home/x]"));
  EXPECT_TRUE(world->GetFilter<SaveLevelComponent>().IsEmpty());
  // True means the save was accepted; the file is written later, hence the wait for it.
  EXPECT_TRUE(data->SaveLevel(level, "gl_0042"));
  const fs::path out = dir / "project" / "To_Resources" / "Levels" / "gl_0042.json";
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(out); }));
  LocalSaveData env;
  std::string json, error;
  // The saved file is an envelope, so the level JSON has to be unwrapped before it can be parsed.
  ASSERT_TRUE(LocalSaveData::Unwrap(ReadFile(out), env, json, error)) << error;
  GameWrapData back;
  ASSERT_TRUE(back.FromJson(json));
  EXPECT_EQ(back.carr.size(), 3u);
}

TEST_F(ReplayTest, CloudCopyOlderThanTheLocalFormatIsRefused) {
  EXPECT_FALSE(data->SetComparedToCurrentData());  // no copy
  auto copy = std::make_shared<WrapData>();
  PlayerItemInfo coins;
  coins.set_playerType(PlayerItemType::coins);
  coins.set_count(900);
  copy->pi = {coins};
  PlayerGeneralInfo g;
  g.set_level_index(30);
  g.set_lasttasknum(4);
  copy->pg = {g};
  struct Case {
    int32_t v;
    bool taken;
  };
  // The refused versions come first, while the player still has 0 coins, so a partly applied copy
  // would show in the count. Version 3 then takes the same copy and gives 900.
  for (const Case& c : {Case{1, false}, Case{-1, false}, Case{3, true}}) {
    SCOPED_TRACE(c.v);
    copy->v = c.v;
    data->from_server_data = copy;
    // Set again on each pass because the outcome changes it: a refusal leaves the comparison
    // pending and server saves blocked, while taking the copy ends the comparison and allows them.
    data->need_compare_data = true;
    EXPECT_EQ(data->GetCompareDtataPlayerItemCount(PlayerItemType::coins), 900);
    engine::LogCapture cap;
    EXPECT_EQ(data->SetComparedToCurrentData(), c.taken);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), c.taken ? 900 : 0);
    EXPECT_EQ(data->IsNeedCopareData(), !c.taken);
    EXPECT_EQ(data->IsCanSaveServerData(), c.taken);
    if (!c.taken) {
      EXPECT_TRUE(cap.Contains("cloud copy refused"));
    }
  }
  EXPECT_EQ(data->GetPlayerLevelIndex(), 30);  // a version-3 copy runs no migration
}

TEST(WrapDataQueries, Table) {
  WrapData v1, v3;
  v1.v = 1;
  v3.v = 3;
  PlayerGeneralInfo g;
  g.set_level_index(12);
  g.set_lasttasknum(5);
  PlayerLocInfo loc;
  loc.set_levels(8);
  v1.pg = v3.pg = {g};
  EXPECT_EQ(DataMgr::GetWrapDtataPlayerLevelIndex(nullptr), 0);
  // The general record says level 12, but a version 1 copy takes its level from the location
  // records: 0 without one, 8 once loc is added. Version 3 uses the general record's 12.
  EXPECT_EQ(DataMgr::GetWrapDtataPlayerLevelIndex(&v1), 0);  // no location record
  v1.ls = {loc};
  EXPECT_EQ(DataMgr::GetWrapDtataPlayerLevelIndex(&v1), 8);
  EXPECT_EQ(DataMgr::GetWrapDtataPlayerLevelIndex(&v3), 12);
  // -1 tells a missing item record, or a null copy for the task number, apart from a real count of
  // 0.
  EXPECT_EQ(DataMgr::GetWrapDtataPlayerItemCount(&v3, PlayerItemType::coins), -1);
  EXPECT_EQ(DataMgr::GetWrapDtataLastTaskNum(&v3), 5);
  EXPECT_EQ(DataMgr::GetWrapDtataLastTaskNum(nullptr), -1);
  WrapData older = v3;
  // The copies now differ only in the last task number, 2 against 5, so that number decides the
  // order: 1 when the first is further on, -1 when it is behind, 0 when equal.
  older.pg.front().set_lasttasknum(2);
  EXPECT_EQ(DataMgr::CompareWrapData(&v3, &older), 1);
  EXPECT_EQ(DataMgr::CompareWrapData(&older, &v3), -1);
  EXPECT_EQ(DataMgr::CompareWrapData(&v3, &v3), 0);
}

}  // namespace

// Start-up of the player's data: the settings applied to sound, energy saving and orientation, changes
// made before the settings arrive, the twelve global tables, and an older player file brought up to
// date with nothing lost.
#include <gtest/gtest.h>

#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"
#include "game/stubs/StubManagers.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// Files a test wants loaded are written before the load starts, and need only the temporary
// folder. The data pointer and Sound() are usable only after StartWorld().
class StartupTest : public WorldTest {
 protected:
  // Wraps the settings as LocalSaveData does, with `iteration` as the save counter that the load
  // later puts into savesetiter. The ASSERT leaves only this helper when it fails; the calling
  // test runs on.
  void WriteSettings(SettingsData s, uint32_t iteration) {
    std::string text, error;
    ASSERT_TRUE(LocalSaveData::Wrap(s.ToJson(), iteration, false, false, text, error)) << error;
    WriteFile(SettingsFile(), text);
  }
  // Runs the load job right here on the test's thread instead of the file worker. The result is
  // null when the job fails, for instance while the file isn't there yet, so polling callers check
  // it first.
  template <class T>
  std::shared_ptr<T> ReadBack(const fs::path& p) {
    LocalLoadFileJobItem<T> job;
    job.path = p.string();
    job.DoWork();
    return job.success ? job.data : nullptr;
  }
  SoundMgr* Sound() { return WorldModelLocator::GetModelInstance<SoundMgr>(); }
};

TEST_F(StartupTest, MissingSettingsFileAppliesTheDefaults) {
  StartWorld();
  int* done = Count(EventMsgType::LoadingSettingsComplete);
  data->SaveSettings();  // before the load: dropped
  // A queued save would be an entity with SaveSettingsComponent, so an empty filter proves the
  // request left nothing behind to run later.
  EXPECT_TRUE(world->GetFilter<SaveSettingsComponent>().IsEmpty());
  data->StartLoadSettings();
  ASSERT_TRUE(FramesUntil([&] { return data->IsLoadSettingsComplete(); }));
  // One more frame, so that a message delivered just after the flag is set is counted too.
  Frame();
  EXPECT_EQ(*done, 1);
  EXPECT_TRUE(Sound()->IsSoundEnable());
  EXPECT_TRUE(Sound()->IsMusicEnable());
  // With no file the counter starts at 0. The next save raises it to 1 at once, while the file
  // itself appears only some frames later, hence the wait.
  EXPECT_EQ(data->savesetiter, 0u);
  data->SaveSettings();
  EXPECT_EQ(data->savesetiter, 1u);
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(SettingsFile()); }));
}

TEST_F(StartupTest, StoredSettingsReachTheSoundManager) {
  SettingsData stored;
  stored.set_soundEnable(false);
  stored.set_musicEnable(false);
  stored.set_selectedLang("FR");
  WriteSettings(stored, 7);
  StartWorld();
  data->StartLoadSettings();
  ASSERT_TRUE(FramesUntil([&] { return data->IsLoadSettingsComplete(); }));
  EXPECT_FALSE(Sound()->IsSoundEnable());
  EXPECT_FALSE(Sound()->IsMusicEnable());
  EXPECT_EQ(data->GetSelectedLang(), "FR");
  EXPECT_EQ(data->savesetiter, 7u);
}

TEST_F(StartupTest, SettingsChangedBeforeTheLoadAreAppliedAfterIt) {
  SettingsData stored;
  stored.set_soundEnable(true);
  stored.set_musicEnable(false);
  stored.set_selectedLang("FR");
  stored.set_lastEditLevel("gl_0003");
  // The stored values differ from the player's changes below in sound (on against off) and
  // language (FR against DE), so each check shows which side won.
  WriteSettings(stored, 7);
  StartWorld();
  // The player switches sound off and picks a language while the file is still being read.
  data->SetSoundEnable(false);
  data->SetSelectedLang("DE");
  // With changed settings waiting, this request is kept until the load is done: the counter goes
  // from the file's 7 to 8.
  data->SaveSettings();
  data->StartLoadSettings();
  ASSERT_TRUE(FramesUntil([&] { return data->IsLoadSettingsComplete(); }));
  EXPECT_FALSE(data->IsSoundEnable());
  EXPECT_FALSE(Sound()->IsSoundEnable());
  EXPECT_EQ(data->GetSelectedLang(), "DE");
  EXPECT_FALSE(data->IsMusicEnable());                 // from the file
  EXPECT_EQ(data->GetLastEditLevel(), "gl_0003");      // from the file
  // The save asked for before the load is made now, after the file's counter.
  EXPECT_EQ(data->savesetiter, 8u);
  // The old file is readable as well, so a successful read isn't enough. Its sound is on, and only
  // the new save has it off.
  ASSERT_TRUE(FramesUntil([&] {
    auto s = ReadBack<SettingsData>(SettingsFile());
    return s && !s->soundEnable();
  }));
  auto back = ReadBack<SettingsData>(SettingsFile());
  EXPECT_EQ(back->selectedLang(), "DE");
  EXPECT_FALSE(back->musicEnable());
}

TEST_F(StartupTest, TheTwelveSampleTablesArriveAndAnnounceOnce) {
  StartWorld();
  int* ready = Count(EventMsgType::TableCSVReady);
  // Capturing starts before the load, so that errors logged while the tables are read are caught.
  engine::LogCapture cap;
  data->StartLoadCSVTables();
  ASSERT_TRUE(FramesUntil([&] { return data->IsMainCSVReady(); }));
  // A second announcement would come after the tables are ready, so a few more frames are run
  // before counting.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(*ready, 1);
  // The message after << is evaluated only when the check fails, that is, when there is a first
  // error to take.
  EXPECT_TRUE(cap.Errors().empty()) << cap.Errors().front();
  EXPECT_FALSE(data->GetCSVTable<CVSStarChestData>().empty());
  EXPECT_FALSE(data->GetCSVTable<CSVOffer>().empty());
  EXPECT_FALSE(data->GetCSVTable<CSVStoreBundleData>().empty());
  for (const CSVTreasuresLevel& r : data->GetCSVTable<CSVTreasuresLevel>())
    EXPECT_TRUE(DataMgr::IsLevelFileName(r.levelname)) << r.levelname;
  // The sample chest tables cycle, so chests never run dry.
  bool starCycles = false, funCycles = false;
  // One cycling row in each table is enough; the flags are gathered with |= over all rows.
  for (const auto& r : data->GetCSVTable<CVSStarChestData>()) starCycles |= r.cycle;
  for (const auto& r : data->GetCSVTable<CSVLevelChestData>()) funCycles |= r.cycle;
  EXPECT_TRUE(starCycles && funCycles);
}

// tests/data/fixtures/player_v1.data: a version-1 player file (enciphered envelope, save counter 41)
// of the body in player_v1.json.
TEST_F(StartupTest, VersionOnePlayerFileIsMigratedWithNothingLost) {
  fs::create_directories(PlayerFile().parent_path());
  // The file must be in place before the load starts. copy_file throws when the fixture is
  // missing, which fails the test here instead of starting with a new player.
  fs::copy_file(std::string(CARDGAME_SOURCE_DIR) + "/tests/data/fixtures/player_v1.data", PlayerFile());
  StartWorld();
  LoadBoth();
  // The counter is the file's own: migrating raises it no more than loading does, only the save
  // below does.
  EXPECT_EQ(data->savedataiter, 41u);

  // Run twice with the same expectations, so a value lost by either the migration or the save
  // shows up. The trace names the pass that failed.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    // Migrated: level index from the wins of the current location, lives / 20, two stars a level.
    EXPECT_EQ(data->GetPlayerLevelIndex(), 7);
    EXPECT_TRUE(data->IsPlayerMainList());
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::happy), 3);
    // Seven levels at two stars each make the 14.
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star), 20 + 14);
    // Kept as they were.
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 1234);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::booster1), 2);
    EXPECT_TRUE(data->IsLockPlayerItem(PlayerItemType::booster1));
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::wild), 3);
    EXPECT_EQ(data->GetPlayerLocLevelWin(LocType::Loc01), 7);
    EXPECT_EQ(data->GetPlayerLocScore(LocType::Loc01), 150);
    EXPECT_EQ(data->GetPlayerEntityWin(LocType::Loc01, 3), 2);
    EXPECT_EQ(data->GetPlayerLevel(LocType::Loc01, 3, 2).totallosecount(), 2);
    EXPECT_TRUE(data->IsPlayerTaskActive(LocType::Loc01, 4));
    EXPECT_TRUE(data->IsCustomTipsComplete(5));
    EXPECT_EQ(data->GetApplicationStartCount(), 12);
    EXPECT_EQ(data->GetApplicationFistStartTime(), 1700000000);
    EXPECT_EQ(data->GetProgressWin(), 9);
    EXPECT_EQ(data->GetLastTaskNum(), 6);
    EXPECT_EQ(data->GetPlayerGeneralInfo().playername(), "UGxheWVy");
    EXPECT_TRUE(data->IsCompleteSurprice(LocType::Loc01, 3));
    EXPECT_EQ(data->GetPlayerBankCount(PlayerItemType::coins), 80);  // only a version-0 bank is emptied
    EXPECT_EQ(data->GetPlayerGlobalTopPlace(), 17u);
    EXPECT_EQ(data->GetStarChestCount(), 12);
    EXPECT_EQ(data->GetLoseLevelFreeCoins(), 2);
  };
  check("after the load");

  data->SaveData();
  // The version-1 file stays readable until the worker replaces it, so the wait is for the version
  // number, not just for a successful read.
  ASSERT_TRUE(FramesUntil([&] {
    auto b = ReadBack<WrapData>(PlayerFile());
    return b && b->v == WrapData::kVersion;
  }));
  auto saved = ReadBack<WrapData>(PlayerFile());
  EXPECT_EQ(saved->pg.front().level_index(), 7);
  // Loading the saved file runs no migration again.
  Reset();
  // Reset() tears the world down, so StartWorld() must fetch the managers again. The check reads
  // `data` through the fixture and therefore sees the new one.
  StartWorld();
  LoadBoth();
  // One save after 41. Had the migration run again and granted its 14 stars twice, the check would
  // find 48 instead of 34.
  EXPECT_EQ(data->savedataiter, 42u);
  check("after saving and loading again");
}

// The function is static and takes platform and device as arguments, so no world is needed. The
// iPad flag turns the iPhone platform to horizontal, while OSXPlayer keeps auto_ even with it set.
TEST(DefaultOrientation, ByPlatform) {
  using engine::RuntimePlatform;
  struct Case {
    RuntimePlatform platform;
    bool iPad;
    OrientationType want;
  };
  const Case cases[] = {
      {RuntimePlatform::IPhonePlayer, false, OrientationType::vertical},
      {RuntimePlatform::IPhonePlayer, true, OrientationType::horizontal},
      {RuntimePlatform::Android, false, OrientationType::vertical},
      {RuntimePlatform::LinuxPlayer, false, OrientationType::auto_},
      {RuntimePlatform::OSXPlayer, true, OrientationType::auto_},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataMgr::GetDefaultOrientation(c.platform, c.iPad), c.want) << static_cast<int>(c.platform) << c.iPad;
}

}  // namespace

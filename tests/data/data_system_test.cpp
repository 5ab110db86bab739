// The data system in a running world: coalesced saves, loads after saves, the parse queue's life,
// table start-up with missing tables, level texts, and the drain of pending saves at shutdown.
#include <gtest/gtest.h>

#include <map>

#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/system/DataProcessing.h"
#include "engine/core/Log.h"
#include "field/records/LevelData.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// The envelope and record body of a file written by the data system.
template <class T>
struct ReadBack {
  // The envelope is kept beside the body, so that a test can check the flags and the save counter
  // as well as the record.
  LocalSaveData env;
  T body;
  bool ok = false;
};

template <class T>
ReadBack<T> Read(const fs::path& file) {
  ReadBack<T> r;
  std::string json, error;
  // The && keeps FromJson from running on text that did not unwrap. The ok flag is therefore true
  // only when both the envelope and the body were read.
  r.ok = LocalSaveData::Unwrap(ReadFile(file), r.env, json, error) && r.body.FromJson(json, &error);
  return r;
}

// Gives the count of the first coins record, or -1 when there is none, so that a missing record is
// not taken for a count of 0.
int32_t Coins(const WrapData& w) {
  for (const auto& i : w.pi)
    if (i.playerType() == PlayerItemType::coins) return i.count();
  return -1;
}

class DataSystemTest : public WorldTest {};

// Several requests made before a frame runs must end in one write per file, and that write must
// hold the newest state.
TEST_F(DataSystemTest, SavesOfOneFrameGiveOneWriteOfTheLatestCopy) {
  StartWorld();
  LoadBoth();
  int* saved = Count(EventMsgType::LocalSaveComplete);
  std::vector<LocalSaveResult> results;
  // The pointer form of any_cast gives null for another payload type instead of throwing, so a
  // message without a LocalSaveResult is passed over. The size check further down then shows that
  // one is missing.
  events->AddReceiver(nullptr, EventMsgType::LocalSaveComplete, [&](engine::GameObject*, const std::any& d) {
    if (auto* r = std::any_cast<LocalSaveResult>(&d)) results.push_back(*r);
  });

  // No frame runs inside this loop. Three rounds of 10 make 30 coins, and each SaveData call
  // raises the save counter, so the single write should carry 30 coins and counter 3.
  for (int i = 0; i < 3; ++i) {
    data->AddPlayerItem(PlayerItemType::coins, 10);
    data->SaveData();
  }
  data->SetSoundEnable(false);
  data->SaveSettings();
  data->SetMusicEnable(false);
  data->SaveSettings();

  ASSERT_TRUE(FramesUntil([&] { return *saved >= 2; }));
  // The wait above ends as soon as two saves are reported. These extra frames give a surplus third
  // write the time to appear before the count is checked.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(*saved, 2);  // one progress write, one settings write
  ASSERT_EQ(results.size(), 2u);
  for (const auto& r : results) EXPECT_TRUE(r.success) << r.path << ": " << r.error;

  auto player = Read<WrapData>(PlayerFile());
  ASSERT_TRUE(player.ok);
  EXPECT_TRUE(player.env.encrypted());
  EXPECT_FALSE(player.env.compressed());
  // The counter follows the requests and not the writes: three calls to SaveData give 3, although
  // the file was written once.
  EXPECT_EQ(player.env.saveiter(), 3u);
  EXPECT_EQ(player.body.v, 3);
  EXPECT_EQ(Coins(player.body), 30);
  // With a single write there is no earlier player file to keep as a backup.
  EXPECT_FALSE(fs::exists(dir / "persistent" / "player.bak"));

  auto settings = Read<SettingsData>(SettingsFile());
  ASSERT_TRUE(settings.ok);
  // The settings file is written in the clear, while the player file above is enciphered; neither
  // choice may slip over to the other.
  EXPECT_FALSE(settings.env.encrypted());
  EXPECT_EQ(settings.env.saveiter(), 2u);
  EXPECT_FALSE(settings.body.soundEnable());
  EXPECT_FALSE(settings.body.musicEnable());
}

TEST_F(DataSystemTest, ALoadAfterASaveReadsTheSavedFile) {
  StartWorld();
  LoadBoth();
  data->AddPlayerItem(PlayerItemType::coins, 77);
  data->SetPlayerLevelIndex(9);
  data->SaveData();  // written in this frame's run; the load below is queued behind it
  // The values in memory are spoiled after the request, so 77 coins and level index 9 can only
  // come back through the file. It also shows that the save took its copy when it was asked for or
  // before this line had any effect on it.
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  data->SetPlayerLevelIndex(0);
  int* loaded = Count(EventMsgType::LoadLocalData);
  Frame();
  data->StartLoadLocalData();
  ASSERT_TRUE(FramesUntil([&] { return *loaded == 1; }));
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 77);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 9);
  // One save was made, and the load must leave the counter at that save's number.
  EXPECT_EQ(data->savedataiter, 1u);
}

// LoadBoth is left out on purpose. A save at this point could replace an existing file with start
// values, so no request may be queued and the counter may not move.
TEST_F(DataSystemTest, SavesBeforeTheLoadsAreDropped) {
  StartWorld();
  data->SaveData();
  data->SaveSettings();
  EXPECT_TRUE(world->GetFilter<SaveDataComponent>().IsEmpty());
  EXPECT_TRUE(world->GetFilter<SaveSettingsComponent>().IsEmpty());
  EXPECT_EQ(data->savedataiter, 0u);
}

TEST_F(DataSystemTest, PendingSavesAreWrittenAtShutdown) {
  StartWorld();
  LoadBoth();
  data->AddPlayerItem(PlayerItemType::coins, 5);
  data->SaveData();  // no frame runs after this request
  // Destroying the manager's object at once is the shutdown here. The pending save has to be
  // written during this call, and the checks after it read only the file.
  engine::Object::DestroyImmediate(&WorldMgr::Instance()->gameObject());
  auto player = Read<WrapData>(PlayerFile());
  ASSERT_TRUE(player.ok);
  EXPECT_EQ(Coins(player.body), 5);
}

TEST_F(DataSystemTest, ParseQueueIsDisposedOnItsThirdIdleFrameAndMadeAgain) {
  StartWorld(SampleTables());
  // The filter is held by reference and its count is read again after each step, so it shows the
  // holder coming and going.
  auto& holders = world->GetFilter<JobCSVParseComponent>();
  data->StartLoadCSVTable<CSVConstData>("Tables/Const");
  data->CreateParseCSVJob();
  EXPECT_EQ(holders.Count(), 1);
  ASSERT_TRUE(FramesUntil([&] { return !data->GetCSVTable<CSVConstData>().empty(); }));
  // The rows came in this frame's run: the first idle frame.
  EXPECT_EQ(holders.Count(), 1);
  // The second idle frame keeps the holder; the frame after it is the third and removes it.
  Frame();
  EXPECT_EQ(holders.Count(), 1);
  Frame();
  EXPECT_EQ(holders.Count(), 0);

  // A request made after the holder is gone must get a new one, otherwise this table would never
  // be parsed.
  data->StartLoadCSVTable<CSVCostsData>("Tables/Costs");
  data->CreateParseCSVJob();
  EXPECT_EQ(holders.Count(), 1);
  ASSERT_TRUE(FramesUntil([&] { return !data->GetCSVTable<CSVCostsData>().empty(); }));
  EXPECT_EQ(data->GetCSVTable<CSVCostsData>().front().level, 10);
}

TEST_F(DataSystemTest, ATableRequestedTwiceWhilePendingIsOneRequest) {
  StartWorld();
  data->StartLoadCSVTable<CSVConstData>("Tables/Const");
  data->StartLoadCSVTable<CSVConstData>("Tables/Const");
  // No frame has run, so both requests are still pending and the second must have found the first
  // by its table.
  EXPECT_EQ(world->GetFilter<LoadingCSVTableComponent>().Count(), 1);
}

// Start-up with some tables missing or empty: each is logged by name and stays empty, and the
// readiness message still goes out, so loading can go on.
TEST_F(DataSystemTest, MissingOrEmptyTablesDoNotStopStartUp) {
  const fs::path res = dir / "resources";
  fs::create_directories(res / "Tables");
  fs::copy_file(SourceResources() + "/Tables/Const.csv", res / "Tables/Const.csv");
  // The first 40 bytes and a line end leave a table that has text but no data row. The empty
  // Stages file is the other way to reach the same length 0 message, while the absent Store file
  // gives the null message.
  WriteFile(res / "Tables/Costs.csv", std::string(ReadFile(SourceResources() + "/Tables/Costs.csv")).substr(0, 40) + "\n");
  WriteFile(res / "Tables/Stages.csv", "");
  WriteFile(res / "Settings/CipherSettings.json", ReadFile(SourceResources() + "/Settings/CipherSettings.json"));
  StartWorld(res.string());
  int* ready = Count(EventMsgType::TableCSVReady);
  engine::LogCapture cap;
  // This message sets the table loading going, so the counter and the log capture have to exist
  // before it is sent.
  events->AddSender(nullptr, EventMsgType::SplashSceneDestroy);
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  for (int i = 0; i < 5; ++i) Frame();
  // The extra frames make sure that readiness is announced once and not again for each table that
  // failed.
  EXPECT_EQ(*ready, 1);
  EXPECT_TRUE(data->IsMainCSVReady());
  EXPECT_FALSE(data->GetCSVTable<CSVConstData>().empty());
  EXPECT_TRUE(data->GetCSVTable<CSVStoreData>().empty());
  EXPECT_TRUE(cap.Contains("csv parse: act.obj is null for path=Tables/Store"));
  EXPECT_TRUE(cap.Contains("data is null for csv table=[Tables/Store]"));
  EXPECT_TRUE(cap.Contains("data length is 0 for csv table=[Tables/Costs]"));
  EXPECT_TRUE(cap.Contains("data length is 0 for csv table=[Tables/Stages]"));
  // Nothing to price with: answers 0 after the logged error.
  EXPECT_EQ(data->GetCostLevel(), 0);
  EXPECT_TRUE(cap.Contains("CSVCostsData is empty"));
}

// Level texts are envelopes; the editor may write them enciphered and compressed.
TEST_F(DataSystemTest, LevelTextsAreDecompressedAndDeciphered) {
  const fs::path res = dir / "resources";
  SettingsData body;
  body.set_lastEditLevel("gl_0042");
  body.set_lastEditEntity(7);
  struct Case {
    const char* name;
    bool compress, encrypt;
  };
  // All four pairs of the two flags are covered, because the reader has to undo compression and
  // cipher in the right order when both are set.
  const Case cases[] = {{"plain", false, false}, {"en", false, true}, {"cmp", true, false}, {"cmp+en", true, true}};
  for (const Case& c : cases) {
    std::string text, error;
    ASSERT_TRUE(LocalSaveData::Wrap(body.ToJson(), 0, c.compress, c.encrypt, text, error)) << error;
    WriteFile(res / "Levels" / (std::string(c.name) + ".json"), text);
  }
  WriteFile(res / "Settings/CipherSettings.json", ReadFile(SourceResources() + "/Settings/CipherSettings.json"));
  StartWorld(res.string());

  std::map<std::string, std::shared_ptr<SettingsData>> got;
  int answers = 0;
  for (const Case& c : cases)
    data->StartLoadJsonTable<SettingsData>(std::string("Levels/") + c.name, [&, name = std::string(c.name)](auto rec) {
      // The name is captured by value: the callback runs in a later frame, after the loop variable
      // is gone. The map and the counter are captured by reference and outlive the wait below.
      got[name] = rec;
      ++answers;
    });
  engine::LogCapture cap;
  data->StartLoadJsonTable<SettingsData>("Levels/none", [&](auto rec) {
    got["none"] = rec;
    ++answers;
  });
  // Five answers are the four cases and the missing text. A load that fails must still call back,
  // with a null record, or this wait would run out.
  ASSERT_TRUE(FramesUntil([&] { return answers == 5; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(got[c.name]);
    EXPECT_EQ(got[c.name]->lastEditLevel(), "gl_0042");
    EXPECT_EQ(got[c.name]->lastEditEntity(), 7);
  }
  // Looking up an absent key would give null as well; it is the count of five answers that proves
  // the callback came.
  EXPECT_FALSE(got["none"]);
  EXPECT_TRUE(cap.Contains("ParseJsonDataJobItem type=SettingsData cant parse msg=[text is empty]"));
  EXPECT_TRUE(cap.Contains("data is null for json table=[Levels/none]"));
}

// The level body itself goes through the same job.
TEST(ParseJsonDataJob, LevelBodyRoundTrip) {
  // No world is started in this test, so the cipher settings are loaded by hand before the text is
  // enciphered.
  Cipher::LoadSettings(SourceResources());
  GameWrapData level;
  std::string text, error;
  ASSERT_TRUE(LocalSaveData::Wrap(level.ToJson(), 0, false, true, text, error)) << error;
  ParseJsonDataJobItem<GameWrapData> job;
  job.text = text;
  // Only the working half of the job is called, so the result is read from its fields and no
  // callback is needed.
  job.DoWork();
  EXPECT_TRUE(job.error.empty()) << job.error;
  ASSERT_TRUE(job.data);
  EXPECT_EQ(job.data->ToJson(), level.ToJson());
}

TEST_F(DataSystemTest, QueryMarkersAgeOut) {
  StartWorld();
  auto e = world->NewEntity();
  world->Add<DataCallbackComponernt>(e)->tmcountwait = 0.6f;
  auto t = world->NewEntity();
  // This marker is given no waiting time of its own; it must be gone by the time the timed one has
  // run out.
  world->Add<GetChestTopComplete>(t);
  int frames = 0;
  // The limit of 100 frames ends the loop if the marker never ages out. Since 0.6 s is 36 frames
  // of 1/60 s, the marker goes one frame later, and the check allows one frame either way for
  // rounding.
  while (world->IsAlive(e) && frames < 100) {
    Frame();
    ++frames;
  }
  // 0.6 s is exceeded on the 37th frame of 1/60 s.
  EXPECT_NEAR(frames, 37, 1);
  EXPECT_FALSE(world->IsAlive(t));
}

}  // namespace

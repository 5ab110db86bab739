// A player file that exists but does not load must never be written over, nor its backup: through the
// real data manager and data system, each case below plants its files, runs a session with two saves,
// and checks that what was there is kept (byte for byte) and that the next session loads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <set>

#include "data/local/Base64.h"
#include "data/local/LocalFileIo.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/system/ParseJobs.h"
#include "field/records/LevelData.h"
#include "engine/core/Log.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

std::string Body(int32_t coins, int32_t version = WrapData::kVersion) {
  return "{\"v\":" + std::to_string(version) + ",\"pi\":[{\"pt\":" +
         std::to_string(static_cast<int32_t>(PlayerItemType::coins)) + ",\"c\":" + std::to_string(coins) + "}]}";
}

std::string Envelope(const std::string& json, uint32_t si, bool encrypt = true) {
  std::string text, error;
  EXPECT_TRUE(LocalSaveData::Wrap(json, si, false, encrypt, text, error)) << error;
  return text;
}

class ReliabilityTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LocalFileGuard::ClearAllForTests();
    outside = dir / "outside";
    fs::create_directories(outside);
  }
  void TearDown() override {
    LocalFileIo::SetReadFaultForTests(nullptr);
    LocalFileGuard::ClearAllForTests();
    WorldTest::TearDown();
  }

  fs::path Persistent() const { return dir / "persistent"; }
  fs::path Backup() const { return Persistent() / "player.bak"; }

  // Starts a world and loads settings and progress.
  void Begin() {
    StartWorld();
    saves = Count(EventMsgType::LocalSaveComplete);
    LoadBoth();
  }
  void End() {
    Reset();
    engine::Resources::Reset();
  }
  int32_t Coins() { return data->GetPlayerItemCount(PlayerItemType::coins); }
  // One more coin and a progress save, written before it returns.
  void SaveOnce() {
    data->AddPlayerItem(PlayerItemType::coins, 1, false, false, false);
    const int before = *saves;
    data->SaveData();
    ASSERT_TRUE(FramesUntilFilesDone([&] { return *saves > before; }));
  }
  // The set-aside copies of one file: their contents (a link as "-> target").
  std::multiset<std::string> Kept(const std::string& name) const {
    std::multiset<std::string> out;
    for (const auto& e : fs::directory_iterator(Persistent())) {
      const std::string n = e.path().filename().string();
      if (n.rfind(name + ".kept-", 0) != 0) continue;
      if (fs::is_symlink(e.symlink_status())) out.insert("-> " + fs::read_symlink(e.path()).string());
      else out.insert(ReadFile(e.path()));
    }
    return out;
  }
  // Coins of one file read the way the game reads it; -1 when it does not load.
  static int32_t CoinsIn(const fs::path& file) {
    LocalLoadFileJobItem<WrapData> job;
    job.path = file.string();
    job.DoWork();
    if (!job.success || job.fileresult != LocalFileResult::success) return -1;
    for (const auto& i : job.data->pi)
      if (i.playerType() == PlayerItemType::coins) return i.count();
    return 0;
  }
  // The coins a player without any file starts with.
  int32_t FreshCoins() {
    Begin();
    const int32_t c = Coins();
    End();
    fs::remove_all(Persistent());
    fs::create_directories(Persistent());
    return c;
  }

  fs::path outside;
  int* saves = nullptr;
};

// Fails reads of the player file and its backup with `err`: the first `times` reads, or all while `on`.
struct ReadFault {
  std::atomic<int> left{0};
  std::atomic<bool> on{false};
  int err = EIO;
  void Install() {
    LocalFileIo::SetReadFaultForTests([this](const std::string& path) {
      const bool ours = path.find("player.") != std::string::npos;
      if (!ours) return 0;
      if (on) return err;
      return left.fetch_sub(1) > 0 ? err : 0;
    });
  }
};

TEST_F(ReliabilityTest, AFileThatDoesNotLoadIsNeverWrittenOver) {
  const int32_t fresh = FreshCoins();
  const std::string goodMain = Envelope(Body(700), 7);
  const std::string goodBak = Envelope(Body(600), 6);
  std::string otherKeyMain, otherKeyBak;
  Cipher::SetKey("another password", "another salt");
  otherKeyMain = Envelope(Body(700), 7);
  otherKeyBak = Envelope(Body(600), 6);
  Cipher::ResetForTests();
  Cipher::LoadSettings(SourceResources());
  const std::string wrongTyped = Envelope("{\"v\":3,\"pi\":[{\"pt\":1,\"c\":\"many\"}]}", 7);
  const std::string wrongTypedArray = Envelope("{\"v\":3,\"pi\":\"lots\"}", 6);
  const std::string newer = Envelope(Body(900, WrapData::kVersion + 1), 7);
  const std::string newerBak = Envelope(Body(800, WrapData::kVersion + 1), 6);
  const std::string victim = Envelope(Body(1), 1);

  ReadFault fault;
  struct Case {
    const char* name;
    std::string main, bak;                   // planted contents ("" = none)
    std::function<void()> plant;             // more set-up after the files are written
    std::function<void()> afterLoad;         // the failure passes (or more is planted) after the load
    int32_t loads;                           // coins the first session starts with (-1: a fresh player)
    bool keepsMain, keepsBak;                // the file / backup must be kept aside
  };
  const fs::path file = PlayerFile();
  const Case cases[] = {
      // A read that keeps failing is no broken file: unreadable_test.cpp.
      {"transient read failure at load", goodMain, goodBak,
       [&] { fault.err = EIO, fault.left = 2, fault.Install(); }, [&] { fault.left = 0; }, 700, false, false},
      {"wrong password", otherKeyMain, otherKeyBak, nullptr, nullptr, -1, true, true},
      {"wrong-typed payload, good backup", wrongTyped, goodBak, nullptr, nullptr, 600, true, false},
      {"wrong-typed payloads", wrongTyped, wrongTypedArray, nullptr, nullptr, -1, true, true},
      {"newer version", newer, newerBak, nullptr, nullptr, -1, true, true},
      {"both files broken", "{\"v\":0,\"si\":7,\"cmp\":0,\"en\":1,\"dt\":\"trunc", "not even JSON", nullptr, nullptr, -1,
       true, true},
      {"symlink at the data file", "", goodBak,
       [&] {
         WriteFile(outside / "victim", victim);
         fs::create_symlink(outside / "victim", file);
       },
       nullptr, 600, true, false},
      {"symlink at guessed temporary names", goodMain, goodBak, nullptr,
       [&] {
         WriteFile(outside / "victim", victim);
         const std::string pid = std::to_string(::getpid());
         for (int i = 0; i < 8; ++i)
           for (const std::string& n : {"player.data." + pid + "." + std::to_string(i) + ".tmp",
                                       ".player.data.tmp-" + std::string(16, static_cast<char>('0' + i))})
             fs::create_symlink(outside / "victim", Persistent() / n);
       },
       700, false, false},
      {"file over the size limit", "", goodBak,
       [&] {
         WriteFile(file, goodMain);
         fs::resize_file(file, kMaxLocalFileBytes + 1);
       },
       nullptr, 600, true, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Persistent());
    fs::remove_all(outside);
    fs::create_directories(Persistent());
    fs::create_directories(outside);
    LocalFileGuard::ClearAllForTests();
    fault.on = false;
    fault.left = 0;
    if (!c.main.empty()) WriteFile(file, c.main);
    if (!c.bak.empty()) WriteFile(Backup(), c.bak);
    if (c.plant) c.plant();
    const std::string mainBefore = fs::is_symlink(fs::symlink_status(file))
                                       ? "-> " + fs::read_symlink(file).string()
                                       : fs::exists(file) ? ReadFile(file) : "";

    engine::LogCapture cap;
    Begin();
    const int32_t start = c.loads < 0 ? fresh : c.loads;
    EXPECT_EQ(Coins(), start);
    EXPECT_EQ(data->LocalDataLoadFailure().empty(), !(c.keepsMain || c.keepsBak));
    if (c.afterLoad) c.afterLoad();
    SaveOnce();
    SaveOnce();
    End();
    LocalFileIo::SetReadFaultForTests(nullptr);

    // What did not load is kept, byte for byte; nothing else is set aside.
    EXPECT_EQ(Kept("player.data"), c.keepsMain ? std::multiset<std::string>{mainBefore} : std::multiset<std::string>{});
    EXPECT_EQ(Kept("player.bak"), c.keepsBak ? std::multiset<std::string>{c.bak} : std::multiset<std::string>{});
    if (c.keepsMain && !mainBefore.empty() && mainBefore.rfind("-> ", 0) != 0 && c.main == goodMain) {
      // After the failure is gone, the kept file loads with the original progress.
      for (const auto& e : fs::directory_iterator(Persistent())) {
        if (e.path().filename().string().rfind("player.data.kept-", 0) == 0) {
          EXPECT_EQ(CoinsIn(e.path()), 700);
        }
      }
    }
    // Nothing outside the folder changed, and no link is left where the game writes.
    if (fs::exists(outside / "victim")) {
      EXPECT_EQ(ReadFile(outside / "victim"), victim);
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Backup())));
    // Never the payload or the envelope in the log.
    EXPECT_FALSE(cap.Contains("\"dt\""));

    // The next session loads the progress of the last save.
    Begin();
    EXPECT_EQ(Coins(), start + 2);
    EXPECT_TRUE(data->LocalDataLoadFailure().empty());
    End();
    if (c.keepsMain || c.keepsBak) {
      EXPECT_TRUE(cap.Contains("kept aside")) << "the failure is logged";
    }
  }
}

// Each of twelve sessions finds a different broken player file: every one of them is kept.
TEST_F(ReliabilityTest, EverySetAsideCopyIsKept) {
  std::multiset<std::string> planted;
  for (int session = 0; session < 12; ++session) {
    const std::string broken = "{\"v\":0,\"si\":" + std::to_string(session) + ",\"cmp\":0,\"en\":1,\"dt\":\"@@@\"}";
    WriteFile(PlayerFile(), broken);
    planted.insert(broken);
    engine::LogCapture cap;
    Begin();
    SaveOnce();
    End();
  }
  EXPECT_EQ(Kept("player.data"), planted);
}

// The settings file is guarded the same way: the first settings save keeps both broken files.
TEST_F(ReliabilityTest, BrokenSettingsAreKeptBeforeTheFirstSettingsSave) {
  const std::string main = "{\"v\":0,\"si\":4,\"cmp\":0,\"en\":0,\"dt\":\"{\\\"se\\\":\\\"loud\\\"}\"}";
  const std::string bak = "{\"v\":0,\"si\":3,";
  WriteFile(SettingsFile(), main);
  WriteFile(Persistent() / "settings.bak", bak);
  engine::LogCapture cap;
  Begin();
  EXPECT_FALSE(data->SettingsLoadFailure().empty());
  const int before = *saves;
  data->SaveSettings();
  ASSERT_TRUE(FramesUntilFilesDone([&] { return *saves > before; }));
  End();
  EXPECT_EQ(Kept("settings.data"), std::multiset<std::string>{main});
  EXPECT_EQ(Kept("settings.bak"), std::multiset<std::string>{bak});
  Begin();
  EXPECT_TRUE(data->SettingsLoadFailure().empty());
  End();
}

TEST_F(ReliabilityTest, LeftoverTemporaryFilesAreRemovedAtStart) {
  const std::string pid = "4242";
  const std::vector<std::string> leftovers = {".player.data.tmp-0123456789abcdef", "player.data." + pid + ".3.tmp",
                                              ".player.bak.tmp-fedcba9876543210", ".settings.data.tmp-00ff00ff00ff00ff",
                                              "settings.data.17.0.tmp"};
  const std::vector<std::string> others = {"player.data.tmp", "notes.tmp", "player.data.x.1.tmp", ".player.data.tmp"};
  WriteFile(PlayerFile(), Envelope(Body(700), 7));
  for (const auto& n : leftovers) WriteFile(Persistent() / n, "half a save");
  for (const auto& n : others) WriteFile(Persistent() / n, "not ours");
  engine::LogCapture cap;
  Begin();
  EXPECT_EQ(Coins(), 700);
  End();
  for (const auto& n : leftovers) EXPECT_FALSE(fs::exists(Persistent() / n)) << n;
  for (const auto& n : others) EXPECT_TRUE(fs::exists(Persistent() / n)) << n;
}

// The backup takes the main file only when that holds a good save at least as new (counters wrap).
TEST_F(ReliabilityTest, BackupRotationFollowsTheSaveCounter) {
  struct Case {
    const char* name;
    uint32_t mainSi, bakSi, newSi;
    bool rotates;
  };
  const Case cases[] = {
      {"newer main", 8, 7, 9, true},
      {"same counter", 7, 7, 8, true},
      {"older main", 3, 9, 4, false},
      {"counter wrapped", 2, 0xFFFFFFF5u, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Persistent());
    fs::create_directories(Persistent());
    const std::string main = Envelope(Body(1), c.mainSi), bak = Envelope(Body(2), c.bakSi);
    WriteFile(PlayerFile(), main);
    WriteFile(Backup(), bak);
    auto job = std::make_shared<LocalSaveFileJobItem>();
    job->path = PlayerFile().string();
    job->data = std::make_shared<WrapData>();
    job->saveiter = c.newSi;
    job->dobackup = true;
    job->Execute();
    ASSERT_TRUE(job->success) << job->error;
    EXPECT_EQ(ReadFile(Backup()), c.rotates ? main : bak);
  }
}

// A save right after a load rotates the loaded file without reading it again; a file that changed
// since the load is read again, and the rotation still follows what it holds.
TEST_F(ReliabilityTest, ASaveAfterALoadReadsTheLoadedFileOnlyWhenItChanged) {
  struct Case {
    const char* name;
    bool changedAfterLoad;  // main rewritten (older counter) between the load and the save
    int readsInSave;
    bool rotates;
  };
  const Case cases[] = {
      {"unchanged", false, 0, true},
      {"rewritten after the load", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Persistent());
    fs::create_directories(Persistent());
    const std::string main = Envelope(Body(1), 8), bak = Envelope(Body(2), 7), older = Envelope(Body(3), 5);
    WriteFile(PlayerFile(), main);
    WriteFile(Backup(), bak);
    LocalLoadFileJobItem<WrapData> load;
    load.path = PlayerFile().string();
    load.DoWork();
    ASSERT_TRUE(load.success && load.fileresult == LocalFileResult::success) << load.error;
    if (c.changedAfterLoad) WriteFile(PlayerFile(), older);
    std::atomic<int> reads{0};
    const std::string mainPath = PlayerFile().string();
    LocalFileIo::SetReadFaultForTests([&](const std::string& path) {
      if (path == mainPath) ++reads;
      return 0;
    });
    auto job = std::make_shared<LocalSaveFileJobItem>();
    job->path = mainPath;
    job->data = std::make_shared<WrapData>();
    job->saveiter = 9;
    job->dobackup = true;
    job->Execute();
    LocalFileIo::SetReadFaultForTests(nullptr);
    ASSERT_TRUE(job->success) << job->error;
    EXPECT_EQ(reads.load(), c.readsInSave);
    EXPECT_EQ(ReadFile(Backup()), c.rotates ? main : bak);
  }
}

// Level texts nested a million deep, in the envelope or in its payload, or over the size limit: a
// logged error and no level, never a crash (run under ASan by ./test).
TEST(LevelTexts, HostileLevelsGiveAClearErrorAndNoLevel) {
  const int n = 1000000;
  std::string deepPayload = "{\"v\":0,\"si\":0,\"cmp\":0,\"en\":0,\"dt\":\"" + std::string(n, '[') + "\"}";
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"envelope a million deep", std::string(n, '[') + std::string(n, ']'), "nested deeper than"},
      {"payload a million deep", deepPayload, "nested deeper than"},
      {"over the size limit", std::string(ParseJobsDetail::kMaxLevelBytes + 1, ' '), "over the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParseJsonDataJobItem<GameWrapData> job;
    job.text = c.text;
    bool called = false;
    std::shared_ptr<GameWrapData> got = std::make_shared<GameWrapData>();
    job.callback = [&](std::shared_ptr<GameWrapData> level) {
      called = true;
      got = std::move(level);
    };
    engine::LogCapture cap;
    job.Execute();
    job.OnFinished();
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(cap.Contains("ParseJsonDataJobItem type=GameWrapData cant parse msg=["));
    EXPECT_TRUE(cap.Contains(c.error));
  }
}

}  // namespace

/*
 * Checks local saves from the envelope text up to jobs run on a queue. A record's JSON is
 * optionally enciphered, then optionally compressed, and wrapped in an envelope with its save
 * counter; the save job writes that text and turns the previous file into the backup, and the load
 * job reads the main file and falls back to the backup. Most tests run a job on their own thread,
 * Execute for the work and OnFinished for the callback, so results can be checked at once. Folder
 * syncs run on a background thread, and tests that depend on them wait for it explicitly. Cipher
 * settings have to be loaded before any of this.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileIo.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/local/Lz4Block.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "engine/core/Log.h"
#include "field/records/LevelData.h"
#include "tests/data/large_player_body.h"
#include "engine/ecs/Ecs.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/events/EventProcessing.h"
#include "framework/jobs/JobQueue.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, which the byte-for-byte comparisons rely on. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read straight away. Existing content is replaced, and a failure to open goes unreported.
void WriteFile(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The coin count is the mark by which the tests tell one save from another after rotation or
// fallback.
WrapData SampleBody(int32_t coins) {
  WrapData body;
  body.v = WrapData::kVersion;
  body.pi.resize(1);
  body.pi[0].set_playerType(Velk::Utilites::PlayerItemType::coins);
  body.pi[0].set_count(coins);
  return body;
}

// Builds the expected file text through Wrap, so it can be compared byte for byte with what a save
// wrote. A failed wrap is recorded but does not stop the calling test.
std::string Envelope(const std::string& json, uint32_t si, bool cmp, bool en) {
  std::string text, error;
  EXPECT_TRUE(LocalSaveData::Wrap(json, si, cmp, en, text, error)) << error;
  return text;
}

// Joins the envelope by hand so that flags and payload can contradict each other, which Wrap would
// not produce. The payload is inserted unescaped and so must hold no quotes or backslashes.
std::string RawEnvelope(uint32_t si, int cmp, int en, const std::string& dt) {
  return "{\"v\":0,\"si\":" + std::to_string(si) + ",\"cmp\":" + std::to_string(cmp) + ",\"en\":" + std::to_string(en) +
         ",\"dt\":\"" + dt + "\"}";
}

class LocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment variable lets the tests run from any working directory; without it the
    // resources folder is looked up relative to the current one. A failure here is fatal, so the
    // test body is skipped.
    const char* res = std::getenv("CARDGAME_RESOURCES");
    ASSERT_TRUE(Cipher::LoadSettings(res ? res : "resources"));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's full name keep test processes running side by side from
    // deleting each other's files.
    dir = fs::temp_directory_path() /
          ("cardgame_data_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // A run that crashed earlier may have left a directory of the same name, and its files would
    // upset the tests that count files.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a whole save on the calling thread and returns what the callback was given. Execute does
  // the writing and OnFinished reports it, so the result is filled in by the time this returns; if
  // no callback came, it would be a default result.
  LocalSaveResult Save(const fs::path& path, std::shared_ptr<BaseData> data, uint32_t si, bool encrypt, bool backup,
                       bool compress = false) {
    auto job = std::make_shared<LocalSaveFileJobItem>();
    job->path = path.string();
    job->data = std::move(data);
    job->saveiter = si;
    job->encrypt = encrypt;
    job->compres = compress;
    job->dobackup = backup;
    LocalSaveResult got;
    job->callback = [&](const LocalSaveResult& r) { got = r; };
    job->Execute();
    job->OnFinished();
    return got;
  }

  // The called flag separates a load that reported failure from one whose callback did not run at
  // all, since success is false in both.
  struct Loaded {
    std::shared_ptr<WrapData> data;
    uint32_t iteration = 0;
    bool success = false;
    bool called = false;
  };

  Loaded Load(const fs::path& path) {
    LocalLoadFileJobItem<WrapData> job;
    job.path = path.string();
    Loaded got;
    job.callback = [&](std::shared_ptr<WrapData> d, uint32_t it, bool ok) {
      got = {std::move(d), it, ok, true};
    };
    job.Init();
    job.Execute();
    job.OnFinished();
    return got;
  }

  fs::path dir;
};

TEST_F(LocalFileTest, SaveCounterWraps) {
  struct Case {
    uint32_t counter, next;
  };
  // 0xFFFFFFF6 is the highest value counted up to: 0xFFFFFFF5 still goes up by one, while
  // 0xFFFFFFF6 and 0xFFFFFFFF both restart at 1. The restart skips 0, which is the counter a load
  // reports when it found no file.
  const Case cases[] = {{0, 1}, {41, 42}, {0xFFFFFFF5u, 0xFFFFFFF6u}, {0xFFFFFFF6u, 1}, {0xFFFFFFFFu, 1}};
  for (const auto& c : cases) EXPECT_EQ(LocalSaveData::NextSaveIteration(c.counter), c.next) << c.counter;
}

TEST_F(LocalFileTest, EnvelopeTextAndPipelineOrder) {
  const std::string json = R"({"se":1})";
  // Without either flag the payload is the JSON itself, stored as an escaped string inside the
  // envelope, so reading it means parsing twice.
  EXPECT_EQ(Envelope(json, 7, false, false), R"({"v":0,"si":7,"cmp":0,"en":0,"dt":"{\"se\":1}"})");

  // Compressed and enciphered: the payload is Base64 of LZ4 of the Base64 cipher text.
  LocalSaveData env;
  std::string payload, error;
  ASSERT_TRUE(LocalSaveData::Unwrap(Envelope(json, 1, true, true), env, payload, error)) << error;
  EXPECT_EQ(payload, json);
  std::string block, inner, cipherText;
  // The layers are peeled off by hand because a round trip alone would also pass if both
  // directions used another order. The last comparison needs the cipher to give the same text for
  // the same input; a random element in it would break this and the byte comparisons in later
  // tests.
  ASSERT_TRUE(Base64::Decode(env.data(), block, error));
  ASSERT_TRUE(Lz4Block::Decompress(block, inner, error));
  ASSERT_TRUE(Cipher::Encrypt(json, cipherText, error));
  EXPECT_EQ(inner, cipherText);

  // The version read is ignored and always written as 0.
  LocalSaveData odd;
  ASSERT_TRUE(odd.FromJson(R"({"v":99,"dt":"x"})"));
  EXPECT_EQ(odd.ToJson(), R"({"v":0,"si":0,"cmp":0,"en":0,"dt":"x"})");
}

TEST_F(LocalFileTest, BackupRotationIsByteExactAfterTwoSaves) {
  const fs::path file = dir / "player.data";
  auto first = std::make_shared<WrapData>(SampleBody(100));
  auto second = std::make_shared<WrapData>(SampleBody(200));
  // With no main file yet there is nothing to rotate, so no backup appears even though one is
  // asked for.
  ASSERT_TRUE(Save(file, first, 1, true, true).success);
  EXPECT_FALSE(fs::exists(dir / "player.bak"));
  const std::string firstText = ReadFile(file);
  ASSERT_TRUE(Save(file, second, 2, true, true).success);
  EXPECT_EQ(ReadFile(dir / "player.bak"), firstText);
  const std::string secondText = ReadFile(file);
  // The file must be exactly what wrapping the second record with counter 2 gives, enciphered but
  // not compressed.
  EXPECT_EQ(secondText, Envelope(second->ToJson(), 2, false, true));
  EXPECT_NE(secondText, firstText);

  Loaded got = Load(file);
  ASSERT_TRUE(got.success);
  EXPECT_EQ(got.iteration, 2u);
  EXPECT_EQ(got.data->pi[0].count(), 200);
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  // The two files are player.data and player.bak; a temporary file left over would make three.
  EXPECT_EQ(files, 2);
}

// Save after save of a large body: each rotation keeps the save before it byte for byte, the last one
// loads back to the very record, and the replaced backups (closed off the save's thread) leave no
// descriptor open.
TEST_F(LocalFileTest, SavesInARowRotateWholeFilesAndHoldNoDescriptor) {
  // Listing the folder opens a descriptor of its own, which is counted too. It is there in every
  // measurement, so it cancels out when two counts are compared.
  auto openFds = [] {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const int fdsBefore = openFds();
  const fs::path file = dir / "player.data";
  auto body = datatest::LargeBody();
  std::string previous;
  for (uint32_t si = 1; si <= 12; ++si) {
    // Each pass changes the record, so every file differs from the one before and a backup that
    // lags a save behind would be noticed.
    body->pi[0].set_count(static_cast<int32_t>(si));
    // The job gets a copy, so the record it holds is not the one the next pass changes.
    ASSERT_TRUE(Save(file, std::make_shared<WrapData>(*body), si, true, true).success) << si;
    if (!previous.empty()) {
      EXPECT_EQ(ReadFile(dir / "player.bak"), previous) << si;
    }
    previous = ReadFile(file);
  }
  Loaded got = Load(file);
  ASSERT_TRUE(got.success);
  EXPECT_EQ(got.iteration, 12u);
  EXPECT_EQ(got.data->ToJson(), body->ToJson());
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2);
  // The replaced backups are closed on another thread after the save has reported, so the count is
  // polled every 2 ms, for up to 60 seconds, before it is judged.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (openFds() > fdsBefore && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_LE(openFds(), fdsBefore);
}

// A process forked after a save has the parent's queue of folder syncs but not the thread that works
// it: its own saves get a thread of their own instead of waiting for ever on the parent's.
TEST_F(LocalFileTest, SavesInAChildForkedAfterASaveEnd) {
  const fs::path file = dir / "player.data";
  ASSERT_TRUE(Save(file, std::make_shared<WrapData>(SampleBody(1)), 1, true, true).success);
  // Forked once the sync thread is idle: caught in the middle of a free, it would leave the sanitizer
  // tree's allocator locked in the child (its own fault, not the saves'). The child still has the
  // parent's queue without its thread.
  LocalFileIo::AwaitFolderSyncs();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit: returning would run the rest of the test program a second
  // time, and the fixture's cleanup would delete the folder the parent still reads. Checks
  // recorded in the child do not reach the parent, so the outcome travels as the exit status.
  if (child == 0) {
    ::alarm(60);  // a hang ends the child, and the test fails instead of hanging (slow disks under load are not one)
    bool ok = true;
    // The counters go on from the parent's save, 1, up to 4. After a failed save the remaining
    // ones are skipped, because the flag is tested first.
    for (uint32_t si = 2; si <= 4; ++si)
      ok = ok && Save(file, std::make_shared<WrapData>(SampleBody(static_cast<int32_t>(si))), si, true, true).success;
    // This wait can only end if the child has a working sync thread of its own; otherwise the
    // alarm ends it.
    LocalFileIo::AwaitFolderSyncs();
    ::_exit(ok && Load(file).iteration == 4 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child stopped by the alarm did not exit normally, so this check fails first and names the
  // signal.
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Load(file).iteration, 4u);
}

// A save reports before its folder sync (run on the background thread), and the next save, though it
// writes and syncs its new file meanwhile, starts no rename in the folder before that sync has ended.
TEST_F(LocalFileTest, RenamesWaitForTheFolderSyncOfThePreviousSave) {
  const fs::path file = dir / "player.data";
  ASSERT_TRUE(Save(file, std::make_shared<WrapData>(SampleBody(1)), 1, true, true).success);
  const std::string first = ReadFile(file);
  // The first save's sync has to end before the hook is set. Otherwise the hook could catch and
  // hold that one, and the second save's sync would pass freely.
  LocalFileIo::AwaitFolderSyncs();

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> reached;
  std::atomic<int> syncs{0};
  // Just the first sync of this folder is held: fetch_add returns 0 once, and later syncs go
  // straight through. That also keeps reached from being set twice, which would throw. The counter
  // is atomic because the hook runs off the test's thread.
  LocalFileIo::SetFolderSyncHookForTests([&](const std::string& folder) {
    if (folder == dir.string() && syncs.fetch_add(1) == 0) {
      reached.set_value();
      released.wait();
    }
  });
  struct Unhook {  // however the test ends, the held sync goes on and later tests are not held
    std::promise<void>& release;
    // A promise can be fulfilled only once, and Release is called both by the test and by the
    // destructor, so the flag makes the second call do nothing.
    bool released = false;
    void Release() {
      if (!released) release.set_value();
      released = true;
    }
    // The order matters: waiting for the syncs before releasing the held one would block for ever.
    // The hook refers to locals of the test, so it is removed and the syncs are drained while
    // those still exist; unhook is declared after them and is therefore destroyed first.
    ~Unhook() {
      Release();
      LocalFileIo::SetFolderSyncHookForTests(nullptr);
      LocalFileIo::AwaitFolderSyncs();
    }
  } unhook{release};
  // That this call returns at all shows that a save does not wait for its own folder sync, since
  // the hook holds that sync until it is released.
  ASSERT_TRUE(Save(file, std::make_shared<WrapData>(SampleBody(2)), 2, true, true).success);
  reached.get_future().wait();  // the second save has reported; its folder sync is held
  const std::string second = ReadFile(file);
  EXPECT_EQ(ReadFile(dir / "player.bak"), first);

  // The third save blocks until the held sync is released, and it is this thread that releases it,
  // so the save needs a thread of its own.
  std::thread third([&] { Save(file, std::make_shared<WrapData>(SampleBody(3)), 3, true, true); });
  bool tempWritten = false;
  // The temporary file proves that the third save is under way. Without that, unchanged files
  // would only mean it had not started.
  for (int i = 0; i < 2000 && !tempWritten; ++i) {
    for (const auto& e : fs::directory_iterator(dir))
      if (LocalFileIo::IsTempNameOf(e.path().filename().string(), "player.data")) tempWritten = true;
    if (!tempWritten) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(tempWritten);
  // Gives a rename that does not wait the time to show itself. A slow machine can make this miss
  // such a rename, but cannot make a correct save fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFile(file), second);  // nothing rotated while the sync is held
  EXPECT_EQ(ReadFile(dir / "player.bak"), first);

  unhook.Release();
  third.join();
  LocalFileIo::AwaitFolderSyncs();
  // Once released, the third save rotates normally, so the backup is now the second save and the
  // main file the third.
  EXPECT_EQ(ReadFile(dir / "player.bak"), second);
  Loaded got = Load(file);
  ASSERT_TRUE(got.success);
  EXPECT_EQ(got.iteration, 3u);
  EXPECT_EQ(got.data->pi[0].count(), 3);
}

TEST_F(LocalFileTest, FirstSaveCreatesTheDirectoryAndNoBackup) {
  const fs::path file = dir / "sub" / "deeper" / "settings.data";
  // The job is built by hand because the test reads its success and createpath fields, which the
  // Save helper does not return.
  auto job = std::make_shared<LocalSaveFileJobItem>();
  job->path = file.string();
  job->data = std::make_shared<SettingsData>();
  job->dobackup = true;
  job->Execute();
  EXPECT_TRUE(job->success);
  EXPECT_TRUE(job->createpath);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.parent_path() / "settings.bak"));
}

TEST_F(LocalFileTest, FailedSaveIsReportedWithItsError) {
  // A plain file in place of the folder makes the path impossible to create whatever rights the
  // user has, so the failure does not depend on who runs the test.
  WriteFile(dir / "blocker", "a file where a directory should be");
  const fs::path file = dir / "blocker" / "player.data";
  engine::LogCapture cap;
  LocalSaveResult r = Save(file, std::make_shared<WrapData>(SampleBody(1)), 3, true, true);
  EXPECT_FALSE(r.success);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(r.path, file.string());
  EXPECT_TRUE(cap.Contains("[SaveFileJobItem] save: path[" + file.string() + "] compressed[False] size=["));
  EXPECT_FALSE(cap.Contains("size=[0]"));  // the size of the envelope it did not write
  EXPECT_FALSE(cap.Contains("\"dt\""));  // never the envelope
}

// LocalSaveComplete carries the result, a failure included.
TEST_F(LocalFileTest, SaveCompleteEventCarriesTheSuccessFlag) {
  using namespace Velk::Utilites;
  // The locator's models are global, so it is emptied before and after; an event manager from this
  // test's world must not be found by another test.
  WorldModelLocator::Cleanup();
  {
    engine::ecs::World world;
    EventMgr* events = WorldModelLocator::InitModelInstance<EventMgr>(&world);
    engine::ecs::Systems systems(world);
    systems.Add<EventProcessing>();
    systems.Init();
    std::vector<LocalSaveResult> got;
    events->AddReceiver(nullptr, EventMsgType::LocalSaveComplete, [&](engine::GameObject*, const std::any& data) {
      // The cast demands exactly a LocalSaveResult and throws on any other type, so the event's
      // payload type is checked along with its content.
      got.push_back(std::any_cast<LocalSaveResult>(data));
    });
    WriteFile(dir / "blocker", "x");
    engine::LogCapture cap;
    Save(dir / "ok.data", std::make_shared<SettingsData>(), 1, false, true);
    Save(dir / "blocker" / "bad.data", std::make_shared<SettingsData>(), 1, false, true);
    // The events are queued as the saves finish and delivered when the systems run, so both are
    // waiting by now.
    systems.Run();
    ASSERT_EQ(got.size(), 2u);
    // Delivered last queued first.
    EXPECT_FALSE(got[0].success);
    EXPECT_FALSE(got[0].error.empty());
    EXPECT_TRUE(got[1].success);
    EXPECT_EQ(got[1].path, (dir / "ok.data").string());
    systems.Destroy();
  }
  WorldModelLocator::Cleanup();
}

TEST_F(LocalFileTest, UnreadableMainFileIsKeptAsideNotRotatedOverTheBackup) {
  const fs::path file = dir / "player.data";
  const std::string goodBak = Envelope(SampleBody(50).ToJson(), 4, false, true);
  WriteFile(dir / "player.bak", goodBak);
  // The text breaks off inside the payload string. Rotated as usual, it would replace the good
  // backup and leave no readable older save.
  WriteFile(file, "{\"v\":0,\"si\":5,\"cmp\":0,\"en\":1,\"dt\":\"garbage");
  engine::LogCapture cap;
  ASSERT_TRUE(Save(file, std::make_shared<WrapData>(SampleBody(60)), 6, true, true).success);
  EXPECT_EQ(ReadFile(dir / "player.bak"), goodBak);
  int kept = 0;
  // What follows the prefix in the kept file's name is not fixed here, so the file is found by how
  // its name starts, and its bytes must be the damaged text unchanged.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("player.data.kept-", 0) == 0) {
      ++kept;
      EXPECT_EQ(ReadFile(e.path()), "{\"v\":0,\"si\":5,\"cmp\":0,\"en\":1,\"dt\":\"garbage");
    }
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(cap.Contains("is kept aside as"));
  EXPECT_EQ(Load(file).data->pi[0].count(), 60);
}

// The main file fails in each of these ways; the backup is read instead, or, without one, the load
// reports failure.
TEST_F(LocalFileTest, LoadTable) {
  const std::string body = SampleBody(777).ToJson();
  const std::string good = Envelope(body, 9, false, true);
  // The length of 4 is given because these bytes include zeros, at which a plain C string would
  // end. The second text declares a size far beyond the 32 bytes that follow it.
  std::string lz4Garbage = std::string("\x40\x00\x00\x00", 4) + "\xff\xff\xff\xff garbage";
  std::string hugeDeclared = std::string("\xff\xff\xff\x7f", 4) + std::string(32, '\0');

  // The coin count tells which file was read: 777 comes from the main file and 555, with counter
  // 8, from the backup. Logging has a column of its own because a main file that does not exist is
  // no error, while one that cannot be read is.
  struct Case {
    const char* name;
    bool writeMain;
    std::string main;
    bool mainReads;  // the main file itself is read
    bool logsError;
  };
  // The bad rows fail at different stages: finding the file, parsing the envelope, decoding
  // Base64, deciphering, decompressing and parsing the payload. The last two are good files with
  // other flags than the usual enciphered one, so the reader must go by the flags in the envelope.
  const Case cases[] = {
      {"missing", false, "", false, false},
      {"empty file", true, "", false, true},
      {"empty object", true, "{}", false, true},
      {"bad JSON", true, "{\"v\":0,\"si\":1,", false, true},
      {"not an object", true, "[1,2,3]", false, true},
      {"bad Base64", true, RawEnvelope(1, 0, 1, "@@not base64@@"), false, true},
      {"bad padding", true, RawEnvelope(1, 0, 1, Base64::Encode("0123456789abcdef")), false, true},
      {"bad LZ4", true, RawEnvelope(1, 1, 0, Base64::Encode(lz4Garbage)), false, true},
      {"huge declared size", true, RawEnvelope(1, 1, 0, Base64::Encode(hugeDeclared)), false, true},
      {"truncated", true, good.substr(0, good.size() / 2), false, true},
      {"payload not JSON", true, RawEnvelope(1, 0, 0, "hello"), false, true},
      {"cmp+en", true, Envelope(body, 11, true, true), true, false},
      {"plain", true, Envelope(body, 12, false, false), true, false},
  };
  for (bool withBak : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withBak ? " with backup" : " without backup"));
      // The folder is rebuilt for each case, since a backup left by the case before would rescue a
      // load that is meant to fail.
      fs::remove_all(dir);
      fs::create_directories(dir);
      const fs::path file = dir / "player.data";
      if (c.writeMain) WriteFile(file, c.main);
      if (withBak) WriteFile(dir / "player.bak", Envelope(SampleBody(555).ToJson(), 8, false, true));

      engine::LogCapture cap;
      Loaded got = Load(file);
      ASSERT_TRUE(got.called);
      // A readable main file wins even when a backup lies beside it.
      if (c.mainReads) {
        ASSERT_TRUE(got.success);
        EXPECT_EQ(got.data->pi[0].count(), 777);
      } else if (withBak) {
        ASSERT_TRUE(got.success);
        EXPECT_EQ(got.data->pi[0].count(), 555);
        EXPECT_EQ(got.iteration, 8u);
      } else {
        EXPECT_FALSE(got.success);
      }
      // The error is logged even when the backup saves the load, so a damaged main file does not
      // go unnoticed.
      if (c.logsError) EXPECT_TRUE(cap.Contains("[LocalLoadFileJobItem]:WrapData, error=")) << cap.Errors().size();
      else EXPECT_TRUE(cap.Errors().empty());
      // The load never changes files.
      EXPECT_EQ(fs::exists(file), c.writeMain);
    }
  }
}

TEST_F(LocalFileTest, BothFilesMissingGivesCounterZero) {
  engine::LogCapture cap;
  Loaded got = Load(dir / "player.data");
  EXPECT_TRUE(got.called);
  EXPECT_FALSE(got.success);
  // From 0 the next save counter is 1, so a first save after this follows the normal sequence.
  EXPECT_EQ(got.iteration, 0u);
  EXPECT_TRUE(cap.Errors().empty());
}

TEST_F(LocalFileTest, LevelFileWithBothFlagsIsDecompressedAndDeciphered) {
  GameWrapData level;
  level.udc = 3;
  level.carr.resize(2);
  // Only the second element gets an id, so the check below covers the position as well as the
  // number of elements.
  level.carr[1].id = 42;
  const std::string text = Envelope(engine::json::Write(level), 0, true, true);

  LocalSaveData env;
  std::string payload, error;
  ASSERT_TRUE(LocalSaveData::Unwrap(text, env, payload, error)) << error;
  GameWrapData back;
  ASSERT_TRUE(engine::json::Read(back, payload));
  EXPECT_EQ(back.udc, 3);
  ASSERT_EQ(back.carr.size(), 2u);
  EXPECT_EQ(back.carr[1].id, 42);

  // Through the load job as well.
  WriteFile(dir / "gl_0001.json", text);
  LocalLoadFileJobItem<GameWrapData> job;
  job.path = (dir / "gl_0001.json").string();
  bool ok = false;
  // The success flag is tested before the record is touched, so a failed load makes the check fail
  // without using a null pointer.
  job.callback = [&](std::shared_ptr<GameWrapData> d, uint32_t, bool success) { ok = success && d->carr.size() == 2; };
  job.Execute();
  job.OnFinished();
  EXPECT_TRUE(ok);
}

TEST_F(LocalFileTest, JobsRunOnTheQueueAndCallBackOnUpdate) {
  using Velk::Utilites::ThreadJob::JobQueue;
  JobQueue queue(1);
  const fs::path file = dir / "settings.data";
  auto settings = std::make_shared<SettingsData>();
  settings->set_selectedLang("German");
  auto save = std::make_shared<LocalSaveFileJobItem>();
  save->path = file.string();
  save->data = settings;
  save->saveiter = 5;
  save->dobackup = true;
  bool saved = false;
  save->callback = [&](const LocalSaveResult& r) { saved = r.success; };

  auto load = std::make_shared<LocalLoadFileJobItem<SettingsData>>();
  load->path = file.string();
  std::shared_ptr<SettingsData> loaded;
  uint32_t counter = 0;
  load->callback = [&](std::shared_ptr<SettingsData> d, uint32_t it, bool ok) {
    if (ok) loaded = d;
    counter = it;
  };
  // The load reads the file that the save writes, so the queue has to finish the jobs in the order
  // they were added.
  queue.AddJob(save);
  queue.AddJob(load);
  // The callbacks run inside Update on this thread, so the locals they fill need no lock. The loop
  // gives up after 2000 passes of at least 1 ms each.
  for (int frame = 0; frame < 2000 && !loaded; ++frame) {
    queue.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(saved);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->selectedLang(), "German");
  EXPECT_EQ(counter, 5u);
  // The callbacks refer to locals that are destroyed before the queue, which was declared ahead of
  // them, so the queue is shut down while they still exist.
  queue.Dispose();
}

TEST_F(LocalFileTest, TextJob) {
  // The first three bytes are the UTF-8 byte order mark. The job drops it from the text but keeps
  // the line break.
  WriteFile(dir / "a.txt", "\xEF\xBB\xBFline one\nline two");
  struct Case {
    std::string file;
    std::optional<std::string> text;
  };
  const Case cases[] = {{"a.txt", std::string("line one\nline two")}, {"missing.txt", std::nullopt}};
  for (const auto& c : cases) {
    LocalLoadTextFileJobItem job;
    job.path = (dir / c.file).string();
    // The starting value differs from both expected results, so an empty result for the absent
    // file can only have come from the callback.
    std::optional<std::string> got = std::string("unset");
    std::string gotPath;
    job.callback = [&](const std::string& p, const std::optional<std::string>& t) {
      gotPath = p;
      got = t;
    };
    job.Execute();
    job.OnFinished();
    EXPECT_EQ(got, c.text) << c.file;
    EXPECT_EQ(gotPath, job.path);
  }
}

}  // namespace

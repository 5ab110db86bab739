// Replays the broken files under tests/data/corpus/ (also the fuzzers' seeds): none may crash, none
// may read as a player file, and a broken table still gives rows or nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/csv/CSVUtillity.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "data/records/SettingsData.h"
#include "data/system/ParseJobs.h"
#include "data/tables/CSVTables.h"
#include "engine/core/Log.h"
#include "field/records/LevelData.h"

namespace fs = std::filesystem;

namespace {

// The path is built from the source directory given at compile time, so the corpus is found
// whatever the working directory is.
fs::path CorpusDir(const char* sub) { return fs::path(CARDGAME_SOURCE_DIR) / "tests" / "data" / "corpus" / sub; }

std::string ReadFile(const fs::path& p) {
  // Binary mode keeps line ends and odd bytes just as they are on disk, which matters for files
  // that are broken on purpose.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(Corpus, BrokenEnvelopesNeverReadAsAPlayerFile) {
  const char* res = std::getenv("CARDGAME_RESOURCES");
  // The cipher settings must be loaded before any envelope is read; without them a failed read
  // would say nothing about the damage in the file.
  ASSERT_TRUE(Cipher::LoadSettings(res ? res : "resources"));
  engine::LogCapture cap;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(CorpusDir("envelope"))) {
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    LocalLoadFileJobItem<WrapData> job;
    job.path = entry.path().string();  // no backup exists next to the corpus files
    // Both flags start at the value that fails the checks, so a callback that never comes cannot
    // pass for a refusal.
    bool called = false, success = true;
    job.callback = [&](std::shared_ptr<WrapData>, uint32_t, bool ok) {
      called = true;
      success = ok;
    };
    // Both halves of the job are called here in turn, with no queue or frame between them.
    job.Execute();
    job.OnFinished();
    EXPECT_TRUE(called);
    EXPECT_FALSE(success);
    EXPECT_EQ(job.fileresult, LocalFileResult::corrupt);
  }
  // An empty corpus directory would run no check at all and still pass, so a minimum number of
  // files is required.
  EXPECT_GT(files, 10);
}

TEST(Corpus, BrokenTablesParse) {
  engine::LogCapture cap;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(CorpusDir("csv"))) {
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = ReadFile(entry.path());
    for (const auto& row : CSVUtillity::Parse(text)) EXPECT_FALSE(row.empty());
    auto consts = CSVUtillity::GetCSVArray<CSVConstData>(text);
    auto costs = CSVUtillity::GetCSVArray<CSVCostsData>(text);
    // The number of rows follows from the text and not from the record type, so two unrelated
    // types must get equally many from the same broken table.
    EXPECT_EQ(consts.size(), costs.size());
  }
  EXPECT_GT(files, 5);
}

// The level and settings seeds: each read ends in one callback; only the well-formed ones give a record.
TEST(Corpus, LevelAndSettingsSeeds) {
  const char* res = std::getenv("CARDGAME_RESOURCES");
  ASSERT_TRUE(Cipher::LoadSettings(res ? res : "resources"));
  engine::LogCapture cap;
  for (const auto& entry : fs::directory_iterator(CorpusDir("level"))) {
    SCOPED_TRACE(entry.path().filename().string());
    ParseJsonDataJobItem<GameWrapData> job;
    job.text = ReadFile(entry.path());
    int calls = 0;
    bool got = false;
    job.callback = [&](std::shared_ptr<GameWrapData> level) {
      ++calls;
      got = level != nullptr;
    };
    job.Execute();
    job.OnFinished();
    EXPECT_EQ(calls, 1);
    // Searching with rfind from position 0 is a prefix test. Besides the plain_ files,
    // wrong_types.json must also give a record, so fields of the wrong type do not refuse a level.
    EXPECT_EQ(got, entry.path().filename().string().rfind("plain_", 0) == 0 ||
                       entry.path().filename().string() == "wrong_types.json");
  }
  for (const auto& entry : fs::directory_iterator(CorpusDir("settings"))) {
    SCOPED_TRACE(entry.path().filename().string());
    LocalLoadFileJobItem<SettingsData> job;
    job.path = entry.path().string();
    bool success = false;
    job.callback = [&](std::shared_ptr<SettingsData>, uint32_t, bool ok) { success = ok; };
    job.Execute();
    job.OnFinished();
    EXPECT_EQ(success, entry.path().filename().string().rfind("plain_", 0) == 0);
  }
  // The guard is reached through a static call and not through one job, so it is cleared before
  // the test ends.
  LocalFileGuard::ClearAllForTests();
}

}  // namespace

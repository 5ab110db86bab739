/*
 * Tests FileUtility against real files in a temporary folder that belongs to one test. Saving
 * returns an empty string on success and the error text on failure, while reading returns an empty
 * string when there is nothing to read. The central promise is that a save either replaces the
 * whole file or leaves the old one as it was, which is checked by making a write fail half way.
 * Path creation and backup names are covered at the end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "framework/utils/FileUtility.h"

using Velk::Utilites::FileUtility;
namespace fs = std::filesystem;

namespace {

class FileUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs out of each other's folder.
    dir_ = fs::temp_directory_path() /
           ("fileutility_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  // Counts the direct entries of the folder, which is how a forgotten temporary file would show
  // up.
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(FileUtilityTest, SaveReplacesWholeContentAndReadSkipsBom) {
  std::string path = P("settings.data");
  EXPECT_EQ(FileUtility::SaveStrToFile(path, "a much longer first content"), "");
  // Shorter than the first text on purpose: overwriting without truncating would leave the old
  // tail behind.
  EXPECT_EQ(FileUtility::SaveStrToFile(path, "short"), "");
  EXPECT_EQ(FileUtility::ReadAllStrFromFile(path), "short");
  EXPECT_EQ(FileUtility::SaveStrToFileBom(path, "bom\xc3\xa9"), "");
  // Three bytes of BOM, then "bom" and a two-byte character, 8 in all.
  EXPECT_EQ(fs::file_size(path), 3u + 5u);
  EXPECT_EQ(FileUtility::ReadAllStrFromFile(path), "bom\xc3\xa9");
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary left behind
}

TEST_F(FileUtilityTest, FailedWriteLeavesTheOldFileIntact) {
  std::string path = P("player.data");
  ASSERT_EQ(FileUtility::SaveStrToFile(path, "old content"), "");

  // Cap the file size so the write fails half way (EFBIG), as a full disk would.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process; once it is ignored, the write returns an error
  // instead.
  auto prevHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges. 100000
  // bytes are far beyond 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  engine::LogCapture cap;
  std::string err = FileUtility::SaveStrToFile(path, std::string(100000, 'x'));
  // Limit and signal handler apply to the whole process, so they go back before the checks run.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, prevHandler);

  // rfind with position 0 is a starts-with test; the system's own error text after the prefix is
  // left open.
  EXPECT_EQ(err.rfind("write file path: [" + path + "], error: [", 0), 0u) << err;
  EXPECT_EQ(cap.Errors().size(), 1u);
  EXPECT_EQ(FileUtility::ReadAllStrFromFile(path), "old content");
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(FileUtilityTest, SaveIntoMissingFolderReturnsTheError) {
  engine::LogCapture cap;
  std::string path = P("nofolder/x.data");
  // Saving does not create missing folders.
  std::string err = FileUtility::SaveStrToFile(path, "x");
  EXPECT_NE(err, "");
  EXPECT_TRUE(cap.Contains("write file path: [" + path + "]"));
}

TEST_F(FileUtilityTest, MissingFilesAndLines) {
  engine::LogCapture cap;
  std::string missing = P("none.txt");
  EXPECT_EQ(FileUtility::ReadAllStrFromFile(missing), "");
  EXPECT_TRUE(cap.Contains("File doesn't exist: [" + missing + "]"));
  // A missing file is logged, but not at error level.
  EXPECT_TRUE(cap.Errors().empty());
  EXPECT_FALSE(FileUtility::IsFileExists(missing));

  std::string path = P("lines.txt");
  FileUtility::SaveStrToFile(path, "zero\r\none\ntwo");
  EXPECT_TRUE(FileUtility::IsFileExists(path));
  EXPECT_EQ(FileUtility::ReadLineStrFromFile(path, 0), "zero");
  EXPECT_EQ(FileUtility::ReadLineStrFromFile(path, 2), "two");
  EXPECT_EQ(FileUtility::ReadLineStrFromFile(path, 3), "");
  EXPECT_EQ(FileUtility::ReadLineStrFromFile(missing, 0), "");

  std::string error;
  // A directory exists but cannot be read as a file, so the reason comes back through the second
  // argument.
  EXPECT_EQ(FileUtility::ReadAllStrFromFile(dir_.string(), &error), "");
  EXPECT_NE(error, "");
}

TEST_F(FileUtilityTest, CreatePath) {
  engine::LogCapture cap;
  std::string d = P("a/b");
  EXPECT_TRUE(FileUtility::CreatePath(d));
  EXPECT_TRUE(cap.Contains("Players directory [" + d + "] created"));
  // True means created by this call, so an existing folder gives false.
  EXPECT_FALSE(FileUtility::CreatePath(d));
  std::string file = P("file");
  FileUtility::SaveStrToFile(file, "x");
  // A regular file stands where a parent folder is needed, so creation fails.
  EXPECT_FALSE(FileUtility::CreatePath(file + "/sub"));
  EXPECT_TRUE(cap.Contains("can't create dir [" + file + "/sub] =>error: "));
}

TEST(FileUtility, BackupPath) {
  struct Case { const char* in; const char* out; };
  // Only the last extension is replaced, so a.b.data becomes a.b.bak; a name without one gets .bak
  // appended.
  for (auto c : {Case{"/data/player.data", "/data/player.bak"},
                 Case{"/data/settings.data", "/data/settings.bak"},
                 Case{"/data/noext", "/data/noext.bak"},
                 Case{"/data/a.b.data", "/data/a.b.bak"},
                 Case{"settings.data", "settings.bak"}}) {
    EXPECT_EQ(FileUtility::GetBackupPath(c.in), c.out) << c.in;
  }
  EXPECT_EQ(FileUtility::GetBackupFileExt(), ".bak");
}

}  // namespace

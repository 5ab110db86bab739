// One game per data folder, through the real program: while a game holds its data folder, a second
// game (or a bot run writing there) started on the same folder says so in one line and exits non-zero
// without touching a file, and the first plays and saves on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "app/GameMain.h"
#include "data/local/DataFolderLock.h"
#include "tests/app/GameRun.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of a folder with its bytes and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st{};
    ::lstat(e.path().c_str(), &st);
    out[fs::relative(e.path(), dir).string()] =
        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
        (e.is_regular_file() ? Slurp(e.path()) : std::string());
  }
  return out;
}

// Runs a command; its exit status and what it wrote.
int RunCommand(const std::string& cmd, std::string& out) {
  const std::string file = fs::temp_directory_path() / ("lock_out_" + std::to_string(::getpid()));
  const int status = std::system((cmd + " > " + file + " 2>&1").c_str());
  out = Slurp(file);
  fs::remove(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FolderLockTest : public testplayer::GameRunTest {
 protected:
  FolderLockTest() : GameRunTest("folder_lock") {}
};

TEST_F(FolderLockTest, ASecondGameOnTheSameFolderIsRefusedAndChangesNothing) {
  std::error_code ec;
  const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
  if (ec || !fs::exists(game)) GTEST_SKIP() << "no game program beside the tests";
  const fs::path data = dir / "data";
  const std::string res = testplayer::SourceResources();
  const fs::path script = dir / "play.txt";
  std::ofstream(script) << "wait-ready\nwait-level 1\nplay-level\nquit\n";

  // The first game plays level 1 offscreen; it is held still once it has its lock.
  const pid_t first = testplayer::ForkAfterSaves();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::execl(game.c_str(), "game", "--offscreen", "--data-dir", data.c_str(), "--resources", res.c_str(),
            "--input-script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string pid = std::to_string(first);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Slurp(data / "game.lock") != pid + "\n" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(first, SIGSTOP);
  ASSERT_EQ(Slurp(data / "game.lock"), pid + "\n") << "the first game took the folder";
  const auto before = Snapshot(data);

  // A second game, headless or with a window, and a bot run that writes into the folder: refused.
  for (const std::string& args : {std::string("--headless --frames 100"), std::string("--offscreen --frames 3"),
                                  std::string("--bot-run levels --games 1 --level 1")}) {
    SCOPED_TRACE(args);
    std::string out;
    // The tool takes the rest of the command line: the folders go first.
    const int rc = RunCommand(game.string() + " --data-dir " + data.string() + " --resources " + res + " " + args, out);
    EXPECT_EQ(rc, kExitFolderInUse) << out;
    EXPECT_NE(out.find("the data folder " + data.string() + " is in use by another game (process " + pid + ")"),
              std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line: " << out;
  }
  EXPECT_EQ(Snapshot(data), before) << "the refused games touched no file";

  // The first game goes on: it plays its level and saves it.
  ::kill(first, SIGCONT);
  int status = 0;
  ::waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(before.count("player.data"));
  EXPECT_TRUE(fs::exists(data / "player.data")) << "the first game saved its level";
  // Gone with its holder: the folder is free again.
  EXPECT_EQ(DataFolderLock::Acquire(data.string()), "");
  DataFolderLock::Release();
}

// The same refusal in this process's own start: a folder another open lock holds.
TEST_F(FolderLockTest, LockingTheFolderTwiceFromOneProcessIsANoOpAndAnotherFolderMovesTheLock) {
  const std::string a = (dir / "a").string(), b = (dir / "b").string();
  EXPECT_EQ(LockDataFolder(a), "");
  EXPECT_EQ(LockDataFolder(a + "/"), "") << "the same folder";
  EXPECT_TRUE(DataFolderLock::Holds(a));
  EXPECT_EQ(LockDataFolder(b), "");
  EXPECT_FALSE(DataFolderLock::Holds(a));
  EXPECT_TRUE(DataFolderLock::Holds(b));
  // A forked child that gave up its copy waits for nobody but a live holder.
  const pid_t child = testplayer::ForkAfterSaves();
  if (child == 0) {
    DataFolderLock::Release();
    _exit(DataFolderLock::Acquire(b).find("in use by another game") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw the folder in use";
  DataFolderLock::Release();
  EXPECT_FALSE(DataFolderLock::Holds(b));
}

}  // namespace

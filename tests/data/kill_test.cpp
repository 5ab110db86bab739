// A child process saves the progress, the settings and a replay in a loop and is killed (SIGKILL) at
// random moments; after each kill the player file and the settings file (or their backups) must load
// and hold at least what the last save reported complete held, and every replay slot on disk must load.
// CARDGAME_KILL_ROUNDS sets the number of kills (25 by default), e.g. 1000 for a long run; the figures
// are printed at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "data/local/DataFolderLock.h"
#include "data/local/LocalFileJobs.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

class KillTest : public WorldTest {
 protected:
  // Child: load the file, then forever: one more coin, save, wait for the write, report the count.
  // With `lockReport` the child first waits for the data folder's lock, and once it holds it reports
  // the coins it loaded there.
  [[noreturn]] void SaveLoop(int out, int lockReport = -1) {
    if (lockReport >= 0) {
      if (!DataFolderLock::Acquire((dir / "persistent").string(), DataFolderLock::Wait::yes).empty()) _exit(7);
    }
    StartWorld();
    data->StartLoadSettings();
    data->StartLoadLocalData();
    if (!FramesUntil([&] { return data->IsLocalDataLoadComplete(); }, 20000)) _exit(3);
    if (lockReport >= 0) {
      const int32_t loaded = data->GetPlayerItemCount(PlayerItemType::coins);
      if (::write(lockReport, &loaded, sizeof loaded) != sizeof loaded) _exit(5);
    }
    int32_t written = -1;
    bool settingsWritten = false, replayWritten = false;
    events->AddReceiver(nullptr, EventMsgType::LocalSaveComplete, [&](engine::GameObject*, const std::any& d) {
      auto* r = std::any_cast<LocalSaveResult>(&d);
      if (!r || !r->success) return;
      if (r->path == PlayerFile().string()) written = data->GetPlayerItemCount(PlayerItemType::coins);
      else if (r->path == SettingsFile().string()) settingsWritten = true;
      else replayWritten = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      data->AddPlayerItem(PlayerItemType::coins, 1, false, false, false);
      const int32_t count = data->GetPlayerItemCount(PlayerItemType::coins);
      data->SetLastEditEntity(count);
      auto replay = std::make_shared<WrapUserAction>();
      replay->level = "gl_0001";
      replay->date_time = count;
      written = -1;
      settingsWritten = replayWritten = false;
      data->SaveData();
      data->SaveSettings();
      data->SaveUserAct(replay);
      if (!FramesUntil([&] { return written >= 0 && settingsWritten && replayWritten; }, 20000)) _exit(4);
      if (::write(out, &written, sizeof written) != sizeof written) _exit(5);
    }
    _exit(6);
  }

  // The settings file's counter field as the game would read it; -1 when neither file reads.
  int32_t LoadSettingsCount() {
    LocalLoadFileJobItem<SettingsData> job;
    job.path = SettingsFile().string();
    job.DoWork();
    return job.success && job.data ? job.data->lastEditEntity() : -1;
  }
  // The newest replay on disk; -2 when a slot file exists but does not read.
  int32_t LoadNewestReplay() {
    int32_t newest = -1;
    for (int slot = 1; slot <= 5; ++slot) {
      const fs::path p = dir / "persistent" / "UserAct" / ("useract_" + std::to_string(slot) + ".data");
      if (!fs::exists(p)) continue;
      LocalLoadFileJobItem<WrapUserAction> job;
      job.path = p.string();
      job.DoWork();
      if (!job.success || !job.data) return -2;
      newest = std::max(newest, job.data->date_time);
    }
    return newest;
  }
  // Coins of the player file as the game would read it (main file, else backup); -1 when neither reads.
  int32_t LoadCoins() {
    LocalLoadFileJobItem<WrapData> job;
    job.path = PlayerFile().string();
    job.DoWork();
    if (!job.success || !job.data) return -1;
    for (const auto& i : job.data->pi)
      if (i.playerType() == PlayerItemType::coins) return i.count();
    return 0;
  }
};

int RoundsFromEnvironment() {
  const char* v = std::getenv("CARDGAME_KILL_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 25;
}

TEST_F(KillTest, ProgressSurvivesKillsAtRandomMoments) {
  const int totalRounds = RoundsFromEnvironment();
  const auto started = std::chrono::steady_clock::now();
  const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  int32_t reported = 0;  // highest count any child reported written
  int rounds = 0, reports = 0;
  int fromBackup = 0;  // rounds in which only the backup held the newest progress
  for (; rounds < totalRounds; ++rounds) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveLoop(fds[1]);
    }
    ::close(fds[1]);
    // Wait for the child's first completed save, then kill it a random while later.
    int32_t v = 0;
    if (::read(fds[0], &v, sizeof v) == sizeof v) {
      reported = std::max(reported, v);
      ++reports;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    // Every count the child reported before it died.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (::read(fds[0], &v, sizeof v) == sizeof v) {
      reported = std::max(reported, v);
      ++reports;
    }
    ::close(fds[0]);

    const int32_t onDisk = LoadCoins();
    ASSERT_GE(onDisk, reported) << "round " << rounds;
    ASSERT_GE(LoadSettingsCount(), reported) << "settings, round " << rounds;
    ASSERT_GE(LoadNewestReplay(), reported) << "replays, round " << rounds;
    if (!fs::exists(PlayerFile())) ++fromBackup;
  }
  EXPECT_GT(reports, rounds);  // the children did save, most of them more than once
  // A killed save never makes a good file look broken: nothing was kept aside.
  int kept = 0;
  for (const auto& e : fs::directory_iterator(PlayerFile().parent_path()))
    if (e.path().filename().string().find(".kept-") != std::string::npos) ++kept;
  EXPECT_EQ(kept, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("kill test: %d kills, %d completed saves reported, %d coins on disk at the end, %d rounds with only "
              "the backup present, %d files kept aside, %.1f s\n",
              rounds, reports, LoadCoins(), fromBackup, kept, seconds);
}

// One game holds the data folder's lock and saves; a second waits on the lock. The first is killed
// at a random moment: the second takes the lock and loads at least all the first reported saved, and
// is killed in turn while a third waits. Nothing a game reported saved is lost on the way.
TEST_F(KillTest, AGameWaitingOnTheLockTakesOverEverythingTheKilledOneSaved) {
  const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  const std::string folder = (dir / "persistent").string();
  struct Child {
    pid_t pid = -1;
    int saves = -1, lock = -1;  // read ends: its saved counts, the coins it loaded under the lock
  };
  auto start = [&](bool waitsOnLock) {
    int s[2], l[2];
    EXPECT_EQ(::pipe(s), 0);
    EXPECT_EQ(::pipe(l), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(s[0]);
      ::close(l[0]);
      if (!waitsOnLock && !DataFolderLock::Acquire(folder).empty()) _exit(8);
      SaveLoop(s[1], waitsOnLock ? l[1] : -1);
    }
    ::close(s[1]);
    ::close(l[1]);
    return Child{pid, s[0], l[0]};
  };
  auto readAll = [](int fd, int32_t& highest) {
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    int32_t v = 0;
    while (::read(fd, &v, sizeof v) == sizeof v) highest = std::max(highest, v);
  };
  int32_t reported = 0;
  int takeovers = 0;
  Child holder = start(false);
  int32_t v = 0;
  ASSERT_EQ(::read(holder.saves, &v, sizeof v), static_cast<ssize_t>(sizeof v)) << "the first game saves";
  reported = v;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child waiter = start(true);
    // The waiter does not get the lock while the holder lives.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ::fcntl(waiter.lock, F_SETFL, O_NONBLOCK);
    EXPECT_NE(::read(waiter.lock, &v, sizeof v), static_cast<ssize_t>(sizeof v)) << "two games on one folder";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(holder.pid, SIGKILL);
    int status = 0;
    ::waitpid(holder.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "holder ended by itself with " << WEXITSTATUS(status);
    readAll(holder.saves, reported);
    ::close(holder.saves);
    ::close(holder.lock);
    // The waiter takes the lock and loads what the killed game saved last.
    ::fcntl(waiter.lock, F_SETFL, 0);
    int32_t loaded = -1;
    ASSERT_EQ(::read(waiter.lock, &loaded, sizeof loaded), static_cast<ssize_t>(sizeof loaded));
    EXPECT_GE(loaded, reported) << "the game that took over lost saved progress";
    ++takeovers;
    holder = waiter;
    ASSERT_EQ(::read(holder.saves, &v, sizeof v), static_cast<ssize_t>(sizeof v)) << "the new holder saves";
    reported = std::max(reported, v);
  }
  ::kill(holder.pid, SIGKILL);
  ::waitpid(holder.pid, nullptr, 0);
  readAll(holder.saves, reported);
  ::close(holder.saves);
  ::close(holder.lock);
  EXPECT_GE(LoadCoins(), reported);
  EXPECT_EQ(takeovers, 4);
  // The lock died with its last holder.
  EXPECT_EQ(DataFolderLock::Acquire(folder), "");
  DataFolderLock::Release();
}

}  // namespace

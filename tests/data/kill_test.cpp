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

#include "data/local/LocalFileJobs.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

class KillTest : public WorldTest {
 protected:
  // Child: load the file, then forever: one more coin, save, wait for the write, report the count.
  [[noreturn]] void SaveLoop(int out) {
    StartWorld();
    data->StartLoadSettings();
    data->StartLoadLocalData();
    if (!FramesUntil([&] { return data->IsLocalDataLoadComplete(); }, 20000)) _exit(3);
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

}  // namespace

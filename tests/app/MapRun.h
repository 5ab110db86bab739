#pragma once
// A run of the game program in an offscreen window on a copy of the content, for the end-to-end tests
// that start from the map: a player file of their own, one-click levels, an input script.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "match/MatchMgr.h"
#include "tests/app/GameRun.h"

namespace testplayer {

class MapRunTest : public GameRunTest {
 protected:
  using GameRunTest::GameRunTest;
  void SetUp() override {
    GameRunTest::SetUp();
    if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
    SDL_VideoQuit();
    res = dir / "res";
    CopyContentWithoutLevels(res);
    data = (dir / "data").string();
    std::filesystem::create_directories(data);
  }
  void WriteEasyLevel(int32_t num) {
    WriteOneClickLevel(res / "Levels" / (Velk::Utilites::MatchMgr::GetLevelName(num) + ".json"));
  }
  // A player who started today (no daily bonus due), with `coins` and `stars` in the star chest, and
  // without the piggy bank.
  void WritePlayer(int32_t levelIndex, int32_t coins, int32_t stars = 0) {
    WrapData player = Player(levelIndex, coins);
    player.pg[0].set_bankindex(-1);
    if (stars > 0) {
      player.psc.emplace_back();
      player.psc[0].set_star_count(stars);
    }
    SavePlayer(player);
  }
  // A player at `levelIndex` with `coins`, who started today: no daily bonus is due.
  static WrapData Player(int32_t levelIndex, int32_t coins) {
    WrapData player;
    player.pg.emplace_back();
    player.pg[0].set_level_index(levelIndex);
    player.pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
    PlayerItemInfo c;
    c.set_playerType(Velk::Utilites::PlayerItemType::coins);
    c.set_count(coins);
    player.pi.push_back(c);
    return player;
  }
  // The tutorial's tips (ids 0 to 29) are behind the player.
  static void TipsSeen(WrapData& player) {
    for (int32_t id = 0; id < 30; ++id) {
      PlayerCustomTipsInfo tip;
      tip.set_tipsid(id);
      tip.set_active(true);
      tip.set_complete(true);
      player.ct.push_back(tip);
    }
  }
  // The player file the game starts on, as the game writes it (encrypted unless asked otherwise).
  void SavePlayer(const WrapData& player, bool encrypt = true) {
    Cipher::ResetForTests();
    ASSERT_TRUE(Cipher::LoadSettings(res.string()));
    LocalSaveFileJobItem save;
    save.path = data + "/player.data";
    save.data = std::make_shared<WrapData>(player);
    save.encrypt = encrypt;
    save.Execute();
    ASSERT_TRUE(save.success) << save.error;
  }
  // The game program's run of `commands` in this test's folders: its exit code; `out` holds what it
  // printed (also left in out.txt with the folder of a failed test).
  int Run(const std::string& commands, const std::vector<std::string>& extra = {}) {
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << commands;
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath(res.string());
    engine::Application::SetHeadless(false);
    std::vector<std::string> args{"--offscreen", "--data-dir", data, "--resources", res.string(), "--input-script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameOptions opt = ParseGameOptions(args);
    EXPECT_EQ(ApplyFirstLevel(opt), "");  // also forgets a first level an earlier run in this process asked for
    ::testing::internal::CaptureStdout();
    const int rc = RunWindowed(opt);
    out = ::testing::internal::GetCapturedStdout();
    std::ofstream(dir / "out.txt") << out;
    return rc;
  }
  // Polls the player file, as the game in another process writes it, until `holds` is true of it or
  // `limit` has passed: a run killed from outside is killed on what its file shows, not after a time.
  bool WaitForPlayerFile(const std::function<bool(const WrapData&)>& holds,
                         std::chrono::seconds limit = std::chrono::seconds(120)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      Cipher::ResetForTests();
      Cipher::LoadSettings(res.string());
      LocalLoadFileJobItem<WrapData> load;
      load.path = data + "/player.data";
      load.Init();
      load.DoWork();
      if (load.success && load.data && holds(*load.data)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Tail() const { return out.substr(out.size() > 3000 ? out.size() - 3000 : 0); }
  WrapData Saved() const { return LoadPlayer(res.string(), data); }
  // Where a run also leaves its screenshots for people to look at (CARDGAME_SHOTS); none by default.
  static std::string Shot(const std::string& name, const char* wait = "0.5") {
    const char* d = std::getenv("CARDGAME_SHOTS");
    return d && *d ? std::string("wait ") + wait + "\nscreenshot " + std::string(d) + "/" + name + "\n" : std::string();
  }
  // A screenshot into the folder that the environment variable `var` names, for the docs; none without it.
  static std::string ShotInto(const char* var, const std::string& file) {
    const char* d = std::getenv(var);
    return d && *d ? "screenshot " + std::string(d) + "/" + file + "\n" : std::string();
  }
  // Every item type's count in the file.
  static std::map<Velk::Utilites::PlayerItemType, int32_t> Items(const WrapData& w) {
    std::map<Velk::Utilites::PlayerItemType, int32_t> m;
    for (const auto& item : w.pi) m[item.playerType()] += item.count();
    return m;
  }
  std::filesystem::path res;
  std::string data, out;
};

}  // namespace testplayer

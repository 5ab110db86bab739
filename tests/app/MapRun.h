#pragma once
// A run of the game program in an offscreen window on a copy of the content, for the end-to-end tests
// that start from the map: a player file of their own, one-click levels, an input script.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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
    using namespace Velk::Utilites;
    Cipher::ResetForTests();
    ASSERT_TRUE(Cipher::LoadSettings(res.string()));
    auto player = std::make_shared<WrapData>();
    player->pg.emplace_back();
    player->pg[0].set_level_index(levelIndex);
    player->pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
    player->pg[0].set_bankindex(-1);
    PlayerItemInfo c;
    c.set_playerType(PlayerItemType::coins);
    c.set_count(coins);
    player->pi.push_back(c);
    if (stars > 0) {
      player->psc.emplace_back();
      player->psc[0].set_star_count(stars);
    }
    LocalSaveFileJobItem save;
    save.path = data + "/player.data";
    save.data = player;
    save.encrypt = true;
    save.Execute();
    ASSERT_TRUE(save.success) << save.error;
  }
  int Run(const std::string& commands) {
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << commands;
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath(res.string());
    engine::Application::SetHeadless(false);
    const GameOptions opt =
        ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", res.string(), "--input-script", script});
    ::testing::internal::CaptureStdout();
    const int rc = RunWindowed(opt);
    out = ::testing::internal::GetCapturedStdout();
    std::ofstream(dir / "out.txt") << out;  // kept with the folder when the test fails
    return rc;
  }
  std::string Tail() const { return out.substr(out.size() > 3000 ? out.size() - 3000 : 0); }
  WrapData Saved() const { return LoadPlayer(res.string(), data); }
  // Where a run also leaves its screenshots for people to look at (CARDGAME_SHOTS); none by default.
  static std::string Shot(const std::string& name, const char* wait = "0.5") {
    const char* d = std::getenv("CARDGAME_SHOTS");
    return d && *d ? std::string("wait ") + wait + "\nscreenshot " + std::string(d) + "/" + name + "\n" : std::string();
  }
  std::filesystem::path res;
  std::string data, out;
};

}  // namespace testplayer

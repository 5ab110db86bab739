// Pictures of the nine maps for the docs, taken in the offscreen window as a player meets them: each
// map as its story opens with its first dialogue, and at its story's end with every building in its
// last state (Loc01 and Loc04 also in a 16:9 landscape window). Runs only with CARDGAME_STORY_SHOTS=DIR,
// the folder the pictures go to; without it the test is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "data/csv/CSVUtillity.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "tests/app/GameRun.h"

namespace fs = std::filesystem;

namespace {

class StoryShots : public testplayer::GameRunTest {
 protected:
  StoryShots() : GameRunTest("story_shots") {}
  void SetUp() override {
    GameRunTest::SetUp();
    const char* out = std::getenv("CARDGAME_STORY_SHOTS");
    if (!out) GTEST_SKIP() << "set CARDGAME_STORY_SHOTS=DIR to take the pictures";
    shots = out;
    fs::create_directories(shots);
    if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
    SDL_VideoQuit();
  }
  static std::vector<int> Column(const fs::path& csv, int32_t col) {
    std::ifstream in(csv);
    std::ostringstream s;
    s << in.rdbuf();
    std::vector<int> out;
    const auto rows = CSVUtillity::Parse(s.str());
    for (size_t r = 1; r < rows.size(); ++r)
      if (static_cast<int32_t>(rows[r].size()) > col && !rows[r][col].empty()) out.push_back(std::stoi(rows[r][col]));
    return out;
  }
  // A player on location `n` who has won `won` levels; at the story's end every node has run and every
  // building stands in its last state.
  void WritePlayer(const std::string& data, int n, int32_t won, bool storyDone) {
    using namespace Velk::Utilites;
    const LocType l = static_cast<LocType>(static_cast<int>(LocType::Loc01) + n - 1);
    Cipher::ResetForTests();
    ASSERT_TRUE(Cipher::LoadSettings(testplayer::SourceResources()));
    auto player = std::make_shared<WrapData>();
    player->pg.emplace_back();
    player->pg[0].set_level_index(won);
    player->pg[0].set_playlocation(l);
    player->pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
    if (storyDone) {
      const std::string name(engine::EnumToString(l));
      std::ifstream in(fs::path(testplayer::SourceResources()) / "LocTask" / (name + ".graph.json"));
      const auto graph = nlohmann::json::parse(in, nullptr, false);
      for (const auto& node : graph.value("nodes", nlohmann::json::array())) {
        PlayerTaskInfo t;
        t.set_location(l);
        t.set_taskid(node.value("id", 0));
        t.set_active(true);
        player->ti.push_back(t);
      }
      std::ifstream st(fs::path(testplayer::SourceResources()) / "Tables" / name / "Structure.csv");
      std::ostringstream text;
      text << st.rdbuf();
      const int rows = static_cast<int>(CSVUtillity::Parse(text.str()).size());  // header, then entity 0, 1 ...
      for (int e = 2; e + 1 < rows; ++e) {
        PlayerEntityInfo info;
        info.set_location(l);
        info.set_entity(e);
        info.set_gostate(NodeGOState::S2);
        player->ei.push_back(info);
      }
    }
    fs::create_directories(data);
    LocalSaveFileJobItem save;
    save.path = data + "/player.data";
    save.data = player;
    save.encrypt = true;
    save.Execute();
    ASSERT_TRUE(save.success) << save.error;
  }
  int Run(const std::string& data, const std::string& commands) {
    const std::string script = (dir / "shots.txt").string();
    std::ofstream(script) << commands;
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath(testplayer::SourceResources());
    engine::Application::SetHeadless(false);
    ::testing::internal::CaptureStdout();
    const int rc = RunWindowed(ParseGameOptions(
        {"--offscreen", "--data-dir", data, "--resources", testplayer::SourceResources(), "--input-script", script}));
    out = ::testing::internal::GetCapturedStdout();
    return rc;
  }
  std::string Shot(const std::string& file) { return "screenshot " + (shots / file).string() + "\n"; }
  fs::path shots;
  std::string out;
};

TEST_F(StoryShots, EveryMapAtItsStoryOpeningAndItsEnd) {
  // CARDGAME_STORY_SHOTS_LOC=N takes one location's pictures only.
  const char* one = std::getenv("CARDGAME_STORY_SHOTS_LOC");
  for (int n = one ? std::atoi(one) : 1; n <= (one ? std::atoi(one) : 9); ++n) {
    const std::string loc = "loc0" + std::to_string(n);
    const auto levels = Column(fs::path(testplayer::SourceResources()) / "Tables" / ("Loc0" + std::to_string(n)) / "_Level.csv", 0);
    ASSERT_FALSE(levels.empty());
    // The opening: Loc01's as its third level is won (played here), the others' as the first level is
    // asked for.
    const std::string start = (dir / (loc + "-start")).string();
    WritePlayer(start, n, n == 1 ? 2 : levels.front() - 1, false);
    // A new player file meets a first window (the map's welcome) before the map: its OK is closed.
    const std::string welcome = "click 225 460\nwait 1\n";
    const std::string open =
        n == 1 ? "wait-ready\nwindow-size 720 1280\nwait-level 3\nplay-level\nleave-result\nwait-window Baloon\nwait 2.5\n" +
                     Shot(loc + "-dialogue.png")
               : "wait-ready\nwait-map\nwait 1\n" + welcome + "window-size 720 1280\nwait 1\n" + Shot(loc + "-story-start.png") +
                     "click-point " + std::to_string(levels.front()) + "\nwait-window Baloon\nwait 2.5\n" +
                     Shot(loc + "-dialogue.png");
    EXPECT_EQ(Run(start, open + "quit\n"), 0) << loc << "\n" << out;
    // The end: every task done, every building dressed for the feast.
    const std::string end = (dir / (loc + "-end")).string();
    WritePlayer(end, n, levels.back(), true);
    std::string close = "wait-ready\nwait-map\nwait 1\n" + welcome + "window-size 720 1280\nwait 1\n" + Shot(loc + "-story-end.png");
    if (n == 1 || n == 4) close += "window-size 1280 720\nwait 1\n" + Shot(loc + "-story-end-landscape.png");
    EXPECT_EQ(Run(end, close + "quit\n"), 0) << loc << "\n" << out;
  }
}

}  // namespace

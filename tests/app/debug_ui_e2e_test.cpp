// The debug interface end to end. In the offscreen window with an input script (so keys and clicks take
// SDL's road): M opens the main window, its Windows tab opens "Player Resources" with the saved counts,
// the frame-time text runs, and a click on the interface over a card taps nothing. In a whole world on the
// null backend: every "Open {class}" action opens its window, which shows and closes with no error logged
// and no object left behind.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "editor/aimgui/AIMGUIManager.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/res/Resources.h"
#include "engine/scene/Transform.h"
#include "framework/windows/WindowClasses.h"
#include "game/DebugUi.h"
#include "match/match_fixture.h"
#include "tests/app/MapRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::PlayerItemType;

namespace {

// The windows up, by class, kind and state, for a failure's message.
std::string WindowsUp(engine::ecs::World& w) {
  using namespace Velk::Utilites;
  std::string out;
  auto& wnds = w.GetFilter<WndComponent>();
  for (int i = 0; i < wnds.Count(); ++i) {
    const WndComponent& c = wnds.Get<WndComponent>(i);
    out += WindowClasses::NameOf(c.stype) + "(" + std::string(engine::EnumToString(c.wndtype)) + "," +
           std::string(engine::EnumToString(c.acttype)) + ") ";
  }
  auto& acts = w.GetFilter<WndActComponent>();
  for (int i = 0; i < acts.Count(); ++i) out += "asked:" + WindowClasses::NameOf(acts.Get<WndActComponent>(i).stype) + " ";
  return out;
}

class DebugUiEndToEndTest : public testplayer::MapRunTest {
 protected:
  DebugUiEndToEndTest() : MapRunTest("debug_ui_e2e") {}
  void SetUp() override {
    MapRunTest::SetUp();
    if (IsSkipped()) return;
    WriteEasyLevel(1);
  }
  // A player at the first level with wood and nothing else.
  void WritePlayer() {
    WrapData player = Player(0, 0);
    player.pi[0].set_playerType(Velk::Utilites::PlayerItemType::wood);
    player.pi[0].set_count(4321);
    SavePlayer(player);
  }
  int Run(const std::string& commands, std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), "--debug-ui");
    return MapRunTest::Run(commands, extra);
  }
};

// The 450 x 800 window draws reference units at 800 / 818: the Windows tab at (225, 88), the first
// window's button at (217, 147).
TEST_F(DebugUiEndToEndTest, MOpensTheMainWindowAndItsWindowsTabThePlayersResources) {
  WritePlayer();
  const std::string shot = (dir / "resources.png").string();
  ASSERT_EQ(Run("wait-ready\n"
                "wait-ui fps\n"          // the frame-time container runs from the start
                "wait-ui mem total\n"
                "key M\n"
                "wait-ui Main Window\n"
                "wait-ui Enable Close Btn\n"
                "click 225 88\n"
                "wait-ui Player Resources\n"
                "click 217 147\n"
                "wait-ui wood\n"
                "wait-ui 4321\n"
                "wait 0.3\n"
                "screenshot " + shot + "\n"
                "key R\n"                // the resources window's hot key closes it again
                "wait 0.2\n"
                "key M\n"
                "wait-ui Main Window\n"
                "quit\n"),
            0);
  EXPECT_TRUE(fs::exists(shot));
}

TEST_F(DebugUiEndToEndTest, AClickOnTheInterfaceOverACardTapsNothing) {
  ASSERT_EQ(Run("wait-ready\n"
                "wait-level 1\n"
                "wait 0.5\n"
                "key M\n"
                "wait-ui Main Window\n"
                "click-card 1     # under the main window\n"
                "wait 0.6\n"
                "expect-cards 1\n"
                "key M           # the main window closes\n"
                "wait 0.3\n"
                "click-card 1\n"
                "wait-window LevelComplete\n"
                "quit\n",
                {"--level", "1"}),
            0);
}

// Pictures for the docs (run with CARDGAME_DEBUG_UI_SHOTS=DIR): the main window over Loc01's map in a
// landscape window, and the player's resources in the portrait one.
TEST_F(DebugUiEndToEndTest, Pictures) {
  const char* out = std::getenv("CARDGAME_DEBUG_UI_SHOTS");
  if (!out) GTEST_SKIP() << "set CARDGAME_DEBUG_UI_SHOTS=DIR to take the pictures";
  const fs::path shots = out;
  fs::create_directories(shots);
  using namespace Velk::Utilites;
  res = testplayer::SourceResources();
  Cipher::ResetForTests();
  ASSERT_TRUE(Cipher::LoadSettings(res.string()));
  auto player = std::make_shared<WrapData>();
  player->pg.emplace_back();
  player->pg[0].set_level_index(12);
  player->pg[0].set_playlocation(LocType::Loc01);
  player->pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
  // Loc01's story as far as it goes: no dialogue holds the map.
  std::ifstream in(res / "LocTask" / "Loc01.graph.json");
  const auto graph = nlohmann::json::parse(in, nullptr, false);
  for (const auto& node : graph.value("nodes", nlohmann::json::array())) {
    PlayerTaskInfo t;
    t.set_location(LocType::Loc01);
    t.set_taskid(node.value("id", 0));
    t.set_active(true);
    player->ti.push_back(t);
  }
  const std::pair<PlayerItemType, int32_t> items[] = {{PlayerItemType::coins, 1250}, {PlayerItemType::wood, 40},
                                                       {PlayerItemType::stone, 12}, {PlayerItemType::free, 2},
                                                       {PlayerItemType::undo, 3}};
  for (const auto& [type, count] : items) {
    player->pi.emplace_back();
    player->pi.back().set_playerType(type);
    player->pi.back().set_count(count);
  }
  LocalSaveFileJobItem save;
  save.path = data + "/player.data";
  save.data = player;
  save.encrypt = true;
  save.Execute();
  ASSERT_TRUE(save.success) << save.error;
  ASSERT_EQ(Run("wait-map\n"
                "window-size 1280 720\n"
                "wait 1\n"
                "key M\n"
                "wait-ui Main Window\n"
                "wait 0.5\n"
                "screenshot " + (shots / "debug-ui-main.png").string() + "\n"
                "key M\n"
                "window-size 450 800\n"
                "wait 1\n"
                "key R\n"
                "wait-ui 1250\n"
                "wait 0.5\n"
                "screenshot " + (shots / "debug-ui-resources.png").string() + "\n"
                "quit\n"),
            0);
}

class DebugUiWalkTest : public matchtest::MatchWorldTest {
 protected:
  // What the game opened in answer to the last window (a tip after a chest's reward) goes first, so that
  // each window is opened alone; true once only the consoles are up.
  bool Settle() {
    using namespace Velk::Utilites;
    return Until([&] {
      wnd->ClearWndAct();
      bool others = false;
      auto& wnds = world->GetFilter<WndComponent>();
      for (int i = 0; i < wnds.Count(); ++i) {
        const WndComponent& c = wnds.Get<WndComponent>(i);
        if (c.wndtype == WndType::console) continue;
        others = true;
        if (wnd->IsWndActive(c.stype)) wnd->CloseWindow(c.stype);
      }
      return !others;
    }, 600);
  }
  void TearDown() override {
    RemoveDebugUi();
    MatchWorldTest::TearDown();
  }
};

TEST_F(DebugUiWalkTest, EveryOpenActionShowsItsWindowAndClosesItCleanly) {
  ASSERT_TRUE(OpenMap());
  // The interface atlas, as the loading scene hands it over (the reward windows look their icons up there).
  wnd->SetAtlas(engine::Resources::Load<engine::SpriteAtlas>("Windows/Atlas/AtlasUI"));
  ASSERT_NE(wnd->GetSpriteCashe("Coins_XL"), nullptr);
  Frame(120);
  ASSERT_TRUE(InstallDebugUi(false));
  AIMGUI::AIMGUIManager* m = AIMGUI::AIMGUIManager::Current();
  ASSERT_NE(m, nullptr);
  const std::vector<std::string> classes = DebugUiWindowClasses();
  // Every registered class but the consoles, the panel and the covers has its action.
  EXPECT_GT(classes.size(), 25u);
  for (const char* expected : {"LevelComplete", "GameTips", "Gift", "Jackpot", "GameStatistic", "LockScreen",
                               "PlayerProgress", "Tips", "RateUsOld"})
    EXPECT_NE(std::find(classes.begin(), classes.end(), expected), classes.end()) << expected;
  for (const std::string& cls : classes) {
    SCOPED_TRACE(cls);
    ASSERT_TRUE(Settle()) << WindowsUp(*world);
    std::shared_ptr<AIMGUI::AIMGUIManager::ActionInfo> action;
    for (const auto& a : m->GetActions())
      if (a->name == DebugUiOpenActionName(cls)) action = a;
    ASSERT_TRUE(action) << "no action for " << cls;
    const auto type = WindowClasses::Find(cls)->type;
    engine::LogCapture cap;
    m->mainwnd->set_enabled(true);
    action->onAction();
    EXPECT_FALSE(m->mainwnd->enabled());  // the action hides the main window over the opened one
    int frames = 0;
    while (!wnd->IsWndActive(type) && frames < 600) {
      Frame();
      ++frames;
    }
    EXPECT_TRUE(wnd->IsWndActive(type)) << cls << " not shown after " << frames << " frames (exists: "
                                         << wnd->IsWndExists(type) << "; up: " << WindowsUp(*world) << ")";
    std::printf("[debug-ui] %-24s shown after %d frames\n", cls.c_str(), frames);
    Frame(45);  // its tween
    EXPECT_TRUE(wnd->IsWndExists(type));
    wnd->CloseWindow(type);
    EXPECT_TRUE(Until([&] { return !wnd->IsWndExists(type); }, 600)) << cls << " did not close";
    Frame(30);
    std::vector<std::string> errors;
    // This world has no scene of audio sources (the start-up scene makes them): a played sound says so.
    for (const std::string& e : cap.Errors())
      if (e.rfind("source for clip ", 0) != 0) errors.push_back(e);
    EXPECT_TRUE(errors.empty()) << cls << ": " << (errors.empty() ? "" : errors.front());
    for (const engine::Transform* t : engine::FindObjectsOfType<engine::Transform>(true)) {
      const std::string& name = t->gameObject().name;
      EXPECT_NE(name, cls + "(Clone)") << cls << " left its window object behind";
    }
  }
}

}  // namespace

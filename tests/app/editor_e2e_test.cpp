// The level editor as a designer uses it, in the real window drawn offscreen: `game --editor` opens the
// console beside the field, a new level is made card by card with mouse clicks and typed values, named
// and saved into the project; the checker passes it (and names a broken level beside it); the level,
// copied into a resources tree, loads back in the editor by its name and is won by the bot and by clicks.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Cli.h"
#include "app/Options.h"
#include "app/Window.h"
#include "data/local/LocalSaveData.h"
#include "engine/device/Application.h"
#include "field/records/FieldEnums.h"
#include "field/records/LevelData.h"
#include "tests/app/GameRun.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kConsole = "EditConsole(Clone)/Right/";
constexpr const char* kSet = "EditConsole(Clone)/Right/ViewPanel/SettingsPanel/Viewport/Content/";

GameWrapData ReadLevel(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  LocalSaveData env;
  std::string json, error;
  GameWrapData d;
  EXPECT_TRUE(LocalSaveData::Unwrap(ss.str(), env, json, error)) << error;
  EXPECT_TRUE(d.FromJson(json));
  return d;
}

const CellData* CardOf(const GameWrapData& d, int32_t id) {
  for (const CellData& c : d.carr)
    if (c.id == id) return &c;
  return nullptr;
}

class EditorEndToEndTest : public testplayer::GameRunTest {
 protected:
  EditorEndToEndTest() : GameRunTest("editor_e2e") {}
  void SetUp() override {
    GameRunTest::SetUp();
    testplayer::CopyContentWithoutLevels(dir / "res");
    // The player's level 1, which the editor opens on.
    std::ifstream src(testplayer::SourceResources() + "/Levels/gl_0001.json", std::ios::binary);
    std::ofstream(dir / "res" / "Levels" / "gl_0001.json", std::ios::binary) << src.rdbuf();
  }
  int Run(const std::vector<std::string>& extra, const std::string& script) {
    const std::string file = (dir / ("script" + std::to_string(++runs) + ".txt")).string();
    std::ofstream(file) << script;
    const std::string data = (dir / "data").string();
    std::vector<std::string> args = {"--offscreen", "--data-dir", data, "--resources", (dir / "res").string(),
                                     "--input-script", file};
    args.insert(args.end(), extra.begin(), extra.end());
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath((dir / "res").string());
    engine::Application::SetHeadless(false);
    const GameOptions opt = ParseGameOptions(args);
    EXPECT_EQ(opt.error, "");
    ApplyEditor(opt);
    EXPECT_EQ(ApplyFirstLevel(opt), "");
    const int rc = RunWindowed(opt);
    ApplyEditor(GameOptions{});
    return rc;
  }
  int runs = 0;
};

// Chooses option `item` ("Item 5: c_6") of a settings drop-down.
std::string Choose(const std::string& dropdown, const std::string& item) {
  return "click-widget " + std::string(kSet) + dropdown + "\nwait 0.3\nclick-widget " + kSet + dropdown +
         "/Dropdown List/" + item + "\nwait 0.3\n";
}
// Replaces the text of a settings field.
std::string Type(const std::string& field, const std::string& text, int erase = 8) {
  std::string s = "click-widget " + std::string(kSet) + field + "\nwait 0.2\n";
  for (int i = 0; i < erase; ++i) s += "key backspace\n";
  return s + "type " + text + "\nkey return\nwait 0.3\n";
}

TEST_F(EditorEndToEndTest, ALevelMadeInTheEditorIsSavedCheckedLoadedBackAndPlayed) {
  if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
  SDL_VideoQuit();
  const fs::path project = dir / "project";
  const std::string shotSelected = (dir / "editor-selected.png").string();
  const std::string shotCheck = (dir / "editor-check.png").string();

  // 1. A new level: the empty field's two cards (1, 2) and a third added, ranks, suits, a
  // modifier, positions and a depth set; named and saved.
  std::string make = "wait-ready\nwait-window EditConsole\nwait 0.5\n";
  make += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnNew\nwait 0.3\n";
  make += "click-widget " + std::string(kConsole) + "MainPanel/SelectPanel/BtnAdd\nwait 0.3\n";
  // The added card (20), on the free spot the field finds for it, set before the others move.
  make += "click-card 20\nwait 0.4\n" + Choose("CardSettings/CardDropdown", "Item 7: c_8") +
          Type("CardSettings/InputFieldX", "170") + Type("CardSettings/InputFieldY", "120") +
          Type("CardSettings/InputFieldDepth", "2");
  make += "click-card 1\nwait 0.4\n" + Choose("CardSettings/CardDropdown", "Item 5: c_6") +
          Choose("CardSettings/SuitDropdown", "Item 1: \u2665") + Type("CardSettings/InputFieldX", "-170");
  make += "click-card 2\nwait 0.4\n" + Choose("CardSettings/CardDropdown", "Item 6: c_7") +
          Choose("CardSettings/SuitDropdown", "Item 4: \u2660") + Choose("CardModifier/ModDropdown", "Item 2: 2-coins") +
          Type("CardSettings/InputFieldX", "0") + Type("CardSettings/InputFieldY", "60");
  make += "wait 0.3\nscreenshot " + shotSelected + "\n";
  make += "click-widget " + std::string(kSet) + "LevelPanelExt_New/ToNormalBtn\nwait 0.1\n";
  make += Type("LevelPanel/InputField", "meadow", 10);
  make += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnSave\nwait 1\n";
  make += "click-widget " + std::string(kConsole) + "ViewPanel/TabPanel/BtnCheck\nwait 0.1\n";
  make += "click-widget " + std::string(kConsole) + "ViewPanel/CheckPanel/Panel/ButtonAll\nwait 0.5\n";
  make += "screenshot " + shotCheck + "\nquit\n";
  ASSERT_EQ(Run({"--editor", "--project", project.string()}, make), 0);

  const fs::path saved = project / "To_Resources" / "Levels" / "meadow.json";
  ASSERT_TRUE(fs::exists(saved));
  const GameWrapData level = ReadLevel(saved);
  const CellData* c1 = CardOf(level, 1);
  const CellData* c2 = CardOf(level, 2);
  const CellData* c19 = nullptr;  // the added card
  for (const CellData& c : level.carr)
    if (c.id != 1 && c.id != 2 && c.pl == static_cast<int32_t>(StartCardPlace::field)) c19 = &c;
  ASSERT_TRUE(c1 && c2 && c19);
  EXPECT_EQ(c1->c, static_cast<int32_t>(CardType::c_6));
  EXPECT_EQ(c1->s, static_cast<int32_t>(SuitType::heart));
  EXPECT_EQ(c1->x, -170.0f);
  EXPECT_EQ(c2->c, static_cast<int32_t>(CardType::c_7));
  EXPECT_EQ(c2->s, static_cast<int32_t>(SuitType::spades));
  EXPECT_EQ(c2->m, static_cast<int32_t>(CardModifier::coins));
  EXPECT_EQ(c2->y, 60.0f);
  EXPECT_EQ(c19->c, static_cast<int32_t>(CardType::c_8));
  EXPECT_EQ(c19->x, 170.0f);
  EXPECT_EQ(c19->y, 120.0f);
  EXPECT_TRUE(fs::exists(shotSelected));
  EXPECT_TRUE(fs::exists(shotCheck));

  // 2. The checker passes it; a broken level beside it is named and fails the run.
  {
    std::ostringstream out, err;
    GameOptions o;
    o.tool = "--check-levels";
    o.toolArgs = {project.string()};
    EXPECT_EQ(RunCliTool(o, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("meadow: ok"), std::string::npos) << out.str();
    std::ofstream(project / "To_Resources" / "Levels" / "broken.json") << "{ not a level";
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCliTool(o, out2, err2), 1);
    EXPECT_NE((out2.str() + err2.str()).find("broken"), std::string::npos) << out2.str() << err2.str();
  }

  // 3. Copied into the resources tree: loaded back in the editor by its name.
  fs::copy_file(saved, dir / "res" / "Levels" / "meadow.json");
  std::string bot = "wait-ready\nwait-window EditConsole\nwait 0.5\n";
  bot += "click-widget " + std::string(kSet) + "LevelPanelExt_New/ToNormalBtn\nwait 0.1\n";
  bot += Type("LevelPanel/InputField", "meadow", 10);
  bot += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnLoad\nwait 0.5\nexpect-cards 3\n";
  // Won by the bot button: a level named by text is no tutorial level, so no new player's tip (the
  // undo tip after a deck draw) holds the bot.
  std::string clicks = bot;
  // By clicks, a draw first past a card that may fit: the moment that tip comes to a new player.
  const std::string draw = "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnPlay\nwait 0.5\n"
                           "click-deck\nwait 1\n";
  bot += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnBot\nwait-end\nexpect-cards 0\nquit\n";
  ASSERT_EQ(Run({"--editor", "--project", project.string()}, bot), 0);
  clicks += draw + "play-to-end\nexpect-cards 0\nquit\n";
  ASSERT_EQ(Run({"--editor", "--project", project.string()}, clicks), 0);
}

}  // namespace

namespace {

constexpr const char* kTipsRow = "EditConsole(Clone)/Right/ViewPanel/TipsPanel/ScrollPanel/Viewport/Content/TipsPanel(Clone)/Panel/";

// A tutorial step made in the tips tab: its key typed, a card added through the card menu, previewed
// with its balloon dragged on the field, saved. Loaded back with the same step; in a match it is shown
// and the tap on its card ends it.
TEST_F(EditorEndToEndTest, ATutorialStepMadeInTheTipsTabIsSavedAndShownInAMatch) {
  if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
  SDL_VideoQuit();
  const fs::path project = dir / "project";
  const std::string shot = (dir / "editor-tips.png").string();
  const std::string row = kTipsRow;
  std::string make = "wait-ready\nwait-window EditConsole\nwait 0.5\n";
  make += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnNew\nwait 0.3\n";
  make += "click-widget " + std::string(kConsole) + "ViewPanel/TabPanel/BtnTips\nwait 0.2\n";
  make += "click-widget " + std::string(kConsole) + "ViewPanel/TipsPanel/BtnPanel/ButtonAdd\nwait 0.3\n";
  make += "click-widget " + row + "LocPanel/InputField\nwait 0.2\ntype tips003\nkey return\nwait 0.2\n";
  make += "right-click-card 1\nwait 0.4\nclick-widget EditorMenu(Clone)/Menu/AddToTipsBtn\nwait 0.3\n";
  make += "click-widget " + std::string(kConsole) + "ViewPanel/TabPanel/BtnSettings\nwait 0.2\n";
  make += Type("LevelPanelExt_New/InputField", "5", 4);
  // Previewed, and its balloon, shown at the middle, pulled down with Shift and Ctrl held (the editor's
  // drag of a tip); saved with the preview still shown.
  make += "click-widget " + std::string(kConsole) + "ViewPanel/TabPanel/BtnTips\nwait 0.2\n";
  make += "click-widget " + row + "ShowBtnPanel/Panel/ShowBtn\nwait 0.8\n";
  make += "hold Left Shift\nhold Left Ctrl\nwait 0.1\ndrag 600 440 600 640 0.4\nwait 0.2\nrelease Left Ctrl\n"
          "release Left Shift\nwait 0.3\n";
  make += "screenshot " + shot + "\n";
  make += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnSave\nwait 1\nquit\n";
  ASSERT_EQ(Run({"--editor", "--project", project.string()}, make), 0);

  const fs::path saved = project / "To_Resources" / "Levels" / "gl_0005.json";
  ASSERT_TRUE(fs::exists(saved));
  const GameWrapData level = ReadLevel(saved);
  ASSERT_TRUE(level.tarr.has_value());
  ASSERT_EQ(level.tarr->size(), 1u);
  const GameTipsWrapData& step = level.tarr->front();
  EXPECT_EQ(step.lk, "tips003");
  ASSERT_EQ(step.cls.size(), 1u);
  EXPECT_EQ(step.cls[0].id, 1);
  EXPECT_EQ(step.cls[0].ar, 1);
  EXPECT_LT(step.bpv.y, -50.0f) << "the dragged balloon's place";
  EXPECT_TRUE(fs::exists(shot));

  // Loaded back in the editor and saved again: the same step.
  fs::copy_file(saved, dir / "res" / "Levels" / "gl_0005.json");
  std::string again = "wait-ready\nwait-window EditConsole\nwait 0.5\n";
  again += Type("LevelPanelExt_New/InputField", "5", 4);
  again += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnLoad\nwait 0.5\n";
  again += Type("LevelPanelExt_New/InputField", "6", 4);
  again += "click-widget " + std::string(kConsole) + "MainPanel/ButtonPanel/BtnSave\nwait 1\nquit\n";
  ASSERT_EQ(Run({"--editor", "--project", project.string()}, again), 0);
  const GameWrapData back = ReadLevel(project / "To_Resources" / "Levels" / "gl_0006.json");
  ASSERT_TRUE(back.tarr.has_value());
  ASSERT_EQ(back.tarr->size(), 1u);
  EXPECT_EQ(GameTipsWrapData(back.tarr->front()).ToJson(), GameTipsWrapData(step).ToJson());

  // A normal match of the level shows the step, and the tap on its card ends it.
  std::string play = "wait-ready\nwait-level 5\nwait-tip 0\nwait 0.5\nclick-card 1\nwait-tip 1\nquit\n";
  EXPECT_EQ(Run({"--level", "5"}, play), 0);
}

}  // namespace

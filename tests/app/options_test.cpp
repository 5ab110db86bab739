/*
 * Checks the command line in two stages: ParseGameOptions turns the arguments into a GameOptions
 * whose empty error means accepted, and ApplyFirstLevel then looks for the chosen level's file and
 * hands the number to MatchRoad. The parser cases need no resources, while the second stage reads
 * the project's resources folder and leaves its request in state shared through MatchRoad, so the
 * order of those calls matters.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/device/Application.h"
#include "engine/res/Resources.h"
#include "game/stubs/MatchRoad.h"

TEST(GameOptionsTest, ParsesFlagsAndRejectsBadOnes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool headless;
    int frames;
  };
  // A frames value of -1 means the flag was not given; 0 is a valid count, so "--frames 0" must
  // come back as 0.
  const Case cases[] = {
      {{}, true, false, -1},
      {{"--headless", "--frames", "120"}, true, true, 120},
      {{"--frames", "0"}, true, false, 0},
      {{"--frames"}, false, false, -1},
      {{"--frames", "12x"}, false, false, -1},
      {{"--frames", "-3"}, false, false, -1},
      {{"--bogus"}, false, false, -1},
  };
  for (const Case& c : cases) {
    GameOptions o = ParseGameOptions(c.args);
    EXPECT_EQ(o.error.empty(), c.ok) << o.error;
    // After a refusal only the error counts, so the last two columns of the refused rows are never
    // compared.
    if (c.ok) {
      EXPECT_EQ(o.headless, c.headless);
      EXPECT_EQ(o.frames, c.frames);
    }
  }
  GameOptions o = ParseGameOptions({"--data-dir", "/tmp/x", "--resources", "/r", "--screenshot", "a.png"});
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.resourcesDir, "/r");
  EXPECT_EQ(o.screenshot, "a.png");
}

TEST(GameOptionsTest, LevelTakesALevelWithAFileOnly) {
  struct Case {
    std::vector<std::string> args;
    int level;  // -1: refused by the parser
  };
  const Case cases[] = {
      {{"--level", "21"}, 21}, {{"--level", "0"}, -1}, {{"--level", "-4"}, -1}, {{"--level", "2x"}, -1}, {{"--level"}, -1},
  };
  for (const Case& c : cases) {
    GameOptions o = ParseGameOptions(c.args);
    EXPECT_EQ(o.error.empty(), c.level > 0) << c.args.size() << " " << o.error;
    if (c.level > 0) {
      EXPECT_EQ(o.level, c.level);
    }
  }
  // The reset comes after the path is set, so the lookups below cannot use an index made for
  // another folder.
  engine::Application::SetResourcesPath(std::string(CARDGAME_SOURCE_DIR) + "/resources");
  engine::Resources::Reset();
  // A level with a file goes to the road; one without is refused, by name and folder.
  EXPECT_EQ(ApplyFirstLevel(ParseGameOptions({"--level", "21"})), "");
  EXPECT_EQ(Velk::Utilites::MatchRoad::RequestedFirstLevel(), 21);
  // The parser accepts 999, as it checks only the number; the missing file is found here. The
  // request for 21 still stands before this call, so the 0 below shows that a refusal clears it.
  const std::string error = ApplyFirstLevel(ParseGameOptions({"--level", "999"}));
  EXPECT_NE(error.find("--level 999: there is no level file Levels/gl_0999 in "), std::string::npos) << error;
  EXPECT_EQ(Velk::Utilites::MatchRoad::RequestedFirstLevel(), 0) << "a refused level leaves no request behind";
  EXPECT_EQ(ApplyFirstLevel(ParseGameOptions({})), "");
  EXPECT_EQ(Velk::Utilites::MatchRoad::RequestedFirstLevel(), 0);
  engine::Resources::Reset();  // no index of this folder is left for the tests after
}

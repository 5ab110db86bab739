#include <gtest/gtest.h>

#include "app/Options.h"

TEST(GameOptionsTest, ParsesFlagsAndRejectsBadOnes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool headless;
    int frames;
  };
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

// The tutorial tips over the real map: a full star chest brings tip 6 with its dark back over the main
// panel; a click on the lifted chest button opens the chest window, the tip closes and the file keeps
// its flag. A story tip holds the main panel's play button until a tap closes it.
#include "tests/app/MapRun.h"

namespace {

class TipsEndToEndTest : public testplayer::MapRunTest {
 protected:
  TipsEndToEndTest() : MapRunTest("tips_e2e") {}
};

TEST_F(TipsEndToEndTest, AFullStarChestBringsTipSixWhoseButtonOpensTheChest) {
  WritePlayer(4, 3000, 20);
  const int rc = Run("wait-ready\nwait-window CustomTips\n" + Shot("tip6_star_chest.png") +
                     "click-widget MainPanel(Clone)/TopLeft/Container/Grid/ButtonChestStar/Button\n"
                     "wait-window ChestStarOpen\nwait-no-window CustomTips\nwait 1\nquit\n");
  ASSERT_EQ(rc, 0) << Tail();
  const WrapData w = Saved();
  bool complete = false;
  for (const auto& t : w.ct)
    if (t.tipsid() == 6) complete = t.complete();
  EXPECT_TRUE(complete);
}

// Level 10's win runs Loc01's chain, past its dialogue (skipped), to its two tips over the main panel.
// The first points at the task header: a tap on the play button closes it (it is not required) but
// starts nothing, as its wait record holds the button. The second lifts the play button itself: its
// tap closes it and is passed on to the button, which starts the next level.
TEST_F(TipsEndToEndTest, AStoryTipHoldsThePlayButtonUntilATapClosesIt) {
  WriteEasyLevel(10);
  WriteEasyLevel(11);
  WritePlayer(9, 5000);
  const std::string play = "click-widget MainPanel(Clone)/Bottom/Container/ButtonPlay\n";
  const int rc = Run("wait-ready\nwait-map\n" + play + "wait-level 10\nplay-level\nleave-result\n" +
                     "wait-window Baloon\nwait 1.2\nclick-widget Baloon(Clone)/Skip\nwait-no-window Baloon\n" +
                     "wait-window CustomTips\nwait 0.5\n" + Shot("story_tip.png") + play +
                     "wait 1\nexpect-not-playing\nwait-window CustomTips\n" + Shot("story_tip_play.png") + play +
                     "wait-no-window CustomTips\nwait-level 11\nquit\n");
  ASSERT_EQ(rc, 0) << Tail();
}

}  // namespace

// The free-coins button pressed before its coins are ready, as a player meets it in the offscreen
// window: the tip that says so comes up over the map, goes by itself after its three seconds, pays
// nothing, and the file keeps it as seen.
#include "tests/app/MapRun.h"

namespace {

class FreeCoinsTipEndToEndTest : public testplayer::MapRunTest {
 protected:
  FreeCoinsTipEndToEndTest() : MapRunTest("free_coins_tip_e2e") {}
};

TEST_F(FreeCoinsTipEndToEndTest, AnEarlyTapBringsTheTipThatGoesByItself) {
  WrapData p = Player(11, 40);
  p.pg[0].set_bankindex(-1);
  p.pg[0].set_isfreecoinsstarted(true);
  TipsSeen(p);
  for (auto& t : p.ct)
    if (t.tipsid() == 14) t.set_complete(false), t.set_active(false);
  // Loc01's story behind the player, up to level 11.
  for (int32_t id = 1; id <= 18; ++id) {
    PlayerTaskInfo t;
    t.set_location(Velk::Utilites::LocType::Loc01);
    t.set_taskid(id);
    t.set_active(true);
    p.ti.push_back(t);
  }
  PlayerLocScheme scheme;
  scheme.set_location(Velk::Utilites::LocType::Loc01);
  scheme.set_version(5);
  p.lsh.push_back(scheme);
  // The free coins were taken a moment ago: their timer runs.
  p.pfc.emplace_back();
  p.pfc[0].set_open_local_time(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
  SavePlayer(p);
  const std::string button = "click-widget MainPanel(Clone)/TopLeft/Container/Grid/ButtonFreeCoins/Button\n";
  const int rc = Run("wait-ready\nwait-map\n" + button + "wait-window CustomTips\n" + Shot("free-coins-early.png", "0.3") +
                     "wait 2\nwait-window CustomTips\nwait 1.5\nwait-no-window CustomTips\nwait-map\nquit\n");
  ASSERT_EQ(rc, 0) << Tail();
  const WrapData w = Saved();
  bool seen = false;
  for (const auto& t : w.ct)
    if (t.tipsid() == 14) seen = t.complete();
  EXPECT_TRUE(seen) << "the tip's close is kept";
  EXPECT_EQ(testplayer::Coins(w), 40) << "nothing paid before the timer";
}

}  // namespace

// The main panel's answers as a player meets them, on the real managers (null backend, fixed frames):
// what a refused tap on Play (or on the next point) says, the mood the panel sends to its portrait,
// and the coin counter through a real flight of the free coins, arrival by arrival, to the tip that
// explains them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundComponents.h"
#include "match/console/PersCircle.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"
#include "meta/windows/MainPanel.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

using Velk::Utilites::MimicSwitchType;

class PanelRulesTest : public MatchWorldTest {
 protected:
  MainPanel* OpenIdlePanel(int32_t index = 4) {
    data->SetPlayerLevelIndex(index);
    EXPECT_TRUE(OpenMapIdle());
    return wnd->GetWindowObj<MainPanel>();
  }
  void Purse(int32_t coins, int32_t tickets) {
    data->SetPlayerItemCount(PlayerItemType::coins, coins);
    data->SetPlayerItemCount(PlayerItemType::free, tickets);
  }
  // The sounds asked for since the last call.
  std::vector<SoundName> Heard() {
    world->ProcessDelayedUpdates();
    std::vector<SoundName> out;
    auto& f = world->GetFilter<SoundActComponent>();
    for (int i = 0; i < f.Count(); ++i) out.push_back(f.Get<SoundActComponent>(i).name);
    for (int i = f.Count() - 1; i >= 0; --i) world->DelEntity(f.GetEntity(i));
    world->ProcessDelayedUpdates();
    return out;
  }
  static bool Has(const std::vector<SoundName>& v, SoundName s) { return std::find(v.begin(), v.end(), s) != v.end(); }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : std::string("<none>"); }
};

// A tap refused for coins answers with nono and starts nothing, a free ticket pays instead, and a tap
// while something else holds the map (a story tip, a play-button request, a window, a coin flight)
// answers nothing at all. The next point on the map answers as the button does.
TEST_F(PanelRulesTest, ARefusedTapSaysNoOnlyForTheCoins) {
  MainPanel* panel = OpenIdlePanel();
  ASSERT_NE(panel, nullptr);
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  ASSERT_NE(map, nullptr);
  const int32_t price = data->GetCostLevel();
  ASSERT_GT(price, 0);
  struct Case {
    int32_t coins, tickets;
    const char* busy;
    bool nono;
  };
  const Case cases[] = {
      {price - 1, 0, "", true},      {0, 0, "", true},         {0, 0, "point", true},   {0, 0, "tip", false},
      {0, 0, "request", false},      {0, 0, "window", false},  {0, 0, "flight", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, " + c.busy);
    Purse(c.coins, c.tickets);
    const std::string busy = c.busy;
    if (busy == "tip") wnd->AddWaitTips(7, "tips_play", "MainPanel", "Bottom/Container/ButtonPlay");
    if (busy == "request") wnd->PrepareMainPanelBtn(5);
    if (busy == "window") wnd->CreateWindow<Options>(WndType::window);
    if (busy == "flight") wnd->CreateCoinsToMainPanel(10);
    Frame(busy == "window" ? 30 : 1);
    Heard();
    const int32_t plays = panel->plays;
    if (busy == "point") ASSERT_TRUE(map->OnMapTap(map->GetPointWorldPos(map->GetNextPointInfo())));
    else panel->OnPlayFist();
    EXPECT_EQ(Has(Heard(), SoundName::nono), c.nono);
    Frame();
    EXPECT_EQ(panel->plays, plays);
    EXPECT_FALSE(loc->IsToPointScroll()) << "the camera stays";
    EXPECT_TRUE(world->GetFilter<ShowGameComponent>().IsEmpty());
    wnd->ClearWaitTips();
    wnd->ClearMaunPanelPlayBtn();
    wnd->ClearCoinsToMainPanel();
    wnd->CloseShowWnd(WndType::window);
    Frame(30);
  }
  Purse(0, 1);
  Heard();
  panel->OnPlayFist();
  EXPECT_EQ(panel->plays, 1) << "a free ticket plays with no coins";
  EXPECT_FALSE(Has(Heard(), SoundName::nono));
}

// Each time the panel turns interactive it tells the portrait the mood of the joy held: half or more
// of the maximum joy, a fifth normal, else sad.
TEST_F(PanelRulesTest, ThePortraitTakesTheMoodThePanelSends) {
  MainPanel* panel = OpenIdlePanel();
  ASSERT_NE(panel, nullptr);
  engine::Transform* t = panel->GetWidget("Top/Container/_Pers");
  ASSERT_NE(t, nullptr);
  auto* pers = t->gameObject().GetComponent<PersCircle>();
  ASSERT_NE(pers, nullptr);
  const MimicSwitchType want[] = {MimicSwitchType::sad, MimicSwitchType::normal, MimicSwitchType::normal,
                                  MimicSwitchType::joy, MimicSwitchType::joy, MimicSwitchType::joy};
  for (int32_t happy : {5, 0, 1, 4, 2, 3}) {
    data->SetPlayerItemCount(PlayerItemType::happy, happy);
    panel->StartInteractive(true);
    Frame(2);
    EXPECT_EQ(pers->mimictype, want[happy]) << happy << " joy";
  }
}

// The free coins fly in as twenty coins: the counter starts at the coins before the pay-out, steps up
// on each arrival to the ceiling of the share landed, ends exactly at the purse, and the first flight
// ends in the tip that explains the free coins (with its trace, once).
TEST_F(PanelRulesTest, TheFreeCoinsCountUpArrivalByArrivalAndEndInTheirTip) {
  MainPanel* panel = OpenIdlePanel();
  ASSERT_NE(panel, nullptr);
  data->SetFreeCoinsStarted(true);
  ASSERT_FALSE(data->IsCustomTipsActive(10));
  Purse(7, 0);
  ASSERT_LE(data->GetTimeToFreeCoins(), 0);
  struct Traces {  // the traces print in this test whatever level start-up left
    bool was = CDebug::verbose.exchange(true);
    ~Traces() { CDebug::verbose = was; }
  } traces;
  engine::LogCapture cap;
  panel->OnFreeCoins();
  const int32_t end = Coins();
  ASSERT_GT(end, 7);
  EXPECT_EQ(Text(panel->coins_text), "7") << "the counter starts before the pay-out";
  std::vector<std::string> shown;
  for (int i = 0; i < 600 && wnd->IsCoinsToMainPanel(); ++i) {
    Frame();
    const std::string now = Text(panel->coins_text);
    if (now != (shown.empty() ? std::string("7") : shown.back())) shown.push_back(now);
  }
  ASSERT_FALSE(wnd->IsCoinsToMainPanel());
  std::vector<std::string> want;
  for (int32_t k = 1; k <= MainPanel::kFlyingCoins; ++k) {
    const std::string v = std::to_string(MainPanel::CoinsShownOnArrival(7, end, k));
    if (want.empty() || want.back() != v) want.push_back(v);
  }
  EXPECT_EQ(shown, want);
  EXPECT_EQ(want.back(), std::to_string(end));
  Frame(3);
  auto* tip = wnd->GetWindowObj<CustomTips>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetTipsId(), 10);
  EXPECT_TRUE(data->IsCustomTipsActive(10));
  EXPECT_EQ(cap.Count("tips problem: create tips 10"), 1);
}

}  // namespace
}  // namespace matchtest

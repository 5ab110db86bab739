// The jackpot pop-up over a running level: it announces the coins written before it shows, sends
// the coins flying to the console, and goes by itself after two seconds, not before.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/stubs/StubSystems.h"
#include "game/stubs/MatchRoad.h"
#include "match/views/ViewEffects.h"
#include "tests/match/match_fixture.h"
#include "windows/Jackpot.h"

namespace matchtest {
namespace {

class JackpotTest : public MatchWorldTest {};

TEST_F(JackpotTest, AnnouncesTheCoinsAndClosesByItselfAfterTwoSeconds) {
  for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
    if (auto* l = dynamic_cast<LocationProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i)))
      l->road->isStartupDone = [] { return true; };
  ASSERT_TRUE(Until([&] { return match->GetGameStart() && !match->IsGameShowInProgress() && world->GetFilter<ShowGameComponent>().IsEmpty(); }));
  GameFieldInfo* field = match->GetFieldInfo();
  const int32_t flights = field->GetViewTable<CoinsMoveComboWndView>().Count();

  // The requester of the playback writes the coins right after its request.
  GameConsoleEffectPoints console(nullptr, wnd);
  ASSERT_TRUE(console.ShowJackpotWnd(250));
  ASSERT_TRUE(Until([&] { return wnd->GetWindowObj<Jackpot>() != nullptr; }));
  auto* jackpot = wnd->GetWindowObj<Jackpot>();
  EXPECT_EQ(jackpot->user_coins, 250);
  ASSERT_TRUE(Until([&] { return jackpot->acttype == WndActType::show; }));
  jackpot->user_coins = 999;  // too late to be shown
  EXPECT_EQ(field->GetViewTable<CoinsMoveComboWndView>().Count(), flights + 5);
  int frames = 0;
  auto text = [&] { return jackpot->GetWidget("Center/Coin/Text")->gameObject().GetComponent<engine::Text>()->text; };
  while (!jackpot->canClose && frames < 60) Frame(), ++frames;
  EXPECT_EQ(text(), "250");
  jackpot->CloseWindow();
  wnd->CloseShowWnd(WndType::tips);  // the back key
  wnd->CloseWindow(jackpot->wndId);
  while (frames < 100) Frame(), ++frames;
  ASSERT_TRUE(wnd->IsWndExists<Jackpot>());
  EXPECT_EQ(text(), "250");
  while (frames < 114) Frame(), ++frames;
  EXPECT_LT(jackpot->bodytr->localScale().x, 1.0f) << "the body shrinks away before it goes";
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<Jackpot>(); }, 30));
}

}  // namespace
}  // namespace matchtest

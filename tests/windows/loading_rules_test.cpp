// The loading window's smaller rules through the real managers: the privacy step is confirmed without
// a dialog (its panel and the update panel stay hidden), the bar shows the value it moves, and a
// milestone that comes twice fills its share once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Slider.h"
#include "framework/core/StartupReady.h"
#include "tests/match/match_fixture.h"
#include "windows/Loading.h"

namespace matchtest {
namespace {

class LoadingRulesTest : public MatchWorldTest {
 protected:
  void TearDown() override {
    StartupReady::Reset();
    MatchWorldTest::TearDown();
  }
  Loading* OpenLoadingWindow() {
    EnsureMapCamera();
    events->AddSender(engine::GameObject::Find("Canvas"), EventMsgType::LoadingSceneInit);
    Until([&] { return wnd->GetWindowObj<Loading>() && !wnd->GetWindowObj<Loading>()->actiondic.empty(); }, 60);
    return wnd->GetWindowObj<Loading>();
  }
};

TEST_F(LoadingRulesTest, ThePrivacyStepNeedsNoDialogAndARepeatedMilestoneFillsOnce) {
  events->AddReceiver(nullptr, EventMsgType::LoadLocalData, [this](engine::GameObject*, const std::any&) {
    data->SetPlayerLevelIndex(4);
  });
  Loading* l = OpenLoadingWindow();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l->gdprTr, nullptr);
  ASSERT_NE(l->updateTr, nullptr);
  ASSERT_NE(l->slider, nullptr);
  bool panelShown = false, barBehind = false;
  float lastShown = 0.0f;
  int frames = 0;
  for (; StartupReady::Time() < 0.0f && frames < 900; ++frames) {
    if (frames == 0 || frames == 30) events->AddSender(nullptr, EventMsgType::TableCSVReady);  // the second is a repeat
    Frame();
    if (!wnd->IsWndExists<Loading>()) break;
    panelShown = panelShown || l->gdprTr->gameObject().activeSelf() || l->updateTr->gameObject().activeSelf();
    const float shown = l->slider->value();
    barBehind = barBehind || shown + 1e-4f < lastShown || std::abs(shown - std::min(l->sliderval, 1.0f)) > 1e-4f;
    lastShown = shown;
  }
  ASSERT_GE(StartupReady::Time(), 0.0f) << frames;
  EXPECT_FALSE(panelShown) << "no privacy or update panel shows";
  EXPECT_TRUE(data->IsGdprConfirm());
  EXPECT_FALSE(barBehind) << "the bar shows the value it moves, never going back";
  EXPECT_NEAR(l->lastval, 1.1f, 1e-4f) << "the repeated milestone did not add its share again";
}

// A completed location with the next stage ready: the start opens the next location on cleared
// location data (the old location's story, points and fog), and the purse goes along.
TEST_F(LoadingRulesTest, TheNextLocationStartsOnClearedLocationDataAndKeepsThePurse) {
  events->AddReceiver(nullptr, EventMsgType::LoadLocalData, [this](engine::GameObject*, const std::any&) {
    data->SetPlayerPlayLoc(LocType::Loc01);
    data->SetPlayerLevelIndex(20);
    data->SetPlayerLocComplete(true);
    data->SetPlayerTaskActive(LocType::Loc01, 2, true);
    data->SetPlayerItemCount(PlayerItemType::coins, 1234);
  });
  ASSERT_NE(OpenLoadingWindow(), nullptr);
  events->AddSender(nullptr, EventMsgType::TableCSVReady);
  ASSERT_TRUE(Until([] { return StartupReady::Time() >= 0.0f; }, 900));
  EXPECT_EQ(data->GetPlayerLoc(), LocType::Loc02);
  EXPECT_FALSE(data->IsPlayerLocComplete());
  EXPECT_FALSE(data->IsPlayerTaskActive(LocType::Loc01, 2)) << "the old location's story is gone";
  EXPECT_EQ(Coins(), 1234) << "the coins go along";
  EXPECT_EQ(data->GetPlayerLevelIndex(), 20);
}

}  // namespace
}  // namespace matchtest

// The older result, stage and rating windows opened by a test: the bank bar's end, the pig's clip per
// star, the stage's save, and the single star press.
#include <gtest/gtest.h>

#include "data/system/DataComponents.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Slider.h"
#include "match/console/PersCircle.h"
#include "tests/windows/win_fixture.h"
#include "windows/LegacyWindows.h"

namespace matchtest {
namespace {

// Each test quiets the map, opens one of the windows through wnd, and then drives it by calling
// its methods or by letting frames run until a condition holds. The result window tests fill the
// bank table and the player's bank before opening it. Results are read from the window's fields,
// its widgets and data. A window pointer serves only until that window closes, so the pig test
// fetches a new one for each case.
class LegacyWindowsTest : public WinWorldTest {
 protected:
  // The window is looked up again once it shows. A wait that fails does not stop the helper, which
  // may then return null, so callers assert on the result.
  LevelCompleteOld* OpenResult(int32_t stars) {
    wnd->CreateWindow<LevelCompleteOld>(WndType::dialog)->SetResults(PlayerItemType::wood, 3, stars, 6);
    EXPECT_TRUE(Until([&] { auto* w = wnd->GetWindowObj<LevelCompleteOld>(); return w && w->acttype == WndActType::show; }));
    return wnd->GetWindowObj<LevelCompleteOld>();
  }
  // A bank of 100 to open, 500 at most.
  void Bank() {
    CSVBankData r;
    // The permit must stay above 0 and below the maximum: the pig test asserts both before it
    // builds its cases.
    r.coins_permit = 100;
    r.coins_max = 500;
    r.time_limit = 600;
    r.time_cooldown = 300;
    data->AddCSVTable<CSVBankData>({r});
    data->SetBankIndex(0);
  }
  static std::string Playing(engine::Transform* pig) {
    auto* a = pig ? pig->gameObject().GetComponent<engine::Animation>() : nullptr;
    if (!a) return "<none>";
    for (const char* c : {"LC_PigFull", "LC_PigNotFull", "LC_PigIdle"})
      if (a->IsPlaying(c)) return c;
    return "";
  }
};

TEST_F(LegacyWindowsTest, TheBankBarStopsExactlyAtItsFinalValue) {
  QuietMap();
  Bank();
  data->GetPlayerBankItem(PlayerItemType::coins).set_count(0);
  LevelCompleteOld* w = OpenResult(3);
  ASSERT_NE(w, nullptr);
  // A step above the bank's content: the bar must not pass the bank's share.
  w->player_count = 7;
  w->max_count = 30;
  w->slider_start = 2;
  // From 2, a step of 50 would reach 52, beyond the 7 in the bank and even the bar's 30.
  w->slider_add_val = 50;
  w->slider_val = 7.0f / 30.0f;
  w->show_slider = true;
  w->curtmwaitslider = 0.0f;
  ASSERT_NE(w->slider.get(), nullptr);
  // The wait was set to zero, so this call brings it to 1.0 s, short of 1.8; the next makes 2.0
  // and the bar finishes within that call.
  w->StepSlider(1.0f);
  EXPECT_TRUE(w->show_slider) << "the bar waits 1.8 s first";
  w->StepSlider(1.0f);
  EXPECT_FALSE(w->show_slider);
  // Compared without tolerance: the bar must land on the very value in slider_val.
  EXPECT_EQ(w->slider->value(), 7.0f / 30.0f);
  EXPECT_EQ(w->slider_start, 7);
  EXPECT_EQ(w->slider_text->text, "7/30");
}

TEST_F(LegacyWindowsTest, ThePigPlaysItsClipPerStarForFullActiveAndEmptyBanks) {
  QuietMap();
  Bank();
  const int32_t max = data->GetBankMaxCount(), permit = data->GetBankPermitCount();
  ASSERT_GT(max, permit);
  ASSERT_GT(permit, 0);
  // The counts sit exactly on the limits, so reaching the maximum or the permit already selects
  // that state. Active and empty share a clip; only the group tells them apart.
  struct Case {
    const char* name;
    int32_t count;
    const char* group;
    const char* clip;
  } cases[] = {{"full", max, "Center/RewardBank/OverFull/Pig", "LC_PigFull"},
               {"active", permit, "Center/RewardBank/Full/Pig", "LC_PigNotFull"},
               {"empty", 0, "Center/RewardBank/NotFull/Pig", "LC_PigNotFull"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data->GetPlayerBankItem(PlayerItemType::coins).set_count(c.count);
    LevelCompleteOld* w = OpenResult(2);
    ASSERT_NE(w, nullptr);
    engine::Transform* pig = w->GetWidget(c.group);
    ASSERT_NE(pig, nullptr);
    EXPECT_TRUE(pig->parent()->gameObject().activeSelf());
    w->StartPigAnimation(1);
    EXPECT_EQ(Playing(pig), c.clip);
    if (std::string(c.name) != "full") EXPECT_EQ(Label(w, std::string(c.group) + "/Text"), "+" + std::to_string(w->StarCoins(1)));
    // Allows the close at once. Waiting until the window is gone keeps the next case from finding
    // this one.
    w->canClose = true;
    w->CloseWindow();
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<LevelCompleteOld>(); }));
  }
}

TEST_F(LegacyWindowsTest, StageCompleteOldMarksTheLandCompleteAndSaves) {
  QuietMap();
  // Cleared first, so that the flag found set below comes from opening the window.
  data->SetPlayerLocComplete(false);
  const uint32_t saves = data->savedataiter;
  wnd->CreateWindow<StageCompleteOld>(WndType::window);
  ASSERT_TRUE(Until([&] { auto* w = wnd->GetWindowObj<StageCompleteOld>(); return w && w->sate1go.get(); }));
  EXPECT_TRUE(data->IsPlayerLocComplete());
  EXPECT_NE(data->savedataiter, saves) << "the completion is saved at once";
  auto* w = wnd->GetWindowObj<StageCompleteOld>();
  EXPECT_TRUE(Active(w, "State1"));
  PersCircle* circle = w->pc ? w->pc->gameObject().GetComponent<PersCircle>() : nullptr;
  ASSERT_NE(circle, nullptr) << "the window's own character circle";
  EXPECT_EQ(circle->mimictype, Velk::Utilites::MimicSwitchType::joy);
  Frame(40);
  wnd->CloseShowWnd(WndType::window);
  Frame(10);
  EXPECT_TRUE(wnd->IsWndExists<StageCompleteOld>()) << "only its buttons close it";
}

TEST_F(LegacyWindowsTest, RateUsOldTakesOnePressAndClosesTwoSecondsLater) {
  QuietMap();
  RateUsOld* r = Open<RateUsOld>();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->starttrarr.size(), 5u);
  PersCircle* circle = r->pc ? r->pc->gameObject().GetComponent<PersCircle>() : nullptr;
  ASSERT_NE(circle, nullptr) << "the window's own character circle";
  EXPECT_EQ(circle->mimictype, Velk::Utilites::MimicSwitchType::joy);
  // Index 3 is the fourth of five stars, so below its entry is active while that of index 4 is
  // not.
  r->OnStarClick(3);
  r->OnStarClick(0);
  EXPECT_EQ(r->selectedinex, 3) << "the second press is ignored";
  EXPECT_TRUE(data->GetPlayerGeneralInfo().rateusvote());
  // Still open after 100 frames, gone within the further wait: the closing time is bounded from
  // both sides.
  Frame(100);
  EXPECT_TRUE(wnd->IsWndExists<RateUsOld>());
  EXPECT_TRUE(r->starttrbarr[3]->gameObject().activeSelf());
  EXPECT_FALSE(r->starttrbarr[4]->gameObject().activeSelf());
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<RateUsOld>(); }, 40));
}

}  // namespace
}  // namespace matchtest

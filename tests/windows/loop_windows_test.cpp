// The windows between locations through the real managers on the null backend, with a fixed clock and
// seed: the end of a location, the treasures series, the daily bonus, the gift and the two chests.
// Every grant happens once and is saved in the step that grants it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/device/SystemClock.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/load/LoadMgr.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/windows/WndParkedTypes.h"
#include "tests/match/match_fixture.h"
#include "windows/ChestFunOpen.h"
#include "windows/ChestStarOpen.h"
#include "windows/DailyBonus.h"
#include "windows/Gift.h"
#include "windows/StageComplete.h"
#include "windows/Treasures.h"

namespace matchtest {
namespace {

// The tests open one window at a time, run frames until it can be used, drive it through its
// handlers or buttons, and compare the player's data with values read beforehand. The fixture
// supplies the shared parts: a frozen clock, a camera, the atlases, a fixed seed, and helpers that
// find widgets by path. Item counts, saves and coin flights carry on from one round of a loop to
// the next, so those checks use differences, and the baseline has to be read before the step that
// grants. A loop also waits for its window to be gone before it opens the next one of the same
// type.
class LoopWindowsTest : public MatchWorldTest {
 protected:
  // The clock is frozen before the base setup, so whatever the base builds already reads the fixed
  // time. The seed is set last, so draws made during the setup cannot shift the random sequence
  // that a test sees.
  void SetUp() override {
    engine::SystemClock::SetFake(1'780'000'000'000LL);
    MatchWorldTest::SetUp();
    // A camera is added only when the base world has none. The delayed updates are run here at
    // once instead of being left to a later frame.
    if (!wnd->GetCameraCmp()) {
      world->Add<CameraComponent>(world->NewEntity())->canvas =
          engine::GameObject::Find("Canvas")->GetComponent<engine::Canvas>();
      world->ProcessDelayedUpdates();
    }
    // The interface atlases, as the loading scene assigns them.
    auto* loads = WorldModelLocator::GetModelInstance<LoadMgr>();
    wnd->SetAtlas(dynamic_cast<engine::SpriteAtlas*>(loads->GetResourse("Windows/Atlas/AtlasUI")));
    wnd->SetLocAtlas(dynamic_cast<engine::SpriteAtlas*>(loads->GetResourse("Windows/Atlas/AtlasLocIcons")));
    engine::Random::InitState(4242);
  }
  // The world is taken down while the clock is still fake, and only then is the real clock
  // restored, so the next test inherits nothing.
  void TearDown() override {
    MatchWorldTest::TearDown();
    engine::SystemClock::ClearFake();
  }
  // Returns null when the window is not created or does not reach both states within the limit, so
  // callers assert on the result before using it. Waiting for the interactive state as well as the
  // show keeps a test from pressing too early.
  template <class T>
  T* Open() {
    // Shown and interactive, as the player first finds it.
    T* w = wnd->CreateWindow<T>(WndType::window);
    if (!w || !Until([&] { return w->acttype == WndActType::show && w->interactiveState == InteractiveState::start; }, 60))
      return nullptr;
    return w;
  }
  // Asks by window type, not by pointer, so it stays usable after the window object has been
  // destroyed.
  template <class T>
  bool Gone() {
    return Until([&] { return !wnd->IsWndExists<T>(); }, 120);
  }
  // Converts seconds to frames at 60 per second. The added half rounds to the nearest frame,
  // because the cast alone would cut a product such as 47.999 to 47; 0.8 s gives 48 frames and 2.5
  // s gives 150.
  void Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }
  static engine::Transform* At(BaseWindow* w, const std::string& path) { return w->GetWidget(path); }
  // Reads the object's own flag, not that of its parents. A missing widget counts as hidden, so a
  // false result alone does not prove that the path exists.
  static bool Shown(BaseWindow* w, const std::string& path) {
    engine::Transform* t = At(w, path);
    return t && t->gameObject().activeSelf();
  }
  // A missing widget or text yields a string with its path, so a failed comparison names the path
  // instead of crashing on a null pointer.
  static std::string Label(BaseWindow* w, const std::string& path) {
    engine::Transform* t = At(w, path);
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<missing " + path + ">";
  }
  // A missing widget gives -1, which can never pass the check for a finished pop, a scale above
  // 0.99.
  static float ScaleX(BaseWindow* w, const std::string& path) {
    engine::Transform* t = At(w, path);
    return t ? t->localScale().x : -1.0f;
  }
  // Counts the coin flight components in the world. The count before an action is also the index
  // at which a flight added by it is found.
  int Flights() { return world->GetFilter<CoinsMainPanelComponent>().Count(); }
  // Reads the running save counter of the data; only the difference between two readings means
  // anything to the tests.
  int Saves() { return static_cast<int>(data->savedataiter); }
};

// ---- stage complete -----------------------------------------------------------------------------

TEST_F(LoopWindowsTest, StageCompleteOnTheLastLocationLeadsToTreasuresAndTakesThePlaceOnce) {
  // No location follows Loc09, so nextloc is none and the play button leads to the treasures
  // instead.
  data->GetPlayerGeneralInfo().set_playlocation(LocType::Loc09);
  data->SetPlayerItemCount(PlayerItemType::star, 37);
  data->SetPlayerGlobalTopPlace(0);
  auto* w = Open<StageComplete>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nextloc, LocType::none);
  EXPECT_TRUE(Shown(w, "State1"));
  EXPECT_FALSE(Shown(w, "State2"));
  EXPECT_EQ(Label(w, "State1/Stat2/ScoreContainer/TextScore"), "37");
  // The label is a sentence with the location's name put into it, so the test looks for the name
  // inside the text and does not compare the whole.
  EXPECT_NE(Label(w, "State1/Stat/Text1").find(LocalizationUtility::Get("loc09")), std::string::npos);
  auto* icon = At(w, "State1/Stat/IconStage")->gameObject().GetComponent<engine::Image>();
  ASSERT_TRUE(icon->sprite);
  EXPECT_EQ(icon->sprite->name, "Loc09");
  // Place 0: the label stays empty and the receiver waits for a place.
  EXPECT_EQ(Label(w, "State1/Stat2/TextRate"), "");
  EXPECT_FALSE(Shown(w, "State1/Stat2/TextRate"));
  // The place is written into the data before the event goes out, because the event is sent with
  // nothing but its type. The two frames give the receiver time to handle it.
  data->SetPlayerGlobalTopPlace(12);
  events->AddSender(nullptr, EventMsgType::GetPlayerTop);
  Frame(2);
  EXPECT_EQ(Label(w, "State1/Stat2/TextRate"), "12");
  // A second place with a second event must leave the label at 12, which shows that the receiver
  // stopped listening after the first real place.
  data->SetPlayerGlobalTopPlace(3);
  events->AddSender(nullptr, EventMsgType::GetPlayerTop);
  Frame(2);
  EXPECT_EQ(Label(w, "State1/Stat2/TextRate"), "12") << "the place is taken once";
  EXPECT_FALSE(Shown(w, "State1/Stat2/TextRate"));

  w->Invoke("OnState1Click", {});
  EXPECT_FALSE(Shown(w, "State1"));
  EXPECT_TRUE(Shown(w, "State2"));
  w->Invoke("OnPlayClick", {});
  EXPECT_TRUE(Gone<StageComplete>());
  EXPECT_TRUE(Until([&] { return wnd->GetWindowObj<Treasures>() != nullptr; }, 30));
}

TEST_F(LoopWindowsTest, StageCompleteShowsADoubledQuotationMarkSingle) {
  // Inside a quoted CSV field two marks stand for one, so the four marks on each side of Dunes are
  // read as two. The label is expected to reduce those two to one.
  LocalizationMgr::PrepareLanguageDic("KEY,EN\nLanguageName,English\nstageCompl_t1,\"\"\"\"{0}\"\"\"\" is done\nloc02,\"Sunny \"\"\"\"Dunes\"\"\"\"\"\n",
                                      "EN");
  data->GetPlayerGeneralInfo().set_playlocation(LocType::Loc02);
  auto* w = Open<StageComplete>();
  ASSERT_NE(w, nullptr);
  // The marks of the sentence and those of the name are both reduced to one. They meet after
  // Dunes, which is why two marks in a row are right there.
  EXPECT_EQ(Label(w, "State1/Stat/Text1"), "\"Sunny \"Dunes\"\" is done");
}

// ---- treasures ----------------------------------------------------------------------------------

struct SeriesCase {
  const char* what;
  // The counts stored before the window opens. The stage is the number of wins already shown: win
  // 1 with stage 0 plays the result, while win 1 with stage 1 only stands there.
  int32_t win, lose, stage;
  std::vector<int> checks;       // slots whose check shows once the show has run
  // Counted from 0, with -1 for no glow, as after a won series where all three levels are checked.
  int glow;                      // the slot that glows then
  bool animated;                 // the result plays (a check or glow pops) rather than standing
  int32_t stage_after;
  bool granted;                  // the reward and the stars went to the player
  bool new_series;               // the next series was drawn and saved in this opening
};

// Each case writes the whole stored series first, so no case depends on the state left by the one
// before it. A loss on the first level keeps the series, while a loss after a win draws a new one
// without a reward.
TEST_F(LoopWindowsTest, TreasuresShowsTheSeriesPlaysItsResultAndGrantsOnce) {
  const SeriesCase cases[] = {
      {"fresh series", 0, 0, 0, {}, 0, false, 0, false, false},
      {"first level lost", 0, 1, 0, {}, 0, false, 0, false, false},
      {"one win, not yet shown", 1, 0, 0, {0}, 1, true, 1, false, false},
      {"one win, shown before", 1, 0, 1, {0}, 1, false, 1, false, false},
      {"two wins, not yet shown", 2, 0, 1, {0, 1}, 2, true, 2, false, false},
      {"two wins, shown before", 2, 0, 2, {0, 1}, 2, false, 2, false, false},
      {"series won", 3, 0, 2, {0, 1, 2}, -1, true, 0, true, true},
      {"lost after one win", 1, 1, 1, {}, 0, true, 0, false, true},
      {"lost after two wins", 2, 1, 2, {}, 0, true, 0, false, true},
  };
  const auto& rewards = data->GetCSVTable<CSVTreasuresData>();
  ASSERT_FALSE(rewards.empty());
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.what);
    data->SetTreasuresWinCount(c.win);
    data->SetTreasuresLoseCount(c.lose);
    data->SetTreasuresShowStage(c.stage);
    data->SetTreasuresRewardIndex(0);
    // Rows 0, 1 and 2 form the running series, so a level of a newly drawn series must have an
    // index above 2.
    data->SetTreasuresLastLevel1Index(0);
    data->SetTreasuresLastLevel2Index(1);
    data->SetTreasuresLastLevel3Index(2);
    // The stars add up to 3 + 2 + 1 = 6, the amount a won series must credit.
    data->SetTreasuresLevel1Star(3);
    data->SetTreasuresLevel2Star(2);
    data->SetTreasuresLevel3Star(1);
    // The baselines are read before the window opens, because the grant and the save happen during
    // the opening and not at the claim.
    const int32_t stars = data->GetPlayerItemCount(PlayerItemType::star);
    const int32_t reward = data->GetPlayerItemCount(rewards[0].bonus);
    const int saves = Saves();
    auto* w = Open<Treasures>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Saves() - saves, c.new_series ? 1 : 0) << "the grant and the next series are saved together";
    // Slots count from 0 and widget names from 1. For a won series the check of slot 2 is looked
    // at under Level (3); a lost series has no checks, so the glow of slot 0 counts. The maximum
    // turns a glow of -1 into 0 and so keeps the path valid.
    if (c.animated) {
      // Right after the show the result has not played yet: what pops is still at zero.
      const bool popping = (!c.checks.empty() && ScaleX(w, engine::Format("Levels/Level ({0})/Check", c.checks.back() + 1)) < 0.5f) ||
                           ScaleX(w, engine::Format("Levels/Level ({0})/Glow", std::max(c.glow, 0) + 1)) < 0.5f;
      EXPECT_TRUE(popping);
    }
    Seconds(2.5f);
    for (int slot = 0; slot < 3; ++slot) {
      const std::string base = engine::Format("Levels/Level ({0})/", slot + 1);
      const bool check = std::count(c.checks.begin(), c.checks.end(), slot) > 0;
      // Being active is not enough, since a widget whose pop has not played is active at scale
      // zero. Both the flag and nearly full scale are required.
      EXPECT_EQ(Shown(w, base + "Check") && ScaleX(w, base + "Check") > 0.99f, check) << "slot " << slot;
      EXPECT_EQ(Shown(w, base + "Glow") && ScaleX(w, base + "Glow") > 0.99f, slot == c.glow) << "slot " << slot;
    }
    EXPECT_EQ(data->GetTreasuresShowStage(), c.stage_after);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star) - stars, c.granted ? 6 : 0);
    EXPECT_EQ(data->GetPlayerItemCount(rewards[0].bonus) - reward, c.granted ? rewards[0].amount : 0);
    EXPECT_EQ(Shown(w, "ButtonClaim"), c.granted);
    EXPECT_EQ(Shown(w, "ButtonPlay"), !c.granted);
    EXPECT_EQ(Shown(w, "Reward/Check"), c.granted);
    // The stored data already belongs to the next series here, while the window still shows the
    // checks or the loss of the old one.
    if (c.new_series) {
      EXPECT_EQ(data->GetTreasuresWinCount(), 0);
      EXPECT_EQ(data->GetTreasuresLoseCount(), 0);
      EXPECT_EQ(data->GetTreasuresLevel1Star() + data->GetTreasuresLevel2Star() + data->GetTreasuresLevel3Star(), 0);
      // The new series never repeats a level of the last one.
      for (int32_t i : {data->GetTreasuresLastLevel1Index(), data->GetTreasuresLastLevel2Index(),
                        data->GetTreasuresLastLevel3Index()})
        EXPECT_TRUE(i > 2) << i;
    } else {
      EXPECT_EQ(data->GetTreasuresLastLevel1Index(), 0) << "the same series";
      EXPECT_EQ(data->GetTreasuresRewardIndex(), 0);
    }
    if (c.granted) {
      // Reopening shows the new series; nothing is granted twice.
      w->Invoke("OnClaimClick", {});
      // The claim replaces the window by another of the same type, so the wait is for a different
      // pointer. The old pointer is only compared, never dereferenced, as its window may be gone.
      ASSERT_TRUE(Until([&] { return wnd->GetWindowObj<Treasures>() != w && wnd->GetWindowObj<Treasures>(); }, 120));
      auto* again = wnd->GetWindowObj<Treasures>();
      ASSERT_TRUE(Until([&] { return again->acttype == WndActType::show; }, 60));
      Seconds(1.0f);
      EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star) - stars, 6);
      EXPECT_TRUE(Shown(again, "ButtonPlay"));
      EXPECT_TRUE(Shown(again, "Levels/Level (1)/Glow"));
      // The common close below must act on the window that is now open.
      w = again;
    }
    // The flag is set by hand so that the close does not depend on the state in which the case
    // left the window.
    w->canClose = true;
    w->CloseWindow();
    ASSERT_TRUE(Gone<Treasures>());
  }
}

TEST_F(LoopWindowsTest, TreasuresLevelTableDropsTheLastSeriesAndFallsBackToAnyUnusedLevel) {
  const auto& full = data->GetCSVTable<CSVTreasuresLevel>();
  ASSERT_GE(full.size(), 4u);
  data->SetTreasuresWinCount(0);
  data->SetTreasuresLoseCount(0);
  // An index beyond the table (it shrank) is kept out of the removals; the others go, the highest
  // first, so that no removal shifts another.
  data->SetTreasuresLastLevel1Index(0);
  data->SetTreasuresLastLevel2Index(1000);
  data->SetTreasuresLastLevel3Index(2);
  auto* w = Open<Treasures>();
  ASSERT_NE(w, nullptr);
  // Of the three stored indexes only 0 and 2 lie inside the table, so two rows go. The two lists
  // run in parallel: levelsFullIndex holds, for each remaining level, its row in the full table.
  ASSERT_EQ(w->levels.size(), full.size() - 2);
  EXPECT_EQ(std::count(w->levelsFullIndex.begin(), w->levelsFullIndex.end(), 0), 0);
  EXPECT_EQ(std::count(w->levelsFullIndex.begin(), w->levelsFullIndex.end(), 2), 0);
  // With row 0 removed, the former row 1 moves to the front.
  EXPECT_EQ(w->levels.front().levelname, full[1].levelname);

  // No unused level of a difficulty: any unused level; none at all: the first row.
  w->levels = {full[3], full[5]};
  // The two levels get difficulties 0 and 1, so a request for difficulty 2 finds no match and has
  // to choose among both.
  w->levels[0].diff = 0;
  w->levels[1].diff = 1;
  w->levelsFullIndex = {3, 5};
  std::set<int32_t> got;
  // Forty draws make it practically certain that both candidates turn up, and the fixed seed makes
  // the outcome repeatable. The results are rows of the full table, 3 and 5, not the positions 0
  // and 1.
  for (int i = 0; i < 40; ++i) got.insert(w->GetRandomIndex(2));
  EXPECT_EQ(got, (std::set<int32_t>{3, 5}));
  // Exactly one level has difficulty 1, so a single draw is enough.
  EXPECT_EQ(w->GetRandomIndex(1), 5);
  w->levels.clear();
  w->levelsFullIndex.clear();
  EXPECT_EQ(w->GetRandomIndex(0), 0);
}

TEST_F(LoopWindowsTest, TreasuresPlayWithoutALevelRedrawsTheSeriesUnsavedAndStays) {
  data->SetTreasuresWinCount(0);
  data->SetTreasuresLoseCount(0);
  // An index of -1 means that no level is drawn. With no wins, play needs the first level of the
  // series and does not find one.
  data->SetTreasuresLastLevel1Index(-1);
  data->SetTreasuresLastLevel2Index(-1);
  data->SetTreasuresLastLevel3Index(-1);
  auto* w = Open<Treasures>();
  ASSERT_NE(w, nullptr);
  const int saves = Saves();
  // The capture starts after the opening, so the first error in it comes from the play handler.
  engine::LogCapture cap;
  w->Invoke("OnPlay", {});
  Frame(5);
  EXPECT_TRUE(wnd->IsWndExists<Treasures>());
  EXPECT_TRUE(world->GetFilter<ShowGameComponent>().IsEmpty()) << "no match starts";
  EXPECT_GE(data->GetTreasuresLastLevel1Index(), 0);
  // The redrawn series is held in memory only; the save counter must not move.
  EXPECT_EQ(Saves(), saves);
  ASSERT_FALSE(cap.Errors().empty());
  EXPECT_NE(cap.Errors().front().find("can't find treasures index fon wincount=0"), std::string::npos);

  // With a level it starts the match and goes.
  w->Invoke("OnPlay", {});
  EXPECT_FALSE(world->GetFilter<ShowGameComponent>().IsEmpty());
  EXPECT_TRUE(Gone<Treasures>());
}

// ---- daily bonus and gift -----------------------------------------------------------------------

class DailyBonusTest : public LoopWindowsTest {
 protected:
  // Makes the bonus due again, which lets a loop take it once per round. The start of the app is
  // put three days back (3 * 86400 = 259200 s) and the day of the last bonus is cleared. A failed
  // assertion in here leaves only this helper, not the calling test.
  void MakeDue() {
    auto& g = data->GetPlayerGeneralInfo();
    g.set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) - 3 * 86400);
    g.set_dailybonusday(0);
    g.set_dailybonus_chek_time(0);
    g.set_dailybonus_prew_check_time(0);
    ASSERT_TRUE(data->IsDailyBonus());
  }
  // The card hiding a row whose bonus is (or is not) coins.
  static int CardFor(DailyBonus* w, bool coins) {
    for (size_t i = 0; i < w->infoarr.size(); ++i)
      if ((w->table[static_cast<size_t>(w->infoarr[i].index)].bonus == PlayerItemType::coins) == coins) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(DailyBonusTest, AShuffledPickGrantsOnceSavesAndLocksEveryCard) {
  for (bool coins : {true, false}) {
    SCOPED_TRACE(coins ? "coins" : "an item");
    MakeDue();
    auto* w = Open<DailyBonus>();
    ASSERT_NE(w, nullptr);
    const size_t n = data->GetCSVTable<CSVDailyBonusData>().size();
    ASSERT_EQ(w->infoarr.size(), n);
    std::set<int32_t> hidden;
    for (const auto& info : w->infoarr) hidden.insert(info.index);
    EXPECT_EQ(hidden.size(), n) << "every row is under exactly one card";
    // Indexes that are all different, number n and end at n - 1 are exactly 0 to n - 1, provided
    // none is negative, so each one is a valid table row.
    EXPECT_EQ(*hidden.rbegin(), static_cast<int32_t>(n) - 1);
    EXPECT_EQ(At(w, "Grid")->childCount(), static_cast<int>(n));

    // No close before the pick, neither the back key nor a close.
    wnd->CloseShowWnd(WndType::window);
    // Both ways of closing have to be refused until a card is picked, or the player could lose the
    // day's bonus.
    w->CloseWindow();
    Frame(3);
    ASSERT_TRUE(wnd->IsWndExists<DailyBonus>());

    const int card = CardFor(w, coins);
    ASSERT_GE(card, 0);
    // The row is copied, because it is still needed for the last check, after the window with its
    // table is gone.
    const CSVDailyBonusData row = w->table[static_cast<size_t>(w->infoarr[static_cast<size_t>(card)].index)];
    const int32_t before = data->GetPlayerItemCount(row.bonus);
    const int saves = Saves(), flights = Flights();
    w->infoarr[static_cast<size_t>(card)].btn->Press();
    EXPECT_EQ(Saves() - saves, 1) << "saved in the pick";
    EXPECT_EQ(data->GetPlayerItemCount(row.bonus) - before, row.amount);
    EXPECT_EQ(data->GetPlayerGeneralInfo().dailybonusday(), GlobalUtilites::GetTotalDay());
    EXPECT_EQ(Flights() - flights, coins ? 1 : 0) << "only coins fly";
    for (const auto& info : w->infoarr) EXPECT_FALSE(info.btn->interactable);
    const int other = (card + 1) % static_cast<int>(n);
    // The handler is called directly, past the disabled button, to show that it refuses a second
    // pick by itself.
    w->OnBtnClick(other);
    EXPECT_EQ(data->GetPlayerItemCount(row.bonus) - before, row.amount) << "one pick only";
    // The save counter also catches a grant of some other item, which the count of the picked item
    // would miss.
    EXPECT_EQ(Saves() - saves, 1);

    Seconds(1.5f);
    for (const auto& info : w->infoarr) {
      EXPECT_TRUE(info.openedgo->activeSelf());
      EXPECT_FALSE(info.closedgo->activeSelf());
      const CSVDailyBonusData& r = w->table[static_cast<size_t>(info.index)];
      // A single item hides its number, although the text is still set to +1.
      EXPECT_EQ(info.text->gameObject().activeSelf(), r.amount != 1);
      EXPECT_EQ(info.text->text, "+" + std::to_string(r.amount));
      ASSERT_TRUE(info.img->sprite) << engine::EnumToString(r.bonus);
    }
    EXPECT_TRUE(Shown(w, "ButtonClaim"));
    EXPECT_FALSE(Shown(w, "ButtonRV"));
    EXPECT_FALSE(data->IsDailyBonus());
    wnd->CloseShowWnd(WndType::window);
    EXPECT_TRUE(Gone<DailyBonus>());
    EXPECT_EQ(data->GetPlayerItemCount(row.bonus) - before, row.amount) << "the claim grants nothing more";
  }
}

TEST_F(DailyBonusTest, APickOnADayAlreadyTakenGrantsNothing) {
  MakeDue();
  // The day is marked as taken after the bonus was made due, so the window opens normally but the
  // pick itself must be refused.
  data->SetDailyBonusDay(GlobalUtilites::GetTotalDay());
  ASSERT_FALSE(data->IsDailyBonus());
  auto* w = Open<DailyBonus>();
  ASSERT_NE(w, nullptr);
  const CSVDailyBonusData row = w->table[static_cast<size_t>(w->infoarr[0].index)];
  const int32_t before = data->GetPlayerItemCount(row.bonus);
  const int saves = Saves(), flights = Flights();
  engine::LogCapture cap;
  w->infoarr[0].btn->Press();
  EXPECT_EQ(data->GetPlayerItemCount(row.bonus), before);
  EXPECT_EQ(Saves(), saves);
  EXPECT_EQ(Flights(), flights);
  EXPECT_FALSE(cap.Errors().empty());
  Seconds(0.5f);
  wnd->CloseShowWnd(WndType::window);
  // A refused pick must still release the window, even though nothing was granted.
  EXPECT_TRUE(Gone<DailyBonus>()) << "the player is not held";
}

TEST_F(LoopWindowsTest, GiftCreditsItsCountAtTheClose) {
  // The empty gift takes the same path as the full one: it is shown as 0, and its close still
  // saves once.
  for (int32_t gift : {0, 250}) {
    SCOPED_TRACE(gift);
    data->gift_count = gift;
    const int32_t coins = Coins();
    auto* w = Open<Gift>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Label(w, "Profit/Grid/Item (1)/Text"), std::to_string(gift));
    EXPECT_TRUE(At(w, "Profit/Grid/Item (1)/Icon")->gameObject().GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(Coins(), coins);
    const int saves = Saves();
    wnd->CloseShowWnd(WndType::window);
    ASSERT_TRUE(Gone<Gift>());
    EXPECT_EQ(Coins() - coins, gift);
    EXPECT_EQ(Saves() - saves, 1);
    // The count is cleared with the credit, so closing another gift window cannot pay the same
    // gift again.
    EXPECT_EQ(data->GetGiftCount(), 0);
  }
}

// ---- chests -------------------------------------------------------------------------------------

TEST_F(LoopWindowsTest, AFullStarChestGrantsOnceAtThePressAndClosesOnlyWhenOpened) {
  // The count is set to exactly the number needed, the lowest value at which the chest has to
  // count as full.
  data->SetStarChestCount(data->GetStarChestOpenCount());
  ASSERT_TRUE(data->IsStarChestFull());
  ASSERT_FALSE(data->IsCustomTipsActive(7));
  // A copy, taken before the press empties the chest, so that every later check compares against
  // the row that was granted.
  const CVSStarChestData row = *data->GetStarChestItems();
  const int32_t chestCoins = data->GetCostChestStarCoins();
  const int flights = Flights();
  auto* w = Open<ChestStarOpen>();
  ASSERT_NE(w, nullptr);
  // The coin flight and tip 7 are queued with the window, before any press.
  const bool coinSlot = row.bonus1 == PlayerItemType::coins || row.bonus2 == PlayerItemType::coins ||
                        row.bonus3 == PlayerItemType::coins;
  ASSERT_EQ(Flights() - flights, coinSlot ? 1 : 0);
  // The number of flights before the opening is the index of the new one: with 2 flights before,
  // the new one is at index 2.
  if (coinSlot) EXPECT_EQ(world->GetFilter<CoinsMainPanelComponent>().Get<CoinsMainPanelComponent>(flights).coins, chestCoins);
  EXPECT_TRUE(data->IsCustomTipsActive(7));
  EXPECT_EQ(wnd->GetCustomTipsId(), 7);
  EXPECT_EQ(Label(w, "Center/Items/Item (1)/Body/TextName"),
            LocalizationUtility::Get(WindowMgr::GetLocalizPlayerItemKey(row.bonus1)));
  Seconds(0.8f);
  EXPECT_TRUE(Shown(w, "Center/ButOpen"));

  wnd->CloseShowWnd(WndType::window);  // the back key before the opening
  Frame(2);
  ASSERT_TRUE(wnd->IsWndExists<ChestStarOpen>());
  const int32_t coins = Coins(), wild = data->GetPlayerItemCount(row.bonus2);
  const int saves = Saves();
  // Two presses without a frame between them: the second must be ignored, giving one save and one
  // grant.
  w->Invoke("OnChestOpenClick", {});
  w->Invoke("OnChestOpenClick", {});
  EXPECT_EQ(Saves() - saves, 1);
  EXPECT_EQ(data->GetStarChestCount(), 0);
  EXPECT_TRUE(data->IsCustomTipsActive(6));
  if (row.bonus1 == PlayerItemType::coins) EXPECT_EQ(Coins() - coins, chestCoins);
  EXPECT_EQ(data->GetPlayerItemCount(row.bonus2) - wild, row.amount2);

  Seconds(2.0f);
  wnd->CloseShowWnd(WndType::window);  // the back key during the opening
  Frame(2);
  ASSERT_TRUE(wnd->IsWndExists<ChestStarOpen>());
  // Only this flag allows the window to close. The further wait gives the items time to appear
  // before they are read.
  ASSERT_TRUE(Until([&] { return w->opened; }, 600));
  Seconds(1.4f);
  const std::array<int32_t, 3> shown = w->ShownAmounts();
  const PlayerItemType types[] = {row.bonus1, row.bonus2, row.bonus3};
  for (int k = 0; k < 3; ++k) {
    const std::string item = engine::Format("Center/Items/Item ({0})", k + 1);
    EXPECT_EQ(Shown(w, item), types[k] != PlayerItemType::none) << item;
    if (types[k] != PlayerItemType::none) EXPECT_EQ(Label(w, item + "/Body/TextCount"), "+" + std::to_string(shown[k]));
  }
  if (row.bonus1 == PlayerItemType::coins) EXPECT_EQ(shown[0], chestCoins) << "the costs table's amount, not the row's";
  EXPECT_TRUE(Shown(w, "Center/ButClaim"));
  wnd->CloseShowWnd(WndType::window);
  ASSERT_TRUE(Gone<ChestStarOpen>());
  // The baseline dates from before the press, so this covers the grant and the close together.
  EXPECT_EQ(Coins() - coins, row.bonus1 == PlayerItemType::coins ? chestCoins : 0) << "closing grants nothing more";

  // The next full chest does not queue tip 7 again.
  wnd->RemoveCustomTips(7);
  data->SetStarChestCount(data->GetStarChestOpenCount());
  auto* again = Open<ChestStarOpen>();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(wnd->GetCustomTipsId(), 7);
}

TEST_F(LoopWindowsTest, AFullLevelChestGrantsItsRowOnceAndTheClosedChestsSayWhenTheyOpen) {
  // One level past the opening number is enough to make the chest full.
  data->SetPlayerLevelIndex(data->GetLevelChestOpenNum() + 1);
  ASSERT_TRUE(data->IsLevelChestFull());
  const CSVLevelChestData row = *data->GetLevelChestItems();
  auto* w = Open<ChestFunOpen>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(data->IsCustomTipsActive(7)) << "the level chest queues no tip";
  const int32_t item = data->GetPlayerItemCount(row.bonus2);
  const int saves = Saves();
  w->Invoke("OnChestOpenClick", {});
  w->Invoke("OnChestOpenClick", {});
  EXPECT_EQ(Saves() - saves, 1);
  EXPECT_EQ(data->GetPlayerItemCount(row.bonus2) - item, row.amount2);
  EXPECT_TRUE(data->IsCustomTipsActive(8));
  EXPECT_FALSE(data->IsLevelChestFull());
  // The back key is used only after the chest has opened, as the close is expected to work at the
  // first try.
  ASSERT_TRUE(Until([&] { return w->opened; }, 600));
  wnd->CloseShowWnd(WndType::window);
  ASSERT_TRUE(Gone<ChestFunOpen>());

  auto* fun = Open<ChestFunClose>();
  ASSERT_NE(fun, nullptr);
  // The closed chest puts the number needed into its text, so the expected string is built from
  // the same key and the same data.
  EXPECT_EQ(Label(fun, "Center/Text"), engine::Format(LocalizationUtility::Get("chestfun_2"), data->GetLevelChestOpenNum()));
  wnd->CloseShowWnd(WndType::window);
  ASSERT_TRUE(Gone<ChestFunClose>());
  auto* star = Open<ChestStarClose>();
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(Label(star, "Center/Text"), engine::Format(LocalizationUtility::Get("cheststar_2"), data->GetStarChestOpenCount()));
}

}  // namespace
}  // namespace matchtest

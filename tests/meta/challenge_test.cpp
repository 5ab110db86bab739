// The challenge location and its lobby on the real managers, with the test's own challenge tables:
// the table loads and their fallbacks, prices and rewards, set limits and streak goals, the lobby's
// pages, swipes, rows and level starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "data/tables/CostRule.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationUtility.h"
#include "tests/meta/challenge_fixture.h"
#include "windows/CustomTips.h"

namespace matchtest {
namespace {

// The price is base times factor rounded down to a multiple of 100: 1250 x 0.5 is 625 and gives
// 600, 100 x 0.57 is 57 and gives 0. Rounding goes towards minus infinity, so -150 becomes -200,
// where an integer division would give -100.
TEST(ChallengePrice, IsTheProductRoundedDownToAHundredComputedExactly) {
  struct Case {
    int32_t base;
    float factor;
    int32_t price;
  };
  // The rows 3000 x 1.3 and 2500 x 2.12 catch float error. The nearest floats to 1.3 and 2.12 lie
  // just under them, so flooring the raw product 3899.9999 would lose a whole step and give 3800
  // instead of 3900.
  const Case cases[] = {{1250, 0.5f, 600}, {100, 0.57f, 0},  {3000, 1.3f, 3900}, {2500, 2.12f, 5300}, {1000, 0.555f, 500},
                        {1000, 0.6f, 600}, {250, 2.0f, 500}, {0, 3.0f, 0},       {120, 1.0f, 100},    {-150, 1.0f, -200}};
  // The location and the lobby expose price functions of their own beside the shared one. All
  // three must agree on a row, or two places would quote different prices for one level.
  for (const Case& c : cases) {
    EXPECT_EQ(Velk::Utilites::CostByFactor(c.base, c.factor), c.price) << c.base << " x " << c.factor;
    EXPECT_EQ(ChallengeLocation::GetCost(c.base, c.factor), c.price);
    EXPECT_EQ(ChalLobby::GetCost(c.base, c.factor), c.price);
  }
}

using ChallengeTest = ChallengeWorldTest;

TEST_F(ChallengeTest, TheTablesLoadFallBackToChallengeOneOnceAndFailToTheMap) {
  struct Case {
    const char* name;
    int32_t chal_id;
    bool break_set2;      // challenge 2's set table missing
    bool drop_default;    // challenge 1 missing
    int32_t loaded_id;    // the challenge the location ends with
    bool failed;          // failure path: empty lobby, back to the map
    const char* error;    // logged once
  };
  // Challenge 12 has no table and challenge 2 lacks one of its sets; both end on challenge 1 with
  // its three pages. In the last row challenge 1 itself is gone, so there is nothing left to fall
  // back to: the id stays 1 but the lobby is empty.
  const Case cases[] = {
      {"missing challenge", 12, false, false, 1, false, "data CSVChallengeTotal is null for csv table=[Tables/Challenge/Challenge12]"},
      {"a set of challenge 2 fails", 2, true, false, 1, false, "data CSVChallengeSet is null for csv table=[Tables/Challenge/Set9]"},
      {"challenge 1 missing", 1, false, true, 1, true, "data CSVChallengeTotal is null for csv table=[Tables/Challenge/Challenge1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture has already run SetUp before the body and runs TearDown after it, so tearing
    // down first keeps the calls paired while giving this case a fresh world.
    TearDown();
    SetUp();
    WriteDefaultChallenge();
    // Challenge 2 names set 9 and no other, so removing that one table is enough to refuse the
    // whole challenge although its own table is good.
    WriteTable("Challenge2", std::string(kHeader) + SetRow(9, 0));
    if (!c.break_set2) WriteSet(9, {1});
    else RemoveTable("Set9");
    if (c.drop_default) RemoveTable("Challenge1");
    int readies = 0;
    events->AddReceiver(nullptr, EventMsgType::LocationReady, [&](engine::GameObject*, const std::any&) { ++readies; });
    // The capture has to exist before the challenge opens, because the errors are logged during
    // the load.
    engine::LogCapture cap;
    OpenChallenge(14, c.chal_id);
    // A count of exactly one shows that the fallback is tried once: a loop on a missing challenge
    // 1 would log its error again.
    EXPECT_EQ(cap.Count(c.error), 1);
    ChallengeLocation* ch = Chal();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->GetChallengeId(), c.loaded_id);
    EXPECT_GE(readies, 1) << "LocationReady is sent either way";
    EXPECT_EQ(ch->is_unload_loc, c.failed);
    EXPECT_EQ(Lobby()->PageCount(), c.failed ? 0 : 3);
    if (!c.failed) continue;
    // The lobby's exit in the leave's wait starts nothing; the location itself goes back after 1.5 s.
    Lobby()->OnExitChallenge();
    EXPECT_TRUE(world->GetFilter<NextLocComponent>().IsEmpty());
    // 200 frames are about 3.3 s, comfortably past the 1.5 s wait; the loop stops at the first
    // frame with a switch record.
    for (int i = 0; i < 200 && world->GetFilter<NextLocComponent>().IsEmpty(); ++i) Frame();
    EXPECT_FALSE(world->GetFilter<NextLocComponent>().IsEmpty()) << "the switch back to the map";
    // Had the lobby's exit started a switch of its own, the location's later one would have been
    // refused and logged here.
    EXPECT_EQ(cap.Count("refused: a location switch is running"), 0);
  }
}

// Costs and rewards are a base from the data times the set row's factor for that row of cells,
// passed through the same rounding as above. Row numbers run from 1 to 5; 0 and 6 fall outside and
// give 0 instead of reading past the row.
TEST_F(ChallengeTest, PricesLimitsAndStreaksFollowTheSetRows) {
  WriteDefaultChallenge();
  WriteTable("Streak", "id,suit_1,card_1,suit_2,card_2,suit_3,card_3,suit_4,card_4,suit_5,card_5\n"
                       "4,heart,c_5,heart,c_6,none,none,none,none,none,none\n"
                       "4,any,c_j,any,c_q,any,c_k,none,none,none,none\n");
  // Level index 19 is one short of set 3's limit, so the same location can be asked on both sides
  // of the boundary.
  OpenChallenge(19);
  ChallengeLocation* ch = Chal();
  ASSERT_NE(ch, nullptr);
  // The bases are read from the data, so the test holds whatever the level tables contain. The
  // reward is looked up for the next level, index 20 here, while the cost belongs to the current
  // one.
  const int32_t level = data->GetCostLevel(), reward = data->GetCostRewardLevel(data->GetPlayerLevelIndex() + 1);
  EXPECT_EQ(ch->GetRowLevelCost(1, 1), ChallengeLocation::GetCost(level, 1.0f));
  EXPECT_EQ(ch->GetRowLevelCost(1, 5), ChallengeLocation::GetCost(level, 2.0f));
  EXPECT_EQ(ch->GetRowLevelReward(1, 3), ChallengeLocation::GetCost(reward, 3.0f));
  EXPECT_EQ(ch->GetRowLevelCost(1, 6), 0);
  EXPECT_EQ(ch->GetRowLevelReward(1, 0), 0);
  // A set without a row: nothing to pay or win, no chest, open.
  EXPECT_EQ(ch->GetRowLevelCost(42, 1), 0);
  EXPECT_EQ(ch->GetWildCost(42), 0);
  EXPECT_EQ(ch->GetLevelReward(42), 0);
  EXPECT_EQ(ch->GetChestNum(42), -1);
  EXPECT_EQ(ch->GetSetLevelLimit(42), 0);
  // A missing row reads as limit 0, and every level index reaches 0, so an unknown set counts as
  // open.
  EXPECT_TRUE(ch->IsSetByLevelAwalable(42));
  EXPECT_EQ(ch->GetChestNum(2), 2);
  // Limit 20: closed at level index 19, open at 20.
  EXPECT_FALSE(ch->IsSetByLevelAwalable(3));
  // The location is not reopened after this: the limit has to be compared with the player's level
  // at the time of the call, not with the one at loading.
  data->SetPlayerLevelIndex(20);
  EXPECT_TRUE(ch->IsSetByLevelAwalable(3));
  // Two streak rows with one id: the later one is the goal.
  const auto goal = ch->GetStreackInfo(4);
  // Three cards prove both halves of the rule. The first row has two and the second three, so
  // appended rows would give five, and counting the "none" padding would also give five.
  ASSERT_EQ(goal.size(), 3u);
  EXPECT_EQ(goal[0].suit, SuitType::any);
  EXPECT_TRUE(ch->GetStreackInfo(77).empty());
  // The cast makes both sides the interface pointer, so the comparison is of the same subobject
  // and not of addresses that may differ by an offset.
  EXPECT_EQ(match->GetChallengeLocation(), static_cast<IChallengeLocation*>(ch)) << "the match asks the live location";
}

TEST_F(ChallengeTest, TheLobbyShowsOnePagePerSetTheLimitAndTheSavedPageClamped) {
  WriteDefaultChallenge();
  // With three pages the valid indexes are 0 to 2: -3 is clamped to 0, 1 is kept and 99 becomes 2.
  for (int saved : {-3, 1, 99}) {
    SCOPED_TRACE(saved);
    TearDown();
    SetUp();
    WriteDefaultChallenge();
    // The saved page must be in the data before the lobby opens, since the opening is what picks
    // the page to show.
    data->SetChalSelectedIndex(saved);
    OpenChallenge(14);
    ChalLobby* lobby = Lobby();
    ASSERT_EQ(lobby->PageCount(), 3);
    EXPECT_FLOAT_EQ(lobby->canvasGroup->alpha, 1.0f) << "the lobby has faded in";
    EXPECT_EQ(lobby->selected_index, saved < 0 ? 0 : saved > 2 ? 2 : saved);
    EXPECT_EQ(lobby->ui_row_info.size(), 3u) << "a dot per set";
    // GetSetId takes a page index from 0 and returns the set's id, so index 2 is set 3, and one
    // past the last page answers -1.
    EXPECT_EQ(lobby->GetSetId(2), 3);
    EXPECT_EQ(lobby->GetSetId(3), -1);
    // The closed set shows its limit and only unavailable cells.
    engine::Transform* page3 = lobby->center_tr->Find("Body_3");
    ASSERT_NE(page3, nullptr);
    EXPECT_TRUE(page3->Find("Limit")->gameObject().activeSelf());
    EXPECT_EQ(page3->Find("Limit/Text")->gameObject().GetComponent<engine::Text>()->text,
              LocalizationUtility::GetFormatKey("chel_t12", 20));
    for (ChalLobby::UIInfo& c : lobby->ui_info_arr) {
      if (c.set_id != 3) continue;
      EXPECT_FALSE(c.button->interactable);
      // Row 5 holds a single, larger cell and has a sprite of its own; rows 1 to 4 share the
      // ordinary one.
      EXPECT_EQ(c.btn_image->sprite.get(), Chal()->GetSpriteChal(c.row == 5 ? "UnavailableBig" : "Unavailable"));
    }
    // Set 1: row 1 open, row 2 closed until row 1 is done.
    EXPECT_TRUE(Cell(1, 1, 4)->button->interactable);
    EXPECT_FALSE(Cell(1, 2, 0)->button->interactable);
    // The object's name carries the row from 1 and the cell's place in it from 0, which is also
    // how Cell takes its last two arguments.
    EXPECT_EQ(Cell(1, 1, 0)->btn_image->gameObject().transform().parent()->gameObject().name, "Item_1_0");
  }
}

// A set has fifteen levels in rows of 5, 4, 3, 2 and 1. Each pass finishes one more row, so the
// state grows from nothing done to the full set, and the labels and chest are checked at every
// step.
TEST_F(ChallengeTest, CompletedRowsChooseTheRewardLabelAndTheChest) {
  WriteDefaultChallenge();
  OpenChallenge(14);
  ChalLobby* lobby = Lobby();
  const ChalLobby::UISetInfo& set = lobby->ui_set_arr[0];
  const int per_row[] = {5, 4, 3, 2, 1};
  for (int done = 0; done <= 5; ++done) {
    SCOPED_TRACE(done);
    if (done > 0)
      for (int i = 0; i < per_row[done - 1]; ++i) data->SetChallengeComplete(1, done, i, 2);
    // Writing the data does not redraw the lobby, so the check is run by hand after each row.
    lobby->CheckSelectedRowComplete();
    const engine::Ref<engine::GameObject> labels[] = {set.text_1_go, set.text_2_go, set.text_3_go, set.text_4_go};
    // There are four labels for six states: label 1 stands for no row done and label 4 for three
    // rows. With four or five rows done none of them is on.
    for (int l = 0; l < 4; ++l) EXPECT_EQ(On(labels[l]), l == done) << "label " << l + 1;
    EXPECT_EQ(On(set.chest_close_go), done < 5);
    EXPECT_EQ(On(set.chest_open_go), done == 5);
    if (done < 5) EXPECT_TRUE(Cell(1, done + 1, 0)->button->interactable) << "the current row opens";
  }
  EXPECT_TRUE(On(lobby->ui_row_info[0].complete_go)) << "the set's dot is marked complete";
}

// Back from a match (a start paid, a loss's few coins) the counter shows the purse again, less a row
// reward still to fly in.
TEST_F(ChallengeTest, TheCounterFollowsThePurseWhenTheLobbyComesBack) {
  WriteDefaultChallenge();
  OpenChallenge(14);
  ChalLobby* lobby = Lobby();
  ASSERT_NE(lobby->coins_text.get(), nullptr);
  // The zero case has to come first. The reward record added by the second pass is not removed, so
  // in the other order it would still be subtracted: 3810 less 600 shows 3210.
  for (int32_t row_reward : {0, 600}) {
    SCOPED_TRACE(row_reward);
    lobby->StartInteractive(false);
    Frame(15);
    data->SetPlayerItemCount(PlayerItemType::coins, 3810);
    if (row_reward > 0)
      world->Add<ChallengeRowCompleteComponent>(world->NewEntity())->reward_coins = row_reward;
    // Added components reach the filters with the delayed updates. Without this call the lobby
    // would come back before the pending reward can be found.
    world->ProcessDelayedUpdates();
    lobby->StartInteractive(true);
    EXPECT_EQ(lobby->coins_text->text, std::to_string(3810 - row_reward));
  }
}

// A turned or resized screen changes the page width; the pages follow, so no neighbour shows at the
// edge of the wider view.
TEST_F(ChallengeTest, PagesStayOnePageWidthApartWhenTheScreenChanges) {
  WriteDefaultChallenge();
  OpenChallenge(14);
  ChalLobby* lobby = Lobby();
  const int32_t w0 = engine::Screen::width(), h0 = engine::Screen::height();
  // The second size is the one the test began with, which checks the way back and also leaves the
  // global screen as it was found.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{w0, h0}}) {
    SCOPED_TRACE(w);
    engine::Screen::SetSize(w, h);
    Frame(3);
    // Page i stands at the width times its distance from the selected page, so page 0 selected
    // puts the three at 0, one and two widths. PageWidth is asked anew here because the resize
    // changed it.
    for (int32_t i = 0; i < lobby->PageCount(); ++i)
      EXPECT_NEAR(lobby->set_arr_tr[i].tr->localPosition().x, lobby->PageWidth() * static_cast<float>(i - lobby->selected_index), 0.5f);
  }
}

// The sparks on the counter and the "+N" label are made with the first flight and reused: a second
// flight adds no object, and the counter ends on the purse.
TEST_F(ChallengeTest, ASecondCoinFlightReusesTheFirstOnesSparks) {
  WriteDefaultChallenge();
  OpenChallenge(14);
  ChalLobby* lobby = Lobby();
  engine::Transform* icon = lobby->coins_btn_tarject.get();
  ASSERT_NE(icon, nullptr);
  auto& flights = world->GetFilter<CoinsMainPanelComponent>();
  int sparks = -1, below = -1;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // The purse is credited before the flight; the flight is just the show of it, and the counter
    // catches up when it ends.
    data->AddPlayerItem(PlayerItemType::coins, 300);
    wnd->CreateCoinsToMainPanel(300);
    // Waiting for the started flight first matters: the filter is also empty before the record
    // arrives, so waiting for an empty filter alone would pass at once.
    ASSERT_TRUE(Until([&] { return !flights.IsEmpty() && flights.Get<CoinsMainPanelComponent>(0).init; }, 60));
    ASSERT_TRUE(Until([&] { return flights.IsEmpty(); }, 600));
    EXPECT_EQ(lobby->coins_text->text, std::to_string(data->GetPlayerItemCount(PlayerItemType::coins)));
    Frame(150);  // the last sparks go out
    if (k == 0) {
      // The child counts of the first flight are the baseline. Sparks hang under the icon and the
      // label under the lobby, so an object made anew by the second flight would raise one of the
      // two.
      sparks = icon->childCount();
      below = lobby->transform().childCount();
      EXPECT_GE(sparks, ChalLobby::kFlyingCoins);
    } else {
      EXPECT_EQ(icon->childCount(), sparks);
      EXPECT_EQ(lobby->transform().childCount(), below);
    }
  }
}

TEST_F(ChallengeTest, SwipesTurnPagesOnlyPastSixtyPixelsAndATapRightAfterIsRefused) {
  WriteDefaultChallenge();
  OpenChallenge(14);
  ChalLobby* lobby = Lobby();
  const float w = lobby->PageWidth();
  auto page_x = [&](int i) { return lobby->set_arr_tr[i].tr->localPosition().x; };
  // One frame passes after the press, after both moves and after the release, so the lobby sees a
  // moving finger and not a jump. The total travel is dx; negative means a drag to the left, to
  // the next page.
  auto swipe = [&](float dx) {
    engine::InputInjector::Press({300.0f, 400.0f});
    Frame();
    engine::InputInjector::Move({300.0f + dx * 0.5f, 400.0f});
    Frame();
    engine::InputInjector::Move({300.0f + dx, 400.0f});
    Frame();
    engine::InputInjector::Release();
    Frame();
  };
  struct Case {
    float dx;
    int from, to;
  };
  // The rows are chained, each starting on the page where the one before ended. 50 pixels are too
  // few and 61 are enough; 80 to the right on the first page and 70 to the left on the last find
  // no neighbour and stay.
  const Case cases[] = {{-50.0f, 0, 0}, {-61.0f, 0, 1}, {61.0f, 1, 0}, {80.0f, 0, 0}, {-70.0f, 0, 1}, {-70.0f, 1, 2}, {-70.0f, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    ASSERT_EQ(lobby->selected_index, c.from);
    swipe(c.dx);
    EXPECT_EQ(lobby->selected_index, c.to);
    EXPECT_EQ(data->GetChalSelectedIndex(), c.to);
    Frame(14);  // 0.2 s back to the targets
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(page_x(i), w * static_cast<float>(i - c.to), 0.01f) << i;
  }
  // A tap within three frames of a swipe's end starts nothing; the fourth frame lets it through.
  lobby->OnPrewClick();
  // Page 1 has come to rest, so the swipe below is a real turn to page 2 and not a blocked one at
  // the end.
  Frame(14);
  swipe(-70.0f);
  ASSERT_EQ(lobby->selected_index, 2);
  // This is a copy, so giving it another set id leaves the lobby's own cell as it was. Set 3 is
  // closed at level 14 and would be refused for that reason instead.
  ChalLobby::UIInfo cell = *Cell(3, 1, 0);
  cell.set_id = 2;  // any open cell: the refusal is the swipe's
  lobby->OnPlayLevel(cell);
  // The first tap came straight after the swipe's last frame and the second comes two frames
  // later, both inside the block. Two more frames then carry the third tap past it.
  Frame(2);
  lobby->OnPlayLevel(cell);
  EXPECT_TRUE(world->GetFilter<ShowChalGameComponent>().IsEmpty());
  Frame(2);
  lobby->OnPlayLevel(cell);
  EXPECT_FALSE(world->GetFilter<ShowChalGameComponent>().IsEmpty());
}

TEST_F(ChallengeTest, ATapDuringAPageMoveBooksTheTappedCellsOwnSet) {
  WriteDefaultChallenge();
  OpenChallenge(14);
  ChalLobby* lobby = Lobby();
  lobby->OnNextClick();  // page 2 slides in
  // Three frames are well short of the 0.2 s slide, so page 1 is still partly in view while the
  // selected index has already changed.
  Frame(3);
  ASSERT_EQ(lobby->selected_index, 1);
  ChalLobby::UIInfo* cell = Cell(1, 1, 3);
  ASSERT_TRUE(cell->button->interactable);
  // Invoking the button directly skips the hit test, so the result does not depend on where the
  // sliding cell is on the screen.
  cell->button->onClick.Invoke();
  auto& starts = world->GetFilter<ShowChalGameComponent>();
  ASSERT_EQ(starts.Count(), 1);
  const ShowChalGameComponent& s = starts.Get<ShowChalGameComponent>(0);
  EXPECT_EQ(s.ch_set_id, 1);
  // Pages are numbered from 1 here. Taking the number from selected_index, which is 1 by now,
  // would book page 2 together with set 1.
  EXPECT_EQ(s.ch_set_num, 1) << "the cell's page, not the one shown";
  EXPECT_EQ(s.ch_row_num, 1);
  EXPECT_EQ(s.ch_row_lv_index, 3);
  EXPECT_EQ(s.ch_lv_index, 3);
  EXPECT_EQ(s.chlevelid, 113);
  EXPECT_EQ(s.ch_id, 1);
}

TEST_F(ChallengeTest, TheFirstVisitTipWaitsWhileAnotherTipsWindowIsOpen) {
  WriteDefaultChallenge();
  for (bool other : {true, false}) {
    SCOPED_TRACE(other);
    TearDown();
    SetUp();
    WriteDefaultChallenge();
    OpenIdleMap(14);
    // The flag tells whether tip 16 has been shown. Clearing it makes this a first visit; it is
    // set again when the tip really opens.
    data->GetCustomTips(16).set_active(false);
    data->GetPlayerChallengeInfo().set_chal_id(1);
    if (other) wnd->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"));
    engine::LogCapture cap;
    loc->StartChallengeLocation();
    ASSERT_TRUE(Until([&] { return Chal() && !Chal()->is_wait_load && Lobby()->PageCount() == 3; }));
    // The tip is pending as long as the switch runs, so it cannot open under the cover; the check
    // comes after the switch's record is gone.
    EXPECT_TRUE(Lobby()->wait_init_tips);
    ASSERT_TRUE(Until([&] { return world->GetFilter<ChallengeLocComponent>().IsEmpty(); }));
    Frame(40);
    // The wait ends in both cases. A tip blocked by another window is given up for this visit and
    // not polled, and its unset flag is what brings it back next time.
    EXPECT_FALSE(Lobby()->wait_init_tips);
    EXPECT_EQ(data->IsCustomTipsActive(16), !other) << "tried again on the next visit";
    if (other) continue;
    // The tip lifts the first row's cells the page has (the shipped sets have two), no missing one.
    CustomTips* tip = wnd->GetWindowObj<CustomTips>();
    ASSERT_NE(tip, nullptr);
    size_t row1 = 0;
    // The bool is added as 0 or 1, which counts the first row's cells of the shown set.
    for (const ChalLobby::UIInfo& c : Lobby()->ui_info_arr) row1 += c.set_id == Lobby()->GetSelecetedSetId() && c.row == 1;
    EXPECT_GT(row1, 0u);
    EXPECT_EQ(tip->tipsData.path_to_btn_obj.size(), std::min<size_t>(row1, 5));
    EXPECT_FALSE(cap.Contains("can't find"));
  }
}

TEST_F(ChallengeTest, TheCoverDrivesTheSwitchToUnloadThenToItsCloseAfterTheReady) {
  WriteDefaultChallenge();
  OpenIdleMap(14);
  data->GetPlayerChallengeInfo().set_chal_id(1);
  std::vector<std::pair<StartNextLocState, float>> seen;
  loc->StartChallengeLocation();
  auto& sw = world->GetFilter<ChallengeLocComponent>();
  for (int i = 0; i < 600 && !sw.IsEmpty(); ++i) {
    // The record is copied, because the next frame may change it or remove it.
    const ChallengeLocComponent r = sw.Get<ChallengeLocComponent>(0);
    // One entry is kept per state, with the timer it had when first seen, so the later checks read
    // entry values and not values already counted down.
    if (seen.empty() || seen.back().first != r.state) seen.emplace_back(r.state, r.tmAct);
    Frame();
  }
  std::vector<std::pair<StartNextLocState, float>> cover;
  for (const auto& s : seen)
    if (s.first == StartNextLocState::unloadcurloc || s.first == StartNextLocState::closechangescreen) cover.push_back(s);
  ASSERT_EQ(cover.size(), 2u);
  EXPECT_EQ(cover[0].first, StartNextLocState::unloadcurloc);
  // The unload begins with no wait, since the cover already hides the map by then, while the
  // closing state starts with 0.6 s on its timer.
  EXPECT_FLOAT_EQ(cover[0].second, 0.0f);
  EXPECT_EQ(cover[1].first, StartNextLocState::closechangescreen);
  EXPECT_FLOAT_EQ(cover[1].second, 0.6f);
  EXPECT_NE(Chal(), nullptr);
  EXPECT_TRUE(wnd->IsWndActive<ChalLobby>()) << "the lobby is shown at the switch's end";
}

}  // namespace
}  // namespace matchtest

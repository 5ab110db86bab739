// The map's main panel on the real managers (null backend, fixed frames): the play gate, the free
// coins, its labels, the mood it sends, the options over a dialogue, and the flights it lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ui/Text.h"
#include "framework/tween/PanelTween.h"
#include "framework/windows/WndParkedTypes.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"
#include "meta/windows/MainPanel.h"
#include "meta/story/LocNodeGraph.h"
#include "engine/scene/RectTransform.h"
#include "tests/match/match_fixture.h"
#include "windows/ResultFlights.h"

namespace matchtest {
namespace {

using Velk::Utilites::MimicSwitchType;

// Opens the idle map at a chosen level and reads the panel's parts. The helpers accept empty
// references, so a missing widget shows up as a failed comparison and not as a crash.
class PanelTest : public MatchWorldTest {
 protected:
  MainPanel* OpenPanel(int32_t index = 4) {
    data->SetPlayerLevelIndex(index);
    // ASSERT macros return nothing and cannot be used in a function with a result, so this is an
    // EXPECT and the callers check the pointer themselves.
    EXPECT_TRUE(OpenMapIdle());
    return wnd->GetWindowObj<MainPanel>();
  }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : std::string("<none>"); }
  static bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
  // The purse is brought to exact amounts by adding the difference, which may be negative: from
  // 500 coins to 0 adds -500. The item type called free is the ticket.
  void SetItems(int32_t coins, int32_t tickets) {
    data->AddPlayerItem(PlayerItemType::coins, coins - Coins());
    data->AddPlayerItem(PlayerItemType::free, tickets - Tickets());
  }
};

TEST_F(PanelTest, PlayGateByCoinsTicketsAndWhatElseIsGoingOn) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  const int32_t price = data->GetCostLevel();
  ASSERT_GT(price, 0);
  using G = MainPanel::PlayGate;
  // The gate's answer depends on the purse and on one other thing that may hold the map; an empty
  // string means nothing does.
  struct Case {
    int32_t coins, tickets;
    const char* busy;  // what else holds the map
    G expected;
  };
  // One coin under the price is refused, and one ticket pays without coins. The last row fixes the
  // order of the checks: with an empty purse and a window open the answer is nothing, so a busy
  // map is not answered with a complaint about coins.
  const Case cases[] = {
      {price, 0, "", G::start},
      {price - 1, 0, "", G::refused_coins},
      {0, 1, "", G::start},  // a free ticket pays the level
      {price, 0, "tip", G::nothing},
      {price, 0, "request", G::nothing},
      {price, 0, "window", G::nothing},
      {price, 0, "flight", G::nothing},
      {0, 0, "window", G::nothing},
  };
  for (const Case& c : cases) {
    SetItems(c.coins, c.tickets);
    const std::string busy = c.busy;
    if (busy == "tip") wnd->AddWaitTips(7, "tips_play", "MainPanel", "Bottom/Container/ButtonPlay");
    if (busy == "request") wnd->PrepareMainPanelBtn(5);
    if (busy == "window") wnd->CreateWindow<Options>(WndType::window);
    if (busy == "flight") wnd->CreateCoinsToMainPanel(10);
    // A window needs its opening time before it counts as shown, while the other three are records
    // that are in place after one frame.
    Frame(busy == "window" ? 30 : 1);
    EXPECT_EQ(panel->CheckPlay(), c.expected) << c.coins << " coins, " << c.tickets << " tickets, " << busy;
    // All four blockers are cleared whichever was set, and the 30 frames let a window finish
    // closing; a remainder would make the next row answer nothing for the wrong reason.
    wnd->ClearWaitTips();
    wnd->ClearMaunPanelPlayBtn();
    wnd->ClearCoinsToMainPanel();
    wnd->CloseShowWnd(WndType::window);
    Frame(30);
  }
  SetItems(0, 0);
  panel->OnPlayFist();
  Frame();
  // The counter plays rises with accepted starts, so the refused tap leaves it at 0 and the paid
  // one further down takes it to 1.
  EXPECT_EQ(panel->plays, 0) << "refused for coins";
  EXPECT_TRUE(world->GetFilter<ShowGameComponent>().IsEmpty());
  SetItems(price, 0);
  panel->OnPlayFist();
  EXPECT_EQ(panel->plays, 1);
}

TEST_F(PanelTest, FreeCoinsPayOutWhenReadyAndShowTheTipBefore) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  // Starting from an empty purse makes the payout equal to the whole count afterwards.
  SetItems(0, 0);
  ASSERT_LE(data->GetTimeToFreeCoins(), 0) << "a new player's free coins are ready";
  panel->OnFreeCoins();
  const int32_t paid = data->GetCostFreeCoinsLevel();
  // The purse has the full sum at once, before a single coin has landed; the flight changes just
  // the label.
  EXPECT_EQ(Coins(), paid);
  EXPECT_GT(data->GetTimeToFreeCoins(), 0) << "the timer restarts";
  EXPECT_TRUE(wnd->IsCoinsToMainPanel()) << "the coins fly in";
  for (int i = 0; i < 400 && wnd->IsCoinsToMainPanel(); ++i) Frame();
  EXPECT_FALSE(wnd->IsCoinsToMainPanel());
  EXPECT_EQ(Text(panel->coins_text), std::to_string(paid));
  Frame(2);
  auto* first = wnd->GetWindowObj<CustomTips>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTipsId(), 10) << "the first free coins explain themselves at the flight's end";
  // Closing one tip may bring up the next, so they are closed in a loop, with ten rounds as a
  // limit. The tip asked for further down must be the button's own.
  for (int i = 0; i < 10 && wnd->GetWindowObj<CustomTips>(); ++i) {
    wnd->CloseShowWnd(WndType::tips);
    Frame(30);
  }
  ASSERT_EQ(wnd->GetWindowObj<CustomTips>(), nullptr);
  // The timer now runs, so the same button pays nothing and explains itself with tip 14 instead.
  panel->OnFreeCoins();
  EXPECT_EQ(Coins(), paid) << "not ready: nothing paid";
  Frame(2);
  auto* tip = wnd->GetWindowObj<CustomTips>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetTipsId(), 14);
}

TEST_F(PanelTest, LabelsFollowTheData) {
  MainPanel* panel = OpenPanel(6);
  ASSERT_NE(panel, nullptr);
  const int32_t price = data->GetCostLevel();
  SetItems(price * 3, 0);
  panel->StartInteractive(true);
  // The label shows the level to play, which is one more than the index of 6.
  EXPECT_EQ(Text(panel->level_text), "7");
  EXPECT_EQ(Text(panel->play_btn_coins_text), std::to_string(price));
  EXPECT_TRUE(Active(panel->play_btn_coins_go));
  EXPECT_FALSE(Active(panel->play_btn_free_go));
  EXPECT_EQ(Text(panel->coins_text), std::to_string(price * 3));
  // With no coins and two tickets the price gives way to the free mark. One of the two marks is on
  // at a time, as the next checks show.
  SetItems(0, 2);
  panel->CheckPlayBtnLabel();
  EXPECT_TRUE(Active(panel->play_btn_free_go)) << "a ticket shows the free mark";
  EXPECT_FALSE(Active(panel->play_btn_coins_go));
  data->SetPlayerLocComplete(true);
  panel->CheckLevelText();
  panel->CheckPlayBtnLabel();
  // A completed location has no next level, so the number turns into a word and both price marks
  // go off.
  EXPECT_EQ(Text(panel->level_text), "Play");
  EXPECT_FALSE(Active(panel->play_btn_free_go) || Active(panel->play_btn_coins_go));
  // The star chest label never counts more than the chest needs.
  const int32_t need = data->GetStarChestOpenCount();
  // Five stars more than needed still read as full: with a need of 20 the label would be 20/20 and
  // not 25/20.
  panel->AddStarChestCountBtn(need + 5);
  EXPECT_EQ(Text(panel->starchest_text), std::to_string(need) + "/" + std::to_string(need));
  EXPECT_TRUE(Active(panel->starchest_ready_go));
}

TEST_F(PanelTest, MoodFollowsTheShareOfJoy) {
  const int32_t max = Velk::Utilites::DataMgr::GetMaxHappy();
  // The table below has six entries for 0 to 5, so another maximum would read outside it; the test
  // stops here in that case.
  ASSERT_EQ(max, 5);
  // As shares of five, 0 is sad, 1 and 2 (up to 40 percent) are normal, and 3 and above (from 60
  // percent) are joy.
  const MimicSwitchType want[] = {MimicSwitchType::sad, MimicSwitchType::normal, MimicSwitchType::normal,
                                  MimicSwitchType::joy, MimicSwitchType::joy, MimicSwitchType::joy};
  for (int32_t h = 0; h <= max; ++h) EXPECT_EQ(MainPanel::MimicFor(h), want[h]) << h;
}

TEST_F(PanelTest, CoinCounterStepsUpWithEachOfTwentyArrivals) {
  // 100 -> 137 in 20 arrivals: ceil(100 + 37 * k / 20), exactly 137 at the end.
  int32_t last = 100;
  for (int32_t k = 1; k <= MainPanel::kFlyingCoins; ++k) {
    // Arrivals count from 1. The first of twenty adds 1.85 to 100 and is shown as 102; the
    // twentieth must give 137 exactly, with no rounding left over.
    const int32_t shown = MainPanel::CoinsShownOnArrival(100, 137, k);
    EXPECT_GE(shown, last) << k;
    EXPECT_EQ(shown, static_cast<int32_t>(std::ceil(100.0f + 37.0f * static_cast<float>(k) / 20.0f))) << k;
    last = shown;
  }
  EXPECT_EQ(MainPanel::CoinsShownOnArrival(100, 137, 20), 137);
  // 3 / 20 is 0.15, so rounding down would leave the counter at 0 until the seventh coin. The
  // ceiling moves it with the first one.
  EXPECT_EQ(MainPanel::CoinsShownOnArrival(0, 3, 1), 1) << "ceiling";
}

TEST_F(PanelTest, AFlightCompletedFromOutsideEndsWithTheCounterAtTheCoins) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  data->AddPlayerItem(PlayerItemType::coins, 50);
  wnd->CreateCoinsToMainPanel(50);
  // The flight is started by hand here. From now on the label holds back the 50 coins that are
  // already in the purse but still in the air.
  panel->CheckCoinsMainPanel();
  EXPECT_EQ(Text(panel->coins_text), std::to_string(Coins() - 50));
  Frame(10);
  // After ten frames the coins are still on their way. Ending the flight from outside must settle
  // the label too, as no further arrival will do it.
  wnd->CompleteCoinsToMainPanel();
  Frame();
  EXPECT_FALSE(wnd->IsCoinsToMainPanel());
  EXPECT_EQ(Text(panel->coins_text), std::to_string(Coins()));
}

TEST_F(PanelTest, CoinFlightsReuseTheirCoinsAndLandTheWholeAmount) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  // The coins' transforms from the first flight are kept as plain pointers and compared by
  // address, so equal lists mean the same objects in the same order.
  std::vector<engine::Transform*> first;
  for (int flight = 0; flight < 2; ++flight) {
    data->AddPlayerItem(PlayerItemType::coins, 40);
    wnd->CreateCoinsToMainPanel(40);
    panel->CheckCoinsMainPanel();
    ASSERT_EQ(panel->coins_pool.size(), static_cast<size_t>(MainPanel::kFlyingCoins));
    std::vector<engine::Transform*> coins;
    for (const auto& c : panel->coins_pool) coins.push_back(c.tr.get());
    EXPECT_EQ(std::count(coins.begin(), coins.end(), nullptr), 0) << flight;
    if (flight == 0) first = coins;
    else EXPECT_EQ(coins, first) << "the second flight flies the first one's coins";
    for (int i = 0; i < 400 && wnd->IsCoinsToMainPanel(); ++i) Frame();
    EXPECT_FALSE(wnd->IsCoinsToMainPanel()) << flight;
    EXPECT_EQ(Text(panel->coins_text), std::to_string(Coins())) << flight;
    // A landed flight gives back all its coins: no slot is marked active and no coin object is
    // left visible.
    for (const auto& c : panel->coins_pool) EXPECT_FALSE(c.active || (c.tr && c.tr->gameObject().activeSelf())) << flight;
  }
}

TEST_F(PanelTest, StarFlightsLandInTheStarChest) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  const int32_t need = data->GetStarChestOpenCount();
  // The three stars wait 0, 0.1 and 0.2 s and then fly 0.3 s, so the last lands after 0.5 s, about
  // 30 frames; the limit of 120 is generous.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* star = engine::GameObject::Create("Star");
    auto& r = *world->Add<StarToMainPanelComponent>(world->NewEntity());
    r.tr = &star->transform();
    // The count starts one short of a full chest, so the first star fills it and the other two
    // test that the label stays at the need.
    r.init_star_count = need - 1;
    r.tmcountwait = 0.1f * static_cast<float>(i);
    r.tmcountmove = 0.3f;
  }
  // The records were added directly and not through the window manager, so they are brought into
  // the filters here.
  world->ProcessDelayedUpdates();
  for (int i = 0; i < 120 && !world->GetFilter<StarToMainPanelComponent>().IsEmpty(); ++i) Frame();
  EXPECT_TRUE(world->GetFilter<StarToMainPanelComponent>().IsEmpty());
  EXPECT_EQ(Text(panel->starchest_text), std::to_string(need) + "/" + std::to_string(need));
}

TEST_F(PanelTest, OptionsOverADialogueHideItAndKeepItAsThePrevious) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  BaloonNode node;
  node.id = 90;
  node.balist.push_back({"loc01_b01_1", "elda_joy", "", Velk::Utilites::BaloonPersAct::left});
  auto* dialog = wnd->CreateWindow<Baloon>(WndType::dialog);
  ASSERT_NE(dialog, nullptr);
  dialog->SetNode(&node);
  Frame(30);
  panel->OnOptions();
  Frame(30);
  auto* options = wnd->GetWindowObj<Options>();
  ASSERT_NE(options, nullptr);
  // The options remember the dialogue's id as their previous window. That link is what lets
  // closing them bring the same dialogue back and not a new one.
  EXPECT_EQ(wnd->GetPrewWndId(options->wndId), dialog->wndId);
  EXPECT_FALSE(dialog->gameObject().activeSelf()) << "the dialogue is hidden under the options";
  options->CloseWindow();
  Frame(30);
  // The pointer is compared, not just the type: a dialogue created anew would have lost its place
  // in the node.
  ASSERT_EQ(wnd->GetWindowObj<Baloon>(), dialog);
  EXPECT_TRUE(dialog->gameObject().activeSelf()) << "and back once they close";
  // Skipping and 60 more frames end the dialogue while the local node it was given still exists.
  dialog->OnSkipClick();
  Frame(60);
}

TEST_F(PanelTest, TaskHeaderShowsATaskNodeAndDropsAnythingElse) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  ASSERT_NE(map, nullptr);
  // Loc01's opening chain: node 4 is a task, node 2 its dialogue.
  ASSERT_NE(dynamic_cast<TaskNodeLevel*>(map->GetTaskNode(4)), nullptr);
  // The top bar's position is read through a function, since it is compared at rest, with the
  // header shown and after it is hidden.
  const auto top = [&] { return dynamic_cast<engine::RectTransform*>(panel->maintopBodyTr.get())->anchoredPosition; };
  const engine::Vector2 topAtRest = top();
  // Node 2 is a dialogue and not a task, so the request must be removed without effect. If it
  // stayed pending, it would go on blocking the top windows.
  wnd->ShowTaskMainPanel(2, 0.1f, 0.45f, ShowTopTaskType::level_win);
  Frame(30);
  EXPECT_TRUE(world->GetFilter<ShowTaskMainPanel>().IsEmpty()) << "dropped";
  EXPECT_FALSE(Active(panel->taskBodyGo));
  EXPECT_EQ(top().y, topAtRest.y) << "the top bar did not move";

  wnd->ShowTaskMainPanel(4, 0.1f, 0.45f, ShowTopTaskType::level_win);
  // The block starts with the request itself, before a single frame has run, so no top window can
  // slip in ahead of the header.
  EXPECT_FALSE(panel->CanTopWndOpen()) << "no top window while the header is pending";
  Frame(60);
  EXPECT_TRUE(world->GetFilter<ShowTaskMainPanel>().IsEmpty());
  EXPECT_TRUE(Active(panel->taskBodyGo));
  EXPECT_TRUE(Active(panel->taskCheckGO));
  EXPECT_EQ(Text(panel->taskGoalText), "Repair the Woodcutter's Hut");
  // The header takes the top bar's place: the bar moves to its hidden position while the task is
  // shown and returns when the header is hidden.
  EXPECT_EQ(top().y, panel->taskhidepos.y);
  wnd->HideTaskMainPanel(0.45f, 0.15f);
  Frame(60);
  EXPECT_FALSE(Active(panel->taskBodyGo));
  EXPECT_EQ(top().y, panel->taskshowpos.y) << "the top bar is back";
}

TEST_F(PanelTest, PlayButtonShowsTheWonLevelThenTheNextAfterThreeTenths) {
  MainPanel* panel = OpenPanel(5);
  ASSERT_NE(panel, nullptr);
  // The panel opens with level 6 as the next one. The request names level 5, the one just won, and
  // stays on hold until it is released.
  wnd->PrepareMainPanelBtn(5);
  Frame(5);
  EXPECT_EQ(Text(panel->level_text), "6") << "held: the label is not touched";
  wnd->StopWaitPlayMainPanelBtn();
  Frame();
  // The release puts the won level on the button first, so the player sees it change.
  EXPECT_EQ(Text(panel->level_text), "5");
  // The number changes 0.8 s after the release, 0.5 s and then 0.3 s. These frames stop at about
  // 0.78 s, still on 5, and the next 0.05 s cross the mark.
  Frame(static_cast<int>((0.5f + 0.28f) / kDt));
  EXPECT_EQ(Text(panel->level_text), "5");
  Frame(static_cast<int>(0.05f / kDt));
  EXPECT_EQ(Text(panel->level_text), "6");
  Frame(30);
  EXPECT_TRUE(world->GetFilter<StartBtnPlayMainPanel>().IsEmpty());
}

// Slid in, every part sits where the template lays it out: the top bar's counter 28 units under the
// window's top edge, the play button 40 units over its bottom, the side buttons 150 under the top.
TEST_F(PanelTest, SlidInThePartsSitWhereTheTemplateLaysThemOut) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  panel->StartInteractive(true);
  Frame(60);
  auto* root = dynamic_cast<engine::RectTransform*>(&panel->transform());
  ASSERT_NE(root, nullptr);
  engine::Vector3 r[4];
  root->GetWorldCorners(r);  // lower left, upper left, upper right, lower right
  // Corners are in world units and the layout in canvas units; dividing by the root's scale makes
  // the gaps comparable whatever the screen size.
  const float unit = root->lossyScale().y;
  struct Case {
    const char* path;
    bool fromTop;  // measured from the top edge (else the bottom)
    float gap;     // canvas units between that edge and the part
  };
  // The play button is 124 high in a slot of 190 and centred in it, which adds 33 to the slot's 40
  // and gives 73. The star chest stands one row of 160 below the side buttons' 150, at 310.
  const Case cases[] = {
      {"Top/Container/Panel", true, 28.0f},
      {"Top/Container/_Pers", true, 10.0f},
      {"Bottom/Container/ButtonPlay", false, 40.0f + (190.0f - 124.0f) / 2.0f},
      {"TopLeft/Container/Grid/ButtonChestStar/Button", true, 150.0f + 160.0f},  // below the free coins
      {"TopRight/Container/Grid/ButtonChestFun/Button", true, 150.0f},
  };
  for (const Case& c : cases) {
    auto* rt = dynamic_cast<engine::RectTransform*>(panel->GetWidget(c.path));
    ASSERT_NE(rt, nullptr) << c.path;
    engine::Vector3 w[4];
    rt->GetWorldCorners(w);
    // Corner 1 is the upper left and corner 0 the lower left, so the top gap is measured between
    // upper edges and the bottom gap between lower ones, positive inwards.
    const float gap = c.fromTop ? r[1].y - w[1].y : w[0].y - r[0].y;
    EXPECT_NEAR(gap / unit, c.gap, 0.5f) << c.path;
  }
}

TEST_F(PanelTest, ButtonsFollowTheDataFlags) {
  MainPanel* panel = OpenPanel(19);  // (level 20's story closes the stage)
  ASSERT_NE(panel, nullptr);
  // An index of -1 means no piggy bank. It is set after the panel opens because the story on the
  // way to this level would grant one again.
  data->SetBankIndex(-1);  // the story grants the piggy bank on the way: a player before that
  EXPECT_TRUE(Active(panel->levelChestBtnGO)) << "past the level chest's first level";
  panel->StartInteractive(true);
  EXPECT_FALSE(Active(panel->treasuresBtnGO));
  data->SetPlayerLocComplete(true);
  panel->StartInteractive(true);
  EXPECT_TRUE(Active(panel->treasuresBtnGO)) << "a completed location offers treasures";
  EXPECT_FALSE(Active(panel->bankBtnGO)) << "no piggy bank before it started";
  // The index alone is not enough: the button also needs the bank's table row for its limits.
  data->SetBankIndex(0);
  panel->StartInteractive(true);
  EXPECT_FALSE(Active(panel->bankBtnGO)) << "a bank without its row in the bank table is no bank (not \"0/0\")";
  CSVBankData row;
  row.coins_permit = 100;
  row.coins_max = 500;
  row.time_limit = 600;
  // With the row in place the same index gives a bank. Its label is the saved count over
  // coins_max, so 40 of 500; coins_permit does not appear in it.
  data->AddCSVTable<CSVBankData>({row});
  data->GetPlayerBankItem(PlayerItemType::coins).set_count(40);
  panel->StartInteractive(true);
  EXPECT_TRUE(Active(panel->bankBtnGO));
  EXPECT_TRUE(Active(panel->bankcoins_go));
  EXPECT_EQ(Text(panel->bankcoins), "40/500");
  EXPECT_FALSE(Active(panel->teamChestBtnGO)) << "never shown";
  data->SetFreeCoinsStarted(true);
  panel->CheckFreecoinsBtn();
  EXPECT_TRUE(Active(panel->main_freeCoinsBtnGo));
}

TEST_F(PanelTest, ChallengeTokenShrinksFliesAndLandsOnTheButton) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  engine::GameObject* token = engine::GameObject::Create("Token");
  wnd->CreateChalBegan(&token->transform(), false);
  ASSERT_FALSE(world->GetFilter<ChalBeginComponent>().IsEmpty());
  for (int i = 0; i < 600 && !world->GetFilter<ChalBeginComponent>().IsEmpty(); ++i) {
    Frame();
    // The record is looked up again after the frame, because that frame may have been the one that
    // ended the flight and removed it.
    if (!world->GetFilter<ChalBeginComponent>().IsEmpty()) {
      const auto& r = world->GetFilter<ChalBeginComponent>().Get<ChalBeginComponent>(0);
      // Once the scaling time has run out the token must rest at 0.3 of its size for the remainder
      // of the flight, so the check holds on every later frame.
      if (r.curtmscale >= r.tmscale) EXPECT_FLOAT_EQ(token->transform().localScale().x, 0.3f);
    }
  }
  EXPECT_TRUE(world->GetFilter<ChalBeginComponent>().IsEmpty()) << "ended and removed";
}

// Play on the challenge window flies its coins into the panel and its token into the challenge
// button: the switch (whose cover hides the panel) starts only once the coins have landed.
TEST_F(PanelTest, TheChallengeSwitchWaitsForTheCoinsInFlight) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  // The coin flight is requested before the token, as the challenge window does, so both are
  // pending when the panel becomes interactive.
  wnd->CreateCoinsToMainPanel(1000);
  engine::GameObject* token = engine::GameObject::Create("Token");
  wnd->CreateChalBegan(&token->transform(), true);
  panel->StartInteractive(true);  // as when the challenge window over it closes: the flight starts
  auto& switches = world->GetFilter<ChallengeLocComponent>();
  int i = 0;
  for (; i < 900 && switches.IsEmpty(); ++i) Frame();
  ASSERT_FALSE(switches.IsEmpty()) << "the switch started";
  EXPECT_FALSE(wnd->IsCoinsToMainPanel()) << "after the last coin landed";
  // More than 120 frames, two seconds, shows that the switch was really held back. The token alone
  // would have been done long before that.
  EXPECT_GT(i, 120) << "the flight takes seconds, the token well under one";
}

// A story chain on the shown map slides the panel's parts out and blocks them while the panel stays
// interactive; the chain's end brings them back in sight.
TEST_F(PanelTest, AChainsEndBringsThePanelBackInSight) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->interactiveState, InteractiveState::start);
  // The parts slide out although the panel as a whole stays interactive, so the return cannot rely
  // on a change of the interactive state.
  wnd->BlockMainPanel(TopOnStart::top_on_end, false, false);
  Frame(30);
  ASSERT_EQ(panel->bottompt->state, PanelTween::State::end);
  ASSERT_TRUE(panel->bottompt->block);
  wnd->StopWaitPlayMainPanelBtn();
  // The panel counts as interactive already, yet this call has to lift the block and slide the
  // parts in. Skipping it as no change would leave the panel out of sight.
  wnd->StartInteractiveMainPanel();
  Frame(30);
  // Both the position and the block are checked: a part back in place but still blocked would take
  // no taps.
  for (auto* t : {&panel->toppt, &panel->bottompt}) {
    EXPECT_FALSE((*t)->block);
    EXPECT_EQ((*t)->state, PanelTween::State::start);
  }
}

// A player with neither coins nor a ticket never loses the panel: a tap on the next point answers
// like the Play button (nothing moves), and a start refused by the start itself (a story's
// start-next-level node plays without the gate) brings the panel back once the camera rests.
TEST_F(PanelTest, ARefusedStartLeavesThePanelInReach) {
  MainPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  ASSERT_NE(map, nullptr);
  SetItems(0, 0);
  // In reach means that the panel accepts taps as a whole and that neither the top nor the bottom
  // part is blocked or slid out. A part without a tween has nothing to hide it and is passed over.
  auto panelInReach = [&] {
    bool blocked = false;
    for (auto* t : {&panel->toppt, &panel->bottompt})
      if (PanelTween* p = t->get()) blocked = blocked || p->block || p->state != PanelTween::State::start;
    return panel->canInteractable && panel->interactiveState == InteractiveState::start && !blocked;
  };
  ASSERT_TRUE(panelInReach());
  // The tap returns true although the start is refused: it did hit the point and counts as
  // handled.
  ASSERT_TRUE(map->OnMapTap(map->GetPointWorldPos(map->GetNextPointInfo())));
  EXPECT_FALSE(loc->IsToPointScroll()) << "refused before the camera moves";
  EXPECT_TRUE(world->GetFilter<ShowGameComponent>().IsEmpty());
  Frame(30);
  EXPECT_TRUE(panelInReach()) << "the point's tap";

  // This is the story's way in, which skips the gate, so the camera does move before the refusal
  // comes.
  map->OnPlayNext();
  ASSERT_TRUE(loc->IsToPointScroll());
  // The refusal falls after the camera has arrived, when the start request is handled, so both the
  // move and the request must be gone before the panel is judged. The 40 frames after that leave
  // time for the slide back.
  for (int i = 0; i < 120 && (loc->IsToPointScroll() || !world->GetFilter<ShowGameComponent>().IsEmpty()); ++i) Frame();
  Frame(40);
  EXPECT_FALSE(match->IsGameStarted());
  EXPECT_TRUE(panelInReach()) << "the start refused for coins";
}

}  // namespace
}  // namespace matchtest

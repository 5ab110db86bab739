// The quit confirmation (one save, one quit, and only after that save's write) and the progress
// choice (only its buttons close it; both columns count levels from one; the cloud copy replaces the
// player's data).
#include <gtest/gtest.h>

#include "data/system/DataComponents.h"
#include "engine/device/Application.h"
#include "tests/windows/win_fixture.h"
#include "windows/ConfirmQuit.h"
#include "windows/PlayerProgress.h"

namespace matchtest {
namespace {

// Drives the quit question and the choice between local and cloud progress through their buttons,
// then checks both the player's data and whether the window has gone. The quit request is static
// state of engine::Application, so TearDown clears it before the base teardown; otherwise one
// test's quit would still stand in the next. The progress tests fill from_server_data and raise
// need_compare_data before they open the window, and expect the flag lowered whichever button is
// pressed.
class QuitProgressTest : public WinWorldTest {
 protected:
  void TearDown() override {
    engine::Application::ResetQuit();
    WinWorldTest::TearDown();
  }
};

TEST_F(QuitProgressTest, TwoQuickYesGiveOneSaveAndOneQuitAfterTheSaveCompletes) {
  QuietMap();
  ConfirmQuit* q = Open<ConfirmQuit>();
  ASSERT_NE(q, nullptr);
  const uint32_t before = data->savedataiter;
  int saves = 0;
  bool quitBeforeWrite = false;
  // Counts finished saves, while savedataiter counts the requests; the test needs both to tell one
  // request from one completed write.
  events->AddReceiver(nullptr, EventMsgType::LocalSaveComplete, [&](engine::GameObject*, const std::any&) {
    ++saves;
  });
  data->SetPlayerItemCount(PlayerItemType::coins, 777);  // the change made just before
  // The second press comes before the test waits for the files, so it must add no request: from n,
  // savedataiter may reach n + 1 but not n + 2.
  Press(q, "Center/ButtonYes");
  Press(q, "Center/ButtonYes");
  EXPECT_EQ(data->savedataiter, before + 1) << "one save request";
  // Until the quit: it never comes before the save's completion.
  ASSERT_TRUE(UntilFilesDone([&] {
    // The wrong order is recorded at the moment it is seen. A save finishing later would raise
    // saves and hide it from a check made after the wait.
    if (engine::Application::quitRequested() && saves == 0) quitBeforeWrite = true;
    return engine::Application::quitRequested();
  }));
  EXPECT_FALSE(quitBeforeWrite);
  EXPECT_GE(saves, 1);
  EXPECT_EQ(q->quits, 1);
  // Forty more frames give a late second quit time to show itself.
  Frame(40);
  EXPECT_EQ(q->quits, 1) << "one quit";
}

TEST_F(QuitProgressTest, NoClosesTheQuestion) {
  QuietMap();
  ConfirmQuit* q = Open<ConfirmQuit>();
  ASSERT_NE(q, nullptr);
  Press(q, "Center/ButtonNo");
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<ConfirmQuit>(); }));
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(QuitProgressTest, TheProgressChoiceRefusesTheBackKeyAndCountsBothColumnsFromOne) {
  QuietMap(6);
  data->SetPlayerItemCount(PlayerItemType::coins, 150);
  // A cloud copy of the same progress but with other coins.
  auto cloud = data->GetCurrentWrapData();
  data->from_server_data = std::make_shared<WrapData>(*cloud);
  // The copy was taken at 150 coins, so after this the two sides differ in coins alone, 150
  // against 900.
  for (auto& r : data->from_server_data->pi)
    if (r.playerType() == PlayerItemType::coins) r.set_count(900);
  data->need_compare_data = true;
  PlayerProgress* p = Open<PlayerProgress>();
  ASSERT_NE(p, nullptr);
  // The stored level index counts from zero, so both columns have to add one: index 5 reads as 6.
  EXPECT_EQ(Label(p, "SelectProgress/Local/Grid/Cups/Text"), "6");
  EXPECT_EQ(Label(p, "SelectProgress/Cloud/Grid/Cups/Text"), "6") << "equal progress reads equal";
  EXPECT_EQ(Label(p, "SelectProgress/Local/Grid/Coins/Text"), "150");
  EXPECT_EQ(Label(p, "SelectProgress/Cloud/Grid/Coins/Text"), "900");
  wnd->CloseShowWnd(WndType::window);  // the back key
  // Enough frames for a close to run its course, so a window still standing has refused the key.
  Frame(30);
  ASSERT_TRUE(wnd->IsWndExists<PlayerProgress>()) << "only a choice closes it";
  int chest = 0;
  events->AddReceiver(nullptr, EventMsgType::MainPanelUpdateStarChest, [&](engine::GameObject*, const std::any&) { ++chest; });
  Press(p, "SelectProgress/Cloud/Button");
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 900) << "the cloud copy is the player's data now";
  EXPECT_FALSE(data->need_compare_data);
  // The count is part of the condition, so a second chest update before the window goes would make
  // the wait fail.
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<PlayerProgress>() && chest == 1; }));
}

TEST_F(QuitProgressTest, ARefusedCloudCopyLeavesTheDevicesProgress) {
  QuietMap(6);
  data->SetPlayerItemCount(PlayerItemType::coins, 150);
  data->from_server_data = std::make_shared<WrapData>(*data->GetCurrentWrapData());
  // The copy holds 150 coins as well, so a count other than 150 afterwards means the data was
  // reset on the way to the refusal.
  data->from_server_data->v = WrapData::kVersion - 1;  // a format the data manager will not take
  data->need_compare_data = true;
  PlayerProgress* p = Open<PlayerProgress>();
  ASSERT_NE(p, nullptr);
  Press(p, "SelectProgress/Cloud/Button");
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 150) << "not the cleared defaults";
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5);
  EXPECT_FALSE(data->need_compare_data);
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<PlayerProgress>(); }));
}

TEST_F(QuitProgressTest, KeepingTheLocalProgressDropsTheCopy) {
  QuietMap(6);
  data->from_server_data = std::make_shared<WrapData>(*data->GetCurrentWrapData());
  data->need_compare_data = true;
  // Set after the copy was taken, so finding 150 after the press shows that the local data stayed
  // in place.
  data->SetPlayerItemCount(PlayerItemType::coins, 150);
  PlayerProgress* p = Open<PlayerProgress>();
  ASSERT_NE(p, nullptr);
  Press(p, "SelectProgress/Local/Button");
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 150);
  EXPECT_FALSE(data->need_compare_data);
  EXPECT_EQ(data->from_server_data, nullptr);
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<PlayerProgress>(); }));
}

}  // namespace
}  // namespace matchtest

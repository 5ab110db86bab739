// The inventory (its tabs, the resources owned, the lands) and the statistics window with the team
// rows, each over the real data manager.
#include <gtest/gtest.h>

#include "framework/widgets/WrapScroll.h"
#include "tests/windows/win_fixture.h"
#include "windows/GameStatistic.h"
#include "windows/Stock.h"
#include "windows/TeamListItems.h"

namespace matchtest {
namespace {

// Checks the inventory's tabs and land rows, the sums in the statistics window and the badge
// picked for a team room row. The window tests write the player's data first and open the window
// afterwards, then compare the window's own arrays with what its widgets show. Rows is the bridge
// between the two: it finds the row components in use under a scroll view, so that a test can read
// their labels by item index.
class StockStatTest : public WinWorldTest {
 protected:
  // The rows of a list the recycling view shows, by item index.
  template <class Row>
  std::vector<Row*> Rows(BaseWindow* w, const std::string& path) {
    std::vector<Row*> out;
    engine::Transform* content = w->GetWidget(path + "/Viewport/Content");
    // A wrong path gives an empty list, which the callers' size assertions report before any row
    // is indexed.
    if (!content) return out;
    for (int i = 0; i < content->childCount(); ++i)
      if (auto* r = content->GetChild(i)->gameObject().GetComponent<Row>(); r && r->gameObject().activeSelf()) out.push_back(r);
    // A recycling view may reuse its children in any order, so child order says nothing about item
    // order; the row's own index does.
    std::sort(out.begin(), out.end(), [](Row* a, Row* b) { return a->index < b->index; });
    return out;
  }
};

TEST_F(StockStatTest, OpensOnResourcesAndShowsOnlyWhatThePlayerOwns) {
  QuietMap();
  // All four are cleared first so that no starting stock counts. Cloth at 1 then tests the lowest
  // count still shown, and food and honey at 0 the highest left out.
  for (auto t : {PlayerItemType::food, PlayerItemType::wood, PlayerItemType::honey, PlayerItemType::cloth})
    data->SetPlayerItemCount(t, 0);
  data->SetPlayerItemCount(PlayerItemType::wood, 5);
  data->SetPlayerItemCount(PlayerItemType::cloth, 1);
  Stock* s = Open<Stock>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->seltab, Stock::TabType::resources);
  EXPECT_TRUE(Active(s, "Body/Res"));
  EXPECT_FALSE(Active(s, "Body/Booster"));
  // In this window the selected tab's button shows its Disable child and the other button its
  // Enable child.
  EXPECT_TRUE(Active(s, "Buttons/ButtonRes/Disable"));
  ASSERT_EQ(s->resarr, (std::vector<PlayerItemType>{PlayerItemType::wood, PlayerItemType::cloth}))
      << "counts below one are left out, the order kept";
  auto rows = Rows<StockResListItem>(s, "Body/Res/Scroll View");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0]->textCount->text, "5");
  EXPECT_EQ(rows[0]->textDesc->text, "Wood");
  EXPECT_FALSE(Active(s, "Body/Res/TextEmpty"));

  // The booster tab, twice: its grid is built once.
  Press(s, "Buttons/ButtonBooster");
  Press(s, "Buttons/ButtonRes");
  Press(s, "Buttons/ButtonBooster");
  // Two visits to the booster tab, with the resources in between, must leave the count at one.
  EXPECT_EQ(s->boosterGridBuilds, 1);
  EXPECT_TRUE(Active(s, "Body/Booster"));
  EXPECT_TRUE(Active(s, "Buttons/ButtonBooster/Disable"));
  EXPECT_TRUE(Active(s, "Buttons/ButtonRes/Enable"));
  Frame();
  engine::Transform* grid = s->GetWidget("Body/Booster/Grid");
  int shown = 0;
  // Adds one for each active child. The hidden template is also a child of the grid, so childCount
  // alone would count it too.
  for (int i = 0; i < grid->childCount(); ++i) shown += grid->GetChild(i)->gameObject().activeSelf();
  EXPECT_EQ(shown, 7) << "seven boosters, the template hidden";
}

TEST_F(StockStatTest, ALandRowShowsLockHereOrCheck) {
  QuietMap();
  // With the second land current and unfinished, the first three rows cover all the cases: a land
  // already passed, the current one and one still ahead.
  data->GetPlayerGeneralInfo().set_playlocation(LocType::Loc02);
  data->SetPlayerLocComplete(false);
  Stock* s = Open<Stock>();
  ASSERT_NE(s, nullptr);
  s->OnAchievementClick();
  auto rows = Rows<AchivListItem>(s, "Body/Achievements/Scroll View");
  ASSERT_GE(rows.size(), 3u);
  // Joins the names of all active marks, so a row showing two at once would read "LockHere" and
  // fail the comparison.
  auto marks = [](AchivListItem* r) {
    return std::string(r->lockgo->activeSelf() ? "Lock" : "") + (r->checkgo->activeSelf() ? "Check" : "") +
           (r->herego->activeSelf() ? "Here" : "");
  };
  EXPECT_EQ(marks(rows[0]), "Check");
  EXPECT_EQ(marks(rows[1]), "Here");
  EXPECT_EQ(marks(rows[2]), "Lock");
  EXPECT_EQ(rows[1]->text->text, "Sunny Desert");
  EXPECT_NE(rows[1]->img->sprite.get(), nullptr) << "the land's icon";
  // The current land completed: its row shows the check mark, not the here mark.
  data->SetPlayerLocComplete(true);
  // The row was filled before the land was completed, so it is filled again by hand for item 1 to
  // pick up the change.
  s->OnInitializeAchivItem(&rows[1]->gameObject(), 0, 1);
  EXPECT_EQ(marks(rows[1]), "Check");
}

TEST_F(StockStatTest, StatisticsSumAnEntitysLevelsIntoOneRow) {
  QuietMap();
  const LocType l = data->GetPlayerLoc();
  auto& t = data->GetPlayerTotalStat(l);
  // These totals differ on purpose from the level sums below, which give 2 + 1 + 3 = 6 wins. The 7
  // expected in the label can therefore come only from the total record.
  t.set_wincount(7), t.set_losecount(3), t.set_levelscount(4);
  auto& a = data->GetPlayerLevelStat(l, 2, "Campfire", 5, "gl_0005");
  a.set_wincount(2), a.set_losecount(1);
  auto& b = data->GetPlayerLevelStat(l, 4, "Old Well", 6, "gl_0006");
  b.set_wincount(1);
  // Entity 2 again, on another level: its row must add up to 2 + 3 = 5 wins and 1 + 4 = 5 losses.
  // It comes after entity 4, yet Campfire keeps the first row because it was seen first.
  auto& c = data->GetPlayerLevelStat(l, 2, "Campfire", 7, "gl_0007");
  c.set_wincount(3), c.set_losecount(4);
  GameStatistic* g = Open<GameStatistic>();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->entityarr.size(), 2u) << "one row per entity, in first-seen order";
  EXPECT_EQ(g->entityarr[0].entityname, "Campfire");
  EXPECT_EQ(g->entityarr[0].win, 5);
  EXPECT_EQ(g->entityarr[0].lose, 5);
  EXPECT_EQ(g->entityarr[1].entity, 4);
  EXPECT_EQ(g->stattable.size(), 3u);
  EXPECT_EQ(Label(g, "State1/Stat/Grid/Item (1)/TextCount"), "7");
  EXPECT_EQ(Label(g, "State1/Stat/Grid/Item (1)/Text"), "Wins");
  EXPECT_EQ(Label(g, "State1/Stat/Grid/Item (3)/TextCount"), "4");
  EXPECT_TRUE(Active(g, "State1"));
  Press(g, "Buttons/ButtonInfo");
  EXPECT_TRUE(Active(g, "State2"));
  EXPECT_FALSE(Active(g, "State1"));
  // The marks run the other way round from the inventory's: here the chosen tab's button shows
  // Enable and the other one Disable.
  EXPECT_TRUE(Active(g, "Buttons/ButtonInfo/Enable"));
  EXPECT_TRUE(Active(g, "Buttons/ButtonOptions/Disable"));
  auto rows = Rows<StatListItem>(g, "State2/Stat/Scroll View");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->labeltext->text, "Campfire");
  EXPECT_EQ(rows[0]->wintext->text, "5");
  // No loss count was ever set for entity 4, and the row shows that as 0, not as an empty label.
  EXPECT_EQ(rows[1]->losetext->text, "0");
}

TEST_F(StockStatTest, ARoomRowsBadgePastTheEndIsTheFirst) {
  auto* go = engine::GameObject::Create("Row");
  auto* row = go->AddComponent<PTRoomListItem>();
  const auto names = WindowMgr::GetUIBadgeSpriteNames();
  // With 25 names the valid indices run from 0 to 24. So 24 still gives its own name, while 25 and
  // -1, one step outside either end, fall back to the first.
  ASSERT_EQ(names.size(), 25u);
  EXPECT_EQ(row->GetBadgeSpriteName(3), names[3]);
  EXPECT_EQ(row->GetBadgeSpriteName(24), names[24]);
  EXPECT_EQ(row->GetBadgeSpriteName(25), names[0]);
  EXPECT_EQ(row->GetBadgeSpriteName(-1), names[0]);
}

}  // namespace
}  // namespace matchtest

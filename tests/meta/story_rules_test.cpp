// Story rules on the real managers (null backend, fixed frames) beside the runner's own walk: the
// scroll lock's point and the fog and limit placed there, a level migration whose fast-forward reaches
// the location's end, and a map opened on a file that holds part of a chain.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "meta/location/LocationComponents.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"
#include "windows/StageComplete.h"

namespace matchtest {
namespace {

using Velk::Utilites::LevelTriggerType;

class StoryRulesTest : public MatchWorldTest {
 protected:
  MainLocation* Map() { return loc->GetCurrentLocObj<MainLocation>(); }
  // The shown map of a player at `index`, its default windows closed; `dialogues` counts the story
  // dialogues that opened meanwhile.
  void OpenShownMap(int32_t index) {
    data->SetPlayerLevelIndex(index);
    ASSERT_TRUE(OpenMap());
    events->AddSender(nullptr, EventMsgType::StartLocationInteractive);
    for (int i = 0; i < 40; ++i) {
      for (int f = 0; f < 30; ++f) {
        Frame();
        if (Baloon* b = wnd->GetWindowObj<Baloon>()) dialogues.insert(b->nodeId);
      }
      if (!wnd->IsAnyActWndExists() && wnd->GetActiveWndType() == WndType::none && !wnd->IsWndActiveExists(WndType::tips) &&
          world->GetFilter<TaskNodeQueueComponent>().IsEmpty())
        break;
      wnd->CloseShowWnd(WndType::tips);
      wnd->CloseShowWnd(WndType::window);
    }
  }
  // The same map on a graph of the test's own, keyed by small ids.
  void OpenIdleMapOnOwnGraph(int32_t index) {
    OpenShownMap(index);
    graph = std::make_unique<LocNodeGraph>();
    Map()->taskGraph = graph.get();
    data->ClearPlayerDataOnUnlockTask();
  }
  LevelTriggerNode* Trigger(int32_t level, LevelTriggerType type, bool lock = false) {
    auto* t = static_cast<LevelTriggerNode*>(graph->AddNode("LevelTriggerNode"));
    t->level_number = level;
    t->type = type;
    t->scroll_lock = lock;
    return t;
  }
  float ScrollLimit() {
    auto& f = world->GetFilter<ScrollLimitComponent>();
    return f.IsEmpty() ? -1e9f : f.Get<ScrollLimitComponent>(0).world_pos_y;
  }

  std::unique_ptr<LocNodeGraph> graph;
  std::set<int32_t> dialogues;
};

// Among the points above the next level, the lowest one whose complete trigger carries the lock bounds
// the map, however many later locks there are; a lock on a start trigger or at the next level itself
// does not count; with none left the map is bounded by its last point.
TEST_F(StoryRulesTest, TheFirstScrollLockAboveTheNextLevelBoundsTheMap) {
  OpenIdleMapOnOwnGraph(4);
  Trigger(5, LevelTriggerType::complete, true);
  Trigger(6, LevelTriggerType::complete, false);
  Trigger(7, LevelTriggerType::start, true);
  Trigger(9, LevelTriggerType::complete, true);
  Trigger(12, LevelTriggerType::complete, true);
  struct Case {
    int32_t index, point;  // the player's level index; the bounding point's level (-1: none)
  };
  const Case cases[] = {{3, 5}, {4, 9}, {7, 9}, {8, 12}, {11, -1}, {19, -1}};
  for (const Case& c : cases) {
    data->SetPlayerLevelIndex(c.index);
    MainLocation::PointInfo* p = Map()->GetLocScrollPoint();
    EXPECT_EQ(p ? p->level_num : -1, c.point) << "level index " << c.index;
    Map()->CheckFogPos();
    MainLocation::PointInfo* bound = p ? p : Map()->GetLastLevelPoint();
    ASSERT_NE(bound, nullptr);
    EXPECT_FLOAT_EQ(ScrollLimit(), Map()->GetPointWorldPos(bound).y) << "level index " << c.index;
    EXPECT_GT(Map()->fog_tr->position().y, Map()->GetPointWorldPos(bound).y) << "the fog lies above the bound";
  }
}

// Loc01 as shipped: the fog stands at level 4 until level 3 is won, then at level 10.
TEST_F(StoryRulesTest, Loc01sFogMovesFromLevelFourToLevelTenWithTheThirdWin) {
  OpenShownMap(4);
  ASSERT_NE(Map()->taskGraph, nullptr);
  for (auto [index, level] : {std::pair{2, 4}, std::pair{3, 10}}) {
    data->SetPlayerLevelIndex(index);
    MainLocation::PointInfo* p = Map()->GetLocScrollPoint();
    ASSERT_NE(p, nullptr) << index;
    EXPECT_EQ(p->level_num, level) << index;
  }
}

// A migration whose fast-forward reaches the location's end: the end marks itself, completes the
// location and resets the treasures, but opens nothing and saves nothing inside the fast-forward;
// the move saves once, after it.
TEST_F(StoryRulesTest, AMigrationsEndNodeOpensNothingAndTheMoveSavesOnce) {
  OpenIdleMapOnOwnGraph(4);
  LevelTriggerNode* t = Trigger(2, LevelTriggerType::complete);
  auto* end = static_cast<EndNode*>(graph->AddNode("EndNode"));
  ASSERT_TRUE(engine::NodeGraph::Connect(*t, "output", *end, "input"));
  data->GetPlayerGeneralInfo().set_trwincount(2);
  data->SetPlayerLocComplete(false);
  Frame(2);
  const uint32_t saves = data->savedataiter;
  Map()->MoveToLevel(3);
  EXPECT_EQ(data->savedataiter - saves, 1u) << "one save, after the fast-forward";
  EXPECT_TRUE(data->IsPlayerTaskActive(Map()->locType, end->id));
  EXPECT_TRUE(data->IsPlayerLocComplete());
  EXPECT_EQ(data->GetTreasuresWinCount(), -1) << "the treasures series is reset with the end";
  EXPECT_EQ(data->GetPlayerLevelIndex(), 2);
  Frame(30);
  EXPECT_FALSE(wnd->IsWndExists<StageComplete>()) << "the end opens nothing inside a migration";
}

// A file that holds the first nodes of Loc01's opening chain as reached (a tip's close saves in the
// middle of a chain): the map queues only the rest, so the dialogue does not come again, and the rest
// takes effect without renumbering the reached nodes.
TEST_F(StoryRulesTest, AFileWithPartOfAChainRunsOnlyItsRest) {
  data->SetPlayerPlayLoc(LocType::Loc01);
  data->SetPlayerLocSchemeVersion(LocType::Loc01, 5);  // the map's scheme: nothing is fast-forwarded
  data->ClearPlayerDataOnUnlockTask();
  data->SetFreeCoinsStarted(false);
  for (int32_t id : {2, 3}) data->SetPlayerTaskActive(LocType::Loc01, id, true);
  const int32_t order2 = data->GetPlayerTask(LocType::Loc01, 2).indexnum();
  const int32_t order3 = data->GetPlayerTask(LocType::Loc01, 3).indexnum();
  OpenShownMap(3);
  ASSERT_EQ(Map()->scheme_version, 5) << "the file's scheme is the map's";
  ASSERT_NE(Map()->taskGraph, nullptr);
  EXPECT_TRUE(world->GetFilter<TaskNodeQueueComponent>().IsEmpty()) << "the rest ran out";
  EXPECT_TRUE(dialogues.empty()) << "the reached dialogue did not open again";
  for (int32_t id : {4, 5, 6}) EXPECT_TRUE(data->IsPlayerTaskActive(LocType::Loc01, id)) << "node " << id;
  EXPECT_EQ(data->GetLevelTaskNodeId(LocType::Loc01, 6), 4);
  EXPECT_EQ(data->GetLevelTaskNodeId(LocType::Loc01, 10), 5);
  EXPECT_TRUE(data->IsFreeCoinsStarted());
  EXPECT_EQ(data->GetPlayerTask(LocType::Loc01, 2).indexnum(), order2);
  EXPECT_EQ(data->GetPlayerTask(LocType::Loc01, 3).indexnum(), order3);
}

}  // namespace
}  // namespace matchtest

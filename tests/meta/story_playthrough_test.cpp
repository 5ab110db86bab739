// Each location's shipped story played through on the real managers (null backend, fixed frames):
// from the first activation, level by level, the start chain before the level (the level start it
// asks for stands for the match) and the complete chain after the win, booked as the level end books
// it, to the end node and the stage's end. Every chain runs out, every dialogue opens and closes, the
// fog's line never goes down, and at every chain's end the saved file holds the same story state.
// A graph that does not load is named once and the map plays on without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "engine/util/Json.h"
#include "framework/widgets/BaseButton.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/Baloon.h"
#include "meta/windows/LocationWindows.h"
#include "windows/StageComplete.h"
#include "windows/Treasures.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

using Velk::Utilites::LevelTriggerType;

bool Active(BaseWindow* w, const std::string& path) {
  engine::Transform* t = w->GetWidget(path);
  return t && t->gameObject().activeSelf();
}
// A press of the window's button, as its click would make it.
void Press(BaseWindow* w, const std::string& path) {
  engine::Transform* t = w->GetWidget(path);
  ASSERT_NE(t, nullptr) << path;
  auto* b = t->gameObject().GetComponent<BaseButton>();
  ASSERT_NE(b, nullptr) << path;
  b->OnClick();
}

class StoryRun : public MatchWorldTest {
 protected:
  MainLocation* Map() { return loc->GetCurrentLocObj<MainLocation>(); }
  static LocType Loc(int n) { return static_cast<LocType>(static_cast<int>(LocType::Loc01) + n - 1); }
  int Queue() { return world->GetFilter<TaskNodeQueueComponent>().Count(); }

  // Frames until the queue has run out; each dialogue is tapped through step by step as a player
  // does (a tap a little over a second after the last), and each tip closed once it shows.
  bool Drain() {
    int sinceTap = 0;
    for (int i = 0; i < 20000; ++i) {
      if (Queue() == 0) return true;
      Frame();
      if (Baloon* b = wnd->GetWindowObj<Baloon>()) {
        opened.insert(b->nodeId);
        if (++sinceTap > 70) {
          sinceTap = 0;
          b->OnClickNext();
        }
      }
      if (wnd->IsWndActiveExists(WndType::tips)) wnd->CloseShowWnd(WndType::tips);
      stageShown = stageShown || wnd->GetWindowObj<StageComplete>() != nullptr;
    }
    return Queue() == 0;
  }
  // The nodes below a trigger, as the runner walks them.
  std::vector<BaseTaskNode*> Below(int32_t level, LevelTriggerType type) {
    std::vector<BaseTaskNode*> out;
    for (const auto& n : Map()->taskGraph->nodes)
      if (auto* t = dynamic_cast<LevelTriggerNode*>(n.get()); t && t->level_number == level && t->type == type)
        for (engine::Node* c : Map()->taskGraph->GetAllChildArr(t)) out.push_back(static_cast<BaseTaskNode*>(c));
    return out;
  }
  // The player file as a restart would read it.
  WrapData SavedFile() {
    using namespace Velk::Utilites;
    LocalLoadFileJobItem<WrapData> load;
    load.path = (dir / "persistent" / "player.data").string();
    load.Init();
    load.DoWork();
    return load.success && load.data ? *load.data : WrapData{};
  }
  bool SavedStoryIs(LocType l, int32_t levelIndex) {
    const WrapData w = SavedFile();
    if (w.pg.empty() || w.pg[0].level_index() != levelIndex) return false;
    std::set<int32_t> reached;
    for (const auto& t : w.ti)
      if (t.location() == l && t.active()) reached.insert(t.taskid());
    for (const auto& n : Map()->taskGraph->nodes)
      if (reached.count(n->id) != (data->IsPlayerTaskActive(l, n->id) ? 1u : 0u)) return false;
    return true;
  }
  std::set<int32_t> opened;
  bool stageShown = false;
};

class StoryPlayTest : public StoryRun, public ::testing::WithParamInterface<int> {};

TEST_P(StoryPlayTest, TheStoryRunsFromItsFirstActivationToTheStagesEnd) {
  const LocType l = Loc(GetParam());
  const std::string name(engine::EnumToString(l));
  // The player arrives at the location's first level (Loc01: a new player).
  static constexpr int32_t kFirstLevels[] = {1, 21, 41, 63, 85, 107, 129, 153, 177};
  data->SetPlayerPlayLoc(l);
  data->SetPlayerLevelIndex(kFirstLevels[GetParam() - 1] - 1);
  data->SetPlayerItemCount(PlayerItemType::coins, 100000);  // every level start is paid for
  // As shipped, every location's stage is ready: each end leads into the next location.
  std::vector<CSVStageData> stages;
  for (int i = 1; i <= 9; ++i) {
    stages.emplace_back();
    stages.back().stage = Loc(i);
    stages.back().ready = true;
  }
  data->AddCSVTable<CSVStageData>(std::move(stages));
  engine::LogCapture log;
  ASSERT_TRUE(OpenMap()) << name;
  const auto& levels = loc->GetLocalLevelsData();
  ASSERT_FALSE(levels.empty());
  ASSERT_EQ(levels.front().id, kFirstLevels[GetParam() - 1]);
  ASSERT_NE(Map()->taskGraph, nullptr) << name << " has no story";
  int32_t dialogues = 0;
  for (const auto& n : Map()->taskGraph->nodes)
    if (auto* b = dynamic_cast<BaloonNode*>(n.get())) dialogues += b->balist.empty() ? 0 : 1;
  bool first = false;
  for (const auto& n : Map()->taskGraph->nodes)
    if (dynamic_cast<FistActivateNode*>(n.get())) first = first || data->IsPlayerTaskActive(l, n->id);
  EXPECT_TRUE(first) << "the first activation ran when the map opened";

  float fog = -1e9f;
  for (const auto& row : levels) {
    const int32_t level = row.id;
    SCOPED_TRACE(name + " level " + std::to_string(level));
    // The play button: the start chain runs before the level (the level start it asks for stands for
    // the match, which is not played here).
    if (Map()->PrepareLevelGraph(level, LevelTriggerType::start)) {
      loc->ActivateTaskNodeQueue();
      ASSERT_TRUE(Drain()) << "the start chain did not run out";

    }
    // Whatever the level start brought up (here without its level file) goes with the match.
    Frame(5);
    for (int i = world->GetFilter<ShowGameComponent>().Count() - 1; i >= 0; --i)
      world->DelEntity(world->GetFilter<ShowGameComponent>().GetEntity(i));
    world->ProcessDelayedUpdates();
    for (int i = 0; i < 5 && wnd->IsWndActiveExists(WndType::window); ++i) {
      wnd->CloseShowWnd(WndType::window);
      Frame(30);
    }
    // The win as the level end books it, then the map's return runs the complete chain.
    data->SetPlayerLevelIndex(level);
    if (Map()->PrepareLevelGraph(level, LevelTriggerType::complete)) {
      loc->ActivateTaskNodeQueue();
      ASSERT_TRUE(Drain()) << "the complete chain did not run out";
    }
    for (LevelTriggerType t : {LevelTriggerType::start, LevelTriggerType::complete})
      for (BaseTaskNode* n : Below(level, t)) EXPECT_TRUE(data->IsPlayerTaskActive(l, n->id)) << "node " << n->id << " never ran";
    Map()->CheckFogPos();
    const float y = Map()->fog_tr->position().y;
    EXPECT_GE(y, fog - 0.01f) << "the fog came down";
    fog = y;
    if (!Below(level, LevelTriggerType::complete).empty()) {
      // The chain's end saved: a restart reads the same story.
      EXPECT_TRUE(UntilFilesDone([&] { return SavedStoryIs(l, level); }, 60.0)) << "the saved file holds another story state";
    }
  }
  EXPECT_EQ(static_cast<int32_t>(opened.size()), dialogues) << "every dialogue opened and closed";
  EXPECT_TRUE(data->IsPlayerLocComplete()) << "the end node closed the stage";
  EXPECT_TRUE(stageShown) << "the stage's end shows";
  // (The fixture has no field scene and no mixer: the match's views and the build sound say so.)
  std::vector<std::string> story;
  for (const auto& e : log.Errors())
    for (const char* about : {"story", "node", "entity", "point", "Loc0", "tips", "Baloon"})
      if (e.find(about) != std::string::npos) {
        story.push_back(e);
        break;
      }
  EXPECT_TRUE(story.empty()) << ::testing::PrintToString(story);

  // The stage complete window's button leads on: into the next location behind the change cover, or
  // after the last one into the treasures series.
  StageComplete* stage = nullptr;
  ASSERT_TRUE(Until([&] {
    stage = wnd->GetWindowObj<StageComplete>();
    return stage && stage->canClose;  // shown and taking clicks
  }, 600)) << "the stage's end shows and stays until its button";
  Press(stage, "State1/ButtonNext");
  if (GetParam() < 9) {
    const LocType next = Loc(GetParam() + 1);
    bool cover = false;
    ASSERT_TRUE(Until([&] {
      cover = cover || wnd->IsWndExists<ChangeScreen>();
      auto* m = loc->GetCurrentLocObj<MainLocation>();
      return m && m->locType == next && m->init && m->taskGraph && !loc->IsSwitchRunning();
    }, 6000)) << "the next location opens";
    EXPECT_TRUE(cover) << "behind the change cover";
    EXPECT_EQ(data->GetPlayerLoc(), next);
    EXPECT_FALSE(data->IsPlayerLocComplete());
    EXPECT_TRUE(UntilFilesDone([&] {
      const WrapData w = SavedFile();
      return !w.pg.empty() && w.pg[0].playlocation() == next;
    }, 60.0)) << "the file holds the new location";
  } else {
    // Nothing comes after the last location: the second state's button opens the treasures.
    EXPECT_FALSE(Active(stage, "State1"));
    ASSERT_TRUE(Active(stage, "State2"));
    Press(stage, "State2/ButtonPlay");
    // The treasures open on the first series drawn for this player.
    Treasures* tr = nullptr;
    ASSERT_TRUE(Until([&] {
      tr = wnd->GetWindowObj<Treasures>();
      return tr && tr->canClose && !wnd->IsWndExists<StageComplete>();
    }, 600));
    EXPECT_TRUE(Active(tr, "ButtonPlay"));
    EXPECT_EQ(data->GetPlayerLoc(), l);
    EXPECT_EQ(data->GetTreasuresWinCount(), 0) << "the treasures drew their first series";
  }
}

INSTANTIATE_TEST_SUITE_P(NineStories, StoryPlayTest, ::testing::Range(1, 10),
                         [](const ::testing::TestParamInfo<int>& i) { return "Loc0" + std::to_string(i.param); });

class StoryEdgeTest : public StoryRun {};

// The end of a stage leads into the next location, with its own story from its first activation.
TEST_F(StoryEdgeTest, TheStagesEndLeadsIntoTheNextLocationsStory) {
  data->SetPlayerPlayLoc(LocType::Loc01);
  data->SetPlayerLevelIndex(20);
  data->SetPlayerLocComplete(true);
  ASSERT_TRUE(OpenMap());
  auto* stage = wnd->CreateWindow<StageComplete>(WndType::window);
  ASSERT_NE(stage, nullptr);
  Frame(30);
  Press(stage, "State1/ButtonNext");
  ASSERT_TRUE(Until([&] {
    auto* m = loc->GetCurrentLocObj<MainLocation>();
    return m && m->locType == LocType::Loc02 && m->init && m->taskGraph;
  }, 6000));
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  EXPECT_EQ(data->GetPlayerLoc(), LocType::Loc02);
  EXPECT_FALSE(data->IsPlayerLocComplete());
  bool first = false;
  for (const auto& n : map->taskGraph->nodes)
    if (dynamic_cast<FistActivateNode*>(n.get())) first = data->IsPlayerTaskActive(LocType::Loc02, n->id);
  EXPECT_TRUE(first);
  EXPECT_TRUE(map->PrepareLevelGraph(21, LevelTriggerType::start)) << "Loc02's story speaks before its first level";
}

// A story graph that does not load is named once; the map shows and plays on, and the player keeps
// every level won.
TEST_F(StoryEdgeTest, AStoryThatDoesNotLoadIsNamedOnceAndTheMapPlaysOn) {
  std::ofstream(dir / "res" / "LocTask" / "Loc03.graph.json", std::ios::trunc)
      << "{ \"format\": \"nodegraph/1\", \"class\": \"LocNodeGraph\", \"nodes\": [ { \"id\": 1, \"class\": \"Dragon\" } ] }";
  engine::Resources::Rescan();
  data->SetPlayerPlayLoc(LocType::Loc03);
  data->SetPlayerLevelIndex(47);
  engine::LogCapture log;
  ASSERT_TRUE(OpenMap());
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  EXPECT_EQ(map->taskGraph, nullptr);
  auto named = [&] {
    int n = 0;
    for (const auto& e : log.Errors()) n += e.find("LocTask/Loc03") != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(log.Count("LocTask/Loc03: nodes[0]: unknown node class \"Dragon\""), 1) << "the fault is named";
  const int lines = named();
  EXPECT_FALSE(map->PrepareLevelGraph(47, LevelTriggerType::complete));
  Frame(60);
  EXPECT_EQ(named(), lines) << "named once, not every frame";
  EXPECT_EQ(data->GetPlayerLevelIndex(), 47) << "progress is never rewound";
  EXPECT_NE(map->GetLevelPoint(48), nullptr);
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

// A dialogue step whose text key the table lacks: the step shows the key, the gap is named once with
// the key, and the chain runs on to its end.
TEST_F(StoryEdgeTest, ADialogueLineWithoutTextIsNamedOnceAndTheChainRunsOn) {
  const fs::path file = dir / "res" / "LocTask" / "Loc03.graph.json";
  std::ifstream in(file);
  auto graph = nlohmann::json::parse(in, nullptr, false);
  in.close();
  ASSERT_FALSE(graph.is_discarded());
  int32_t dialogue = -1;
  for (auto& n : graph["nodes"])
    if (n.value("class", "") == "BaloonNode" && n["fields"]["balist"].size() >= 2) {
      n["fields"]["balist"][1]["lockey"] = "loc03_no_such_line";
      dialogue = n.value("id", -1);
      break;
    }
  ASSERT_GE(dialogue, 0);
  std::ofstream(file, std::ios::trunc) << graph.dump();
  engine::Resources::Rescan();
  data->SetPlayerPlayLoc(LocType::Loc03);
  data->SetPlayerLevelIndex(40);
  data->SetPlayerItemCount(PlayerItemType::coins, 100000);
  engine::LogCapture log;
  ASSERT_TRUE(OpenMap());
  ASSERT_NE(Map()->taskGraph, nullptr);
  ASSERT_TRUE(Map()->PrepareLevelGraph(41, LevelTriggerType::start));
  const std::vector<BaseTaskNode*> chain = Below(41, LevelTriggerType::start);
  loc->ActivateTaskNodeQueue();
  bool shown = false;
  for (int i = 0; i < 20000 && Queue() > 0 && !shown; ++i) {
    Frame();
    if (Baloon* b = wnd->GetWindowObj<Baloon>()) shown = b->level == 1 && b->baloon_text->text == "loc03_no_such_line";
    if (Baloon* b = wnd->GetWindowObj<Baloon>(); b && !shown && i % 80 == 79) b->OnClickNext();
  }
  EXPECT_TRUE(shown) << "the step shows with its key";
  ASSERT_TRUE(Drain()) << "the chain is not stuck";
  EXPECT_EQ(log.Count(engine::Format("story: dialogue node {0}: no text for the key \"loc03_no_such_line\"", dialogue)), 1);
  for (BaseTaskNode* n : chain) EXPECT_TRUE(data->IsPlayerTaskActive(LocType::Loc03, n->id)) << "node " << n->id;
  EXPECT_EQ(data->GetPlayerLevelIndex(), 40);
}

}  // namespace
}  // namespace matchtest

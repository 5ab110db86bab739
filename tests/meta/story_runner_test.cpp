// The story runner on small graphs built in code, on the real managers (null backend, fixed frames):
// walk order, reached nodes, one entry per frame, dialogues and tips, first activation, the migration's
// fast-forward, and broken content (cycles, kinds without a run step, dialogues without steps).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

using Velk::Utilites::LevelTriggerType;
using Velk::Utilites::PermissionType;

// Shares one graph between the helpers and the map. A test calls OpenIdleMap first, then adds and
// links nodes, then queues a trigger's chain with Run, and steps it with Frame while reading Queue
// and Reached. Nothing of a queued chain can be read as run before a frame has passed.
class StoryTest : public MatchWorldTest {
 protected:
  MainLocation* Map() { return loc->GetCurrentLocObj<MainLocation>(); }

  void OpenIdleMap() {
    // Index 4 makes level 5 the next one to play, which is why many tests hang their trigger on
    // level 5.
    data->SetPlayerLevelIndex(4);
    ASSERT_TRUE(OpenMapIdle());
    graph = std::make_unique<LocNodeGraph>();
    Map()->taskGraph = graph.get();
    // The location's own story ran up to the player's level and is keyed by the same small ids.
    data->ClearPlayerDataOnUnlockTask();
    // Starts from false, so that a permission node turning it on can be seen.
    data->SetFreeCoinsStarted(false);
  }
  template <class T>
  T* Add(const char* cls) {
    // The cast is unchecked: the string must name the same class as T, or the caller writes into
    // fields the node does not have.
    return static_cast<T*>(graph->AddNode(cls));
  }
  // A chain is looked up by level and type together, so a level can have a start trigger and a
  // complete trigger with separate chains.
  LevelTriggerNode* Trigger(int32_t level, LevelTriggerType type) {
    auto* t = Add<LevelTriggerNode>("LevelTriggerNode");
    t->level_number = level;
    t->type = type;
    return t;
  }
  // The order of the calls matters: a walk visits a node's children in the order they were
  // connected.
  static void Link(engine::Node* a, engine::Node* b) { ASSERT_TRUE(engine::NodeGraph::Connect(*a, "output", *b, "input")); }
  BaloonNode* Dialogue() {
    auto* b = Add<BaloonNode>("BaloonNode");
    // One step is enough to keep a dialogue open. With an empty list the entry ends at once, as
    // the broken content test relies on.
    b->balist.push_back({"baloon_1", "M_Joy", "", Velk::Utilites::BaloonPersAct::left});
    return b;
  }
  // Entity ids count from 1 here. A map without any gives a recorded failure and 0, since ASSERT
  // cannot be used in a function that returns a value.
  int32_t AnEntity() {
    for (const MainLocation::PointInfo& p : Map()->pointarr)
      if (p.entity > 0) return p.entity;
    ADD_FAILURE() << "the map has no entity point";
    return 0;
  }
  // Counts the entries still waiting or running; a completed entry leaves the filter.
  int Queue() { return world->GetFilter<TaskNodeQueueComponent>().Count(); }
  // Asks the player's data by location and node id, not the node itself. Marks left by another
  // graph with the same ids would read as reached, hence the clearing in OpenIdleMap.
  bool Reached(const BaseTaskNode* n) { return data->IsPlayerTaskActive(Map()->locType, n->id); }
  // Queues a trigger's chain and lets it run as when the map turns interactive.
  void Run(int32_t level, LevelTriggerType type) {
    // This only queues, and is false when there is no trigger or nothing left to reach; the
    // entries start running after ActivateTaskNodeQueue.
    ASSERT_TRUE(Map()->PrepareLevelGraph(level, type));
    loc->ActivateTaskNodeQueue();
  }

  // Owned here, while the map holds just a raw pointer to it. Null until OpenIdleMap has run.
  std::unique_ptr<LocNodeGraph> graph;
};

TEST_F(StoryTest, WalkIsDepthFirstWithRepeatsAndQueuesOnlyUnreachedNodes) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::complete);
  auto* a = Add<TaskNodeLevel>("TaskNodeLevel");
  auto* b = Add<PermissionNode>("PermissionNode");
  auto* c = Add<PermissionNode>("PermissionNode");
  // Builds t -> a -> b and t -> c -> b. Node b can be met along two paths, and the walk lists it
  // both times instead of skipping a node it has seen.
  Link(t, a), Link(a, b), Link(t, c), Link(c, b);
  EXPECT_EQ(a->id, 2) << "ids from 1 in the order nodes join";
  EXPECT_EQ(graph->GetAllChildArr(t), (std::vector<engine::Node*>{a, b, c, b}));
  // Marks a before queueing, so its entry has to be left out while the walk still passes through
  // it to b.
  data->SetPlayerTaskActive(Map()->locType, a->id, true);
  ASSERT_TRUE(Map()->PrepareLevelGraph(5, LevelTriggerType::complete));
  auto& q = world->GetFilter<TaskNodeQueueComponent>();
  ASSERT_EQ(q.Count(), 3);
  struct Want {
    int index;
    BaseTaskNode* node;
  };
  // The index is the place in the full walk, not in the queue: a keeps place 0 although it is left
  // out, so the entries carry 1, 2 and 3.
  const Want want[] = {{1, b}, {2, c}, {3, b}};
  for (int i = 0; i < 3; ++i) {
    const auto& r = q.Get<TaskNodeQueueComponent>(i);
    EXPECT_EQ(r.index, want[i].index) << i;
    EXPECT_EQ(r.node, want[i].node) << i;
    EXPECT_FALSE(r.activeed || r.complete || r.wait) << i;
  }
  EXPECT_FALSE(Map()->PrepareLevelGraph(6, LevelTriggerType::complete)) << "no trigger";
  // Both entries of the node met along two paths run, one per frame.
  loc->ActivateTaskNodeQueue();
  // The first frame already marks b as reached, yet its second entry still takes the third frame:
  // reached nodes are sorted out when the chain is queued, not when it runs.
  for (int left : {2, 1, 0}) {
    Frame();
    EXPECT_EQ(Queue(), left);
  }
  EXPECT_TRUE(Reached(b) && Reached(c));
  EXPECT_FALSE(Map()->PrepareLevelGraph(5, LevelTriggerType::complete)) << "every descendant reached";
}

TEST_F(StoryTest, EachKindTakesItsEffectOneEntryPerFrame) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::complete);
  auto* task = Add<TaskNodeLevel>("TaskNodeLevel");
  // Files this node as the task of level 8, so the lookup by level below returns its id.
  task->level_complete_num = 8;
  auto* state = Add<StateNode>("StateNode");
  const int32_t entity = AnEntity();
  // Of the two states the second is the one kept: S2 is read back as 2 before any frame has run.
  state->ealist.push_back({entity, NodeGOState::S1, NodeGOState::S2, 0.5f});
  state->act_time = 0.2f;
  auto* perm = Add<PermissionNode>("PermissionNode");
  perm->permission = PermissionType::free_coins;
  Link(t, task), Link(task, state), Link(state, perm);
  Run(5, LevelTriggerType::complete);
  EXPECT_EQ(data->GetPlayerEntityGoState(Map()->locType, entity), 2) << "the kept state is stored when queued";

  Frame();
  EXPECT_TRUE(Reached(task));
  EXPECT_EQ(data->GetLevelTaskNodeId(Map()->locType, 8), task->id);
  EXPECT_FALSE(Reached(state)) << "one entry per frame";
  Frame();
  EXPECT_TRUE(Reached(state));
  EXPECT_EQ(world->GetFilter<LocEntityAnimationComponent>().Count(), 1);
  // The node counts as reached from its first frame although its entry remains, so reached does
  // not mean done. The two entries are the state and the permission behind it.
  EXPECT_EQ(Queue(), 2) << "the state stays for its act time";
  // Capped at 40 frames, so an entry that never ends fails the checks below instead of hanging the
  // test.
  for (int i = 0; i < 40 && Queue() == 2; ++i) Frame();
  // The frame in which the state leaves the queue does not also run the permission; that takes the
  // next frame.
  EXPECT_FALSE(data->IsFreeCoinsStarted());
  Frame();
  EXPECT_TRUE(data->IsFreeCoinsStarted());
  EXPECT_EQ(Queue(), 0);
}

TEST_F(StoryTest, StateWithoutActTimeIsDoneOnItsFirstFrame) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::complete);
  auto* state = Add<StateNode>("StateNode");
  // act_time keeps its default here, and the 0.2 of the step alone does not hold the entry: the
  // queue is empty after one frame while the animation is still there.
  state->ealist.push_back({AnEntity(), NodeGOState::S0, NodeGOState::S1, 0.2f});
  Link(t, state);
  Run(5, LevelTriggerType::complete);
  Frame();
  EXPECT_TRUE(Reached(state));
  EXPECT_EQ(Queue(), 0);
  EXPECT_GE(world->GetFilter<LocEntityAnimationComponent>().Count(), 1) << "its animations were queued first";
}

TEST_F(StoryTest, DialogueHoldsTheChainAndItsCloseCompletesOnlyItsOwnEntry) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::complete);
  BaloonNode* first = Dialogue();
  auto* task = Add<TaskNodeLevel>("TaskNodeLevel");
  BaloonNode* second = Dialogue();
  // The task between the dialogues shows when the chain moves on, and the second dialogue shows
  // whether closing the first one also completes an entry that is not its own.
  Link(t, first), Link(first, task), Link(task, second);
  Run(5, LevelTriggerType::complete);
  Frame();
  Baloon* w = wnd->GetWindowObj<Baloon>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->baloon, first);
  // Gives a chain that wrongly runs past an open dialogue time enough to reach the task.
  Frame(30);
  EXPECT_FALSE(Reached(task)) << "the task waits for the dialogue";
  w->OnSkipClick();
  // Covers the close of the first window, the frame of the task and the opening of the second
  // dialogue.
  Frame(50);
  EXPECT_TRUE(Reached(task));
  // A dialogue is reached once it opens, but its entry stays until it is closed, so the queue
  // still holds one entry below.
  EXPECT_TRUE(Reached(second));
  Baloon* w2 = wnd->GetWindowObj<Baloon>();
  ASSERT_NE(w2, nullptr) << "the second dialogue opened, not dropped unseen";
  EXPECT_EQ(w2->baloon, second);
  EXPECT_EQ(Queue(), 1);
  Frame(30);
  w2->OnSkipClick();
  Frame(50);
  EXPECT_EQ(Queue(), 0);
}

TEST_F(StoryTest, TipsCompletesInItsFrameAndTheNextNodeRunsNext) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::complete);
  auto* tip = Add<TipsNode>("TipsNode");
  // These three values are the node's content; the checks below follow the window name and the
  // widget path into the window's tipsData, where the single path becomes a list of one.
  tip->wndName = "MainPanel";
  tip->widgetPath = "Bottom/Container/ButtonPlay";
  tip->lockey = "tips_play";
  auto* task = Add<TaskNodeLevel>("TaskNodeLevel");
  Link(t, tip), Link(t, task);  // a tip leads nowhere: the next node is its sibling
  Run(5, LevelTriggerType::complete);
  Frame();
  EXPECT_TRUE(Reached(tip));
  // Unlike a dialogue, the tip's entry is gone while its window is still open; the one entry left
  // is the task.
  EXPECT_EQ(Queue(), 1);
  auto* w = wnd->GetWindowObj<CustomTips>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->node_id, tip->id);
  // A tip that comes from the story is known by its node id and leaves the tips id at -1.
  EXPECT_EQ(w->GetTipsId(), -1);
  EXPECT_EQ(w->tipsData.wndName, "MainPanel");
  EXPECT_EQ(w->tipsData.path_to_arrow_obj, std::vector<std::string>{"Bottom/Container/ButtonPlay"});
  EXPECT_TRUE(w->tipsData.enable_dark_back);
  EXPECT_FALSE(Reached(task));
  Frame();
  EXPECT_TRUE(Reached(task));
}

TEST_F(StoryTest, BrokenContentNeverHoldsTheQueue) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::complete);
  auto* fist = Add<FistActivateNode>("FistActivateNode");  // a kind without a run step
  auto* empty = Add<BaloonNode>("BaloonNode");           // a dialogue without steps
  auto* a = Add<TaskNodeLevel>("TaskNodeLevel");
  auto* b = Add<TaskNodeLevel>("TaskNodeLevel");
  Link(t, fist), Link(fist, empty), Link(empty, a), Link(a, b), Link(b, a);  // b leads back to a
  // Has to stand before the first walk, because both the walk and the run write the messages
  // counted below.
  engine::LogCapture cap;
  // The link from b back to a is logged and not followed, so a appears once and the walk ends.
  EXPECT_EQ(graph->GetAllChildArr(t), (std::vector<engine::Node*>{fist, empty, a, b}));
  EXPECT_GE(cap.Count("a cycle"), 1);
  Run(5, LevelTriggerType::complete);
  // Four entries take exactly four frames: the kind without a run step and the empty dialogue each
  // use up one frame, as the two tasks do.
  Frame(4);
  EXPECT_EQ(Queue(), 0);
  EXPECT_EQ(cap.Count("of kind FistActivate has no run step: completed"), 1);
  EXPECT_EQ(cap.Count("has no steps: ended at once"), 1);
  EXPECT_EQ(wnd->GetWindowObj<Baloon>(), nullptr);
  EXPECT_TRUE(Reached(a) && Reached(b));
}

TEST_F(StoryTest, FirstActivationRunsOnceAndOnlyTheFirst) {
  OpenIdleMap();
  const int32_t entity = AnEntity();
  // Two nodes of the kind on the same entity with different states, so the stored number tells
  // which one ran: 3 for the first, 4 for the later one.
  auto* first = Add<FistActivateNode>("FistActivateNode");
  first->ealist.push_back({entity, NodeGOState::S3});
  auto* later = Add<FistActivateNode>("FistActivateNode");
  later->ealist.push_back({entity, NodeGOState::S4});
  Map()->ActivateFistActiveNode();
  EXPECT_EQ(data->GetPlayerEntityGoState(Map()->locType, entity), 3);
  EXPECT_TRUE(Reached(first));
  // Clearing the stored state makes a second run visible: it would write 3 again, or 4 if it went
  // on to the later node.
  data->SetPlayerEntityGOState(Map()->locType, entity, 0);
  Map()->ActivateFistActiveNode();
  EXPECT_EQ(data->GetPlayerEntityGoState(Map()->locType, entity), 0) << "once per player and location";
  EXPECT_FALSE(Reached(later));
}

TEST_F(StoryTest, FastForwardMarksEverythingAndTheLocationEndOpensNothing) {
  OpenIdleMap();
  const int32_t entity = AnEntity();
  LevelTriggerNode* start = Trigger(2, LevelTriggerType::start);
  LevelTriggerNode* done = Trigger(2, LevelTriggerType::complete);
  auto* task = Add<TaskNodeLevel>("TaskNodeLevel");
  task->level_complete_num = 3;
  auto* state = Add<StateNode>("StateNode");
  // S1 and the one second belong to the animation, which the fast-forward skips; what must remain
  // is S5, stored as 5.
  state->ealist.push_back({entity, NodeGOState::S1, NodeGOState::S5, 1.0f});
  auto* dialog = Dialogue();
  auto* end = Add<EndNode>("EndNode");
  Link(start, task), Link(done, state), Link(state, dialog), Link(dialog, end);
  // Each trigger of level 2 heads its own chain, so both calls are needed: start marks just the
  // task, complete marks the state, the dialogue and the end.
  Map()->CompleteLevelGraph(2, LevelTriggerType::start);
  Map()->CompleteLevelGraph(2, LevelTriggerType::complete);
  // Frames for a wrongly queued entry or window to show itself before the checks.
  Frame(3);
  // The list type is spelled out because the nodes have different pointer types, from which a
  // plain braced list could not deduce one.
  for (BaseTaskNode* n : std::initializer_list<BaseTaskNode*>{task, state, dialog, end}) EXPECT_TRUE(Reached(n)) << n->id;
  EXPECT_EQ(data->GetLevelTaskNodeId(Map()->locType, 3), task->id);
  EXPECT_EQ(data->GetPlayerEntityGoState(Map()->locType, entity), 5) << "the final state, no animation";
  EXPECT_TRUE(data->IsPlayerLocComplete());
  EXPECT_EQ(Queue(), 0);
  EXPECT_EQ(wnd->GetWindowObj<Baloon>(), nullptr);
  EXPECT_EQ(wnd->GetWindowObj<StageComplete>(), nullptr) << "the end opens nothing inside a migration";
  // Outside the fast-forward the end opens its window.
  data->SetPlayerTaskActive(Map()->locType, end->id, false);
  // The mark set by the fast-forward is taken back first, so the direct call meets the end as a
  // node not yet reached.
  EXPECT_TRUE(Map()->ActivateEndLoc(end));
  Frame();
  EXPECT_NE(wnd->GetWindowObj<StageComplete>(), nullptr);
}

TEST_F(StoryTest, StartChainEndsInTheLevelStart) {
  OpenIdleMap();
  LevelTriggerNode* t = Trigger(5, LevelTriggerType::start);  // the next level
  auto* perm = Add<PermissionNode>("PermissionNode");
  perm->permission = PermissionType::offer1;
  Link(t, perm);
  // Exactly the cost of the level, so a lack of coins cannot be what holds the start back.
  data->SetPlayerItemCount(PlayerItemType::coins, data->GetCostLevel());
  Map()->OnPlayNext();
  EXPECT_EQ(Queue(), 1);
  EXPECT_TRUE(world->GetFilter<ShowGameComponent>().IsEmpty()) << "the level waits for the chain";
  Frame();
  EXPECT_EQ(Queue(), 0);
  EXPECT_TRUE(Reached(perm));
  // Either state proves that the start went ahead: the request may still be in the world, or the
  // game may have begun already.
  EXPECT_TRUE(match->IsGameStarted() || !world->GetFilter<ShowGameComponent>().IsEmpty());
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

// The walk counts the nodes on its path by id; ids that do not tell nodes apart (shared, 0, beyond its
// table) fall back on the path itself. t -> a -> b -> a (a cycle), t -> c -> b.
TEST(LocNodeGraphTest, TheCycleCheckHoldsWhateverTheIds) {
  // No map is opened in this test, so the kinds must be registered before AddNode can make them by
  // name.
  RegisterStoryTypes();
  struct Case {
    const char* name;
    int32_t ids[4];  // t, a, b, c
  };
  // In the last row 70000 and 90000 lie beyond the table while 1 and 2 fit, so a single walk has
  // to use both ways of checking.
  const Case cases[] = {
      {"unique", {1, 2, 3, 4}}, {"shared", {7, 7, 7, 7}}, {"zero", {0, 0, 0, 0}}, {"beyond", {1, 70000, 90000, 2}},
  };
  for (const Case& c : cases) {
    LocNodeGraph g;
    engine::Node* n[4];
    for (int i = 0; i < 4; ++i) n[i] = g.AddNode(i == 0 ? "LevelTriggerNode" : "PermissionNode");
    // AddNode hands out ids of its own, so the ids under test are written over them once all four
    // nodes have joined.
    for (int i = 0; i < 4; ++i) n[i]->id = c.ids[i];
    engine::NodeGraph::Connect(*n[0], "output", *n[1], "input");
    engine::NodeGraph::Connect(*n[1], "output", *n[2], "input");
    engine::NodeGraph::Connect(*n[2], "output", *n[1], "input");
    engine::NodeGraph::Connect(*n[0], "output", *n[3], "input");
    engine::NodeGraph::Connect(*n[3], "output", *n[2], "input");
    engine::LogCapture cap;
    // From t the walk goes to a and b, where the link back to a is the first cycle. It then goes
    // to c, b and a, since a is not on the path t, c, b; there the link from a to b is the second
    // cycle.
    EXPECT_EQ(g.GetAllChildArr(n[0]), (std::vector<engine::Node*>{n[1], n[2], n[3], n[2], n[1]})) << c.name;
    EXPECT_EQ(cap.Count("a cycle"), 2) << c.name;
    // Begins with a stale entry: if it were kept the size would be 6, and marks left from the last
    // walk would cut the result below 5.
    std::vector<engine::Node*> again{n[3]};
    g.GetAllChildArr(n[0], again);
    EXPECT_EQ(again.size(), 5u) << c.name << ": the buffer is cleared and the marks of the last walk are gone";
  }
}

// The walk keeps the graph's shape between walks: every later connection or node, also one in another
// graph the walk passes into or starts from, shows in the next walk. g: t -> a -> b, c unconnected;
// h (another graph): x -> y, z unconnected.
TEST(LocNodeGraphTest, AWalkSeesEveryChangeMadeSinceTheLast) {
  RegisterStoryTypes();
  struct Graphs {
    LocNodeGraph g, h;
    std::map<char, engine::Node*> n;
    // A letter must be in the map before it is linked: operator[] would add a null node for an
    // unknown one, and it is dereferenced here.
    void Link(char from, char to) { ASSERT_TRUE(engine::NodeGraph::Connect(*n[from], "output", *n[to], "input")); }
    // The walk of the start's own graph, or of `in`.
    std::string Walk(char from, bool parents = false, LocNodeGraph* in = nullptr) {
      // By default the walk is asked of the graph that holds the start. Passing another graph
      // tests a walk whose start does not belong to the graph that does the walking.
      LocNodeGraph& owner = in ? *in : n[from]->graph == &h ? h : g;
      std::string out;
      // Turns the walk into letters in its own order, repeats included, so "abb" means b was met
      // twice.
      for (engine::Node* x : parents ? owner.GetAllParentArr(n[from]) : owner.GetAllChildArr(n[from]))
        for (const auto& [name, node] : n)
          if (node == x) out += name;
      return out;
    }
  };
  struct Case {
    const char* name;
    std::function<void(Graphs&)> change;
    std::function<std::string(Graphs&)> walk;
    const char* before;
    const char* after;
  };
  const auto fromT = [](Graphs& s) { return s.Walk('t'); };
  const Case cases[] = {
      {"a connection", [](Graphs& s) { s.Link('b', 'c'); }, fromT, "ab", "abc"},
      {"a node", [](Graphs& s) {
         s.n['d'] = s.g.AddNode("PermissionNode");
         s.Link('a', 'd');
       }, fromT, "ab", "abd"},
      {"a connection inside the graph passed into", [](Graphs& s) {
         // Joins the two graphs. The walk in between makes the runner keep the shape of the second
         // graph as well, before y -> z changes it.
         s.Link('b', 'x');
         EXPECT_EQ(s.Walk('t'), "abxy");
         s.Link('y', 'z');
       }, fromT, "ab", "abxyz"},
      {"a connection of a start in another graph", [](Graphs& s) { s.Link('x', 'z'); },
       [](Graphs& s) { return s.Walk('x', false, &s.g); }, "y", "yz"},
      {"parents, then children", [](Graphs& s) {
         // The new link t -> b has to show in both directions: the parents of b grow from "at" to
         // "att", and the children of t from "ab" to "abb".
         EXPECT_EQ(s.Walk('b', true), "at");
         s.Link('t', 'b');
         EXPECT_EQ(s.Walk('b', true), "att") << "a, its parent t, and t again";
       }, fromT, "ab", "abb"},
  };
  for (const Case& c : cases) {
    Graphs s;
    for (char k : {'t', 'a', 'b', 'c'}) s.n[k] = s.g.AddNode(k == 't' ? "LevelTriggerNode" : "PermissionNode");
    for (char k : {'x', 'y', 'z'}) s.n[k] = s.h.AddNode("PermissionNode");
    s.Link('t', 'a');
    s.Link('a', 'b');
    s.Link('x', 'y');
    // This first walk is needed for the test: it builds the kept shape, and a stale one would give
    // the same letters again after the change.
    EXPECT_EQ(c.walk(s), c.before) << c.name;
    c.change(s);
    EXPECT_EQ(c.walk(s), c.after) << c.name;
  }
}

// The graph queries and the path solver the game keeps without a caller, on a small graph:
// t -> a -> b, t -> b.
TEST(LocNodeGraphTest, QueriesAndThePathSolverWalkTheConnections) {
  RegisterStoryTypes();  // the node kinds by name, as the map's start registers them
  LocNodeGraph g;
  auto* t = static_cast<LevelTriggerNode*>(g.AddNode("LevelTriggerNode"));
  auto* a = static_cast<TaskNodeLevel*>(g.AddNode("TaskNodeLevel"));
  auto* b = static_cast<StateNode*>(g.AddNode("StateNode"));
  ASSERT_TRUE(engine::NodeGraph::Connect(*t, "output", *a, "input"));
  ASSERT_TRUE(engine::NodeGraph::Connect(*a, "output", *b, "input"));
  ASSERT_TRUE(engine::NodeGraph::Connect(*t, "output", *b, "input"));
  EXPECT_EQ(g.GetRootNode(), t);
  EXPECT_EQ(g.GetNode(b->id), b);
  // Nearest parent first and then its own parents: a with its parent t, then t again through the
  // direct connection to b.
  EXPECT_EQ(g.GetAllParentArr(b), (std::vector<engine::Node*>{a, t, t}));
  EXPECT_EQ(g.GetAllChildArrByTask(t), g.GetAllChildArr(t));
  // The result has one place per connection. The second child is a StateNode, so its place holds
  // null, and a caller must check each element.
  EXPECT_EQ(g.GetTaskNodeArr<TaskNodeLevel>(t, "output"), (std::vector<TaskNodeLevel*>{a, nullptr}));
  EXPECT_TRUE(g.GetTaskNodeArr<TaskNodeLevel>(b, "output").empty()) << "no connection";
  EXPECT_TRUE(g.GetTaskNodeArr<TaskNodeLevel>(nullptr, "output").empty());

  using E = LocNodeGraph::EnableType;
  // Goes through a although t is also linked to b directly, so the path found is not the shortest.
  // The nodes before the goal are to be completed, the goal itself just activated.
  const auto path = g.GetPathToNode(t, b);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0].node, t);
  EXPECT_EQ(path[0].etype, E::active_complete);
  EXPECT_EQ(path[1].node, a);
  EXPECT_EQ(path[1].etype, E::active_complete);
  EXPECT_EQ(path[2].node, b);
  EXPECT_EQ(path[2].etype, E::active);
  EXPECT_TRUE(g.isgoal);
  EXPECT_FALSE(g.IsActiveConectionType(t, a)) << "no task-act connections are made";
  EXPECT_TRUE(g.GetPoint(t)->isroot);
  EXPECT_EQ(g.GetRootPoint()->node, t);

  // The points are fetched again after this call instead of being kept from the path search above.
  g.CreatePoints();
  LocNodeGraph::PathPoint* best = g.DFS_R(g.GetPoint(t), g.GetPoint(b), nullptr);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->node, b);
  // Counted in connections: the way through a would give 2.
  EXPECT_EQ(best->distance, 1) << "the direct connection is the shorter";
}

// A stored scheme older than the map's: the migration fast-forwards every level below the player's
// (Loc01 at most to 401) inside the set-up, opens no window and saves once.
struct MigrationCase {
  LocType loc;
  int32_t index, index_after;
  bool chain_reached;  // Loc01's opening chain (nodes 2 to 6, after level 3)
};
// WithParamInterface adds GetParam to a fixture that already is a test, so the whole match world
// is there for each row.
class MigrationTest : public MatchWorldTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(MigrationTest, OlderSchemesMoveToThePlayersLevel) {
  const MigrationCase& c = GetParam();
  data->SetPlayerPlayLoc(c.loc);
  data->SetPlayerLevelIndex(c.index);
  // Must be set before OpenMap, because the migration runs while the map is set up. Version 0 is
  // older than the map's own.
  data->SetPlayerLocSchemeVersion(c.loc, 0);
  // With no node marked beforehand, whatever is reached afterwards was marked by the migration.
  data->ClearPlayerDataOnUnlockTask();
  ASSERT_TRUE(OpenMap());
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(data->GetPlayerLocSchemeVersion(c.loc), map->scheme_version) << "stored, so the next start migrates nothing";
  // The index counts from 0, so 450 is cut to 400, which is level 401; 30 in the other location
  // stays as it is.
  EXPECT_EQ(data->GetPlayerLevelIndex(), c.index_after);
  if (c.loc == LocType::Loc01) {  // the ids of Loc01's opening chain; other locations number their own
    // With index 0 no level lies below the player's and the chain stays unreached; from 450 level
    // 3 has been passed and all five nodes are marked.
    for (int32_t id = 2; id <= 6; ++id) EXPECT_EQ(data->IsPlayerTaskActive(c.loc, id), c.chain_reached) << id;
    EXPECT_EQ(data->IsLevelTaskExists(c.loc, 10), c.chain_reached);
  }
  EXPECT_FALSE(wnd->IsWndActiveExists(WndType::window)) << "nothing opens during the fast-forward";
}

INSTANTIATE_TEST_SUITE_P(Table, MigrationTest,
                         ::testing::Values(MigrationCase{LocType::Loc01, 0, 0, false},
                                           MigrationCase{LocType::Loc01, 450, 400, true},
                                           MigrationCase{LocType::Loc02, 30, 30, false}),
                         [](const auto& info) {
                           // The index is part of the name because two rows share a location, and
                           // the names within a suite must differ.
                           return std::string(engine::EnumToString(info.param.loc)) + "_" + std::to_string(info.param.index);
                         });

}  // namespace
}  // namespace matchtest

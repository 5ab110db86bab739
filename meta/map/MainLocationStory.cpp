// The story runner of the map: a level trigger's unreached descendants are queued, and the queue's
// first entry runs one step per frame. Every node that took effect is recorded as reached, so it never
// runs again for this player and location.
#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/util/Format.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"

using namespace Velk::Utilites;

// Answers the first node, in stored order, that is a LevelTriggerNode with both this level number
// and this trigger type. Null means there is no graph or no such trigger, and PrepareLevelGraph
// and CompleteLevelGraph take it as nothing to do.
LevelTriggerNode* MainLocation::GetLevelTrigger(int32_t level_num, LevelTriggerType trigger_type) {
  LocNodeGraph* g = taskGraph.get();
  if (!g) return nullptr;
  for (const auto& n : g->nodes)
    if (auto* t = dynamic_cast<LevelTriggerNode*>(n.get()); t && t->level_number == level_num && t->type == trigger_type)
      return t;
  return nullptr;
}

BaseTaskNode* MainLocation::GetTaskNode(int32_t node_id) {
  LocNodeGraph* g = taskGraph.get();
  if (!g) return nullptr;
  for (size_t i = 0; i < g->nodes.size(); ++i) {
    auto* t = dynamic_cast<BaseTaskNode*>(g->nodes[i].get());
    if (!t) {
      engine::Log::Error(engine::Format("node is not BaseTaskNode index={0}", i));
      continue;
    }
    if (t->id == node_id) return t;
  }
  return nullptr;
}

EndNode* MainLocation::GetEndNode() {
  LocNodeGraph* g = taskGraph.get();
  if (!g) return nullptr;
  for (const auto& n : g->nodes)
    if (auto* e = dynamic_cast<EndNode*>(n.get())) return e;
  return nullptr;
}

namespace {
// Ids from 0 up to this bound are kept in the table; content keeps its ids far below it.
constexpr int32_t kReachedTableIds = 1 << 16;
}  // namespace

// Copies this location's task records into a byte table indexed by task id: 0 means no record, 1
// an inactive one, 2 an active one. With one active record for task 5 the table grows to six
// entries and reachedIds_[5] becomes 2. Of several records with the same id, the first decides.
void MainLocation::TakeReachedIds() {
  reachedIds_.assign(reachedIds_.size(), 0);
  if (!dataMgr) return;
  for (const PlayerTaskInfo& r : dataMgr->GetDataTable<PlayerTaskInfo>()) {
    const int32_t id = r.taskid();
    if (r.location() != locType || id < 0 || id >= kReachedTableIds) continue;
    if (static_cast<size_t>(id) >= reachedIds_.size()) reachedIds_.resize(static_cast<size_t>(id) + 1, 0);
    if (reachedIds_[id] == 0) reachedIds_[id] = r.active() ? 2 : 1;
  }
}

// Reads the table TakeReachedIds filled last, so a table id marked since then still counts as
// unreached. Ids outside the table's range are looked up in dataMgr without a null test: the
// caller must have checked dataMgr, as PrepareLevelGraph does.
bool MainLocation::IsNodeReached(const BaseTaskNode& node) const {
  if (node.id < 0 || node.id >= kReachedTableIds) return dataMgr->IsPlayerTaskActive(locType, node.id);
  return static_cast<size_t>(node.id) < reachedIds_.size() && reachedIds_[node.id] == 2;
}

// Turns the trigger's descendants into queue entries in walk order, leaving out nodes already
// reached. False covers a missing trigger or manager as well as a chain with nothing left to run.
bool MainLocation::PrepareLevelGraph(int32_t level_num, LevelTriggerType trigger_type) {
  LevelTriggerNode* trigger = GetLevelTrigger(level_num, trigger_type);
  if (!trigger || !dataMgr || !locMgr) return false;
  taskGraph->GetAllChildArr(trigger, storyNodes_);
  // Queueing reaches no node, so the records taken before the loop hold for all of it.
  TakeReachedIds();
  bool queued = false;
  for (size_t index = 0; index < storyNodes_.size(); ++index) {
    BaseTaskNode* node = taskGraph->AsTaskNode(storyNodes_[index]);
    if (!node || IsNodeReached(*node)) continue;
    float tm = 0.0f;
    if (node->GetNodeType() == NodeType::State) {
      auto* st = static_cast<StateNode*>(node);
      // The node's entities are put in their starting state already here, before earlier entries
      // have run; RunTaskEntry does it once more when the node's turn comes.
      PrepareStateNode(st);
      tm = st->act_time;
    }
    // The queue's record as the location manager makes it; when the world is locked, one pass over
    // its delayed updates after the whole chain rather than one per record.
    auto& r = *_world->NewEntityWith<TaskNodeQueueComponent>();
    // The index is the place in the whole walk, so skipped nodes leave gaps: four nodes with the
    // second one reached give 0, 2 and 3.
    r.index = static_cast<int32_t>(index);
    r.tmmove = tm;
    r.node = node;
    r.node_id = node->id;
    r.trigger_type = trigger_type;
    queued = true;
  }
  _world->ProcessDelayedUpdates();
  return queued;
}

void MainLocation::PrepareStateNode(StateNode* node) {
  if (!node) {
    engine::Log::Error("ActivateStateNode state node is null");
    return;
  }
  for (const StateNode::EntityAction& a : node->ealist) {
    // Player data receives the end state at once, while the entity on the map is set to the
    // starting one. The stored state is thus already final before the node's time has run.
    if (dataMgr) dataMgr->SetPlayerEntityGOState(locType, a.entity, static_cast<int32_t>(a.gostate_end));
    EntityEnable(a.entity, a.gostate);
  }
  for (const StateNode::PersEntityAction& a : node->palist)
    SetPersEntityPos(a.persentity, a.gostate, a.stayPos.x, a.stayPos.y, a.stayDepth);
}

void MainLocation::SetNodeActiveComplete(BaseTaskNode* node) {
  if (!node) {
    engine::Log::Error("BaseLocation SetNodeActiveComplete: node is null");
    return;
  }
  if (dataMgr) dataMgr->SetPlayerTaskActive(locType, node->id, true);
}

bool MainLocation::ActivateEndLoc(EndNode* node) {
  if (!node || !dataMgr) return false;
  SetNodeActiveComplete(node);
  // The completion flag and the treasure reset come before SaveData so that the save holds them.
  dataMgr->SetPlayerLocComplete(true);
  dataMgr->ResetTreasuresVal();
  // A migration fast-forwards inside the location's set-up: the window and the save come later (the
  // migration saves once it is done).
  if (fastForward_) return true;
  if (wndMgr) wndMgr->CreateWindow<StageComplete>(WndType::window);
  dataMgr->SaveData();
  return true;
}

bool MainLocation::ActivatePermission(PermissionNode* node) {
  if (!node) return false;
  ActivateByPermissionType(node->permission);
  return true;
}

void MainLocation::ActivateByPermissionType(PermissionType permission) {
  if (!dataMgr) return;
  switch (permission) {
    case PermissionType::bank: dataMgr->SetBankIndex(0); break;
    case PermissionType::offer1: dataMgr->SetOfferStarted(); break;
    case PermissionType::diff_assist: dataMgr->StartDifficultAssist(); break;
    case PermissionType::free_coins: dataMgr->SetFreeCoinsStarted(); break;
    default: break;
  }
}

CustomTipsData MainLocation::TipsNodeToCustom(const TipsNode& node) {
  CustomTipsData d;
  d.id = -1;
  d.wndName = node.wndName;
  d.path_to_canvas_obj = {node.widgetPath};
  d.path_to_arrow_obj = {node.widgetPath};
  d.path_to_btn_obj = {node.widgetPath};
  d.isnext_task_activate = false;
  d.anchor = node.anchor;
  d.target = node.target;
  d.bodyPos = node.bodyPos;
  d.arrowPos = node.arrowPos;
  d.arrowAngle = node.arrowAngle;
  d.lockey = node.lockey;
  d.isrequired = node.isrequired;
  d.enable_dark_back = true;
  return d;
}

void MainLocation::OnRunLevelGraph() {
  if (_taskQueue->IsEmpty()) return;
  {
    // The block ends the life of this reference before the updates below, since a step can move
    // the records. A waiting entry is passed over but stays first, which holds back the whole
    // queue.
    const auto& first = _taskQueue->Get<TaskNodeQueueComponent>(0);
    if (first.activeed && !first.complete && !first.wait) RunTaskEntry(_taskQueue->GetEntity(0));
  }
  _world->ProcessDelayedUpdates();
  // Counted after the step, so entries queued by the step itself are included and keep the closing
  // action from running. Three entries with one complete give count 3 and removed 1, and the pass
  // ends there.
  const int count = _taskQueue->Count();
  int removed = 0;
  LevelTriggerType trigger = LevelTriggerType::none;
  // Going from the back keeps the indexes still to visit valid even if a deletion takes effect at
  // once.
  for (int i = count - 1; i >= 0; --i) {
    auto& r = _taskQueue->Get<TaskNodeQueueComponent>(i);
    if (!r.complete) continue;
    r.node = nullptr;
    trigger = r.trigger_type;
    _world->DelEntity(_taskQueue->GetEntity(i));
    ++removed;
  }
  _world->ProcessDelayedUpdates();
  if (count == 0 || removed != count) return;
  if (trigger == LevelTriggerType::start) {
    if (matchMgr && !matchMgr->IsGameStarted()) ShowLevelStart();
  } else if (trigger == LevelTriggerType::complete) {
    if (wndMgr) {
      wndMgr->StopWaitPlayMainPanelBtn();
      wndMgr->StartInteractiveMainPanel();
    }
    if (dataMgr) dataMgr->SaveData();
  }
}

// One step of a queue entry. The entry is looked up again after each effect: an effect may queue new
// entries (the next level's start chain), which can move the records.
void MainLocation::RunTaskEntry(engine::ecs::Entity entry) {
  auto rec = [&]() -> TaskNodeQueueComponent* { return _world->Get<TaskNodeQueueComponent>(entry); };
  TaskNodeQueueComponent* e = rec();
  BaseTaskNode* node = e ? e->node : nullptr;
  if (!node) {
    if (e) e->complete = true;
    return;
  }
  switch (node->GetNodeType()) {
    case NodeType::Task: {
      auto* t = static_cast<TaskNodeLevel*>(node);
      SetNodeActiveComplete(t);
      if (dataMgr) dataMgr->AddLevelTask(locType, t->level_complete_num, t->id);
      rec()->complete = true;
      CheckLevelPoints();
      CheckFogPos();
      break;
    }
    case NodeType::Tips: {
      auto* t = static_cast<TipsNode*>(node);
      SetNodeActiveComplete(t);
      if (wndMgr) {
        wndMgr->AddWaitTips(t->id, t->lockey, t->wndName, t->widgetPath);
        // A tip points into a window of the game: a name no window class carries points at nothing.
        if (FindWndClass(t->wndName) == NoWndClass) {
          engine::Log::Error(engine::Format("story: tips node {0} points into the unknown window \"{1}\": not shown",
                                            t->id, t->wndName));
        } else if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"))) {
          w->SetTipsData(TipsNodeToCustom(*t), t->id);
        } else {
          CDebug::Log("tips problem: create tips 10");
        }
      }
      // Reached on the failures above too, so a tip that cannot be shown does not stop the story.
      if (auto* r = rec()) r->complete = true;
      break;
    }
    case NodeType::State: {
      auto* st = static_cast<StateNode*>(node);
      // A tmcur near zero marks the entry's first step: the node is recorded, its entities are set
      // and the animations start. Later frames only add time.
      if (e->tmcur < 0.0001f) {
        SetNodeActiveComplete(st);
        PrepareStateNode(st);
        if (locMgr)
          for (const StateNode::EntityAction& a : st->ealist)
            locMgr->SetLocAnimationComponent(a.entity, a.gostate, a.gostate_end, a.tm_switch);
      }
      e = rec();
      e->tmcur += engine::Time::deltaTime();
      // With tmmove 0.5 and frames of 0.2 s, tmcur goes 0.2, 0.4, 0.6 and the third frame
      // completes the entry. A tmmove of zero completes in the first.
      if (e->tmmove <= e->tmcur) e->complete = true;
      break;
    }
    case NodeType::Baloon: {
      auto* b = static_cast<BaloonNode*>(node);
      SetNodeActiveComplete(b);
      if (b->balist.empty()) {
        engine::Log::Error(engine::Format("story: dialogue node {0} has no steps: ended at once", b->id));
        rec()->complete = true;
        break;
      }
      Baloon* w = wndMgr ? wndMgr->CreateWindow<Baloon>(WndType::dialog) : nullptr;
      if (!w) {
        engine::Log::Error(engine::Format("story: dialogue node {0}: the window did not open: ended", b->id));
        rec()->complete = true;
        break;
      }
      w->SetNode(b);
      // From now on OnRunLevelGraph leaves this entry alone, and with it the rest of the queue.
      // Nothing in this function ends the wait: the entry has to be completed from outside.
      rec()->wait = true;
      break;
    }
    case NodeType::LocEnd:
      SetNodeActiveComplete(node);
      ActivateEndLoc(static_cast<EndNode*>(node));
      rec()->complete = true;
      break;
    case NodeType::Permission:
      SetNodeActiveComplete(node);
      ActivatePermission(static_cast<PermissionNode*>(node));
      rec()->complete = true;
      break;
    case NodeType::StartNextLevel:
      // Marked before OnPlayNext because that call may queue the next chain, whose check of
      // reached nodes reads the records as they stand then.
      SetNodeActiveComplete(node);
      OnPlayNext();
      if (wndMgr) wndMgr->ClearMaunPanelPlayBtn();
      rec()->complete = true;
      break;
    default:
      // A kind without a run step would hold the queue for ever.
      engine::Log::Error(engine::Format("story: node {0} of kind {1} has no run step: completed", node->id,
                                        engine::EnumToString(node->GetNodeType())));
      rec()->complete = true;
      break;
  }
}

// Applies a chain's lasting results at once, without the queue: level tasks, final entity states,
// location end and permissions. The remaining kinds, such as tips and dialogues, are only marked
// as reached, so PrepareLevelGraph will pass over them later.
void MainLocation::CompleteLevelGraph(int32_t level_num, LevelTriggerType trigger_type) {
  LevelTriggerNode* trigger = GetLevelTrigger(level_num, trigger_type);
  if (!trigger || !dataMgr) return;
  taskGraph->GetAllChildArr(trigger, storyNodes_);
  fastForward_ = true;
  for (engine::Node* n : storyNodes_) {
    auto* node = dynamic_cast<BaseTaskNode*>(n);
    // Asked live, not from the TakeReachedIds table, because this loop marks nodes as it goes: a
    // node listed along two paths is skipped the second time.
    if (!node || dataMgr->IsPlayerTaskActive(locType, node->id)) continue;
    SetNodeActiveComplete(node);
    switch (node->GetNodeType()) {
      case NodeType::Task: {
        auto* t = static_cast<TaskNodeLevel*>(node);
        dataMgr->AddLevelTask(locType, t->level_complete_num, t->id);
        break;
      }
      case NodeType::State:
        for (const StateNode::EntityAction& a : static_cast<StateNode*>(node)->ealist) SetEntityParam(a.entity, a.gostate_end);
        break;
      case NodeType::LocEnd: ActivateEndLoc(static_cast<EndNode*>(node)); break;
      case NodeType::Permission: ActivatePermission(static_cast<PermissionNode*>(node)); break;
      default: break;
    }
  }
  // Must be cleared here: left set, the next normal end of the location would skip its window and
  // its save.
  fastForward_ = false;
}

void MainLocation::ActivateFistActiveNode() {
  LocNodeGraph* g = taskGraph.get();
  if (!g || !dataMgr) return;
  FistActivateNode* node = nullptr;
  for (const auto& n : g->nodes)
    if ((node = dynamic_cast<FistActivateNode*>(n.get()))) break;
  // The mark set at the end makes this a one-time set-up per location. The loop stores failed
  // casts as well, so node is null when none matched.
  if (!node || dataMgr->IsPlayerTaskActive(locType, node->id)) return;
  for (const FistActivateNode::EntityAction& a : node->ealist) SetEntityParam(a.entity, a.gostate);
  for (const FistActivateNode::PersEntityAction& a : node->palist)
    SetPersEntityPos(a.persentity, a.gostate, a.stayPos.x, a.stayPos.y, a.stayDepth);
  SetNodeActiveComplete(node);
}

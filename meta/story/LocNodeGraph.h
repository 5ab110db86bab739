#pragma once
// The story graph of a map location ("LocTask/{0}") and its node kinds. Every node has the input port
// "input"; kinds that lead on have the output port "output". Node ids are given as nodes join the
// graph: from 1, never reused.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/graph/NodeGraph.h"
#include "engine/math/Vector2.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationComponents.h"

using Velk::Utilites::LocType;
using Velk::Utilites::NodeEntityAction;
using Velk::Utilites::NodeGOState;
using Velk::Utilites::SexType;

#define NODE_TYPE_VALUES(X)                                                                             \
  X(Task, 0) X(Tips) X(Quiz) X(Timer) X(LevelTrigger) X(State) X(Baloon) X(FistActivate) X(LocEnd) X(Permission) \
  X(StartNextLevel)
ENGINE_ENUM(NodeType, int32_t, NODE_TYPE_VALUES);
#undef NODE_TYPE_VALUES

#define TIPS_TARGET_VALUES(X) X(WndWidget, 0)
ENGINE_ENUM(TipsTarget, int32_t, TIPS_TARGET_VALUES);
#undef TIPS_TARGET_VALUES

#define BALOON_TAIL_VALUES(X) X(CenterTop, 0) X(CenterBottom) X(RightBottom) X(LeftBottom) X(RightTop) X(LeftTop) X(none)
ENGINE_ENUM(BaloonTail, int32_t, BALOON_TAIL_VALUES);
#undef BALOON_TAIL_VALUES

#define NODE_CONDITION_VALUES(X) X(activate, 0) X(complete)
ENGINE_ENUM(NodeCondition, int32_t, NODE_CONDITION_VALUES);
#undef NODE_CONDITION_VALUES

class BaseTaskNode : public engine::Node {
 public:
  // The port markers of the graph editor; the ports themselves are the framework's.
  struct Connection {};
  Connection input;
  int32_t tutorial_id = 0;
  int32_t progress_id = 0;
  bool islock = false;

  virtual void Trigger() {}
  virtual NodeType GetNodeType() const = 0;
  static float GetYByBaloonTail(BaloonTail tail);

 protected:
  BaseTaskNode() { AddInput("input"); }
};

// A kind that leads on through "output".
class BaseTaskNodeOut : public BaseTaskNode {
 public:
  Connection output;

 protected:
  BaseTaskNodeOut() { AddOutput("output"); }
};

class TaskNodeLevel : public BaseTaskNodeOut {
 public:
  int32_t level_complete_num = 0;
  std::string header_lockey;
  NodeType GetNodeType() const override { return NodeType::Task; }
};

class TipsNode : public BaseTaskNode {
 public:
  std::string lockey;
  TipsTarget target = TipsTarget::WndWidget;
  std::string wndName, widgetPath;
  engine::Vector2 bodyPos, arrowPos;
  float arrowAngle = 0.0f;
  WndElAnchor anchor{};
  bool isrequired = false;
  NodeType GetNodeType() const override { return NodeType::Tips; }
};

class LevelTriggerNode : public BaseTaskNodeOut {
 public:
  int32_t level_number = 0;
  Velk::Utilites::LevelTriggerType type = Velk::Utilites::LevelTriggerType::none;
  bool scroll_lock = false;
  NodeType GetNodeType() const override { return NodeType::LevelTrigger; }
};

class StateNode : public BaseTaskNodeOut {
 public:
  struct PersEntityAction {
    int32_t persentity = 0;
    engine::Vector2 stayPos;
    int32_t stayDepth = 0;
    NodeGOState gostate = NodeGOState::S0;
  };
  struct EntityAction {
    int32_t entity = 0;
    NodeGOState gostate = NodeGOState::S0;
    NodeGOState gostate_end = NodeGOState::S0;
    float tm_switch = 0.0f;
  };
  struct FogAction {
    std::string fognums;
    NodeCondition condition = NodeCondition::activate;
    bool enable = false;
    std::vector<int32_t> GetFogNums() const;
  };
  std::vector<PersEntityAction> palist;
  std::vector<EntityAction> ealist;
  std::vector<FogAction> foglist;
  float act_time = 0.0f;
  NodeType GetNodeType() const override { return NodeType::State; }
};

class BaloonNode : public BaseTaskNodeOut {
 public:
  struct BaloonAction {
    std::string lockey, persleft, persright;
    Velk::Utilites::BaloonPersAct fistact = Velk::Utilites::BaloonPersAct::none;
  };
  struct EntityAction {
    int32_t entity = 0;
    NodeEntityAction eact = NodeEntityAction::disable;
    NodeGOState gostate = NodeGOState::S0;
  };
  struct PersEntityAction {
    int32_t persentity = 0;
    int32_t stayentity = 0;
    engine::Vector2 stayPos;
    int32_t stayDepth = 0;
    NodeGOState gostate = NodeGOState::S0;
  };
  std::string lockey;
  BaloonTail tail = BaloonTail::CenterTop;
  int32_t moventity = 0;
  std::vector<PersEntityAction> palist;
  std::vector<EntityAction> ealist;
  std::vector<BaloonAction> balist;
  NodeType GetNodeType() const override { return NodeType::Baloon; }

  float wndbackY() const { return GetYByBaloonTail(tail); }
  engine::Vector2 movePos{0.0f, -170.0f};
  void OnMoveCamera();
  void MoveCameraImmideantly();
};

class FistActivateNode : public BaseTaskNodeOut {
 public:
  struct PersEntityAction {
    int32_t persentity = 0;
    engine::Vector2 stayPos;
    int32_t stayDepth = 0;
    NodeGOState gostate = NodeGOState::S0;
  };
  struct EntityAction {
    int32_t entity = 0;
    NodeGOState gostate = NodeGOState::S0;
  };
  std::vector<PersEntityAction> palist;
  std::vector<EntityAction> ealist;
  NodeType GetNodeType() const override { return NodeType::FistActivate; }
};

class EndNode : public BaseTaskNode {
 public:
  NodeType GetNodeType() const override { return NodeType::LocEnd; }
};

class PermissionNode : public BaseTaskNodeOut {
 public:
  Velk::Utilites::PermissionType permission = Velk::Utilites::PermissionType::none;
  NodeType GetNodeType() const override { return NodeType::Permission; }
};

class StartNextLevelNode : public BaseTaskNode {
 public:
  NodeType GetNodeType() const override { return NodeType::StartNextLevel; }
};

FIELDS(TaskNodeLevel, F(tutorial_id), F(progress_id), F(islock), F(level_complete_num), F(header_lockey));
FIELDS(TipsNode, F(tutorial_id), F(progress_id), F(islock), F(lockey), F(target), F(wndName), F(widgetPath), F(bodyPos),
       F(arrowPos), F(arrowAngle), F(anchor), F(isrequired));
FIELDS(LevelTriggerNode, F(tutorial_id), F(progress_id), F(islock), F(level_number), F(type), F(scroll_lock));
FIELDS(StateNode::PersEntityAction, F(persentity), F(stayPos), F(stayDepth), F(gostate));
FIELDS(StateNode::EntityAction, F(entity), F(gostate), F(gostate_end), F(tm_switch));
FIELDS(StateNode::FogAction, F(fognums), F(condition), F(enable));
FIELDS(StateNode, F(tutorial_id), F(progress_id), F(islock), F(palist), F(ealist), F(foglist), F(act_time));
FIELDS(BaloonNode::BaloonAction, F(lockey), F(persleft), F(persright), F(fistact));
FIELDS(BaloonNode::EntityAction, F(entity), F(eact), F(gostate));
FIELDS(BaloonNode::PersEntityAction, F(persentity), F(stayentity), F(stayPos), F(stayDepth), F(gostate));
FIELDS(BaloonNode, F(tutorial_id), F(progress_id), F(islock), F(lockey), F(tail), F(moventity), F(palist), F(ealist),
       F(balist));
FIELDS(FistActivateNode::PersEntityAction, F(persentity), F(stayPos), F(stayDepth), F(gostate));
FIELDS(FistActivateNode::EntityAction, F(entity), F(gostate));
FIELDS(FistActivateNode, F(tutorial_id), F(progress_id), F(islock), F(palist), F(ealist));
FIELDS(EndNode, F(tutorial_id), F(progress_id), F(islock));
FIELDS(PermissionNode, F(tutorial_id), F(progress_id), F(islock), F(permission));
FIELDS(StartNextLevelNode, F(tutorial_id), F(progress_id), F(islock));

class LocNodeGraph : public engine::NodeGraph {
 public:
  // The path solver's records (the game never runs the solver).
  enum class VisitedType { none, visited, totask };
  enum class ConnectionType { TaskAct, TaskComplete, Input, Output };
  enum class EnableType { active, complete, active_complete };
  struct PathPoint;
  struct ConnectionInfo {
    engine::Node* node = nullptr;
    ConnectionType conType = ConnectionType::Input;
  };
  struct PathPoint {
    bool isroot = false;
    std::vector<PathPoint*> neighbors;
    std::vector<ConnectionInfo> connarr;
    PathPoint* parent = nullptr;
    engine::Node* node = nullptr;
    bool visited = false;
    VisitedType visited_type = VisitedType::none;
    int32_t distance = 0;
  };
  struct EnablePoint {
    EnablePoint(engine::Node* n, EnableType e) : node(n), etype(e) {}
    engine::Node* node = nullptr;
    EnableType etype = EnableType::active;
  };

  std::vector<std::unique_ptr<PathPoint>> pointarr;
  PathPoint rootpoint;
  std::vector<EnablePoint> enablepoins;
  int32_t checksum = 0;
  bool isgoal = false;

  void CreatePoints();
  PathPoint* GetPoint(const engine::Node* node) const;
  PathPoint* GetRootPoint() const;
  std::vector<ConnectionInfo> GetNeighborsNode(engine::Node* node) const;
  std::vector<EnablePoint> GetPathToNode(engine::Node* fromnode, engine::Node* tonode);
  void RecursiveSolve(PathPoint* current, PathPoint* goal, PathPoint* taskPoint);
  PathPoint* DFS_R(PathPoint* current, PathPoint* goal, PathPoint* best);
  bool IsActiveConectionType(const engine::Node* from, const engine::Node* to) const;

  // The framework's add and copy; a task node gets the next id.
  engine::Node* AddNode(const std::string& className);
  engine::Node* CopyNode(const engine::Node& source);

  std::vector<engine::Node*> GetAllChildArr(engine::Node* node) const;
  // The same walk into a buffer the caller keeps (cleared first), so a per-level call allocates nothing
  // once the buffer has grown.
  void GetAllChildArr(engine::Node* node, std::vector<engine::Node*>& out) const;
  std::vector<engine::Node*> GetAllParentArr(engine::Node* node) const;
  std::vector<engine::Node*> GetAllChildArrByTask(engine::Node* node) const { return GetAllChildArr(node); }
  std::vector<engine::Node*> GetSingleNodeArr(engine::Node* node, const std::string& portname) const;
  bool IsNodeConnection(engine::Node* node, const std::string& portname) const;
  engine::Node* GetRootNode() const;
  BaseTaskNode* GetNode(int32_t id) const;
  // The node as a task node, or nullptr. The kinds already seen are kept by their type, so the story
  // walk pays the full cast once per kind rather than once per node.
  BaseTaskNode* AsTaskNode(engine::Node* node) const;
  template <class T>
  std::vector<T*> GetTaskNodeArr(engine::Node* task, const std::string& portname) const {
    std::vector<T*> out;
    if (!task) return out;
    const engine::NodePort* port = task->GetPort(portname);
    if (!port) return out;
    for (engine::Node* n : port->connections) out.push_back(dynamic_cast<T*>(n));
    return out;
  }

 private:
  void GetNextNodeArr(engine::Node* node, std::string_view portname, std::vector<engine::Node*>& arr) const;
  // The graph's shape along one port kind, kept between walks: every node by number with the numbers of
  // the nodes its port leads to, in connection order. A walk then follows small arrays instead of each
  // node's ports. Made again when a connection is added or the node count changes.
  struct PortIndex {
    std::string port;
    uint64_t version = 0;
    size_t nodeCount = 0;
    bool valid = false;
    std::vector<engine::Node*> node;                            // by number
    std::vector<int32_t> first;                                 // children of k: child[first[k] .. first[k + 1])
    std::vector<int32_t> child;
    std::vector<std::pair<const engine::Node*, int32_t>> byNode;  // sorted, for the start node's number
    int32_t Find(const engine::Node* n) const;
  };
  // The index for that port; `start` is numbered too when it is not one of the graph's nodes.
  const PortIndex& IndexFor(std::string_view portname, const engine::Node* start) const;
  void BuildIndex(PortIndex& ix, std::string_view portname, const engine::Node* start) const;
  mutable std::array<PortIndex, 2> indices_;  // the two port names the walks use
  mutable PortIndex scratchIndex_;           // a walk from or into nodes of no graph: not kept
  // The walk's current path, one frame per node with the next child to follow: a child already on the
  // path is a cycle in the content and is not entered (it would never end).
  struct WalkFrame {
    int32_t node = 0;
    int32_t next = 0;
    int32_t end = 0;
  };
  mutable std::vector<WalkFrame> walk_;
  mutable std::vector<uint8_t> onPath_;  // by node number
  struct KindEntry {
    const std::type_info* type = nullptr;
    bool task = false;
  };
  mutable std::array<KindEntry, 16> kinds_{};
};

// Enters the graph class and the node kinds in the node-graph registry, so "LocTask/{0}" loads.
void RegisterStoryTypes();

#include "meta/story/LocNodeGraph.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/util/Format.h"

#include "engine/scene/ClassRegistry.h"
#include "engine/util/Strings.h"
#include "framework/log/CDebug.h"
#include "framework/core/WorldModelLocator.h"
#include "meta/location/LocationMgr.h"

float BaseTaskNode::GetYByBaloonTail(BaloonTail tail) {
  return tail == BaloonTail::CenterBottom || tail == BaloonTail::RightBottom || tail == BaloonTail::LeftBottom ? 645.0f
                                                                                                             : -110.0f;
}

std::vector<int32_t> StateNode::FogAction::GetFogNums() const {
  std::vector<int32_t> out;
  std::stringstream ss(fognums);
  std::string piece;
  while (std::getline(ss, piece, ',')) {
    const size_t a = piece.find_first_not_of(" \t");
    const size_t b = piece.find_last_not_of(" \t");
    if (a == std::string::npos) continue;
    const std::string t = piece.substr(a, b - a + 1);
    try {
      size_t used = 0;
      const int v = std::stoi(t, &used);
      if (used == t.size()) out.push_back(v);
    } catch (...) {
    }
  }
  return out;
}

void BaloonNode::OnMoveCamera() {
  auto* loc = WorldModelLocator::GetInstance<Velk::Utilites::LocationMgr>();
  if (!loc || loc->IsToPointScrollTaskExists(id)) return;
  using L = Velk::Utilites::LocationMgr;
  if (moventity != 0)
    loc->MoveCameraToEntity(moventity, movePos.x, movePos.y, L::GetDefaultCamMoveSize(), id, 0.0f, L::GetDefaultCamMoveTm());
  else
    loc->MoveCameraToPoint(movePos.x, movePos.y, L::GetDefaultCamMoveSize(), id, 0.0f, L::GetDefaultCamMoveTm());
}

void BaloonNode::MoveCameraImmideantly() {
  auto* loc = WorldModelLocator::GetInstance<Velk::Utilites::LocationMgr>();
  if (loc && moventity != 0) loc->CameraToEntity(moventity, movePos.x, movePos.y);
}

engine::Node* LocNodeGraph::AddNode(const std::string& className) {
  const auto* e = engine::ClassRegistry<engine::Node>::Find(className);
  if (!e || !e->create) return nullptr;
  std::unique_ptr<engine::Node> n = e->create();
  n->graph = this;
  if (dynamic_cast<BaseTaskNode*>(n.get())) n->id = ++lastIndexId;
  nodes.push_back(std::move(n));
  return nodes.back().get();
}

engine::Node* LocNodeGraph::CopyNode(const engine::Node& source) {
  const auto* e = engine::ClassRegistry<engine::Node>::Find(source.ClassName());
  if (!e || !e->create) return nullptr;
  std::unique_ptr<engine::Node> n = e->create();
  e->copy(*n, source);
  n->graph = this;
  n->position = source.position;
  if (dynamic_cast<BaseTaskNode*>(n.get())) n->id = ++lastIndexId;
  nodes.push_back(std::move(n));
  return nodes.back().get();
}

namespace {
// Node ids from 1 up to this bound are counted in a table; content keeps its ids far below it.
constexpr int32_t kPathTableIds = 1 << 16;
}  // namespace

bool LocNodeGraph::OnPath(const engine::Node* node) const {
  const int32_t id = node ? node->id : 0;
  if (id > 0 && id < kPathTableIds && (static_cast<size_t>(id) >= onPath_.size() || onPath_[id] == 0)) return false;
  // A counted id may belong to another node of the same id: the path itself decides.
  for (const WalkFrame& f : walk_)
    if (f.node == node) return true;
  return false;
}

void LocNodeGraph::MarkPath(const engine::Node* node, int delta) const {
  const int32_t id = node ? node->id : 0;
  if (id <= 0 || id >= kPathTableIds) return;
  if (static_cast<size_t>(id) >= onPath_.size()) onPath_.resize(static_cast<size_t>(id) + 1, 0);
  onPath_[id] = static_cast<uint16_t>(onPath_[id] + delta);
}

namespace {
// The node's port of that name. Compared in line: the names are a few letters, and the walk asks once
// per node.
const engine::NodePort* WalkPort(const engine::Node* n, std::string_view name) {
  if (!n) return nullptr;
  for (const auto& p : n->ports()) {
    const std::string& pn = p->name;
    if (pn.size() != name.size()) continue;
    size_t i = 0;
    while (i < name.size() && pn[i] == name[i]) ++i;
    if (i == name.size()) return p.get();
  }
  return nullptr;
}
}  // namespace

// Depth first, each node's connections in their stored order; a node reached along two paths is
// listed once per path. Kept on an explicit stack, so a long chain is no deep recursion.
void LocNodeGraph::GetNextNodeArr(engine::Node* node, std::string_view portname, std::vector<engine::Node*>& arr) const {
  walk_.clear();
  if (onPath_.size() < static_cast<size_t>(lastIndexId) + 1 && lastIndexId < kPathTableIds)
    onPath_.resize(static_cast<size_t>(lastIndexId) + 1, 0);
  std::fill(onPath_.begin(), onPath_.end(), 0);
  const engine::NodePort* port = WalkPort(node, portname);
  if (!port) return;
  // Ids in the table are counted in line; any other is left to MarkPath.
  auto mark = [this](const engine::Node* n, int delta) {
    const int32_t id = n->id;
    if (id > 0 && static_cast<size_t>(id) < onPath_.size()) onPath_[id] = static_cast<uint16_t>(onPath_[id] + delta);
    else MarkPath(n, delta);
  };
  walk_.push_back({node, &port->connections, 0});
  mark(node, 1);
  while (!walk_.empty()) {
    WalkFrame& top = walk_.back();
    if (top.next >= top.connections->size()) {
      mark(top.node, -1);
      walk_.pop_back();
      continue;
    }
    engine::Node* n = (*top.connections)[top.next++];
    const int32_t id = n ? n->id : 0;
    const bool free = id > 0 && static_cast<size_t>(id) < onPath_.size() && onPath_[id] == 0;
    if (!free && OnPath(n)) {
      engine::Log::Error(engine::Format("story graph: node {0} leads back to node {1} (a cycle): not entered",
                                        top.node->id, id));
      continue;
    }
    arr.push_back(n);
    if (const engine::NodePort* p = WalkPort(n, portname)) {
      walk_.push_back({n, &p->connections, 0});  // `top` is not used past here: the push may move it
      mark(n, 1);
    }
  }
}

void LocNodeGraph::GetAllChildArr(engine::Node* node, std::vector<engine::Node*>& out) const {
  out.clear();
  GetNextNodeArr(node, "output", out);
}

std::vector<engine::Node*> LocNodeGraph::GetAllChildArr(engine::Node* node) const {
  std::vector<engine::Node*> out;
  GetAllChildArr(node, out);
  return out;
}

std::vector<engine::Node*> LocNodeGraph::GetAllParentArr(engine::Node* node) const {
  std::vector<engine::Node*> out;
  GetNextNodeArr(node, "input", out);
  return out;
}

std::vector<engine::Node*> LocNodeGraph::GetSingleNodeArr(engine::Node* node, const std::string& portname) const {
  const engine::NodePort* port = node ? node->GetPort(portname) : nullptr;
  return port ? port->connections : std::vector<engine::Node*>{};
}

bool LocNodeGraph::IsNodeConnection(engine::Node* node, const std::string& portname) const {
  const engine::NodePort* port = node ? node->GetPort(portname) : nullptr;
  return port && port->IsConnected();
}

engine::Node* LocNodeGraph::GetRootNode() const {
  for (const auto& n : nodes) {
    const engine::NodePort* in = n->GetPort("input");
    if (!in || !in->IsConnected()) return n.get();
  }
  return nullptr;
}

BaseTaskNode* LocNodeGraph::GetNode(int32_t id) const {
  for (const auto& n : nodes)
    if (auto* t = dynamic_cast<BaseTaskNode*>(n.get()); t && t->id == id) return t;
  return nullptr;
}

BaseTaskNode* LocNodeGraph::AsTaskNode(engine::Node* node) const {
  if (!node) return nullptr;
  const std::type_info* type = &typeid(*node);
  for (KindEntry& k : kinds_) {
    if (k.type == type) return k.task ? static_cast<BaseTaskNode*>(node) : nullptr;
    if (!k.type) {
      auto* t = dynamic_cast<BaseTaskNode*>(node);
      k = {type, t != nullptr};
      return t;
    }
  }
  return dynamic_cast<BaseTaskNode*>(node);
}

void RegisterStoryTypes() {
  using engine::ClassRegistry;
  ClassRegistry<engine::NodeGraph>::Register<LocNodeGraph>("LocNodeGraph");
  ClassRegistry<engine::Node>::Register<TaskNodeLevel>("TaskNodeLevel");
  ClassRegistry<engine::Node>::Register<TipsNode>("TipsNode");
  ClassRegistry<engine::Node>::Register<LevelTriggerNode>("LevelTriggerNode");
  ClassRegistry<engine::Node>::Register<StateNode>("StateNode");
  ClassRegistry<engine::Node>::Register<BaloonNode>("BaloonNode");
  ClassRegistry<engine::Node>::Register<FistActivateNode>("FistActivateNode");
  ClassRegistry<engine::Node>::Register<EndNode>("EndNode");
  ClassRegistry<engine::Node>::Register<PermissionNode>("PermissionNode");
  ClassRegistry<engine::Node>::Register<StartNextLevelNode>("StartNextLevelNode");
}

// ---- path solver (no caller in the game) ----------------------------------------------------------

void LocNodeGraph::CreatePoints() {
  checksum = 0;
  isgoal = false;
  enablepoins.clear();
  pointarr.clear();
  for (const auto& n : nodes) {
    auto p = std::make_unique<PathPoint>();
    p->node = n.get();
    const engine::NodePort* in = n->GetPort("input");
    p->isroot = !(in && in->IsConnected());
    pointarr.push_back(std::move(p));
  }
  for (auto& p : pointarr) {
    p->connarr = GetNeighborsNode(p->node);
    p->neighbors.clear();
    for (const ConnectionInfo& c : p->connarr) p->neighbors.push_back(GetPoint(c.node));
  }
}

LocNodeGraph::PathPoint* LocNodeGraph::GetPoint(const engine::Node* node) const {
  for (const auto& p : pointarr)
    if (p->node == node) return p.get();
  return nullptr;
}

LocNodeGraph::PathPoint* LocNodeGraph::GetRootPoint() const {
  for (const auto& p : pointarr)
    if (p->isroot) return p.get();
  return nullptr;
}

std::vector<LocNodeGraph::ConnectionInfo> LocNodeGraph::GetNeighborsNode(engine::Node* node) const {
  std::vector<ConnectionInfo> out;
  if (!node) return out;
  if (const engine::NodePort* in = node->GetPort("input"))
    for (engine::Node* n : in->connections) out.push_back({n, ConnectionType::Input});
  if (const engine::NodePort* o = node->GetPort("output"))
    for (engine::Node* n : o->connections) out.push_back({n, ConnectionType::Output});
  return out;
}

std::vector<LocNodeGraph::EnablePoint> LocNodeGraph::GetPathToNode(engine::Node* fromnode, engine::Node* tonode) {
  CreatePoints();
  PathPoint* from = GetPoint(fromnode);
  PathPoint* to = GetPoint(tonode);
  if (!from || !to) return enablepoins;
  Velk::Utilites::CDebug::Log(engine::Format("UnlockTask arr current.neighbors={0} conarr={1}", from->neighbors.size(), from->connarr.size()));
  RecursiveSolve(from, to, nullptr);
  return enablepoins;
}

void LocNodeGraph::RecursiveSolve(PathPoint* current, PathPoint* goal, PathPoint* taskPoint) {
  while (current) {
    // The step counter bounds the walk on any graph, cycles included.
    if (current->visited_type == VisitedType::visited || isgoal || checksum > 300) return;
    ++checksum;
    if (current == goal) {
      isgoal = true;
      enablepoins.emplace_back(goal->node, EnableType::active);
      return;
    }
    bool solved = false;
    for (size_t i = 0; i < current->connarr.size(); ++i) {
      if (current->connarr[i].conType != ConnectionType::TaskAct || current->visited_type == VisitedType::totask) continue;
      enablepoins.emplace_back(current->node, EnableType::active);
      current->visited_type = VisitedType::totask;
      RecursiveSolve(current->neighbors[i], goal, current);
      solved = true;
    }
    if (isgoal) return;
    for (size_t i = 0; i < current->connarr.size(); ++i) {
      if (current->connarr[i].conType != ConnectionType::Output) continue;
      if (current->visited_type == VisitedType::totask) {
        enablepoins.emplace_back(current->node, EnableType::complete);
        current->visited_type = VisitedType::visited;
        RecursiveSolve(current->neighbors[i], goal, nullptr);
        solved = true;
      } else if (current->visited_type == VisitedType::none) {
        enablepoins.emplace_back(current->node, EnableType::active_complete);
        current->visited_type = VisitedType::visited;
        RecursiveSolve(current->neighbors[i], goal, taskPoint);
        solved = true;
      }
    }
    if (!taskPoint || solved) return;
    enablepoins.emplace_back(current->node, EnableType::active_complete);
    current->visited_type = VisitedType::visited;
    current = taskPoint;
    taskPoint = nullptr;
  }
}

LocNodeGraph::PathPoint* LocNodeGraph::DFS_R(PathPoint* current, PathPoint* goal, PathPoint* best) {
  if (!current || !goal) return best;
  current->visited = true;
  if (current->node == goal->node) return !best || current->distance < best->distance ? current : best;
  for (PathPoint* n : current->neighbors) {
    if (!n || n->visited) continue;
    n->parent = current;
    n->distance = current->distance + 1;
    n->visited = true;
    best = DFS_R(n, goal, best);
    n->visited = false;
  }
  return best;
}

bool LocNodeGraph::IsActiveConectionType(const engine::Node* from, const engine::Node* to) const {
  const PathPoint* p = GetPoint(from);
  if (!p) return false;
  for (const ConnectionInfo& c : p->connarr)
    if (c.conType == ConnectionType::TaskAct && c.node == to) return true;
  return false;
}

/*
 * Holds a location's story as a graph of nodes joined by named ports: it creates and copies nodes
 * by class name, lists what follows or precedes a node, and finds nodes by id. The walks over
 * descendants and ancestors end in GetNextNodeArr, which uses a flat index that IndexFor reuses or
 * has BuildIndex make anew. Index, walk stack and class cache are members that const calls write
 * to, so calls on one graph must not overlap between threads. RegisterStoryTypes has to run before
 * nodes are made by name. The path solver at the end works on points that CreatePoints builds from
 * the nodes.
 */
#include "meta/story/LocNodeGraph.h"

#include <algorithm>
#include <functional>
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

// Reads a comma-separated list, keeping order and repeats and dropping pieces that are not whole
// numbers without an error. From "3, 7b,,12" it gives 3 and 12: stoi reads the 7 but uses one of
// two characters, and the empty piece is skipped.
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
  // A scroll task that already exists under this node's id is left alone, so repeated calls do not
  // start a second one.
  if (!loc || loc->IsToPointScrollTaskExists(id)) return;
  using L = Velk::Utilites::LocationMgr;
  if (moventity != 0)
    loc->MoveCameraToEntity(moventity, movePos.x, movePos.y, L::GetDefaultCamMoveSize(), id, 0.0f, L::GetDefaultCamMoveTm());
  else
    loc->MoveCameraToPoint(movePos.x, movePos.y, L::GetDefaultCamMoveSize(), id, 0.0f, L::GetDefaultCamMoveTm());
}

void BaloonNode::MoveCameraImmideantly() {
  auto* loc = WorldModelLocator::GetInstance<Velk::Utilites::LocationMgr>();
  // Without an entity the camera stays where it is; unlike OnMoveCamera there is no move to a bare
  // point.
  if (loc && moventity != 0) loc->CameraToEntity(moventity, movePos.x, movePos.y);
}

engine::Node* LocNodeGraph::AddNode(const std::string& className) {
  const auto* e = engine::ClassRegistry<engine::Node>::Find(className);
  if (!e || !e->create) return nullptr;
  std::unique_ptr<engine::Node> n = e->create();
  n->graph = this;
  // Only task nodes draw a number: with lastIndexId 7 the new node gets 8. Player records refer to
  // nodes by this id, so a reused number would make a new node count as reached.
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
  // Set after the copy, so that a task node does not keep its source's id and with it the source's
  // reached record.
  if (dynamic_cast<BaseTaskNode*>(n.get())) n->id = ++lastIndexId;
  nodes.push_back(std::move(n));
  return nodes.back().get();
}

// Binary search over byNode, which must be sorted by std::less, the comparison that orders
// unrelated pointers reliably. Answers the node's number, or -1 when it is not indexed.
int32_t LocNodeGraph::PortIndex::Find(const engine::Node* n) const {
  auto it = std::lower_bound(byNode.begin(), byNode.end(), n,
                             [](const std::pair<const engine::Node*, int32_t>& e, const engine::Node* key) {
                               return std::less<const engine::Node*>()(e.first, key);
                             });
  return it != byNode.end() && it->first == n ? it->second : -1;
}

// Lays the connections of one port out in flat arrays: the children of node k are child[first[k]]
// up to, but not including, child[first[k + 1]]. If node 0 leads to 1 and 2 and those lead
// nowhere, child is 1, 2 and first is 0, 2, 2, 2.
void LocNodeGraph::BuildIndex(PortIndex& ix, std::string_view portname, const engine::Node* start) const {
  ix.port.assign(portname);
  ix.version = connectionsVersion;
  ix.nodeCount = nodes.size();
  ix.valid = true;
  ix.node.clear();
  ix.byNode.clear();
  const auto byPointer = [](const std::pair<const engine::Node*, int32_t>& a,
                            const std::pair<const engine::Node*, int32_t>& b) {
    return std::less<const engine::Node*>()(a.first, b.first);
  };
  for (const auto& n : nodes) {
    ix.byNode.emplace_back(n.get(), static_cast<int32_t>(ix.node.size()));
    ix.node.push_back(n.get());
  }
  std::sort(ix.byNode.begin(), ix.byNode.end(), byPointer);
  // Nodes of no graph (or another one), met as the start or at a connection's end, are numbered too.
  auto number = [&](engine::Node* n) {
    const std::pair<const engine::Node*, int32_t> e{n, static_cast<int32_t>(ix.node.size())};
    ix.byNode.insert(std::upper_bound(ix.byNode.begin(), ix.byNode.end(), e, byPointer), e);
    ix.node.push_back(n);
    // A null connection gets a number as well, so a walk can list a null node and its callers have
    // to allow for that.
    if (!n || n->graph != this) ix.valid = false;
    return e.second;
  };
  if (start && ix.Find(start) < 0) number(const_cast<engine::Node*>(start));
  ix.first.clear();
  ix.child.clear();
  // The bound is read anew each turn, since number can append nodes inside the loop and they need
  // a row of their own.
  for (size_t k = 0; k < ix.node.size(); ++k) {
    ix.first.push_back(static_cast<int32_t>(ix.child.size()));
    const engine::Node* n = ix.node[k];
    const engine::NodePort* port = nullptr;
    if (n)
      for (const auto& p : n->ports())
        if (p->name == portname) {
          port = p.get();
          break;
        }
    if (!port) continue;
    for (engine::Node* c : port->connections) {
      const int32_t ci = ix.Find(c);
      ix.child.push_back(ci >= 0 ? ci : number(c));
    }
  }
  // A closing entry, so that first[k + 1] exists for the last node too.
  ix.first.push_back(static_cast<int32_t>(ix.child.size()));
}

// Picks a cached index by port name and rebuilds it when connectionsVersion or the node count
// differs. Code that changes connections must therefore change connectionsVersion too, or walks
// follow the old links.
const LocNodeGraph::PortIndex& LocNodeGraph::IndexFor(std::string_view portname, const engine::Node* start) const {
  PortIndex* slot = nullptr;
  for (PortIndex& ix : indices_)
    if (ix.port == portname) slot = &ix;
  if (!slot)
    for (PortIndex& ix : indices_)
      if (ix.port.empty()) slot = &ix;
  // Reached when the slots are taken by other ports: output falls to slot 0 and other names share
  // slot 1, pushing out what was there.
  if (!slot) slot = &indices_[portname == "output" ? 0 : 1];
  // An index that met nodes of no graph is made again on every walk: their connections change unseen.
  if (!slot->valid || slot->version != connectionsVersion || slot->nodeCount != nodes.size())
    BuildIndex(*slot, portname, nullptr);
  if (slot->Find(start) >= 0) return *slot;
  // A start (or a node met) outside the graph: an index for this walk only.
  BuildIndex(scratchIndex_, portname, start);
  return scratchIndex_;
}

// Depth first, each node's connections in their stored order; a node reached along two paths is
// listed once per path. Kept on an explicit stack, so a long chain is no deep recursion.
void LocNodeGraph::GetNextNodeArr(engine::Node* node, std::string_view portname, std::vector<engine::Node*>& arr) const {
  if (!node) return;
  const PortIndex& ix = IndexFor(portname, node);
  const int32_t root = ix.Find(node);
  if (root < 0) return;
  // Flags only the nodes on the current path, so meeting a flagged one means a cycle, while a node
  // met on another path is entered again. With A leading to B and C and both to D, the list is B,
  // D, C, D; the start itself is not in it.
  onPath_.assign(ix.node.size(), 0);
  walk_.clear();
  walk_.push_back({root, ix.first[static_cast<size_t>(root)], ix.first[static_cast<size_t>(root) + 1]});
  onPath_[static_cast<size_t>(root)] = 1;
  while (!walk_.empty()) {
    WalkFrame& top = walk_.back();
    if (top.next >= top.end) {
      onPath_[static_cast<size_t>(top.node)] = 0;
      walk_.pop_back();
      continue;
    }
    // The position moves on before the child is entered, so the walk resumes with the next
    // connection when it comes back here.
    const auto c = static_cast<size_t>(ix.child[static_cast<size_t>(top.next++)]);
    engine::Node* n = ix.node[c];
    if (onPath_[c]) {
      engine::Log::Error(engine::Format("story graph: node {0} leads back to node {1} (a cycle): not entered",
                                        ix.node[static_cast<size_t>(top.node)]->id, n->id));
      continue;
    }
    arr.push_back(n);
    onPath_[c] = 1;
    walk_.push_back({static_cast<int32_t>(c), ix.first[c], ix.first[c + 1]});  // `top` may move: not used past here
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

// Spares repeated dynamic_casts by keeping the answer per concrete class, compared by type_info
// address. The table fills from the front, so an entry without a type ends the search and is
// filled in; a full table falls back to the plain cast.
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
  // A second pass, because GetPoint finds a neighbour only once its point exists. neighbors[i]
  // belongs to connarr[i], an order the solver relies on, and is null for a node outside the
  // graph.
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

// Rebuilds the points first, so an earlier call leaves no trace. The list names the nodes passed
// in order, with the goal last if it was reached; it can hold nodes even when the goal was not,
// and is empty when either end is not in the graph.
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
    // Counted over the whole recursion and reset by CreatePoints; the test above lets at most 301
    // steps through.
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
        // Marked before the recursion, so a link leading back here stops at once. For outputs A to
        // B to G the list becomes A active_complete, B active_complete, G active.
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
  // Reads the points CreatePoints builds, so before that has run the answer is false.
  const PathPoint* p = GetPoint(from);
  if (!p) return false;
  for (const ConnectionInfo& c : p->connarr)
    if (c.conType == ConnectionType::TaskAct && c.node == to) return true;
  return false;
}

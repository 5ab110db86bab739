/*
 * Finds walking routes between a map's entities and keeps the locks on them. PreparePath fills
 * pathdic from the child objects, and the lookups by object go through it, so it must run before
 * the others. GetPath searches depth first, with tmparr as the route being tried and resultarr as
 * the best so far. Locks do not steer the search; the caller counts them on the finished route.
 * RegisterMapTypes makes the component classes known by name.
 */
#include "meta/map/RootPath.h"

#include <algorithm>

#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/sound/SoundComponents.h"

bool PathNode::IsNeighbords(PathNode* node) const {
  if (!node) return false;
  return std::any_of(neighbors.begin(), neighbors.end(), [&](const engine::Ref<PathNode>& n) { return n.get() == node; });
}

void PathNode::AddNeighbords(PathNode* node) {
  if (node && !IsNeighbords(node)) neighbors.emplace_back(node);
}

void PathNode::CheckNeighbords() {
  for (size_t i = 0; i < neighbors.size(); ++i)
    if (PathNode* n = neighbors[i].get()) n->AddNeighbords(this);
}

void PathNode::ClearNeighbords() {
  for (auto& ref : neighbors) {
    PathNode* n = ref.get();
    // A node listed as its own neighbour is skipped: erasing from its list would change the vector
    // this loop runs over.
    if (!n || n == this) continue;
    auto& list = n->neighbors;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const engine::Ref<PathNode>& x) { return x.get() == this; }),
               list.end());
  }
}

void PathNode::ClearAndSetNaibords(PathNode* node) {
  if (!node) return;
  neighbors.clear();
  neighbors.emplace_back(node);
}

void RootPath::PreparePath() {
  pathdic.clear();
  tmparr.clear();
  resultarr.clear();
  for (engine::Transform* c : transform().children()) {
    PathNode* n = c->gameObject().GetComponent<PathNode>();
    if (!n) continue;
    pathdic[&c->gameObject()] = n;
  }
  // Neighbours are made two-sided once every node is known.
  for (engine::Transform* c : transform().children()) {
    PathNode* n = c->gameObject().GetComponent<PathNode>();
    if (!n) continue;
    n->CheckNeighbords();
    // Preparing opens each node, though a new PathNode starts locked, so locks have to be set
    // after this call.
    n->type = PathNode::PathNodeType::unlock;
  }
}

PathNode* RootPath::Node(const engine::GameObject* go) const {
  auto it = pathdic.find(go);
  return it == pathdic.end() ? nullptr : it->second;
}

bool RootPath::IsPathNode(const engine::GameObject* go) const { return Node(go) != nullptr; }

void RootPath::Search(PathNode* cur, PathNode* goal) {
  cur->visited = true;
  tmparr.push_back(cur);
  if (cur == goal) {
    if (resultarr.empty() || tmparr.size() < resultarr.size()) resultarr = tmparr;
  } else if (resultarr.empty() || tmparr.size() < resultarr.size()) {
    // A branch already as long as the best path cannot give a shorter one.
    for (size_t i = 0; i < cur->neighbors.size(); ++i) {
      PathNode* n = cur->neighbors[i].get();
      if (!n || n->visited || !pathdic.count(&n->gameObject())) continue;
      n->parent = cur;
      n->distance = cur->distance + 1;
      Search(n, goal);
    }
  }
  tmparr.pop_back();
  // Freed on the way back so that another route may use the node. parent and distance keep what
  // the last visit wrote, so the route must be read from resultarr.
  cur->visited = false;
}

bool RootPath::GetPath(const engine::GameObject* from, const engine::GameObject* to, std::vector<PathNode*>*& result) {
  tmparr.clear();
  resultarr.clear();
  // The caller gets a pointer to the member, so the next GetPath or PreparePath overwrites the
  // route. Equal ends give a route of one node.
  result = &resultarr;
  PathNode* a = Node(from);
  PathNode* b = Node(to);
  if (!a || !b) return false;
  for (auto& [go, n] : pathdic) {
    n->distance = 0;
    n->visited = false;
    n->parent = nullptr;
  }
  Search(a, b);
  return !resultarr.empty();
}

bool RootPath::IsPathClear(const std::vector<PathNode*>& path) { return GetPathLockPoint(path) == 0; }

int32_t RootPath::GetPathLockPoint(const std::vector<PathNode*>& path) {
  int32_t n = 0;
  // The last node is left out; IsEndPointLock answers for it. A route of four nodes with the
  // second and the last locked counts 1, and an empty one 0.
  for (size_t i = 0; i + 1 < path.size(); ++i) n += path[i]->IsLock() ? 1 : 0;
  return n;
}

bool RootPath::IsEndPointLock(const std::vector<PathNode*>& path) { return !path.empty() && path.back()->IsLock(); }

void RootPath::LockNode(const engine::GameObject* go) {
  if (PathNode* n = Node(go)) n->Lock();
}
void RootPath::UnlockNode(const engine::GameObject* go) {
  if (PathNode* n = Node(go)) n->Unlock();
}

void RootPath::SetEntityAction(const engine::GameObject* go, NodeEntityAction act) {
  switch (act) {
    case NodeEntityAction::disable:
    case NodeEntityAction::level: UnlockNode(go); break;
    case NodeEntityAction::task:
    case NodeEntityAction::levellock: LockNode(go); break;
    default: break;
  }
}

void RootPath::SetPers(const engine::GameObject* go) {
  PathNode* target = Node(go);
  if (!target) return;
  for (auto& [g, n] : pathdic) n->ispers = false;
  target->ispers = true;
}

void RootPath::SetNodeNewNeighbors(const engine::GameObject* node, const engine::GameObject* neighbour) {
  PathNode* a = Node(node);
  PathNode* b = Node(neighbour);
  if (!a || !b) return;
  // Must come first: it finds the lists to leave through the node's own neighbours, which the next
  // call replaces.
  a->ClearNeighbords();
  a->ClearAndSetNaibords(b);
  b->AddNeighbords(a);
}

void RegisterMapTypes() {
  engine::ClassRegistry<engine::Component>::Register<PathNode>("PathNode");
  engine::ClassRegistry<engine::Component>::Register<RootPath>("RootPath");
  // The map's sound areas; registered here too so that a map opened without the start-up reads them.
  engine::ClassRegistry<engine::Component>::Register<Velk::Utilites::SoundArea>("SoundArea");
}

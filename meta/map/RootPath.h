#pragma once
// The walk graph over a map's entities: the objects under "Entity" that hold a PathNode are its nodes,
// each listing its neighbours. RootPath (on "Entity") answers paths, locks and where the character is.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

using Velk::Utilites::LocType;
using Velk::Utilites::NodeEntityAction;
using Velk::Utilites::NodeGOState;
using Velk::Utilites::SexType;

namespace engine {
class GameObject;
}

class PathNode : public engine::Behaviour {
 public:
#define PATH_NODE_TYPE_VALUES(X) X(unlock, 0) X(locked)
  ENGINE_ENUM_MEMBER(PathNodeType, int32_t, PATH_NODE_TYPE_VALUES);
#undef PATH_NODE_TYPE_VALUES

  PathNodeType type = PathNodeType::locked;
  std::vector<engine::Ref<PathNode>> neighbors;
  int32_t distance = 0;
  bool visited = false;
  PathNode* parent = nullptr;
  bool ispers = false;

  void SetPers(bool v) { ispers = v; }
  bool IsPers() const { return ispers; }
  void Lock() { type = PathNodeType::locked; }
  void Unlock() { type = PathNodeType::unlock; }
  bool IsLock() const { return type == PathNodeType::locked; }
  bool IsNeighbords(PathNode* node) const;
  void AddNeighbords(PathNode* node);
  void CheckNeighbords();
  void ClearNeighbords();
  void ClearAndSetNaibords(PathNode* node);
};
FIELDS(PathNode, F(neighbors));

class RootPath : public engine::Behaviour {
 public:
  std::unordered_map<const engine::GameObject*, PathNode*> pathdic;
  std::vector<PathNode*> tmparr, resultarr;

  void PreparePath();
  bool IsPathNode(const engine::GameObject* go) const;
  // The shortest simple path from one node to another (first found among equals), locks ignored.
  bool GetPath(const engine::GameObject* from, const engine::GameObject* to, std::vector<PathNode*>*& result);
  static bool IsPathClear(const std::vector<PathNode*>& path);
  static int32_t GetPathLockPoint(const std::vector<PathNode*>& path);
  static bool IsEndPointLock(const std::vector<PathNode*>& path);
  void LockNode(const engine::GameObject* go);
  void UnlockNode(const engine::GameObject* go);
  void SetEntityAction(const engine::GameObject* go, NodeEntityAction act);
  void SetPers(const engine::GameObject* go);
  void SetNodeNewNeighbors(const engine::GameObject* node, const engine::GameObject* neighbour);

 private:
  PathNode* Node(const engine::GameObject* go) const;
  void Search(PathNode* cur, PathNode* goal);
};


void RegisterMapTypes();

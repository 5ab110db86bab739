#pragma once
// Story-graph container: an ordered list of nodes with named, directed ports; a port keeps its
// connections in a stored order. Node classes come from a registry by name and declare their ports in
// their constructors; their fields come from their field tables.
//
//   { "format": "nodegraph/1", "class": "LocNodeGraph", "lastIndexId": 4,
//     "nodes": [ { "id": 1, "class": "TipsNode", "fields": { ... }, "position": [x, y] }, ... ],
//     "connections": [ { "from": 2, "fromPort": "output", "to": 3, "toPort": "input" }, ... ] }
//
// `nodes` order is the graph order; the order of `connections` is the order on each port, at both ends.
// A connection goes from an output port to an input port. Unknown classes, keys, fields, ids or ports
// and duplicate ids are load errors.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/res/Resources.h"
#include "engine/scene/ContentFields.h"
#include "engine/scene/Object.h"

namespace engine {

class Node;
class NodeGraph;

enum class PortDirection { Input, Output };

struct NodePort {
  std::string name;
  PortDirection direction = PortDirection::Input;
  Node* node = nullptr;              // the owner
  std::vector<Node*> connections;    // the other ends, in stored order
  bool IsConnected() const { return !connections.empty(); }
};

class Node {
 public:
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  int32_t id = 0;
  Vector2 position;  // authoring only
  NodeGraph* graph = nullptr;

  NodePort* GetPort(std::string_view portName);
  const NodePort* GetPort(std::string_view portName) const;
  const std::vector<std::unique_ptr<NodePort>>& ports() const { return ports_; }
  // The registered class name.
  std::string ClassName() const;

 protected:
  Node() = default;
  NodePort& AddInput(std::string portName) { return AddPort(std::move(portName), PortDirection::Input); }
  NodePort& AddOutput(std::string portName) { return AddPort(std::move(portName), PortDirection::Output); }

 private:
  NodePort& AddPort(std::string portName, PortDirection direction);
  std::vector<std::unique_ptr<NodePort>> ports_;  // stable addresses
};

class NodeGraph : public Object {
 public:
  std::vector<std::unique_ptr<Node>> nodes;  // graph order
  int32_t lastIndexId = 0;
  // Grows with every connection made to or from one of the graph's nodes: with the node count it tells
  // a cache of the graph's shape that it is out of date.
  uint64_t connectionsVersion = 0;

  Node* GetNodeById(int32_t nodeId) const;
  // Connects from.output-port -> to.input-port (appended at both ends); false when the ports don't fit.
  static bool Connect(Node& from, std::string_view fromPort, Node& to, std::string_view toPort);
};

// Builds a graph from a parsed document; nullptr (errors logged) when broken.
std::unique_ptr<NodeGraph> ParseNodeGraph(const Json& doc, const std::string& source);
LoadedAsset LoadNodeGraphFile(const std::string& file, const std::string& source);

}  // namespace engine

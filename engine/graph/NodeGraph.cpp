/*
 * Turns a JSON node-graph document into a live NodeGraph, with the port lookup and linking that
 * this needs. LoadNodeGraphFile reads the JSON and hands it to ParseNodeGraph, which creates the
 * graph and its nodes through the class registry, then links ports by name with Connect. Nodes are
 * built before connections, since a link looks up both ends by id. Errors collect in one
 * ContentReader, and a graph with an error is dropped whole instead of being returned half built.
 */
#include "engine/graph/NodeGraph.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/ClassRegistry.h"

namespace engine {

// Each port has its own heap allocation, so the returned reference and pointers from GetPort stay
// valid while ports_ grows.
NodePort& Node::AddPort(std::string portName, PortDirection direction) {
  auto p = std::make_unique<NodePort>();
  p->name = std::move(portName);
  p->direction = direction;
  p->node = this;
  ports_.push_back(std::move(p));
  return *ports_.back();
}

NodePort* Node::GetPort(std::string_view portName) {
  for (auto& p : ports_)
    if (p->name == portName) return p.get();
  return nullptr;
}

const NodePort* Node::GetPort(std::string_view portName) const {
  for (auto& p : ports_)
    if (p->name == portName) return p.get();
  return nullptr;
}

std::string Node::ClassName() const {
  // typeid on *this yields the most derived type, because Node has a virtual destructor. A class
  // absent from the registry is reported as "Node".
  const auto* e = ClassRegistry<Node>::Find(std::type_index(typeid(*this)));
  return e ? e->name : std::string("Node");
}

Node* NodeGraph::GetNodeById(int32_t nodeId) const {
  for (auto& n : nodes)
    if (n->id == nodeId) return n.get();
  return nullptr;
}

bool NodeGraph::Connect(Node& from, std::string_view fromPort, Node& to, std::string_view toPort) {
  NodePort* out = from.GetPort(fromPort);
  NodePort* in = to.GetPort(toPort);
  if (out == nullptr || in == nullptr || out->direction != PortDirection::Output || in->direction != PortDirection::Input)
    return false;
  // Nothing is changed until both ports have passed, so a false return leaves no one-sided link.
  // The lists hold nodes, not ports, and linking the same pair twice adds two entries.
  out->connections.push_back(&to);
  in->connections.push_back(&from);
  // A link inside one graph raises its version by one; a link between two graphs raises each by
  // one.
  if (from.graph) ++from.graph->connectionsVersion;
  if (to.graph && to.graph != from.graph) ++to.graph->connectionsVersion;
  return true;
}

namespace {

bool ReadInt(const Json& j, std::string_view key, int32_t& out, ContentReader& r) {
  // The scope opens after this check, so a missing key is reported against the enclosing object,
  // and out keeps its value.
  if (!j.contains(key)) {
    r.Error("missing \"" + std::string(key) + "\"");
    return false;
  }
  ContentReader::Scope scope(r, key);
  return ReadContentValue(out, j[std::string(key)], r);
}

bool ReadText(const Json& j, std::string_view key, std::string& out, ContentReader& r) {
  if (!j.contains(key)) {
    r.Error("missing \"" + std::string(key) + "\"");
    return false;
  }
  ContentReader::Scope scope(r, key);
  return ReadContentValue(out, j[std::string(key)], r);
}

}  // namespace

std::unique_ptr<NodeGraph> ParseNodeGraph(const Json& doc, const std::string& source) {
  ContentReader r(source);
  r.CheckKeys(doc, {"format", "class", "lastIndexId", "fields", "nodes", "connections"});
  std::string cls = "NodeGraph";
  if (doc.contains("class")) ReadText(doc, "class", cls, r);
  const auto* entry = ClassRegistry<NodeGraph>::Find(cls);
  if (entry == nullptr || !entry->create) {
    r.Error("unknown graph class \"" + cls + "\"");
    LogContentErrors(r);
    return nullptr;
  }
  std::unique_ptr<NodeGraph> graph = entry->create();
  if (doc.contains("lastIndexId")) ReadInt(doc, "lastIndexId", graph->lastIndexId, r);
  if (doc.contains("fields")) {
    ContentReader::Scope scope(r, "fields");
    entry->read(*graph, doc["fields"], r);
  }
  std::set<int32_t> ids;
  if (doc.contains("nodes")) {
    const Json& list = doc["nodes"];
    if (!list.is_array()) r.Error("\"nodes\" must be a list");
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const Json& n = list[i];
      ContentReader::Scope scope(r, "nodes[" + std::to_string(i) + "]");
      if (!n.is_object()) {
        r.Error("a node must be an object");
        continue;
      }
      r.CheckKeys(n, {"id", "class", "fields", "position"});
      int32_t nodeId = 0;
      std::string nodeClass;
      // A node skipped here is absent from the graph, so a connection naming its id adds an error
      // of its own.
      if (!ReadInt(n, "id", nodeId, r) || !ReadText(n, "class", nodeClass, r)) continue;
      const auto* ne = ClassRegistry<Node>::Find(nodeClass);
      if (ne == nullptr || !ne->create) {
        r.Error("unknown node class \"" + nodeClass + "\"");
        continue;
      }
      // A repeated id is recorded but the node is still built, so its fields are read in the same
      // run; the error rejects the graph at the end.
      if (!ids.insert(nodeId).second) r.Error("node id " + std::to_string(nodeId) + " is used twice");
      std::unique_ptr<Node> node = ne->create();
      node->id = nodeId;
      // A plain back pointer: moving the unique_ptr on return leaves the graph at the same
      // address. Connect needs it to raise connectionsVersion.
      node->graph = graph.get();
      if (n.contains("position")) {
        ContentReader::Scope s2(r, "position");
        ReadContentValue(node->position, n["position"], r);
      }
      if (n.contains("fields")) {
        ContentReader::Scope s2(r, "fields");
        ne->read(*node, n["fields"], r);
      }
      graph->nodes.push_back(std::move(node));
    }
  }
  if (doc.contains("connections")) {
    const Json& list = doc["connections"];
    if (!list.is_array()) r.Error("\"connections\" must be a list");
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const Json& c = list[i];
      ContentReader::Scope scope(r, "connections[" + std::to_string(i) + "]");
      r.CheckKeys(c, {"from", "fromPort", "to", "toPort"});
      int32_t from = 0, to = 0;
      std::string fromPort, toPort;
      if (!ReadInt(c, "from", from, r) || !ReadText(c, "fromPort", fromPort, r) || !ReadInt(c, "to", to, r) ||
          !ReadText(c, "toPort", toPort, r))
        continue;
      Node* a = graph->GetNodeById(from);
      Node* b = graph->GetNodeById(to);
      if (a == nullptr || b == nullptr) {
        // When both ids are unknown, only the from id is named.
        r.Error("no node with id " + std::to_string(a == nullptr ? from : to));
        continue;
      }
      if (!NodeGraph::Connect(*a, fromPort, *b, toPort))
        r.Error("can't connect " + std::to_string(from) + "." + fromPort + " to " + std::to_string(to) + "." + toPort +
                " (an output port to an input port)");
    }
  }
  // The resolver has no GameObject to offer. It runs ahead of ok(), so an error added here still
  // rejects the graph.
  r.ResolveReferences([](std::string_view) -> GameObject* { return nullptr; });
  if (!r.ok()) {
    LogContentErrors(r);
    return nullptr;
  }
  return graph;
}

LoadedAsset LoadNodeGraphFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "nodegraph/1", doc)) return {};
  std::unique_ptr<NodeGraph> graph = ParseNodeGraph(doc, source);
  if (!graph) return {};
  LoadedAsset a;
  // Taken before the move, which leaves graph null.
  a.main = graph.get();
  a.owner = std::move(graph);
  return a;
}

}  // namespace engine

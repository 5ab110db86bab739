// Story-graph container: nodes in graph order, typed ports with ordered connections, load errors.
#include <gtest/gtest.h>

#include "engine/graph/NodeGraph.h"
#include "engine/util/Json.h"
#include "scene_fixture.h"

namespace engine::test {
namespace {

// Adds nothing to NodeGraph. It gives the registry a concrete class to create under a name, and
// the dynamic_cast in the load test proves that this class was built and not the base.
class SampleGraph : public NodeGraph {};

struct SampleStep {
  int32_t entity = 0;
  std::string state;
};
FIELDS(SampleStep, F(entity), F(state));

class SampleStartNode : public Node {
 public:
  SampleStartNode() { AddOutput("output"); }
  std::vector<SampleStep> steps;
};
FIELDS(SampleStartNode, F(steps));

class SampleTriggerNode : public Node {
 public:
  // Ports are made in the constructor, so they exist before any connection is attached. A
  // connection names them by these strings, as "fromPort" and "toPort" do in the broken graphs
  // below.
  SampleTriggerNode() {
    AddInput("input");
    AddOutput("output");
  }
  // The initial values matter to the tests. The sample file sets scroll_lock to false on node 2
  // but leaves it out on node 3, which must still read true.
  int32_t level_number = 0;
  CameraClearFlags type = CameraClearFlags::Skybox;
  bool scroll_lock = true;
  Vector2 offset;
};
// These names are the keys accepted under "fields" in the JSON, matched exactly: level_number
// loads, while levelnumber is reported as an unknown field.
FIELDS(SampleTriggerNode, F(level_number), F(type), F(scroll_lock), F(offset));

class SampleEndNode : public Node {
 public:
  SampleEndNode() { AddInput("input"); }
};

class GraphTest : public SceneTest {
 protected:
  // Runs before each test, so the same names are registered repeatedly. The strings are what
  // "class" in a graph file refers to; NopeNode and NopeGraph are left out on purpose by the error
  // cases.
  void SetUp() override {
    SceneTest::SetUp();
    ClassRegistry<NodeGraph>::Register<SampleGraph>("SampleGraph");
    ClassRegistry<Node>::Register<SampleStartNode>("SampleStartNode");
    ClassRegistry<Node>::Register<SampleTriggerNode>("SampleTriggerNode");
    ClassRegistry<Node>::Register<SampleEndNode>("SampleEndNode");
  }
};

// Copies the ids in stored order without sorting, so that comparing the result checks the order as
// well as the members. The port must not be null, since it is dereferenced at once.
std::vector<int32_t> Ids(const NodePort* port) {
  std::vector<int32_t> out;
  for (Node* n : port->connections) out.push_back(n->id);
  return out;
}

TEST_F(GraphTest, NodesKeepGraphOrderAndPortsKeepConnectionOrder) {
  auto request = Resources::LoadAsync("Samples/Graphs/SampleGraph");
  // One frame has to be enough for the request to finish, because the asset is read straight after
  // it.
  Frame();
  auto* graph = dynamic_cast<SampleGraph*>(request->asset());
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->lastIndexId, 4);
  ASSERT_EQ(graph->nodes.size(), 4u);
  std::vector<int32_t> order;
  for (auto& n : graph->nodes) order.push_back(n->id);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4}));

  Node* two = graph->GetNodeById(2);
  Node* three = graph->GetNodeById(3);
  Node* four = graph->GetNodeById(4);
  // Connection order is not id order: node 2 reaches 4 before 3. A link is also visible from both
  // ends, so 2 to 3 shows up here and again in the input list of node 3.
  EXPECT_EQ(Ids(two->GetPort("output")), (std::vector<int32_t>{4, 3}));
  EXPECT_EQ(Ids(three->GetPort("input")), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(Ids(four->GetPort("input")), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(two->GetPort("input")->direction, PortDirection::Input);
  EXPECT_FALSE(two->GetPort("input")->IsConnected());
  // Asking for a port that the node's constructor didn't add gives null, not a new port.
  EXPECT_EQ(four->GetPort("output"), nullptr);

  auto* trigger = dynamic_cast<SampleTriggerNode*>(two);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->ClassName(), "SampleTriggerNode");
  EXPECT_EQ(trigger->type, CameraClearFlags::Depth);
  EXPECT_FALSE(trigger->scroll_lock);
  EXPECT_EQ(dynamic_cast<SampleTriggerNode*>(three)->offset, Vector2(1.5f, -2));
  EXPECT_TRUE(dynamic_cast<SampleTriggerNode*>(three)->scroll_lock) << "fields not in the file keep their values";
  auto* start = dynamic_cast<SampleStartNode*>(graph->GetNodeById(1));
  ASSERT_EQ(start->steps.size(), 2u);
  EXPECT_EQ(start->steps[1].entity, 5);
  EXPECT_EQ(start->steps[1].state, "S2");
}

TEST_F(GraphTest, BrokenGraphsAreLoadErrors) {
  struct C {
    const char* json;
    const char* error;
  };
  // Each document breaks one rule, and the text beside it is a fragment of the expected message.
  // In the 2.input to 1.output case both ports exist, but the link runs from an input to an
  // output. The "type": 2 case shows that enums are read by name, not by number.
  const C cases[] = {
      {R"({"nodes": [{"id": 1, "class": "NopeNode"}]})", "unknown node class \"NopeNode\""},
      {R"({"nodes": [{"id": 1, "class": "SampleEndNode"}, {"id": 1, "class": "SampleEndNode"}]})",
       "node id 1 is used twice"},
      {R"({"nodes": [{"id": 1, "class": "SampleTriggerNode", "fields": {"levelnumber": 1}}]})",
       "nodes[0]/fields: unknown field \"levelnumber\""},
      {R"({"nodes": [{"id": 1, "class": "SampleTriggerNode", "fields": {"type": 2}}]})", "expected a value name"},
      {R"({"nodes": [{"id": 1, "class": "SampleTriggerNode"}, {"id": 2, "class": "SampleEndNode"}],
           "connections": [{"from": 2, "fromPort": "input", "to": 1, "toPort": "output"}]})",
       "can't connect 2.input to 1.output"},
      {R"({"nodes": [{"id": 1, "class": "SampleTriggerNode"}],
           "connections": [{"from": 1, "fromPort": "output", "to": 9, "toPort": "input"}]})",
       "no node with id 9"},
      {R"({"nodes": [{"class": "SampleEndNode"}]})", "missing \"id\""},
      {R"({"class": "NopeGraph"})", "unknown graph class \"NopeGraph\""},
      {R"({"version": 5})", "unknown key \"version\""},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.json);
    json::Json doc;
    // The text must be valid JSON, so that the null graph below comes from the graph loader and
    // not from the parser.
    ASSERT_TRUE(json::Parse(c.json, doc));
    // Made anew for each case and before the parse, so a message from an earlier case can't
    // satisfy this one.
    LogCapture log;
    EXPECT_EQ(ParseNodeGraph(doc, "LocTask/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("LocTask/Broken") && log.Contains(c.error))
        << (log.Errors().empty() ? "" : log.Errors().front());
  }
}

}  // namespace
}  // namespace engine::test

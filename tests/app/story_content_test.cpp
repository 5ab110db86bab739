// The nine locations' stories: their sources compile to the shipped graphs (the same bytes every
// time), a broken source is refused with its file and line, every graph loads through the engine as
// the map reads it, and every graph keeps the rules the story runner relies on, checked against its
// map, its location's levels, its portraits, the localisation table and the windows. Each rule is
// also shown to catch its fault on a broken copy of a graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/csv/CSVUtillity.h"
#include "engine/core/Log.h"
#include "engine/graph/NodeGraph.h"
#include "game/GameWindows.h"
#include "match/flow/MatchWindows.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"
#include "tools/content/StoryCompiler.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The three paths are built at start-up in the order they stand here, so this one must come first:
// the two below are derived from it.
const fs::path kSource = CARDGAME_SOURCE_DIR;
const fs::path kResources = kSource / "resources";
const fs::path kStories = kSource / "tools/content/story";
constexpr int kLocations = 9;
// Loc01's first levels follow one another before the map opens; its story starts after them.
constexpr int kLoc01OpeningLevels = 3;

// Reads in binary so that the comparison with a shipped graph is byte for byte. A file that can't
// be opened gives an empty string and no error, so callers see a missing file as empty content.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only fits one digit: 9 gives "Loc09", while 10 would give "Loc010".
std::string LocName(int n) { return std::string("Loc0") + std::to_string(n); }

// Returns a pointer into the given tree, valid only while that tree lives and is not changed. Of
// several children with the same name the first is taken; a node without a "children" array gives
// null.
const Json* Child(const Json& n, const std::string& name) {
  const auto it = n.find("children");
  if (it == n.end() || !it->is_array()) return nullptr;
  for (const auto& c : *it)
    if (c.value("name", "") == name) return &c;
  return nullptr;
}
// Follows a path such as "A/B" down from the root, whose own name is not part of it. The loop
// stops at the first part that has no matching child and gives null; an empty path gives the root
// itself.
const Json* Path(const Json& root, const std::string& path) {
  const Json* at = &root;
  std::istringstream in(path);
  for (std::string part; at && std::getline(in, part, '/');) at = Child(*at, part);
  return at;
}

// What a location's story is checked against.
struct Story {
  std::string name;
  Json graph;
  // Kept in table order: the last entry is taken as the level that ends the location.
  std::vector<int32_t> levels;  // the location's levels, from its level table
  // A count used as an index into levels, not a level number: with 3, the task cover check starts
  // at the fourth entry.
  int opening = 0;              // levels played before the story speaks
  std::set<int32_t> points;     // level points of the map
  // An entity whose object is not found in the map has no entry at all, while one found without
  // state objects has an empty set; StoryFaults reports the two differently.
  std::map<int32_t, std::set<std::string>> states;  // entity -> its state objects ("S0" ...)
  std::set<std::string> portraits;
  // Not owned: the table must outlive the story. Being a pointer, it lets one test case swap in a
  // damaged copy without touching the shared table.
  std::map<std::string, std::vector<std::string>>* texts = nullptr;  // key -> one text a language
  std::vector<std::string> languages;
};

// The localisation table as the tests read it: key -> cells (quoted cells may hold commas).
std::map<std::string, std::vector<std::string>> ReadTexts(std::vector<std::string>& languages) {
  std::map<std::string, std::vector<std::string>> rows;
  const auto table = CSVUtillity::Parse(ReadAll(kResources / "Localization/Localization.csv"));
  if (table.empty()) return rows;
  // The key column is dropped here and in the rows below alike, so language i and cell i of a row
  // belong together. If the table is empty the languages stay untouched and each key looked up
  // later counts as missing.
  languages.assign(table[0].begin() + 1, table[0].end());
  for (size_t r = 1; r < table.size(); ++r)
    if (!table[r].empty()) rows[table[r][0]] = std::vector<std::string>(table[r].begin() + 1, table[r].end());
  return rows;
}

// Gathers what StoryFaults needs from the graph, the level table, the map prefab, the structure
// table and the portrait atlas. JSON that is missing or broken does not throw here; it leaves the
// matching field empty, so the damage shows up later as faults of the story.
Story LoadStory(int n, std::map<std::string, std::vector<std::string>>& texts, const std::vector<std::string>& langs) {
  Story s;
  s.name = LocName(n);
  s.texts = &texts;
  s.languages = langs;
  s.opening = n == 1 ? kLoc01OpeningLevels : 0;
  // The last argument turns parse exceptions off: bad text gives a discarded value that is not an
  // object, which StoryFaults reports as its first check.
  s.graph = Json::parse(ReadAll(kResources / "LocTask" / (s.name + ".graph.json")), nullptr, false);
  const auto levels = CSVUtillity::Parse(ReadAll(kResources / "Tables" / s.name / "_Level.csv"));
  for (size_t r = 1; r < levels.size(); ++r)
    if (!levels[r].empty() && !levels[r][0].empty()) s.levels.push_back(std::stoi(levels[r][0]));
  const fs::path bundle = kResources / "Bundles/Android" / (s.name + "J.assetbundle") / (s.name + "J.prefab.json");
  const Json map = Json::parse(ReadAll(bundle), nullptr, false);
  // Calling value() on anything but an object throws, so a map that failed to parse is replaced by
  // an empty object first.
  const Json root = map.is_object() ? map.value("root", Json::object()) : Json::object();
  if (const Json* entity = Child(root, "Entity"))
    for (const auto& c : entity->value("children", Json::array())) {
      const std::string name = c.value("name", "");
      // "Level12" becomes point 12; a bare "Level" has no number to read and is passed over.
      if (name.rfind("Level", 0) == 0 && name.size() > 5) s.points.insert(std::stoi(name.substr(5)));
    }
  const auto structure = CSVUtillity::Parse(ReadAll(kResources / "Tables" / s.name / "Structure.csv"));
  for (size_t r = 1; r < structure.size(); ++r) {
    // The number comes from the row's position, so a row with an empty path still uses one up and
    // the entities after it keep theirs. The first row under the header is entity 0, the value
    // StoryFaults treats as no entity.
    const int32_t entity = static_cast<int32_t>(r) - 1;
    const std::string path = structure[r].empty() ? "" : structure[r][0];
    if (path.empty()) continue;
    if (const Json* obj = Path(root, path)) {
      auto& st = s.states[entity];
      for (const auto& c : obj->value("children", Json::array()))
        if (const std::string cn = c.value("name", ""); cn.size() >= 2 && cn[0] == 'S') st.insert(cn);
    }
  }
  const Json atlas = Json::parse(
      ReadAll(kResources / "Bundles/Android" / (s.name + "_AtlasPers.assetbundle") / (s.name + "_AtlasPers.atlas.json")),
      nullptr, false);
  const Json sprites = atlas.is_object() ? atlas.value("sprites", Json::object()) : Json::object();
  for (const auto& [k, v] : sprites.items()) s.portraits.insert(k);
  return s;
}

// The object paths of a window template, for the tips that point into it.
std::set<std::string> TemplatePaths(const std::string& wnd) {
  // Paths are relative to the root, whose own name is left out: a root holding Bottom, which holds
  // Container, gives "Bottom" and "Bottom/Container". An unreadable template gives an empty set,
  // so each tip pointing into it is a fault.
  std::set<std::string> out;
  const Json doc = Json::parse(ReadAll(kResources / "Windows/Prefabs" / (wnd + ".prefab.json")), nullptr, false);
  if (!doc.is_object() || !doc.contains("root")) return out;
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& n, const std::string& at) {
    for (const auto& c : n.value("children", Json::array())) {
      const std::string p = (at.empty() ? "" : at + "/") + c.value("name", "");
      out.insert(p);
      walk(c, p);
    }
  };
  walk(doc["root"], "");
  return out;
}

// Every fault of one story, as readable lines.
std::vector<std::string> StoryFaults(const Story& s) {
  // The checks run from the graph's shape to its content. Unreadable JSON and a cycle end the
  // function at once, as the later checks could not run on them; other faults are collected so
  // that one run shows them together.
  std::vector<std::string> faults;
  auto fault = [&](const std::string& f) { faults.push_back(s.name + ": " + f); };
  if (!s.graph.is_object()) {
    fault("the graph is not JSON");
    return faults;
  }
  std::map<int, const Json*> nodes;
  // A named constant rather than a temporary, so that the choice below yields a reference to the
  // real node list without copying it. The map keeps addresses of these nodes, which would dangle
  // after the loop if it ran over a copy.
  static const Json kNone = Json::array();
  const auto list = s.graph.find("nodes");
  for (const auto& n : list != s.graph.end() && list->is_array() ? *list : kNone) nodes[n.value("id", 0)] = &n;
  std::map<int, std::vector<int>> out;
  // Connections from other ports are ignored, so they count neither for cycles nor for what a
  // trigger reaches.
  for (const auto& c : s.graph.value("connections", Json::array()))
    if (c.value("fromPort", "") == "output") out[c.value("from", 0)].push_back(c.value("to", 0));
  // An id that a connection names but no node has gives "?" here and empty fields below, so the
  // walks pass through it without matching a rule.
  auto cls = [&](int id) { return nodes.count(id) ? nodes[id]->value("class", "") : std::string("?"); };
  auto fields = [&](int id) { return nodes.count(id) ? nodes[id]->value("fields", Json::object()) : Json::object(); };

  // Cycles along "output" (the runner's walk would never end).
  std::map<int, int> mark;  // 1 on the path, 2 done
  // Depth-first search with two marks: meeting a node still on the current path means a loop, as
  // in 2 -> 6 -> 3 -> 2, while a finished node is known to be clear and is not searched again.
  // Looking up a node without connections adds an empty entry to the map during the loop, which is
  // fine because std::map does not move its other entries.
  std::function<bool(int)> cyclic = [&](int id) {
    if (mark[id] == 1) return true;
    if (mark[id] == 2) return false;
    mark[id] = 1;
    for (int to : out[id])
      if (cyclic(to)) return true;
    mark[id] = 2;
    return false;
  };
  for (const auto& [id, n] : nodes)
    if (cyclic(id)) {
      fault("a cycle along \"output\" through node " + std::to_string(id));
      return faults;  // the walks below assume none
    }

  int firsts = 0;
  std::map<std::pair<int, std::string>, int> triggers;  // (level, type) -> node
  for (const auto& [id, n] : nodes) {
    const std::string c = cls(id);
    const Json f = fields(id);
    if (c == "FistActivateNode") ++firsts;
    if (c == "LevelTriggerNode") {
      const int level = f.value("level_number", 0);
      const std::string type = f.value("type", "");
      // Nodes are visited by rising id and emplace keeps the entry already there, so the lowest id
      // holds the level and type, and each later node with the same pair is the one reported.
      if (!triggers.emplace(std::make_pair(level, type), id).second)
        fault("a second " + type + " trigger of level " + std::to_string(level) + " (node " + std::to_string(id) +
              ") never runs");
      if (!s.points.count(level)) fault("trigger " + std::to_string(id) + ": level " + std::to_string(level) + " is no point of the map");
    }
    if (c == "BaloonNode" && f.value("balist", Json::array()).empty())
      fault("dialogue node " + std::to_string(id) + " has no steps");
  }
  if (firsts != 1) fault(std::to_string(firsts) + " first activations instead of one");

  // Below each trigger: no trigger or first activation, nothing reached twice; the tasks it gives.
  struct Cover {
    // Both ends are inclusive level numbers.
    int from, to, node;
  };
  std::vector<Cover> covers;
  for (const auto& [key, trig] : triggers) {
    std::map<int, int> seen;
    std::vector<int> order;
    // Keeps no list of visited nodes on purpose: seen counts the ways to reach each node. If a
    // trigger leads to B and C and both lead to D, D is counted twice, and so is everything below
    // D. This ends only because cycles were ruled out above.
    std::function<void(int)> walk = [&](int id) {
      for (int to : out[id]) {
        ++seen[to];
        order.push_back(to);
        walk(to);
      }
    };
    walk(trig);
    for (const auto& [id, times] : seen) {
      const std::string c = cls(id);
      if (c == "LevelTriggerNode" || c == "FistActivateNode")
        fault("node " + std::to_string(id) + " (" + c + ") below trigger " + std::to_string(trig) + " never completes");
      if (times > 1) fault("node " + std::to_string(id) + " is reached " + std::to_string(times) + " times below trigger " + std::to_string(trig));
      if (c == "TaskNodeLevel") {
        const int last = fields(id).value("level_complete_num", 0);
        // A start trigger's task already covers the trigger's own level, a complete trigger's task
        // begins with the next one. With a trigger at level 3 and a task ending at 6, start covers
        // 3 to 6 and complete covers 4 to 6.
        const int from = key.second == "start" ? key.first : key.first + 1;
        if (last < from) fault("task " + std::to_string(id) + " ends at level " + std::to_string(last) + ", before its trigger");
        covers.push_back({from, last, id});
      }
    }
    // The EndNode may stand at any depth below the trigger. When the last level has no complete
    // trigger this check is never reached, and the one after the loop reports that instead.
    if (!s.levels.empty() && key == std::make_pair(s.levels.back(), std::string("complete")) &&
        std::none_of(order.begin(), order.end(), [&](int id) { return cls(id) == "EndNode"; }))
      fault("the last level's chain has no EndNode");
  }
  if (!s.levels.empty() && !triggers.count({s.levels.back(), "complete"}))
    fault("the last level " + std::to_string(s.levels.back()) + " has no complete trigger: the location never ends");
  // A level needs just one task whose range holds it, and ranges may overlap. Cutting a task that
  // ended at 19 to 18 leaves level 19 uncovered unless another range includes it.
  for (size_t i = static_cast<size_t>(s.opening); i < s.levels.size(); ++i) {
    const int l = s.levels[i];
    if (std::none_of(covers.begin(), covers.end(), [&](const Cover& c) { return c.from <= l && l <= c.to; }))
      fault("level " + std::to_string(l) + " is covered by no task");
  }

  // Texts, portraits, entity states and tips.
  std::map<std::string, std::string> keys;  // key -> where
  auto entity = [&](int id, int e, const std::string& state) {
    // Zero is also what a missing entity field reads as, so an action without an entity passes.
    if (e == 0) return;
    const auto it = s.states.find(e);
    if (it == s.states.end()) fault("node " + std::to_string(id) + " names entity " + std::to_string(e) + ", which the map lacks");
    else if (!it->second.count(state))
      fault("node " + std::to_string(id) + ": entity " + std::to_string(e) + " has no state " + state);
  };
  for (const auto& [id, n] : nodes) {
    const std::string c = cls(id), where = "node " + std::to_string(id);
    const Json f = fields(id);
    if (c == "TaskNodeLevel") keys.emplace(f.value("header_lockey", ""), where);
    if (c == "TipsNode") {
      keys.emplace(f.value("lockey", ""), where);
      const std::string wnd = f.value("wndName", ""), path = f.value("widgetPath", "");
      // Looks the window up in the registry that the suite's set-up fills; without that step each
      // tip would fail here. The template is read only for a registered window.
      if (Velk::Utilites::FindWndClass(wnd) == Velk::Utilites::NoWndClass)
        fault("tips " + where + ": window \"" + wnd + "\" is not registered");
      else if (!TemplatePaths(wnd).count(path))
        fault("tips " + where + ": \"" + path + "\" is no child of the " + wnd + " template");
    }
    for (const auto& step : f.value("balist", Json::array())) {
      keys.emplace(step.value("lockey", ""), where);
      for (const char* side : {"persleft", "persright"}) {
        const std::string p = step.value(side, "");
        if (p.empty()) continue;
        if (!s.portraits.count(p)) fault(where + ": portrait \"" + p + "\" is missing from " + s.name + "_AtlasPers");
        // The character's name is the part before the first underscore: "elda_joy" needs the text
        // key "elda". Without an underscore the whole portrait name is the key.
        keys.emplace(p.substr(0, p.find('_')), where + " (character name)");
      }
    }
    for (const auto& a : f.value("ealist", Json::array())) {
      if (c == "BaloonNode") continue;  // the dialogue's own lists are not run
      entity(id, a.value("entity", 0), a.value("gostate", "S0"));
      // A missing gostate is checked as "S0", but the end state is checked only if the graph
      // writes one.
      if (a.contains("gostate_end")) entity(id, a.value("entity", 0), a.value("gostate_end", "S0"));
    }
    if (c != "BaloonNode")
      for (const auto& a : f.value("palist", Json::array())) entity(id, a.value("persentity", 0), a.value("gostate", "S0"));
  }
  for (const auto& [k, where] : keys) {
    const auto row = s.texts->find(k);
    if (k.empty() || row == s.texts->end()) {
      fault(where + ": text key \"" + k + "\" is missing");
      continue;
    }
    // A row shorter than the language list counts as having empty texts for the languages it does
    // not reach.
    for (size_t i = 0; i < s.languages.size(); ++i)
      if (i >= row->second.size() || row->second[i].empty()) fault("\"" + k + "\" has no " + s.languages[i] + " text");
  }
  return faults;
}

class StoryContent : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, since both loading a graph and checking the tips
  // depend on what is registered here. The texts are read anew for each test instead.
  static void SetUpTestSuite() {
    RegisterStoryTypes();
    // The windows of the game as its managers enter them at start-up.
    RegisterGameWindows();
    RegisterLocationWindows();
  }
  void SetUp() override { texts = ReadTexts(languages); }
  std::map<std::string, std::vector<std::string>> texts;
  std::vector<std::string> languages;
};

TEST_F(StoryContent, SourcesCompileToTheShippedGraphsTheSameEveryTime) {
  int compiled = 0;
  for (int n = 1; n <= kLocations; ++n) {
    const fs::path src = kStories / (LocName(n) + ".story");
    ASSERT_TRUE(fs::exists(src)) << src;
    std::vector<storyc::Error> errors;
    storyc::Graph a, b;
    ASSERT_TRUE(storyc::Compile(src.string(), ReadAll(src), a, errors)) << errors.front().Text();
    // The second compile must give the same text as the first, which catches output that depends
    // on anything but the source. The message above reads the first error only when the assertion
    // fails, so an empty list is not touched on success.
    ASSERT_TRUE(storyc::Compile(src.string(), ReadAll(src), b, errors));
    const std::string text = storyc::Write(a);
    EXPECT_EQ(text, storyc::Write(b));
    EXPECT_EQ(text, ReadAll(kResources / "LocTask" / (LocName(n) + ".graph.json")))
        << LocName(n) << ": the shipped graph is not its source's: run scripts/make-content";
    ++compiled;
  }
  EXPECT_EQ(compiled, kLocations);
}

TEST_F(StoryContent, EveryGraphLoadsThroughTheEngineAsTheStoryGraph) {
  for (int n = 1; n <= kLocations; ++n) {
    const std::string name = LocName(n);
    // Must exist before the parse, so that the engine's errors are at hand for the failure
    // message.
    engine::LogCapture log;
    auto graph = engine::ParseNodeGraph(Json::parse(ReadAll(kResources / "LocTask" / (name + ".graph.json"))), "LocTask/" + name);
    ASSERT_NE(graph, nullptr) << name << ": " << (log.Errors().empty() ? "" : log.Errors().front());
    auto* story = dynamic_cast<LocNodeGraph*>(graph.get());
    ASSERT_NE(story, nullptr) << name;
    int32_t most = 0;
    for (const auto& node : story->nodes) {
      ASSERT_NE(dynamic_cast<BaseTaskNode*>(node.get()), nullptr) << name << " node " << node->id;
      most = std::max(most, node->id);
    }
    EXPECT_GE(story->lastIndexId, most) << name << ": a node added in the editor would take a used id";
  }
}

TEST_F(StoryContent, EveryGraphKeepsTheRules) {
  // Counted over all locations: a feature granted nowhere reads as 0 and one granted in two
  // stories as 2, and both fail the check after the loop.
  std::map<std::string, int> permissions;
  for (int n = 1; n <= kLocations; ++n) {
    const Story s = LoadStory(n, texts, languages);
    ASSERT_FALSE(s.levels.empty()) << s.name;
    for (const auto& f : StoryFaults(s)) ADD_FAILURE() << f;
    for (const auto& node : s.graph.value("nodes", Json::array()))
      if (node.value("class", "") == "PermissionNode") ++permissions[node["fields"].value("permission", "")];
  }
  // Each feature is granted once in the game.
  for (const char* p : {"free_coins", "bank", "offer1", "diff_assist"}) EXPECT_EQ(permissions[p], 1) << p;
}

// Each rule on a broken copy of Loc01's story: the fault it names is reported.
TEST_F(StoryContent, EachRuleCatchesItsFault) {
  const Story good = LoadStory(1, texts, languages);
  // The unbroken story must have no faults, or a fault already there could pass for the one a case
  // provokes.
  ASSERT_TRUE(StoryFaults(good).empty()) << StoryFaults(good).front();
  // Returns a reference into the story's own graph, so a case breaks its copy by assigning to it.
  // The countdown moves only on nodes of the wanted class: 4 picks the fifth. A class that is
  // absent throws, so a case can't silently break nothing.
  auto node = [](Story& s, const std::string& cls, int nth = 0) -> Json& {
    for (auto& n : s.graph["nodes"])
      if (n.value("class", "") == cls && nth-- == 0) return n["fields"];
    throw std::runtime_error("no " + cls);
  };
  auto idOf = [](Story& s, const std::string& cls) {
    for (auto& n : s.graph["nodes"])
      if (n.value("class", "") == cls) return n.value("id", 0);
    return 0;
  };
  auto connect = [](Story& s, int from, int to) {
    s.graph["connections"].push_back({{"from", from}, {"fromPort", "output"}, {"to", to}, {"toPort", "input"}});
  };
  auto lastTrigger = [](Story& s) {
    int id = 0, best = -1;
    for (auto& n : s.graph["nodes"])
      if (n.value("class", "") == "LevelTriggerNode" && n["fields"].value("level_number", 0) > best)
        best = n["fields"].value("level_number", 0), id = n.value("id", 0);
    return id;
  };
  // Declared outside the cases because the story keeps pointing at it after the case's function
  // has returned, while StoryFaults runs.
  std::map<std::string, std::vector<std::string>> brokenTexts = texts;
  struct Case {
    const char* fault;
    std::function<void(Story&)> breakIt;
  };
  // Each text is a piece of the expected message. The first dialogue already leads to the first
  // task, so a connection back from the task closes a cycle, and another one forward makes a
  // second way to the task.
  const std::vector<Case> cases = {
      {"a cycle along \"output\"", [&](Story& s) { connect(s, idOf(s, "TaskNodeLevel"), idOf(s, "BaloonNode")); }},
      {"(LevelTriggerNode) below trigger", [&](Story& s) { connect(s, idOf(s, "TaskNodeLevel"), lastTrigger(s)); }},
      {"(FistActivateNode) below trigger", [&](Story& s) { connect(s, idOf(s, "TaskNodeLevel"), idOf(s, "FistActivateNode")); }},
      {"is reached 2 times below trigger",
       [&](Story& s) { connect(s, idOf(s, "BaloonNode"), idOf(s, "TaskNodeLevel")); }},
      {"has no steps", [&](Story& s) { node(s, "BaloonNode")["balist"] = Json::array(); }},
      {"is no point of the map", [&](Story& s) { node(s, "LevelTriggerNode")["level_number"] = 999; }},
      {"the last level's chain has no EndNode",
       [&](Story& s) {
         for (auto& n : s.graph["nodes"])
           if (n.value("class", "") == "EndNode") n["class"] = "StartNextLevelNode";
       }},
      {"has no complete trigger", [&](Story& s) {
         for (auto& n : s.graph["nodes"])
           if (n.value("id", 0) == lastTrigger(s)) n["fields"]["type"] = "start";
       }},
      {"level 19 is covered by no task", [&](Story& s) { node(s, "TaskNodeLevel", 4)["level_complete_num"] = 18; }},
      {"a second complete trigger of level 10",
       [&](Story& s) {
         Json copy = s.graph["nodes"][0];  // the opening's trigger
         // The id must be new: StoryFaults keys nodes by id, so a copy with the old id would
         // replace the original instead of standing beside it.
         copy["id"] = 500;
         copy["fields"]["level_number"] = 10;
         s.graph["nodes"].push_back(copy);
       }},
      {"2 first activations", [&](Story& s) {
         for (const auto& n : s.graph["nodes"])
           if (n.value("class", "") == "FistActivateNode") {
             Json copy = n;
             copy["id"] = 501;
             s.graph["nodes"].push_back(copy);
             // Adding to the list may move its nodes and invalidate the loop, so the copy is taken
             // first and the loop is left right after the push.
             break;
           }
       }},
      {"text key \"loc01_s99\" is missing", [&](Story& s) { node(s, "BaloonNode")["balist"][0]["lockey"] = "loc01_s99"; }},
      {"\"loc01_s05\" has no DE text",
       [&](Story& s) {
         brokenTexts["loc01_s05"][2] = "";
         s.texts = &brokenTexts;
       }},
      {"portrait \"bram_angry\" is missing", [&](Story& s) { node(s, "BaloonNode")["balist"][0]["persleft"] = "bram_angry"; }},
      {"text key \"ghost\" is missing", [&](Story& s) { node(s, "BaloonNode")["balist"][0]["persright"] = "ghost_joy"; }},
      {"names entity 40", [&](Story& s) { node(s, "StateNode")["ealist"][0]["entity"] = 40; }},
      {"has no state S7", [&](Story& s) { node(s, "StateNode")["ealist"][0]["gostate_end"] = "S7"; }},
      {"has no state S9", [&](Story& s) { node(s, "FistActivateNode")["ealist"][0]["gostate"] = "S9"; }},
      {"window \"NoSuchPanel\" is not registered", [&](Story& s) { node(s, "TipsNode")["wndName"] = "NoSuchPanel"; }},
      {"\"Bottom/Nowhere\" is no child of the MainPanel template",
       [&](Story& s) { node(s, "TipsNode")["widgetPath"] = "Bottom/Nowhere"; }},
  };
  for (const auto& c : cases) {
    Story s = good;
    // Undoes the damage an earlier case did to the shared copy of the table.
    brokenTexts = texts;
    c.breakIt(s);
    const auto faults = StoryFaults(s);
    // Looks for the expected fault among all of them, as one break can cause several: "ghost_joy"
    // lacks both a portrait and a name text.
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
        << "not caught: " << c.fault << (faults.empty() ? " (no fault at all)" : "; found: " + faults.front());
  }
}

// A source that does not compile names its file and line, and gives no graph to write.
TEST_F(StoryContent, ABrokenSourceIsRefusedWithItsFileAndLine) {
  const std::string head = "first #1\n  entity 2 S0\non 3 complete #2\n";
  struct Case {
    std::string text;
    int line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {head + "  task #2 6 loc01_e01_task\n", 4, "node id 2 is used twice"},
      {head + "  task #3 six loc01_e01_task\n", 4, "not a level number"},
      {head + "  dance #3\n", 4, "unknown node \"dance\""},
      {head + "  say #3\n    elda_joy hero_joy middle loc01_s01\n", 5, "a dialogue step"},
      {head + "  state #3\n    entity 2 S21\n", 5, "entity ENTITY STATE"},
      {head + "   task #3 6 k\n", 4, "use steps of two"},
      {head + "\ttask #3 6 k\n", 4, "a tab"},
      {"  task #3 6 k\n", 1, "a node outside a trigger"},
      {head + "  task 3 6 k\n", 4, "is not a node id"},
      {"retired 3\n" + head + "  task #3 6 k\n", 5, "node id 3 is retired"},
      {head + "  end #3\n    entity 2 S1\n", 5, "takes no lines below it"},
      {"on 3 finish #2\n", 1, "start or complete"},
  };
  for (const auto& c : cases) {
    std::vector<storyc::Error> errors;
    storyc::Graph g;
    EXPECT_FALSE(storyc::Compile("LocXX.story", c.text, g, errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    // Finding the text at position 0 makes this a prefix check, so file and line must open the
    // message. Only the first error is compared; a source may give more.
    EXPECT_EQ(errors.front().Text().rfind("LocXX.story:" + std::to_string(c.line) + ": ", 0), 0u) << errors.front().Text();
    EXPECT_NE(errors.front().message.find(c.message), std::string::npos) << errors.front().Text();
  }
}

// Ids live in the source: a node put in between keeps every other node's id, and a retired id is
// never given again, so players' records still name the same nodes.
TEST_F(StoryContent, IdsSurviveAnEditOfTheSource) {
  const std::string before = "first #1\non 3 complete #2\n  say #3\n    elda_joy hero_joy left k1\n  task #4 6 t\n";
  const std::string after = "retired 5\nfirst #1\non 3 complete #2\n  permission #6 bank\n  say #3\n"
                            "    elda_joy hero_joy left k1\n  task #4 6 t\n";
  std::vector<storyc::Error> errors;
  storyc::Graph a, b;
  ASSERT_TRUE(storyc::Compile("a", before, a, errors));
  ASSERT_TRUE(storyc::Compile("b", after, b, errors));
  std::map<std::string, int> idsA, idsB;
  // Class names can serve as keys because each class occurs once in both sources. The comparison
  // goes over the old source's classes, so the added permission node is left out of it.
  for (const auto& n : a.nodes) idsA[n.cls] = n.id;
  for (const auto& n : b.nodes) idsB[n.cls] = n.id;
  for (const auto& [cls, id] : idsA) EXPECT_EQ(idsB[cls], id) << cls;
  // The highest id in use is the new node's 6; the retired 5 lies below it and is not handed out.
  EXPECT_EQ(b.lastIndexId, 6);
  // The chain runs through the new node: trigger -> permission -> dialogue -> task.
  EXPECT_EQ(b.connections, (std::vector<std::pair<int, int>>{{2, 6}, {6, 3}, {3, 4}}));
}

}  // namespace

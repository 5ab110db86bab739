#pragma once
// The story compiler: one readable story source per location ("tools/content/story/LocNN.story")
// becomes the location's story graph ("resources/LocTask/LocNN.graph.json", nodegraph/1). Standard
// library and nlohmann::json only, so the content tool and the tests share it.
//
// Source lines ("#" starts a comment; two-space indents):
//   retired 7 12                          ids once used and removed: never given again
//   first #1                              the first activation; its actions one indent deeper:
//     entity 2 S0                           an entity and its state
//     pers 1 S0 at -60,0 depth 2            a character: state, position, depth (both optional)
//   on 3 complete #2 [scroll]             a level trigger (start|complete), scroll: the fog stops here
//     say #3 [key K] [tail NAME]          a dialogue (its own key and tail are not shown); one step
//                                         per line, one indent deeper:
//       hero_normal bram_joy right loc01_s01    left and right portrait ("-" none), who speaks first
//                                               (left|right|none), the text key
//     state #4 [time 1.5]                 entity changes; one indent deeper:
//       entity 2 S1 [-> S2] [switch 0.8]      shown while it plays, kept afterwards, its length
//       pers 1 S2 [at X,Y] [depth D]
//     task #5 8 loc01_e01_task            a task up to level 8, its title key
//     tips #6 KEY MainPanel Bottom/Play [body X,Y] [arrow X,Y] [angle A] [anchor NAME] [required]
//     permission #7 free_coins            bank | offer1 | diff_assist | free_coins | chat
//     end #8                              the location's end
//     next #9                             starts the next level
// The nodes under a trigger form a chain: each leads on from the last node before it that has an
// output (a tip, an end and a "next" have none, so the chain passes by them). Every node carries its
// id in the source: players' records key on ids, so an edit never renumbers a node.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace storyc {

using OJson = nlohmann::ordered_json;

struct Node {
  int id = 0;
  std::string cls;  // the registered node class
  OJson fields = OJson::object();
  bool hasOutput = true;
  int line = 0;
};

struct Graph {
  std::vector<Node> nodes;  // source order
  std::vector<std::pair<int, int>> connections;  // output -> input, in order
  int lastIndexId = 0;
};

struct Error {
  std::string file;
  int line = 0;
  std::string message;
  std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

namespace detail {

inline std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

inline bool Int(const std::string& s, int& out) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  if (s.size() > 10) return false;
  out = std::stoi(s);
  return true;
}

inline bool Num(const std::string& s, double& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stod(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size();
}

inline bool Vec(const std::string& s, OJson& out) {
  const size_t comma = s.find(',');
  double x = 0, y = 0;
  if (comma == std::string::npos || !Num(s.substr(0, comma), x) || !Num(s.substr(comma + 1), y)) return false;
  out = OJson::array({x, y});
  return true;
}

inline bool State(const std::string& s, std::string& out) {
  int n = -1;
  if (s.size() < 2 || s[0] != 'S' || !Int(s.substr(1), n) || n < 0 || n > 20) return false;
  out = s;
  return true;
}

inline bool OneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

class Parser {
 public:
  Parser(std::string file, Graph& g, std::vector<Error>& errors) : file_(std::move(file)), g_(g), errors_(errors) {}

  void Line(int no, const std::string& raw) {
    line_ = no;
    std::string text = raw.substr(0, raw.find('#') == std::string::npos ? raw.size() : CommentAt(raw));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.pop_back();
    if (text.empty()) return;
    if (text.find('\t') != std::string::npos) return Fail("a tab in the indent: use two spaces");
    size_t indent = 0;
    while (indent < text.size() && text[indent] == ' ') ++indent;
    if (indent % 2) return Fail("an indent of " + std::to_string(indent) + " spaces: use steps of two");
    const std::vector<std::string> w = Words(text);
    switch (indent / 2) {
      case 0: return Top(w);
      case 1: return Member(w);
      case 2: return Action(w);
      default: return Fail("too deep an indent");
    }
  }

  void Finish() {
    for (const auto& n : g_.nodes)
      if (retired_.count(n.id)) {
        line_ = n.line;
        Fail("node id " + std::to_string(n.id) + " is retired: give the node a new id");
      }
    g_.lastIndexId = 0;
    for (const auto& n : g_.nodes) g_.lastIndexId = std::max(g_.lastIndexId, n.id);
    for (int r : retired_) g_.lastIndexId = std::max(g_.lastIndexId, r);
  }

 private:
  // "#" before an id ("#12") is part of the line; "#" after a space or at the start opens a comment.
  static size_t CommentAt(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == '#' && !(i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) return i;
    return s.size();
  }
  void Fail(const std::string& m) { errors_.push_back({file_, line_, m}); }

  bool Id(const std::string& w, int& id) {
    if (w.size() < 2 || w[0] != '#' || !Int(w.substr(1), id) || id < 1) {
      Fail("\"" + w + "\" is not a node id (#1, #2 ...)");
      return false;
    }
    if (!ids_.insert(id).second) {
      Fail("node id " + std::to_string(id) + " is used twice");
      return false;
    }
    return true;
  }
  Node& Add(int id, const std::string& cls, bool output) {
    Node n;
    n.id = id;
    n.cls = cls;
    n.hasOutput = output;
    n.line = line_;
    n.fields["tutorial_id"] = 0;
    n.fields["progress_id"] = 0;
    n.fields["islock"] = false;
    g_.nodes.push_back(std::move(n));
    return g_.nodes.back();
  }

  void Top(const std::vector<std::string>& w) {
    member_ = -1;
    if (w[0] == "retired") {
      for (size_t i = 1; i < w.size(); ++i) {
        int id = 0;
        if (!Int(w[i], id) || id < 1) return Fail("\"" + w[i] + "\" is not a node id");
        retired_.insert(id);
      }
      return;
    }
    if (w[0] == "first") {
      int id = 0;
      if (w.size() != 2) return Fail("first takes its id: first #1");
      if (!Id(w[1], id)) return;
      Node& n = Add(id, "FistActivateNode", true);
      n.fields["palist"] = OJson::array();
      n.fields["ealist"] = OJson::array();
      owner_ = static_cast<int>(g_.nodes.size()) - 1;
      chainFrom_ = -1;
      member_ = owner_;
      return;
    }
    if (w[0] == "on") {
      int level = 0, id = 0;
      if (w.size() < 4 || w.size() > 5) return Fail("on LEVEL start|complete #ID [scroll]");
      if (!Int(w[1], level) || level < 1) return Fail("\"" + w[1] + "\" is not a level number");
      if (!OneOf(w[2], {"start", "complete"})) return Fail("a trigger is start or complete, not \"" + w[2] + "\"");
      if (w.size() == 5 && w[4] != "scroll") return Fail("unknown trigger option \"" + w[4] + "\"");
      if (!Id(w[3], id)) return;
      Node& n = Add(id, "LevelTriggerNode", true);
      n.fields["level_number"] = level;
      n.fields["type"] = w[2];
      n.fields["scroll_lock"] = w.size() == 5;
      chainFrom_ = static_cast<int>(g_.nodes.size()) - 1;
      owner_ = -1;
      return;
    }
    Fail("unknown line \"" + w[0] + "\": retired, first or on");
  }

  void Member(const std::vector<std::string>& w) {
    if (owner_ >= 0 && g_.nodes[owner_].cls == "FistActivateNode" && chainFrom_ < 0) return FirstAction(w);
    if (chainFrom_ < 0) return Fail("a node outside a trigger: start with \"on LEVEL start|complete #ID\"");
    int id = 0;
    const std::string& k = w[0];
    if (w.size() < 2) return Fail("\"" + k + "\" needs its id");
    auto link = [&](Node& n) {
      const int at = static_cast<int>(g_.nodes.size()) - 1;
      g_.connections.push_back({g_.nodes[chainFrom_].id, n.id});
      if (n.hasOutput) chainFrom_ = at;
      member_ = at;
    };
    if (k == "say") {
      std::string key, tail = "CenterTop";
      for (size_t i = 2; i < w.size(); i += 2) {
        const bool more = i + 1 < w.size();
        if (w[i] == "key" && more) key = w[i + 1];
        else if (w[i] == "tail" && more &&
                 OneOf(w[i + 1], {"CenterTop", "CenterBottom", "RightBottom", "LeftBottom", "RightTop", "LeftTop", "none"}))
          tail = w[i + 1];
        else return Fail("say #ID [key TEXT_KEY] [tail NAME], its steps below");
      }
      if (!Id(w[1], id)) return;
      Node& n = Add(id, "BaloonNode", true);
      n.fields["lockey"] = key;
      n.fields["tail"] = tail;
      n.fields["moventity"] = 0;
      n.fields["palist"] = OJson::array();
      n.fields["ealist"] = OJson::array();
      n.fields["balist"] = OJson::array();
      return link(n);
    }
    if (k == "state") {
      double t = 0;
      if (!(w.size() == 2 || (w.size() == 4 && w[2] == "time" && Num(w[3], t) && t >= 0)))
        return Fail("state #ID [time SECONDS]");
      if (!Id(w[1], id)) return;
      Node& n = Add(id, "StateNode", true);
      n.fields["palist"] = OJson::array();
      n.fields["ealist"] = OJson::array();
      n.fields["foglist"] = OJson::array();
      n.fields["act_time"] = t;
      return link(n);
    }
    if (k == "task") {
      int level = 0;
      if (w.size() != 4) return Fail("task #ID LAST_LEVEL TITLE_KEY");
      if (!Int(w[2], level) || level < 1) return Fail("\"" + w[2] + "\" is not a level number");
      if (!Id(w[1], id)) return;
      Node& n = Add(id, "TaskNodeLevel", true);
      n.fields["level_complete_num"] = level;
      n.fields["header_lockey"] = w[3];
      return link(n);
    }
    if (k == "tips") {
      if (w.size() < 5) return Fail("tips #ID KEY WINDOW WIDGET_PATH [options]");
      if (!Id(w[1], id)) return;
      Node& n = Add(id, "TipsNode", false);
      n.fields["lockey"] = w[2];
      n.fields["target"] = "WndWidget";
      n.fields["wndName"] = w[3];
      n.fields["widgetPath"] = w[4];
      OJson body = OJson::array({0.0, 0.0}), arrow = body;
      double angle = 0;
      std::string anchor = "none";
      bool required = false;
      for (size_t i = 5; i < w.size(); ++i) {
        const bool more = i + 1 < w.size();
        if (w[i] == "required") required = true;
        else if (w[i] == "body" && more && Vec(w[i + 1], body)) ++i;
        else if (w[i] == "arrow" && more && Vec(w[i + 1], arrow)) ++i;
        else if (w[i] == "angle" && more && Num(w[i + 1], angle)) ++i;
        else if (w[i] == "anchor" && more && OneOf(w[i + 1], {"none", "center", "left", "right", "top", "bottom"}))
          anchor = w[++i];
        else return Fail("bad tips option \"" + w[i] + "\"");
      }
      n.fields["bodyPos"] = body;
      n.fields["arrowPos"] = arrow;
      n.fields["arrowAngle"] = angle;
      n.fields["anchor"] = anchor;
      n.fields["isrequired"] = required;
      return link(n);
    }
    if (k == "permission") {
      if (w.size() != 3 || !OneOf(w[2], {"bank", "chat", "offer1", "diff_assist", "free_coins"}))
        return Fail("permission #ID bank|chat|offer1|diff_assist|free_coins");
      if (!Id(w[1], id)) return;
      Node& n = Add(id, "PermissionNode", true);
      n.fields["permission"] = w[2];
      return link(n);
    }
    if (k == "end" || k == "next") {
      if (w.size() != 2) return Fail(k + " #ID");
      if (!Id(w[1], id)) return;
      Node& n = Add(id, k == "end" ? "EndNode" : "StartNextLevelNode", false);
      return link(n);
    }
    Fail("unknown node \"" + k + "\": say, state, task, tips, permission, end or next");
  }

  bool Pers(const std::vector<std::string>& w, OJson& a, bool stayEntity) {
    int e = 0, depth = 0;
    std::string st;
    if (w.size() < 3 || !Int(w[1], e) || e < 1 || !State(w[2], st)) {
      Fail("pers ENTITY STATE [at X,Y] [depth D]");
      return false;
    }
    OJson pos = OJson::array({0.0, 0.0});
    for (size_t i = 3; i < w.size(); i += 2) {
      if (i + 1 >= w.size() || !((w[i] == "at" && Vec(w[i + 1], pos)) || (w[i] == "depth" && Int(w[i + 1], depth)))) {
        Fail("bad pers option \"" + w[i] + "\"");
        return false;
      }
    }
    a = OJson::object();
    a["persentity"] = e;
    if (stayEntity) a["stayentity"] = 0;
    a["stayPos"] = pos;
    a["stayDepth"] = depth;
    a["gostate"] = st;
    return true;
  }

  void FirstAction(const std::vector<std::string>& w) {
    Node& n = g_.nodes[owner_];
    if (w[0] == "entity") {
      int e = 0;
      std::string st;
      if (w.size() != 3 || !Int(w[1], e) || e < 1 || !State(w[2], st)) return Fail("entity ENTITY STATE");
      n.fields["ealist"].push_back(OJson{{"entity", e}, {"gostate", st}});
      return;
    }
    if (w[0] == "pers") {
      OJson a;
      if (Pers(w, a, false)) n.fields["palist"].push_back(a);
      return;
    }
    Fail("the first activation takes entity and pers lines, not \"" + w[0] + "\"");
  }

  void Action(const std::vector<std::string>& w) {
    if (member_ < 0) return Fail("an action without its node");
    Node& n = g_.nodes[member_];
    if (n.cls == "BaloonNode") {
      if (w.size() != 4 || !OneOf(w[2], {"left", "right", "none"}) || w[3].empty())
        return Fail("a dialogue step: LEFT RIGHT left|right|none TEXT_KEY (\"-\" for no portrait)");
      OJson step = OJson::object();
      step["lockey"] = w[3];
      step["persleft"] = w[0] == "-" ? "" : w[0];
      step["persright"] = w[1] == "-" ? "" : w[1];
      step["fistact"] = w[2];
      n.fields["balist"].push_back(step);
      return;
    }
    if (n.cls == "StateNode") {
      if (w[0] == "entity") {
        int e = 0;
        std::string show, keep;
        double sw = 0;
        if (w.size() < 3 || !Int(w[1], e) || e < 1 || !State(w[2], show)) return Fail("entity ENTITY STATE [-> STATE] [switch SECONDS]");
        keep = show;
        for (size_t i = 3; i < w.size(); i += 2) {
          if (i + 1 >= w.size() || !((w[i] == "->" && State(w[i + 1], keep)) || (w[i] == "switch" && Num(w[i + 1], sw) && sw >= 0)))
            return Fail("bad entity option \"" + w[i] + "\"");
        }
        n.fields["ealist"].push_back(OJson{{"entity", e}, {"gostate", show}, {"gostate_end", keep}, {"tm_switch", sw}});
        return;
      }
      if (w[0] == "pers") {
        OJson a;
        if (Pers(w, a, false)) n.fields["palist"].push_back(a);
        return;
      }
      if (w[0] == "fog") {
        if (w.size() != 4 || !OneOf(w[2], {"activate", "complete"}) || !OneOf(w[3], {"on", "off"}))
          return Fail("fog NUMBERS activate|complete on|off");
        n.fields["foglist"].push_back(OJson{{"fognums", w[1]}, {"condition", w[2]}, {"enable", w[3] == "on"}});
        return;
      }
      return Fail("a state takes entity, pers and fog lines, not \"" + w[0] + "\"");
    }
    Fail("a " + n.cls + " takes no lines below it");
  }

  std::string file_;
  Graph& g_;
  std::vector<Error>& errors_;
  int line_ = 0;
  int chainFrom_ = -1;  // the node the next chained node leads on from
  int owner_ = -1;      // the first activation, whose actions follow
  int member_ = -1;     // the node the deeper lines belong to
  std::set<int> ids_, retired_;
};

}  // namespace detail

// Compiles one source; on any error the graph is not to be written (errors hold file and line).
inline bool Compile(const std::string& file, const std::string& text, Graph& out, std::vector<Error>& errors) {
  out = Graph{};
  const size_t before = errors.size();
  detail::Parser p(file, out, errors);
  std::istringstream in(text);
  int no = 0;
  for (std::string line; std::getline(in, line);) p.Line(++no, line);
  p.Finish();
  return errors.size() == before;
}

// The graph as nodegraph/1: one node and one connection a line, so a diff shows what changed.
inline std::string Write(const Graph& g) {
  std::ostringstream s;
  s << "{ \"format\": \"nodegraph/1\", \"class\": \"LocNodeGraph\", \"lastIndexId\": " << g.lastIndexId << ",\n";
  s << "  \"nodes\": [";
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const Node& n = g.nodes[i];
    OJson j = OJson::object();
    j["id"] = n.id;
    j["class"] = n.cls;
    j["fields"] = n.fields;
    s << (i ? ",\n    " : "\n    ") << j.dump();
  }
  s << (g.nodes.empty() ? "],\n" : "\n  ],\n");
  s << "  \"connections\": [";
  for (size_t i = 0; i < g.connections.size(); ++i)
    s << (i ? ",\n    " : "\n    ") << "{ \"from\": " << g.connections[i].first
      << ", \"fromPort\": \"output\", \"to\": " << g.connections[i].second << ", \"toPort\": \"input\" }";
  s << (g.connections.empty() ? "] }\n" : "\n  ] }\n");
  return s.str();
}

}  // namespace storyc

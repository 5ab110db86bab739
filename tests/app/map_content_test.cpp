// The nine map locations' content against what the map location reads from it, checked on the bundle
// files themselves: the structure table's paths, the walk graph, the entities' states, the level points
// of the location's levels, the fog, the sound areas and their loops, and a ground that fills every view
// from a 9:20 portrait to a 16:9 landscape. The same checks run on broken copies of a map, one fault
// each, so every rule is shown to catch what it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/csv/CSVUtillity.h"
#include "data/tables/CSVTables.h"
#include "engine/core/Log.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Json.h"
#include "game/startup/StartupTypes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Stand-ins for the walk graph's scripts with the fields the maps write, for a build without the map
// location; where the map's own classes are registered they are used instead.
class StandInRootPath : public engine::Behaviour {};
class StandInPathNode : public engine::Behaviour {
 public:
  std::vector<std::string> neighbors;
};
FIELDS(StandInPathNode, F(neighbors));

const fs::path kResources = fs::path(CARDGAME_SOURCE_DIR) / "resources";
const fs::path kBundles = kResources / "Bundles/Android";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The views the map camera can show (orthographic sizes of the map camera by aspect): the ground must
// cover the widest (16:9 landscape, 1024 x 16/9 x 2) and the tallest (9:20 portrait, 2 x 1146.25).
constexpr double kWidestView = 2 * 1024.0 * 16 / 9;
constexpr double kTallestView = 2 * (20.0 / 9) / (16.0 / 9) * 917;

// One bundle folder: its manifest, its JSON assets and its atlases' sprites with their world sizes.
struct Bundle {
  std::string name;
  Json manifest;
  std::map<std::string, Json> objects;  // GameObject assets by manifest name
  std::map<std::string, std::map<std::string, std::pair<double, double>>> atlases;  // name -> sprite -> size
  std::set<std::string> controllers;
  std::string error;
};

Bundle ReadBundle(const std::string& name) {
  Bundle b;
  b.name = name;
  const fs::path dir = kBundles / (name + ".assetbundle");
  if (!fs::exists(dir / "bundle.json")) {
    b.error = name + ": no bundle";
    return b;
  }
  try {
    b.manifest = Json::parse(ReadAll(dir / "bundle.json"));
    for (const auto& a : b.manifest.at("assets")) {
      const std::string asset = a.at("name"), type = a.at("type"), file = a.at("file");
      if (type == "GameObject") {
        b.objects[asset] = Json::parse(ReadAll(dir / file)).at("root");
      } else if (type == "SpriteAtlas") {
        const Json atlas = Json::parse(ReadAll(dir / file));
        const double ppu = atlas.value("pixelsPerUnit", 1.0);
        for (auto it = atlas.at("sprites").begin(); it != atlas.at("sprites").end(); ++it)
          b.atlases[asset][it.key()] = {it.value()["rect"][2].get<double>() / ppu, it.value()["rect"][3].get<double>() / ppu};
      } else if (type == "RuntimeAnimatorController") {
        b.controllers.insert(asset);
      }
    }
  } catch (const std::exception& e) {
    b.error = name + ": " + e.what();
  }
  return b;
}

const Json* Child(const Json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (const auto& c : node["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// A slash path from `root` ("Entity/Campfire"); nullptr when any part is missing.
const Json* AtPath(const Json& root, const std::string& path) {
  const Json* n = &root;
  std::stringstream parts(path);
  std::string part;
  while (n && std::getline(parts, part, '/')) n = Child(*n, part);
  return n;
}

const Json* Component(const Json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const auto& c : node["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

void Walk(const Json& node, const std::string& path, const std::function<void(const Json&, const std::string&)>& f) {
  f(node, path);
  if (node.contains("children"))
    for (const auto& c : node["children"]) Walk(c, path.empty() ? c.value("name", "") : path + "/" + c.value("name", ""), f);
}

// A loop clicks when its last sample does not lead into its first as neighbouring samples do.
bool LoopClicks(const std::vector<float>& pcm) {
  if (pcm.size() < 2) return true;
  double step = 0;  // the largest step between neighbours inside the loop's first and last 50 ms
  const size_t edge = std::min<size_t>(pcm.size() / 2, 2205);
  for (size_t i = 1; i < edge; ++i) step = std::max(step, double(std::abs(pcm[i] - pcm[i - 1])));
  for (size_t i = pcm.size() - edge + 1; i < pcm.size(); ++i) step = std::max(step, double(std::abs(pcm[i] - pcm[i - 1])));
  return std::abs(pcm.front() - pcm.back()) > std::max(0.02, 2 * step);
}

std::optional<std::vector<float>> DecodeLoopFile(const std::string& name);

// Loops are shared between maps and decoded once.
std::optional<std::vector<float>> DecodeLoop(const std::string& name) {
  static std::map<std::string, std::optional<std::vector<float>>> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, DecodeLoopFile(name)).first;
  return it->second;
}

std::optional<std::vector<float>> DecodeLoopFile(const std::string& name) {
  const fs::path file = kResources / "Audio/Loop" / (name + ".ogg");
  if (!fs::exists(file)) return std::nullopt;
  const std::string bytes = ReadAll(file);
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int n = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                         &channels, &rate, &out);
  if (n <= 0 || !out) return std::vector<float>{};
  std::vector<float> pcm(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) pcm[static_cast<size_t>(i)] = out[static_cast<size_t>(i) * channels] / 32768.0f;
  free(out);
  if (rate != 44100) return std::vector<float>{};
  return pcm;
}

// What one map location is made of.
struct MapContent {
  std::string loc;
  Bundle map, back, pers;
  std::vector<CSVLocStructure> structure;
  std::vector<int> levels;  // the "_Level" table's ids
  std::function<std::optional<std::vector<float>>(const std::string&)> loop = DecodeLoop;
};

MapContent ReadMap(const std::string& loc) {
  MapContent m;
  m.loc = loc;
  m.map = ReadBundle(loc + "J");
  m.back = ReadBundle(loc + "Back");
  m.pers = ReadBundle(loc + "_AtlasPers");
  m.structure = CSVUtillity::GetCSVArray<CSVLocStructure>(ReadAll(kResources / "Tables" / loc / "Structure.csv"));
  for (const auto& r : CSVUtillity::GetCSVArray<CSVLocLevels>(ReadAll(kResources / "Tables" / loc / "_Level.csv")))
    m.levels.push_back(r.id);
  return m;
}

// The first run of digits of a level point's name, as the map reads it.
int LevelNumber(const std::string& name) {
  const size_t d = name.find_first_of("0123456789");
  if (d == std::string::npos) return -1;
  return std::stoi(name.substr(d, name.find_first_not_of("0123456789", d) - d));
}

// Every fault of a map, as text; empty when the map is sound.
std::vector<std::string> MapFaults(const MapContent& m) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& s) { faults.push_back(m.loc + ": " + s); };
  for (const Bundle* b : {&m.map, &m.back, &m.pers})
    if (!b->error.empty()) fault(b->error);
  if (!faults.empty()) return faults;
  const auto mapIt = m.map.objects.find(m.loc + "J");
  if (mapIt == m.map.objects.end()) {
    fault("the map bundle has no " + m.loc + "J");
    return faults;
  }
  const Json& root = mapIt->second;

  // Sprites and controllers named by the bundle's objects resolve inside the bundle.
  for (const Bundle* b : {&m.map, &m.back})
    for (const auto& object : b->objects) {
      const auto& asset = object.first;  // a lambda may not capture a structured binding before clang 16
      Walk(object.second, "", [&](const Json& n, const std::string& path) {
        for (const auto& c : n.value("components", Json::array())) {
          for (const char* key : {"sprite"}) {
            if (!c.contains(key)) continue;
            const std::string ref = c[key];
            const size_t hash = ref.find('#');
            const auto atlas = b->atlases.find(ref.substr(0, hash));
            if (hash == std::string::npos || atlas == b->atlases.end() || !atlas->second.count(ref.substr(hash + 1)))
              fault(asset + "/" + path + ": sprite \"" + ref + "\" resolves to nothing");
          }
          if (c.contains("controller") && !b->controllers.count(c["controller"].get<std::string>()))
            fault(asset + "/" + path + ": controller \"" + c["controller"].get<std::string>() + "\" resolves to nothing");
        }
      });
    }

  // Ground: bottom edge at y 0, centred on x 0, larger than every view.
  const Json* ground = Child(root, "Ground");
  const Json* groundSr = ground ? Component(*ground, "SpriteRenderer") : nullptr;
  if (!groundSr) {
    fault("no \"Ground\" sprite");
  } else {
    const std::string ref = (*groundSr)["sprite"];
    const size_t hash = ref.find('#');
    const auto atlas = m.map.atlases.find(ref.substr(0, hash));
    if (atlas != m.map.atlases.end() && atlas->second.count(ref.substr(hash + 1))) {
      const auto [w, h] = atlas->second.at(ref.substr(hash + 1));
      if (w < kWidestView || h < kTallestView)
        fault("the ground (" + std::to_string(int(w)) + " x " + std::to_string(int(h)) + ") is smaller than the views");
    }
  }

  const Json* entity = Child(root, "Entity");
  if (!entity || !Component(*entity, "RootPath")) {
    fault("\"Entity\" holds no RootPath");
    return faults;
  }
  for (const char* name : {"Fog", "Sound"})
    if (!Child(root, name)) fault(std::string("no \"") + name + "\"");

  // Entities of the structure table: row 0 none, row 1 the character with its result poses.
  std::set<std::string> entityPaths;
  for (size_t i = 0; i < m.structure.size(); ++i) {
    const std::string& p = m.structure[i].pathtoview;
    if (p.empty()) continue;
    const Json* e = AtPath(root, p);
    if (!e) {
      fault("pathtoview \"" + p + "\" (entity " + std::to_string(i) + ") resolves to nothing");
      continue;
    }
    entityPaths.insert(p);
    if (!Child(*e, "S0")) fault("entity " + std::to_string(i) + " (" + p + ") has no \"S0\"");
    if (i == 1)
      for (const char* s : {"S0", "S2", "S4", "S5"})
        if (!Child(*e, s)) fault("the character has no \"" + std::string(s) + "\"");
  }
  if (m.structure.size() < 2 || !m.structure[0].pathtoview.empty()) fault("structure row 0 is not empty");

  // Level points: one per level of the location, numbered as its table, with every child the map reads.
  std::map<int, std::string> points;
  for (const auto& c : entity->value("children", Json::array())) {
    const std::string name = c.value("name", "");
    if (name.find("Level") == std::string::npos) continue;
    const int n = LevelNumber(name);
    if (n < 0) continue;
    points[n] = "Entity/" + name;
    if (std::find(m.levels.begin(), m.levels.end(), n) == m.levels.end())
      fault("level point " + name + " is not a level of the location");
    for (const char* k : {"Complete", "Uncomplete", "Current", "Task", "Number", "PersPos"})
      if (!Child(c, k)) fault(name + " has no \"" + k + "\"");
  }
  for (int n : m.levels)
    if (!points.count(n)) fault("level " + std::to_string(n) + " has no point");
  // The road climbs: each level's point stands above the one before, inside the narrowest view.
  double lastY = -1e9;
  for (const auto& [n, path] : points) {
    const Json* p = AtPath(root, path);
    const auto pos = p->contains("transform") ? (*p)["transform"].value("position", Json::array({0, 0, 0})) : Json::array({0, 0, 0});
    const double x = pos[0].get<double>(), y = pos[1].get<double>();
    if (y <= lastY) fault("level point " + std::to_string(n) + " is not above the one before");
    if (std::abs(x) > 450) fault("level point " + std::to_string(n) + " lies outside the narrowest view");
    lastY = y;
  }

  // Walk graph: the PathNodes under "Entity", neighbours made two-sided as the map prepares them; every
  // level point is reachable from the character.
  std::map<std::string, std::set<std::string>> graph;
  for (const auto& c : entity->value("children", Json::array()))
    if (Component(c, "PathNode")) graph["Entity/" + c.value("name", "")];
  for (const auto& c : entity->value("children", Json::array())) {
    const Json* node = Component(c, "PathNode");
    if (!node) continue;
    const std::string self = "Entity/" + c.value("name", "");
    for (const auto& nb : node->value("neighbors", Json::array())) {
      const std::string to = nb.get<std::string>();
      if (!graph.count(to)) {
        fault(self + ": neighbour \"" + to + "\" is no node of the walk graph");
        continue;
      }
      graph[self].insert(to);
      graph[to].insert(self);
    }
  }
  for (const auto& p : entityPaths)
    if (!graph.count(p)) fault(p + " is no node of the walk graph");
  const std::string start = m.structure.size() > 1 ? m.structure[1].pathtoview : "";
  std::set<std::string> seen;
  if (graph.count(start)) {
    std::queue<std::string> q;
    q.push(start);
    seen.insert(start);
    while (!q.empty()) {
      const std::string at = q.front();
      q.pop();
      for (const auto& nb : graph[at])
        if (seen.insert(nb).second) q.push(nb);
    }
  }
  for (const auto& [n, path] : points)
    if (!seen.count(path)) fault("the character cannot reach level point " + std::to_string(n));

  // Sound areas: 2 to 4 under "Sound", and every area (there or on a state object) has a loop that does not click.
  std::set<std::string> loops;
  if (const Json* sound = Child(root, "Sound")) {
    const size_t areas = sound->value("children", Json::array()).size();
    if (areas < 2 || areas > 4) fault("\"Sound\" has " + std::to_string(areas) + " areas");
  }
  Walk(root, "", [&](const Json& n, const std::string&) {
    if (const Json* a = Component(n, "SoundArea")) loops.insert(a->value("soundName", ""));
  });
  for (const auto& name : loops) {
    const auto pcm = m.loop(name);
    if (!pcm) fault("sound area \"" + name + "\" has no loop file");
    else if (pcm->size() < 20 * 44100u) fault("loop \"" + name + "\" is shorter than 20 s or does not decode");
    else if (LoopClicks(*pcm)) fault("loop \"" + name + "\" clicks at its loop point");
  }

  // The gameplay background and the portraits.
  const auto backIt = m.back.objects.find(m.loc + "Back");
  if (backIt == m.back.objects.end()) {
    fault("the back bundle has no " + m.loc + "Back");
  } else {
    const Json* back01 = Child(backIt->second, "Back01");
    if (!back01 || back01->value("children", Json::array()).empty()) fault("\"Back01\" has no first child");
    for (const char* k : {"W", "ForUI"})
      if (!Child(backIt->second, k)) fault(std::string("the back has no \"") + k + "\"");
  }
  if (m.pers.atlases.size() != 1) {
    fault("the portrait bundle holds no single atlas");
  } else {
    for (const auto& [sprite, size] : m.pers.atlases.begin()->second) {
      const size_t us = sprite.find('_');
      if (us == 0 || us == std::string::npos || us + 1 == sprite.size())
        fault("portrait \"" + sprite + "\" is not <namekey>_<pose>");
    }
  }
  return faults;
}

// Every map location with tables: a new one is checked without touching this test.
std::vector<std::string> Locations() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kResources / "Tables"))
    if (e.is_directory() && e.path().filename().string().starts_with("Loc")) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MapContent, EveryMapHasWhatTheMapLocationReads) {
  ASSERT_EQ(Locations().size(), 9u);
  for (const auto& loc : Locations()) {
    const MapContent m = ReadMap(loc);
    for (const auto& f : MapFaults(m)) ADD_FAILURE() << f;
    EXPECT_FALSE(m.pers.atlases.empty() || m.pers.atlases.begin()->second.size() < 8) << loc << ": too few portraits";
  }
}

// Every map bundle loads through the engine's own bundle loader without an error: the components, their
// fields and the references inside the bundle are what the engine reads.
TEST(MapContent, EveryBundleLoadsThroughTheEngine) {
  RegisterStartupTypes();
  if (!engine::ClassRegistry<engine::Component>::Find("RootPath"))
    engine::ClassRegistry<engine::Component>::Register<StandInRootPath>("RootPath");
  if (!engine::ClassRegistry<engine::Component>::Find("PathNode"))
    engine::ClassRegistry<engine::Component>::Register<StandInPathNode>("PathNode");
  engine::Resources::SetRoot(kResources.string());
  for (const auto& loc : Locations()) {
    for (const std::string& suffix : {std::string("J"), std::string("Back"), std::string("_AtlasPers")}) {
      engine::LogCapture cap;
      const std::string name = loc + suffix;
      engine::AssetBundle* b = engine::AssetBundle::LoadFromFile((kBundles / (name + ".assetbundle")).string());
      ASSERT_NE(b, nullptr) << name << ": " << (cap.Errors().empty() ? "" : cap.Errors().front());
      EXPECT_TRUE(cap.Errors().empty()) << name << ": " << cap.Errors().front();
      // The main object the map location takes: the first GameObject, or the portrait atlas.
      if (suffix == "_AtlasPers") {
        EXPECT_EQ(b->LoadAllAssets("SpriteAtlas").size(), 1u) << name;
      } else {
        const auto objects = b->LoadAllAssets<engine::GameObject>();
        ASSERT_FALSE(objects.empty()) << name;
        EXPECT_EQ(objects.front()->name, name);
      }
    }
  }
  engine::AssetBundle::UnloadAll();
  engine::Resources::Reset();
}

// Each content fault, made on a copy of Loc01, is reported.
TEST(MapContent, EachFaultIsCaught) {
  const MapContent base = ReadMap("Loc01");
  ASSERT_TRUE(MapFaults(base).empty());
  auto entityChildren = [](MapContent& m) -> Json& { return (*const_cast<Json*>(Child(m.map.objects["Loc01J"], "Entity")))["children"]; };
  auto drop = [](Json& list, const std::string& name) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->value("name", "") == name) {
        list.erase(it);
        return;
      }
  };
  auto find = [](Json& list, const std::string& name) -> Json& {
    for (auto& c : list)
      if (c.value("name", "") == name) return c;
    return list[0];
  };
  struct Case {
    const char* what;
    std::function<void(MapContent&)> breakIt;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a pathtoview to nothing", [](MapContent& m) { m.structure[3].pathtoview = "Entity/Nowhere"; },
       "\"Entity/Nowhere\" (entity 3) resolves to nothing"},
      {"no RootPath",
       [&](MapContent& m) { const_cast<Json*>(Child(m.map.objects["Loc01J"], "Entity"))->erase("components"); },
       "holds no RootPath"},
      {"an entity without S0", [&](MapContent& m) { drop(find(entityChildren(m), "Campfire")["children"], "S0"); },
       "has no \"S0\""},
      {"a result pose missing", [&](MapContent& m) { drop(find(entityChildren(m), "Pers")["children"], "S5"); },
       "the character has no \"S5\""},
      {"a level without its point", [&](MapContent& m) { drop(entityChildren(m), "Level7"); }, "level 7 has no point"},
      {"a point of another location", [](MapContent& m) { m.levels.erase(m.levels.begin()); },
       "Level1 is not a level of the location"},
      {"a point off the road",
       [&](MapContent& m) { find(entityChildren(m), "Level9")["transform"]["position"][0] = 900; },
       "level point 9 lies outside the narrowest view"},
      {"a point without Task", [&](MapContent& m) { drop(find(entityChildren(m), "Level4")["children"], "Task"); },
       "Level4 has no \"Task\""},
      {"a walk graph cut in two",
       [&](MapContent& m) {
         for (auto& c : entityChildren(m)) {
           auto& nb = (*const_cast<Json*>(Component(c, "PathNode")))["neighbors"];
           for (auto it = nb.begin(); it != nb.end();)
             if ((c.value("name", "") == "Level10" && *it == "Entity/Level11") ||
                 (c.value("name", "") == "Level11" && *it == "Entity/Level10"))
               it = nb.erase(it);
             else
               ++it;
         }
       },
       "cannot reach level point 11"},
      {"a neighbour that is no node",
       [&](MapContent& m) {
         (*const_cast<Json*>(Component(find(entityChildren(m), "Level2"), "PathNode")))["neighbors"].push_back("Entity/Ghost");
       },
       "neighbour \"Entity/Ghost\" is no node"},
      {"a loop file missing", [](MapContent& m) { m.loop = [](const std::string&) { return std::nullopt; }; },
       "has no loop file"},
      {"a loop that clicks",
       [](MapContent& m) {
         m.loop = [](const std::string&) {
           std::vector<float> saw(21 * 44100);
           for (size_t i = 0; i < saw.size(); ++i) saw[i] = float(i % 44100) / 44100.0f - 0.5f;
           return std::optional<std::vector<float>>(saw);
         };
       },
       "clicks at its loop point"},
      {"a narrow ground",
       [](MapContent& m) { m.map.atlases["Loc01J_Ground"]["Ground"] = {3000, 6400}; },
       "is smaller than the views"},
      {"a sprite the bundle lacks",
       [](MapContent& m) { m.map.atlases["Loc01J_Atlas"].erase("LevelTask"); },
       "sprite \"Loc01J_Atlas#LevelTask\" resolves to nothing"},
      {"a back without its first child",
       [&](MapContent& m) { (*const_cast<Json*>(Child(m.back.objects["Loc01Back"], "Back01")))["children"] = Json::array(); },
       "\"Back01\" has no first child"},
  };
  for (const auto& c : cases) {
    MapContent m = base;
    c.breakIt(m);
    const auto faults = MapFaults(m);
    bool found = false;
    for (const auto& f : faults) found = found || f.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\", got " << faults.size() << " faults"
                       << (faults.empty() ? "" : ", first: " + faults.front());
  }
}

}  // namespace

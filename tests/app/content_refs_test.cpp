// Walks the references between code and content and fails on any that does not resolve: sprite names
// the code's name tables produce, sprite and asset references inside templates, scenes, controllers
// and bundles, resource paths and localisation keys written as literals in the game's sources, every
// sound name's file, the localisation table's shape, and every word a template or a story graph shows:
// localised, with a row, fitting its label in every language. Names are collected from the enums, the name functions and
// the files themselves, so a new reference is checked without touching this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/csv/CSVUtillity.h"
#include "data/manager/DataMgr.h"
#include "engine/backend/sdl/TtfFont.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/res/Resources.h"
#include "engine/ui/TextGenerator.h"
#include "engine/util/Enum.h"
#include "engine/util/Json.h"
#include "engine/util/Unicode.h"
#include "field/records/FieldEnums.h"
#include "framework/fx/FxTypes.h"
#include "data/local/SaveNotice.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/sound/SoundName.h"
#include "game/startup/StartupTypes.h"
#include "framework/tween/TweenTypes.h"
#include "framework/windows/WindowMgr.h"

namespace fs = std::filesystem;
using namespace Velk::Utilites;

namespace {

const fs::path kSource = CARDGAME_SOURCE_DIR;
const fs::path kResources = kSource / "resources";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One RFC-4180 line of the localisation table (quoted cells may hold commas).
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') cells.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else cells.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else if (c != '\r') {
      cells.back() += c;
    }
  }
  return cells;
}

struct LocTable {
  std::vector<std::string> header;
  std::map<std::string, std::vector<std::string>> rows;
};

LocTable ReadLocTable() {
  LocTable t;
  std::istringstream in(ReadAll(kResources / "Localization/Localization.csv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto cells = SplitCsvLine(line);
    if (t.header.empty()) t.header = cells;
    else t.rows[cells[0]] = cells;
  }
  return t;
}

// The game's own C++ sources (not the engine, not tests).
std::vector<fs::path> GameSources() {
  std::vector<fs::path> out;
  for (const char* dir : {"app", "framework", "field", "data", "match", "meta", "windows", "editor"}) {
    const fs::path root = kSource / dir;
    if (!fs::exists(root)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every first capture of `re` over the game's sources, with the file it came from.
std::vector<std::pair<std::string, std::string>> ScanSources(const std::regex& re) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& file : GameSources()) {
    const std::string text = ReadAll(file);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
      found.emplace_back((*it)[1].str(), fs::relative(file, kSource).string());
  }
  return found;
}

// A label of a template or scene: its text and, when it has one, the key of its UILocalization.
struct ContentLabel {
  std::string file;   // logical path of the template or scene
  std::string where;  // file and object path
  std::string text, key;
  engine::Vector2 size;  // its rectangle, sized from the anchors up to the nearest fixed size
  int32_t fontSize = 14;
  bool wrap = true;
};

bool HasLetter(const std::string& s) {
  for (size_t pos = 0; pos < s.size();)
    if (engine::unicode::IsLetter(engine::unicode::DecodeNext(s, pos))) return true;
  return false;
}

std::vector<ContentLabel> StoryLabels(const std::vector<ContentLabel>& templates);

// Every Text of the templates and scenes a player can see (engine samples and the window system's
// test templates are never shown).
std::vector<ContentLabel> ContentLabels() {
  std::vector<ContentLabel> out;
  for (const auto& e : fs::recursive_directory_iterator(kResources)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string rel = fs::relative(e.path(), kResources).string();
    if (rel.starts_with("Samples/")) continue;
    nlohmann::json doc;
    try {
      doc = nlohmann::json::parse(ReadAll(e.path()));
    } catch (const std::exception&) {
      continue;  // reported by ContentFilesReferenceExistingAssetsAndSprites
    }
    if (!doc.is_object()) continue;
    const std::string format = doc.value("format", "");
    if (!format.starts_with("prefab/") && !format.starts_with("scene/")) continue;
    const std::string logical = rel.substr(0, rel.find('.'));
    std::function<void(const nlohmann::json&, const std::string&, engine::Vector2)> node =
        [&](const nlohmann::json& n, const std::string& parent, engine::Vector2 parentSize) {
          const std::string path = (parent.empty() ? "" : parent + "/") + n.value("name", "");
          engine::Vector2 size = parentSize;
          if (n.contains("rect")) {
            const auto& r = n["rect"];
            auto v2 = [&](const char* k, engine::Vector2 d) {
              return r.contains(k) ? engine::Vector2(r[k][0].get<float>(), r[k][1].get<float>()) : d;
            };
            const engine::Vector2 lo = v2("anchorMin", {0.5f, 0.5f}), hi = v2("anchorMax", {0.5f, 0.5f});
            const engine::Vector2 delta = v2("sizeDelta", {100.0f, 100.0f});
            size = {parentSize.x * (hi.x - lo.x) + delta.x, parentSize.y * (hi.y - lo.y) + delta.y};
          }
          ContentLabel label;
          bool text = false;
          for (const auto& c : n.value("components", nlohmann::json::array())) {
            const std::string type = c.value("type", "");
            if (type == "Text") {
              text = true;
              label.text = c.value("text", "");
              label.fontSize = c.value("fontSize", 14);
              label.wrap = c.value("wrap", true);
            } else if (type == "UILocalization") {
              label.key = c.value("key", "");
            }
          }
          if (text) {
            label.file = logical;
            label.where = rel + ": " + path;
            label.size = size;
            out.push_back(label);
          }
          for (const auto& child : n.value("children", nlohmann::json::array())) node(child, path, size);
        };
    const engine::Vector2 screen(720.0f, 1280.0f);  // the canvases' reference resolution
    if (doc.contains("root")) node(doc["root"], "", screen);
    for (const auto& r : doc.value("roots", nlohmann::json::array())) node(r, "", screen);
  }
  const auto story = StoryLabels(out);
  out.insert(out.end(), story.begin(), story.end());
  return out;
}

// The texts the story graphs ("LocTask/*") show, each as a label of the window that shows it: a
// dialogue step's line and its speakers' names (the first part of a portrait's name) in the dialogue,
// a task's title in the main panel's task header, a tip's text in the tip's balloon. A window whose
// template does not hold its label yet is measured against the box its design gives.
std::vector<ContentLabel> StoryLabels(const std::vector<ContentLabel>& templates) {
  struct Shown {
    const char* cls;
    const char* field;  // a field of the node or of its dialogue steps
    bool name;          // a portrait: its first part names the speaker
    const char* file;
    const char* path;
    ContentLabel design;
  };
  auto box = [](float w, float h, int32_t size, bool wrap) {
    ContentLabel l;
    l.size = {w, h};
    l.fontSize = size;
    l.wrap = wrap;
    return l;
  };
  const std::vector<Shown> shown = {
      {"BaloonNode", "lockey", false, "Windows/Prefabs/Baloon", "Baloon/Bottom/Back/Text", box(600, 110, 30, true)},
      {"BaloonNode", "persleft", true, "Windows/Prefabs/Baloon", "Baloon/Bottom/Back/PersLeftName/Text", box(220, 44, 28, false)},
      {"BaloonNode", "persright", true, "Windows/Prefabs/Baloon", "Baloon/Bottom/Back/PersRightName/Text", box(220, 44, 28, false)},
      {"TaskNodeLevel", "header_lockey", false, "Windows/Prefabs/MainPanel", "MainPanel/Top/Container/Task/Body/Grid2/Goal/Text",
       box(300, 40, 24, false)},
      {"TipsNode", "lockey", false, "Windows/Prefabs/TipsBaloon", "TipsBaloon/body/Text", box(420, 120, 28, true)},
  };
  std::vector<ContentLabel> out;
  if (!fs::exists(kResources / "LocTask")) return out;
  for (const auto& e : fs::directory_iterator(kResources / "LocTask")) {
    if (e.path().extension() != ".json") continue;
    const auto graph = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
    if (!graph.is_object() || !graph.contains("nodes")) continue;  // its loading is the story tests' part
    const std::string rel = "LocTask/" + e.path().filename().string();
    for (const auto& node : graph["nodes"]) {
      const std::string cls = node.value("class", "");
      const auto fields = node.value("fields", nlohmann::json::object());
      std::vector<nlohmann::json> holders{fields};
      for (const auto& step : fields.value("balist", nlohmann::json::array())) holders.push_back(step);
      for (const Shown& s : shown) {
        if (cls != s.cls) continue;
        ContentLabel label = s.design;
        for (const auto& t : templates)
          if (t.file == s.file && t.where.ends_with(std::string(": ") + s.path)) label = t;
        label.file = rel;
        for (size_t h = 0; h < holders.size(); ++h) {
          // A node's own "lockey" of a dialogue is never shown; its steps' are.
          if (std::string(s.cls) == "BaloonNode" && h == 0) continue;
          const std::string v = holders[h].value(s.field, "");
          if (v.empty()) continue;
          label.key = s.name ? v.substr(0, v.find('_')) : v;
          label.text.clear();
          label.where = rel + ": node " + std::to_string(node.value("id", 0)) + " " + s.field;
          out.push_back(label);
        }
      }
    }
  }
  return out;
}

// The cells of `columns` in a table under Tables/, read by the game's CSV reader.
std::vector<std::string> TableCells(const std::string& table, const std::set<std::string>& columns) {
  std::vector<std::string> out;
  const auto rows = CSVUtillity::Parse(ReadAll(kResources / "Tables" / (table + ".csv")));
  if (rows.empty()) {
    ADD_FAILURE() << "Tables/" << table << " is empty";
    return out;
  }
  for (size_t c = 0; c < rows[0].size(); ++c) {
    if (!columns.count(rows[0][c])) continue;
    for (size_t r = 1; r < rows.size(); ++r)
      if (c < rows[r].size() && !rows[r][c].empty()) out.push_back(rows[r][c]);
  }
  return out;
}

// Text keys the content names, with where each is named first: template labels, the shop tables'
// titles and flags, and the tips of the levels. (The location tables' keys are checked with the levels.)
std::map<std::string, std::string> ContentTextKeys() {
  std::map<std::string, std::string> keys;
  for (const auto& l : ContentLabels())
    if (!l.key.empty()) keys.emplace(l.key, l.where);
  for (const auto& [table, columns] : std::vector<std::pair<std::string, std::set<std::string>>>{
           {"Offer1", {"titletextkey"}}, {"StoreBundle", {"text_title", "text_flag"}}}) {
    const auto cells = TableCells(table, columns);
    EXPECT_FALSE(cells.empty()) << "Tables/" << table << " names no text";
    for (const auto& k : cells) keys.emplace(k, "Tables/" + table);
  }
  int tips = 0;
  for (const auto& e : fs::directory_iterator(kResources / "Levels")) {
    if (e.path().extension() != ".json") continue;
    const auto file = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
    if (!file.is_object() || !file.contains("dt") || !file["dt"].is_string()) continue;
    const auto data = nlohmann::json::parse(file["dt"].get<std::string>(), nullptr, false);
    if (!data.is_object() || !data.contains("tarr") || !data["tarr"].is_array()) continue;
    for (const auto& tip : data["tarr"])
      if (tip.is_object() && tip.contains("lk") && tip["lk"].is_string()) {
        ++tips;
        keys.emplace(tip["lk"].get<std::string>(), "Levels/" + e.path().stem().string());
      }
  }
  EXPECT_GT(tips, 0) << "no level names a tip";
  return keys;
}

class ContentRefsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterStartupTypes();
    RegisterFxTypes();
    RegisterTweenTypes();
    engine::Resources::SetRoot(kResources.string());
  }
  static void TearDownTestSuite() { engine::Resources::Reset(); }

  // The atlas at a logical path, loaded once; nullptr (with a failure) when missing.
  engine::SpriteAtlas* Atlas(const std::string& path) {
    auto* a = engine::Resources::Load<engine::SpriteAtlas>(path);
    if (!a) ADD_FAILURE() << "atlas " << path << " does not load";
    return a;
  }
  void ExpectSprites(const std::string& atlasPath, const std::set<std::string>& names, const std::string& what) {
    auto* atlas = Atlas(atlasPath);
    if (!atlas) return;
    for (const auto& n : names)
      EXPECT_NE(atlas->GetSprite(n), nullptr) << what << ": sprite \"" << n << "\" missing from " << atlasPath;
  }
};

TEST_F(ContentRefsTest, AtlasesLoadCleanly) {
  engine::LogCapture cap;
  for (const char* path : {"Field/AtlasField", "Windows/Atlas/AtlasUI", "Windows/Atlas/AtlasUICompress",
                           "Windows/Atlas/AtlasCoinsAnim", "Windows/Atlas/AtlasLocIcons"}) {
    auto* atlas = Atlas(path);
    if (!atlas) continue;
    EXPECT_GT(atlas->spriteCount(), 0) << path;
    for (auto* sprite : atlas->GetSprites()) {
      ASSERT_NE(sprite, nullptr);
      ASSERT_NE(sprite->texture.get(), nullptr) << path;
      const auto r = sprite->rect;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= sprite->texture->width() &&
                  r.y + r.height <= sprite->texture->height())
          << path << "#" << sprite->name << " lies outside its page";
    }
  }
  EXPECT_TRUE(cap.Errors().empty()) << cap.Errors().front();
}

// Every atlas inside a bundle loads without an error, its sprites on their pages, pages at most 2048 square.
TEST_F(ContentRefsTest, BundleAtlasesLoadCleanly) {
  engine::LogCapture cap;
  int atlases = 0;
  for (const auto& e : fs::recursive_directory_iterator(kResources / "Bundles")) {
    const std::string file = e.path().string();
    if (!e.is_regular_file() || !file.ends_with(".atlas.json")) continue;
    ++atlases;
    auto atlas = engine::SpriteAtlas::LoadFile(file, e.path().filename().string());
    ASSERT_NE(atlas, nullptr) << file;
    EXPECT_GT(atlas->spriteCount(), 0) << file;
    for (int32_t p = 0; p < atlas->pageCount(); ++p) {
      EXPECT_LE(atlas->GetPage(p)->width(), 2048) << file;
      EXPECT_LE(atlas->GetPage(p)->height(), 2048) << file;
    }
    for (auto* sprite : atlas->GetSprites()) {
      const auto r = sprite->rect;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= sprite->texture->width() &&
                  r.y + r.height <= sprite->texture->height())
          << file << "#" << sprite->name << " lies outside its page";
    }
  }
  EXPECT_GE(atlases, 9 * 5) << "the nine maps' atlases";
  EXPECT_TRUE(cap.Errors().empty()) << cap.Errors().front();
}

TEST_F(ContentRefsTest, WindowNameTablesResolveInTheInterfaceAtlases) {
  std::set<std::string> ui, compress, coins, loc;
  for (const auto& e : engine::EnumEntries<PlayerItemType>()) {
    for (const auto& n : {WindowMgr::GetUIPlayerItemSpriteName(e.value), WindowMgr::GetUIPlayerItemSpriteName_Store(e.value)})
      if (!n.empty()) ui.insert(n);
  }
  for (const auto& s : engine::EnumEntries<SuitType>())
    for (const auto& c : engine::EnumEntries<CardType>()) {
      const auto n = WindowMgr::GetStreakSpriteName(s.value, c.value);
      if (!n.empty()) ui.insert(n);
    }
  for (const auto& n : WindowMgr::GetUIBadgeSpriteNames()) ui.insert(n);
  for (int32_t happy = 0; happy <= DataMgr::GetMaxHappy(); ++happy) {
    const auto n = WindowMgr::GetSmileSpriteName(happy);
    if (!n.empty()) ui.insert(n);
  }
  const auto table = ReadLocTable();
  for (size_t i = 1; i < table.header.size(); ++i) {
    const auto n = WindowMgr::GetUILangSpriteName(table.header[i]);
    if (!n.empty()) compress.insert(n);
  }
  for (int32_t i = 1; i <= 16; ++i) coins.insert(WindowMgr::GetCoinsSpriteName(i));
  for (const auto& e : engine::EnumEntries<LocType>())
    if (e.value != LocType::none) loc.insert(WindowMgr::GetLocSpriteName(e.value));
  EXPECT_GE(ui.size(), 60u);
  ExpectSprites("Windows/Atlas/AtlasUI", ui, "window name table");
  ExpectSprites("Windows/Atlas/AtlasUICompress", compress, "language flag");
  ExpectSprites("Windows/Atlas/AtlasCoinsAnim", coins, "coin frame");
  ExpectSprites("Windows/Atlas/AtlasLocIcons", loc, "location icon");
}

// The card atlas against the card faces the match draws: every rank in both colours, the suits, the
// plus-card and bomb numbers and the modifier bodies.
TEST_F(ContentRefsTest, CardAtlasHasEveryCardSprite) {
  std::set<std::string> names = {"CardOpen", "CardClose", "CountPlus", "CountMinus", "CardIceB", "CardIceR",
                                 "CardIceRB", "CardWild", "Pair1b"};
  for (int suit = 1; suit <= 4; ++suit) names.insert("Suit" + std::to_string(suit));
  for (const auto& c : engine::EnumEntries<CardType>()) {
    const int v = static_cast<int>(c.value);
    if (v < static_cast<int>(CardType::c_2) || v > static_cast<int>(CardType::c_a)) continue;
    const int rank = v - static_cast<int>(CardType::c_2) + 2;
    names.insert("CardNumberR_" + std::to_string(rank));
    names.insert("CardNumberB_" + std::to_string(rank));
  }
  for (int n = 0; n <= 9; ++n) {
    names.insert("CardPlusNumbers_" + std::to_string(n));
    names.insert("BonusNumbers_" + std::to_string(n));
  }
  EXPECT_EQ(names.size(), 9u + 4u + 26u + 20u);
  ExpectSprites("Field/AtlasField", names, "card");
}

TEST_F(ContentRefsTest, EverySoundNameHasItsFile) {
  int files = 0;
  for (const auto& e : engine::EnumEntries<SoundName>()) {
    const SoundFile f = GetSoundFile(e.value);
    if (f.folder.empty()) continue;
    ++files;
    const std::string rel = std::string(f.folder) + std::string(f.file) + ".ogg";
    const fs::path file = kResources / rel;
    ASSERT_TRUE(fs::exists(file)) << e.name << ": " << rel << " missing";
    engine::LogCapture cap;
    auto clip = engine::AudioClip::LoadFile(file.string(), rel);
    ASSERT_NE(clip, nullptr) << rel << " does not decode";
    EXPECT_EQ(clip->frequency(), 44100) << rel;
    EXPECT_EQ(clip->channels(), 1) << rel;
    if (f.folder == "Audio/Music/") {
      EXPECT_GE(clip->length(), 30.0f) << rel << ": music loops last at least 30 s";
    } else {
      EXPECT_GT(clip->length(), 0.03f) << rel;
      EXPECT_LE(clip->length(), 1.5f) << rel << ": effects are short";
    }
  }
  EXPECT_EQ(files, kSoundNameCount - 13);  // the names without a file stay silent by design
}

// Sprite ("Atlas#Sprite") and asset ({"asset": path}, "clip": path) references inside content files.
TEST_F(ContentRefsTest, ContentFilesReferenceExistingAssetsAndSprites) {
  const std::regex logical("^[A-Z][A-Za-z0-9_]*(/[A-Za-z0-9_.\\-]+)+$");
  std::set<std::string> topFolders;
  for (const auto& e : fs::directory_iterator(kResources))
    if (e.is_directory()) topFolders.insert(e.path().filename().string());
  // Keys whose texts are object paths, labels or free arguments rather than asset references.
  const std::set<std::string> kFreeTextKeys = {"name", "path", "text", "string", "function", "from", "to", "shader"};
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(kResources)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || e.path().extension() != ".json" || name.ends_with(".atlas.json")) continue;
    const std::string rel = fs::relative(e.path(), kResources).string();
    // Inside a bundle, references name the bundle's own assets first (by manifest name), then the store.
    std::map<std::string, std::string> bundleAssets;  // manifest name -> file
    if (const size_t b = rel.find(".assetbundle/"); b != std::string::npos) {
      if (name == "bundle.json") continue;
      const fs::path folder = kResources / rel.substr(0, b + 12);
      const auto manifest = nlohmann::json::parse(ReadAll(folder / "bundle.json"), nullptr, false);
      if (!manifest.is_object() || !manifest.contains("assets")) {
        ADD_FAILURE() << rel << ": its bundle has no readable manifest";
        continue;
      }
      for (const auto& a : manifest["assets"]) bundleAssets[a.value("name", "")] = (folder / a.value("file", "")).string();
    }
    nlohmann::json doc;
    try {
      doc = nlohmann::json::parse(ReadAll(e.path()));
    } catch (const std::exception& ex) {
      ADD_FAILURE() << rel << ": " << ex.what();
      continue;
    }
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                             const std::string& key) {
      if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) walk(*it, it.key());
      } else if (j.is_array()) {
        for (const auto& v : j) walk(v, key);
      } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const size_t hash = s.find('#');
        if (hash != std::string::npos && hash > 0 && bundleAssets.count(s.substr(0, hash))) {
          ++checked;
          static std::map<std::string, std::unique_ptr<engine::SpriteAtlas>> loaded;
          const std::string file = bundleAssets[s.substr(0, hash)];
          auto& atlas = loaded[file];
          if (!atlas) atlas = engine::SpriteAtlas::LoadFile(file, s.substr(0, hash));
          EXPECT_TRUE(atlas && atlas->GetSprite(s.substr(hash + 1))) << rel << ": \"" << s << "\" does not resolve in its bundle";
        } else if (!bundleAssets.empty() && key == "controller") {
          ++checked;
          EXPECT_TRUE(bundleAssets.count(s) || engine::Resources::Exists(s)) << rel << ": controller \"" << s << "\" does not resolve";
        } else if (hash != std::string::npos && hash > 0 && s.find('/') < hash) {
          ++checked;
          const std::string atlas = s.substr(0, hash), sprite = s.substr(hash + 1);
          auto* a = engine::Resources::Load<engine::SpriteAtlas>(atlas);
          EXPECT_TRUE(a && a->GetSprite(sprite)) << rel << ": \"" << s << "\" does not resolve";
        } else if (!kFreeTextKeys.count(key) && std::regex_match(s, logical) &&
                   topFolders.count(s.substr(0, s.find('/')))) {
          ++checked;
          EXPECT_TRUE(engine::Resources::Exists(s)) << rel << ": \"" << s << "\" does not resolve";
        }
      }
    };
    walk(doc, "");
  }
  EXPECT_GT(checked, 0);
}

// Every curve of an object's Animator controller or legacy Animation names a child path and a
// component that the object's template holds: a missing one is only a warning when the clip plays, and
// the animated part then never shows.
TEST_F(ContentRefsTest, AnimatedPathsExistInTheirTemplates) {
  auto readJson = [](const fs::path& p) {
    std::ifstream in(p);
    return in ? nlohmann::json::parse(ReadAll(p), nullptr, false) : nlohmann::json();
  };
  // A bundle's objects name the bundle's own controllers and clips first, then the content's.
  auto readAsset = [&](const fs::path& dir, const std::string& logical, const char* ext) {
    const nlohmann::json own = readJson(dir / (logical + ext));
    return own.is_object() ? own : readJson(kResources / (logical + ext));
  };
  // The clips a controller or an Animation plays: embedded ones, else clip files by logical path.
  auto clipsOf = [&](const fs::path& dir, const nlohmann::json& comp, std::vector<nlohmann::json>& out,
                     std::string& error) {
    std::vector<std::string> files;
    if (comp.value("type", "") == "Animator") {
      const std::string ctrl = comp.value("controller", "");
      const nlohmann::json c = readAsset(dir, ctrl, ".controller.json");
      if (!c.is_object()) {
        error = "controller \"" + ctrl + "\" does not load";
        return;
      }
      const nlohmann::json embedded = c.value("clips", nlohmann::json::object());
      for (const auto& [name, clip] : embedded.items()) out.push_back(clip);
      for (const auto& layer : c.value("layers", nlohmann::json::array()))
        for (const auto& state : layer.value("states", nlohmann::json::array()))
          if (const std::string clip = state.value("clip", ""); !clip.empty() && !embedded.contains(clip))
            files.push_back(clip);
    } else {
      if (const std::string clip = comp.value("clip", ""); !clip.empty()) files.push_back(clip);
      for (const auto& clip : comp.value("clips", nlohmann::json::array()))
        if (clip.is_string()) files.push_back(clip.get<std::string>());
    }
    for (const std::string& f : files) {
      const nlohmann::json clip = readAsset(dir, f, ".clip.json");
      if (clip.is_object())
        out.push_back(clip);
      else
        error = "clip \"" + f + "\" does not load";
    }
  };
  auto hasComponent = [](const nlohmann::json& node, const std::string& type) {
    if (type == "GameObject" || type == "Transform") return true;
    if (type == "RectTransform") return node.contains("rect");
    for (const auto& c : node.value("components", nlohmann::json::array()))
      if (c.value("type", "") == type) return true;
    return false;
  };
  int curves = 0;
  for (const auto& e : fs::recursive_directory_iterator(kResources)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || !(name.ends_with(".prefab.json") || name.ends_with(".scene.json"))) continue;
    const std::string rel = fs::relative(e.path(), kResources).string();
    const nlohmann::json doc = readJson(e.path());
    std::function<void(const nlohmann::json&, const std::string&)> node = [&](const nlohmann::json& n,
                                                                               const std::string& where) {
      for (const auto& comp : n.value("components", nlohmann::json::array())) {
        const std::string type = comp.value("type", "");
        if (type != "Animator" && type != "Animation") continue;
        std::vector<nlohmann::json> clips;
        std::string error;
        clipsOf(e.path().parent_path(), comp, clips, error);
        EXPECT_TRUE(error.empty()) << rel << ": " << where << ": " << error;
        for (const auto& clip : clips)
          for (const auto& curve : clip.value("curves", nlohmann::json::array())) {
            ++curves;
            const std::string path = curve.value("path", "");
            const nlohmann::json* target = &n;
            std::stringstream parts(path);
            for (std::string part; target && std::getline(parts, part, '/');) {
              const nlohmann::json* next = nullptr;
              if (const auto kids = target->find("children"); kids != target->end() && kids->is_array())
                for (const auto& child : *kids)
                  if (child.value("name", "") == part) {
                    next = &child;
                    break;
                  }
              target = next;
            }
            const std::string component = curve.value("component", "");
            EXPECT_TRUE(target && hasComponent(*target, component))
                << rel << ": " << where << " animates \"" << path << "\" (" << component << "."
                << curve.value("property", "") << "), which "
                << (target ? "lacks that component" : "is not a child of the animated object");
          }
      }
      for (const auto& child : n.value("children", nlohmann::json::array()))
        node(child, where + "/" + child.value("name", ""));
    };
    if (doc.contains("root")) node(doc["root"], doc["root"].value("name", ""));
    for (const auto& root : doc.value("roots", nlohmann::json::array())) node(root, root.value("name", ""));
  }
  EXPECT_GT(curves, 0);
}

// References still waiting for the content that other work adds; each one is reported, and listing
// one that resolves fails, so the list cannot go stale.
const std::set<std::string> kPendingPaths = {};

TEST_F(ContentRefsTest, ResourcePathsInCodeResolve) {
  const std::regex call("(?:GetResourse|Resources::Load(?:<[^>]*>)?|LoadAsync)\\(\"([^\"{}]+)\"\\)");
  const auto found = ScanSources(call);
  EXPECT_FALSE(found.empty());
  for (const auto& [path, file] : found) {
    if (kPendingPaths.count(path)) {
      EXPECT_FALSE(engine::Resources::Exists(path)) << path << " exists now: drop it from kPendingPaths";
      continue;
    }
    EXPECT_TRUE(engine::Resources::Exists(path)) << file << ": \"" << path << "\" does not resolve";
  }
}

TEST_F(ContentRefsTest, SpriteNamesInCodeResolve) {
  // Literal names asked of the sprite caches; formats ("Combo{0}_{1}") are covered by their tables. The
  // match manager's cache (a line naming it) serves the card atlas, the window manager's the interface.
  const std::regex call("(GetSpriteCashe|GetSpriteCompressCashe|GetSpriteCoinsAnimCashe)\\(\"([^\"{}]+)\"\\)");
  std::map<std::string, std::set<std::string>> byAtlas;
  for (const auto& file : GameSources()) {
    std::istringstream in(ReadAll(file));
    std::string line;
    while (std::getline(in, line)) {
      for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it) {
        const std::string fn = (*it)[1].str();
        std::string atlas = "Windows/Atlas/AtlasUI";
        if (fn == "GetSpriteCompressCashe") atlas = "Windows/Atlas/AtlasUICompress";
        else if (fn == "GetSpriteCoinsAnimCashe") atlas = "Windows/Atlas/AtlasCoinsAnim";
        else if (line.find("atchMgr") != std::string::npos) atlas = "Field/AtlasField";
        byAtlas[atlas].insert((*it)[2].str());
      }
    }
  }
  for (const auto& [atlas, names] : byAtlas) ExpectSprites(atlas, names, "sprite named in code");
}

TEST_F(ContentRefsTest, LocalisationKeysResolveInEveryLanguage) {
  const auto table = ReadLocTable();
  ASSERT_GE(table.header.size(), 10u);
  EXPECT_EQ(table.header[0], "KEY");
  std::map<std::string, std::string> keys = ContentTextKeys();  // key -> where it is named
  for (const auto& e : engine::EnumEntries<PlayerItemType>()) {
    const auto k = WindowMgr::GetLocalizPlayerItemKey(e.value);
    if (!k.empty()) keys.emplace(k, "WindowMgr::GetLocalizPlayerItemKey");
  }
  for (const auto& e : engine::EnumEntries<LocType>())
    if (e.value != LocType::none) keys.emplace(WindowMgr::GetLocalizLocKey(e.value), "WindowMgr::GetLocalizLocKey");
  // Keys written in the sources: looked up directly, or given to the field's built-in tips.
  for (const char* pattern : {"LocalizationUtility::(?:Get|GetFormatKey)\\(\"([^\"]+)\"",
                              "MakeBuiltInTips\\([^;\"]*\"([^\"]+)\""}) {
    for (const auto& [key, file] : ScanSources(std::regex(pattern))) keys.emplace(key, file);
  }
  EXPECT_TRUE(keys.count("tips001")) << "the built-in undo tip's key is found in the sources";
  for (std::string_view k : {SaveNotice::kSaveFailedKey, SaveNotice::kUnreadableTitleKey, SaveNotice::kUnreadableTextKey,
                             SaveNotice::kRetryKey, SaveNotice::kQuitKey})
    keys.emplace(std::string(k), "SaveNotice");
  for (const auto& [k, where] : keys)
    EXPECT_TRUE(table.rows.count(k)) << where << ": localisation key \"" << k << "\" missing";

  // Every row is complete, and no language is a copy of the English column.
  std::vector<int> sameAsEnglish(table.header.size(), 0);
  for (const auto& [key, row] : table.rows) {
    ASSERT_EQ(row.size(), table.header.size()) << "row " << key;
    for (size_t i = 1; i < row.size(); ++i) {
      EXPECT_FALSE(row[i].empty()) << key << " has no " << table.header[i] << " text";
      if (i > 1 && row[i] == row[1]) ++sameAsEnglish[i];
    }
  }
  for (size_t i = 2; i < table.header.size(); ++i)
    EXPECT_LT(sameAsEnglish[i] * 4, static_cast<int>(table.rows.size())) << table.header[i] << " copies English";
}

// Texts that stay as written in every language.
const std::map<std::string, std::string> kUntranslatedTexts = {
    {"Card game", "the game's name, which the splash shows before the table is read"},
    {"A", "the ace of the splash's card"},
};
// Templates still waiting for their real windows, which other work brings with localised labels; each
// is reported, and listing one that has no unlocalised label left fails, so the list cannot go stale.
const std::set<std::string> kPendingLabelFiles = {};

// A word in a template shows in the language the player chose only through a UILocalization key.
TEST_F(ContentRefsTest, TemplateWordsAreLocalised) {
  std::map<std::string, int> pending;
  int localised = 0;
  for (const auto& l : ContentLabels()) {
    if (!l.key.empty()) {
      ++localised;
      continue;  // its row: LocalisationKeysResolveInEveryLanguage
    }
    if (!HasLetter(l.text) || kUntranslatedTexts.count(l.text)) continue;
    if (kPendingLabelFiles.count(l.file)) {
      ++pending[l.file];
      continue;
    }
    ADD_FAILURE() << l.where << ": \"" << l.text << "\" shows in English whatever the language; give it a key";
  }
  EXPECT_GE(localised, 9) << "the console's labels at least";
  for (const auto& f : kPendingLabelFiles)
    EXPECT_GT(pending[f], 0) << f << " has no unlocalised word left: drop it from kPendingLabelFiles";
}

// Every localised label fits its rectangle on one line's height budget in every language, with the
// fonts the game draws with, and none of its characters lacks a glyph.
TEST_F(ContentRefsTest, LocalisedLabelsFitInEveryLanguage) {
  using engine::TtfFont;
  if (!fs::exists(TtfFont::kDefaultFontFile)) GTEST_SKIP() << "no " << TtfFont::kDefaultFontFile;
  ASSERT_TRUE(TtfFont::InstallFactory());
  static TtfFont* font = [] {
    TtfFont* f = TtfFont::Open(TtfFont::kDefaultFontFile).release();  // kept: glyph pages outlive the test
    for (const char* file : TtfFont::kFallbackFontFiles)
      if (fs::exists(file))
        if (auto fb = TtfFont::Open(file)) {
          f->fallbacks.emplace_back(fb.release());
          break;
        }
    return f;
  }();
  ASSERT_NE(font, nullptr);
  ASSERT_FALSE(font->fallbacks.empty()) << "no CJK font: Japanese, Korean and Chinese show no glyphs";
  const auto table = ReadLocTable();
  int measured = 0;
  for (const auto& l : ContentLabels()) {
    const auto row = table.rows.find(l.key);
    if (l.key.empty() || row == table.rows.end()) continue;
    for (size_t i = 1; i < table.header.size() && i < row->second.size(); ++i) {
      const std::string& text = row->second[i];
      const std::string what = l.where + " in " + table.header[i] + " (\"" + text + "\")";
      for (char32_t cp : engine::unicode::Decode(text))
        if (!engine::unicode::IsWhiteSpace(cp))
          EXPECT_TRUE(font->FontFor(cp)->HasCharacter(cp)) << what << ": no glyph for U+" << std::hex << uint32_t(cp);
      engine::TextGenerationSettings s;
      s.font = font;
      s.fontSize = l.fontSize;
      s.wrap = l.wrap;
      s.extents = {l.size.x, 0.0f};
      engine::TextGenerator gen;
      gen.Populate(text, s);
      const engine::Vector2 size = gen.layout().size;
      EXPECT_LE(size.x, l.size.x + 0.5f) << what << " is " << size.x << " wide in " << l.size.x;
      EXPECT_LE(size.y, l.size.y + 0.5f) << what << " is " << size.y << " high in " << l.size.y;
      ++measured;
    }
  }
  EXPECT_GT(measured, 0);
}

// The game's own table reader sees the same text for every key in every language (quoting, commas).
TEST_F(ContentRefsTest, GameReadsEveryLocalisedTextAsWritten) {
  const auto table = ReadLocTable();
  const std::string text = ReadAll(kResources / "Localization/Localization.csv");
  engine::LogCapture cap;
  for (size_t i = 1; i < table.header.size(); ++i) {
    LocalizationMgr::PrepareLanguageDic(text, table.header[i]);
    for (const auto& [key, row] : table.rows) {
      if (key == LocalizationUtility::langName) continue;
      EXPECT_EQ(LocalizationUtility::Get(key), row[i]) << key << " in " << table.header[i];
    }
  }
  EXPECT_TRUE(cap.Errors().empty()) << cap.Errors().front();
  // A game run later in this process must read its table itself, as a fresh start does.
  LocalizationUtility::Reset();
}

}  // namespace

// Walks the references between code and content and fails on any that does not resolve: sprite names
// the code's name tables produce, sprite and asset references inside templates, scenes, controllers
// and bundles, resource paths and localisation keys written as literals in the game's sources, every
// sound name's file, and the localisation table's shape. Names are collected from the enums, the name
// functions and the files themselves, so a new reference is checked without touching this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/manager/DataMgr.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/res/Resources.h"
#include "engine/util/Enum.h"
#include "engine/util/Json.h"
#include "field/records/FieldEnums.h"
#include "framework/fx/FxTypes.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/sound/SoundName.h"
#include "framework/startup/StartupTypes.h"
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
    // Inside a bundle, references name the bundle's own assets first; the bundle tests cover those.
    if (rel.find(".assetbundle/") != std::string::npos) continue;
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
        if (hash != std::string::npos && hash > 0 && s.find('/') < hash) {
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

// References still waiting for the content that other work adds; each one is reported, and listing
// one that resolves fails, so the list cannot go stale.
const std::set<std::string> kPendingPaths = {
    "Windows/Prefabs/EditorMenu",  // the editor's menu arrives with the level editor
};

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
  std::set<std::string> keys;
  for (const auto& e : engine::EnumEntries<PlayerItemType>()) {
    const auto k = WindowMgr::GetLocalizPlayerItemKey(e.value);
    if (!k.empty()) keys.insert(k);
  }
  for (const auto& e : engine::EnumEntries<LocType>())
    if (e.value != LocType::none) keys.insert(WindowMgr::GetLocalizLocKey(e.value));
  const std::regex literal("LocalizationUtility::(?:Get|GetFormatKey)\\(\"([^\"]+)\"");
  for (const auto& [key, file] : ScanSources(literal)) keys.insert(key);
  for (const auto& k : keys) EXPECT_TRUE(table.rows.count(k)) << "localisation key \"" << k << "\" missing";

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
  LocalizationMgr::PrepareLanguageDic(text, "EN");
}

}  // namespace

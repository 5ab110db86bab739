// Hostile nesting in content files: a clear error, never a stack overflow (run under ASan by ./test).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/res/TemplateLoader.h"
#include "engine/util/Json.h"
#include "scene_fixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A template whose objects nest `depth` deep: {"name":"n","children":[{...}]}.
std::string DeepPrefabText(int depth) {
  // Each level opens an object and a list, closed in reverse order by "]}". Around the empty
  // innermost object stand `depth` named ones, so the tree holds depth + 1 nested objects.
  std::string text = "{\"format\":\"prefab/1\",\"root\":";
  for (int i = 0; i < depth; ++i) text += "{\"name\":\"n\",\"children\":[";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "}";
}

class DeepContentTest : public SceneTest {};

TEST_F(DeepContentTest, PrefabNested30000DeepIsRefused) {
  // The process id keeps test runs that overlap from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("deep_prefab_" + std::to_string(::getpid()) + ".prefab.json");
  std::ofstream(file, std::ios::binary) << DeepPrefabText(30000);
  LogCapture cap;
  LoadedAsset a = LoadPrefabFile(file.string(), "Test/Deep");
  // Removed before the checks, so a failing one leaves no file behind.
  fs::remove(file);
  EXPECT_EQ(a.main, nullptr);
  EXPECT_TRUE(cap.Contains("Test/Deep: invalid JSON: JSON parse error: nested deeper than"));
}

TEST_F(DeepContentTest, TemplateTreeBuiltInMemoryStopsAtTheDepthLimit) {
  // The same tree made without the parser, so only the loader's own limit stands in the way.
  Json doc = Json::object();
  doc["format"] = "prefab/1";
  Json* cur = &doc["root"];
  for (int i = 0; i < 30000; ++i) {
    (*cur)["name"] = "n";
    (*cur)["children"] = Json::array({Json::object()});
    // Moves into the child just added. Later turns change only what lies below it, so the pointer
    // stays valid.
    cur = &(*cur)["children"][0];
  }
  LogCapture cap;
  EXPECT_EQ(TemplateLoader::ParsePrefab(doc, "Test/Deep"), nullptr);
  EXPECT_TRUE(cap.Contains("objects nested deeper than " + std::to_string(TemplateLoader::kMaxDepth)));

  // At the limit the tree still loads.
  Json ok;
  // One less than the limit, because the innermost empty object is a level too.
  ASSERT_TRUE(json::Parse(DeepPrefabText(TemplateLoader::kMaxDepth - 1), ok));
  GameObject* root = TemplateLoader::ParsePrefab(ok, "Test/AtTheLimit");
  ASSERT_NE(root, nullptr);
  SceneSystem::FreeTemplate(root);
}

TEST(DeepJson, MillionDeepTextIsRefusedBeforeParsing) {
  const int n = 1000000;
  struct Case {
    const char* name;
    std::string text;
    bool refused;
  };
  // The string case has a real depth of 1: brackets inside a string do not count, and the escaped
  // quote must not be taken for the string's end, or the braces after it would be counted.
  const Case cases[] = {
      {"arrays", std::string(n, '[') + std::string(n, ']'), true},
      {"objects", [n] {
         std::string t;
         for (int i = 0; i < n; ++i) t += "{\"a\":";
         t += "0";
         t += std::string(n, '}');
         return t;
       }(),
       true},
      {"unclosed", std::string(n, '['), true},
      {"brackets inside a string", "[\"" + std::string(n, '[') + "\\\"" + std::string(10, '{') + "\"]", false},
      {"at the limit", std::string(json::kMaxParseDepth, '[') + std::string(json::kMaxParseDepth, ']'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json j;
    json::Result r = json::Parse(c.text, j);
    // The result converts to false on failure, hence the negation.
    EXPECT_EQ(!r, c.refused) << r.error;
    if (c.refused) {
      // The unclosed text is invalid JSON anyway; checking the message shows that the depth was
      // what refused it.
      EXPECT_NE(r.error.find("nested deeper than"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace engine::test

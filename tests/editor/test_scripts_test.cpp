// The developers' measuring scripts on a template-built object: Test's five timed lines with its callback
// and event read from the template, DestroyerTest's line on destruction.
#include <gtest/gtest.h>

#include "editor/debug/TestScripts.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Object.h"
#include "tests/engine/engine_reset.h"

namespace {

// Registration follows the reset in SetUp, so the script types are there by the time Build parses
// a template that names them.
class TestScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    RegisterTestScripts();
  }
  void TearDown() override { engine::test::ResetEngine(); }
  // Splices the text into the JSON array of components, so a caller may pass several
  // comma-separated objects. Returns an instance of the parsed template, not the template itself,
  // or null when parsing gives none.
  static engine::GameObject* Build(const std::string& components) {
    const engine::Json doc = engine::Json::parse(R"({"format": "prefab/1", "root": {"name": "Probe", "components": [)" +
                                                 components + "]}}");
    engine::GameObject* tpl = engine::TemplateLoader::ParsePrefab(doc, "test");
    if (tpl == nullptr) return nullptr;
    return engine::Instantiate(*tpl);
  }
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
  }
};

TEST_F(TestScriptsTest, TestLogsItsFiveMeasurementsWithTheTemplatesCallbackAndEvent) {
  // With f at 0.75, above the 0.5 that TestMethod must exceed, the condition reads True. The text
  // after the colon is the event's argument, which ends up in the component's s.
  engine::GameObject* go = Build(R"({"type": "Test", "f": 0.75, "condition": "TestMethod", "ev": ["TestMethod2:heard"]})");
  ASSERT_NE(go, nullptr);
  auto* t = go->GetComponent<::Test>();
  ASSERT_NE(t, nullptr);
  engine::LogCapture cap;
  Frame();
  ASSERT_TRUE(t->RegularDelegate);
  ASSERT_TRUE(t->DynamicDelegate);
  EXPECT_TRUE(cap.Contains("Method: True "));
  EXPECT_TRUE(cap.Contains("RegularDelegate: True "));
  EXPECT_TRUE(cap.Contains("DynamicDelegate: True "));
  EXPECT_TRUE(cap.Contains("SerializedCallback: True "));
  EXPECT_TRUE(cap.Contains("SerializedEvent: 00:00:"));
  EXPECT_EQ(t->s, "heard");  // the event reached its listener
  EXPECT_TRUE(cap.Errors().empty());

  // Small numbers: the same lines, the results follow f.
  t->f = 0.25f;
  const std::vector<std::string> lines = t->Measure(10);
  ASSERT_EQ(lines.size(), 5u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix check;
  // the rest of the line is left unchecked.
  EXPECT_EQ(lines[0].rfind("Method: False ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("DynamicDelegate: False ", 0), 0u);
  EXPECT_EQ(lines[4].rfind("SerializedEvent: ", 0), 0u);
}

TEST_F(TestScriptsTest, TheOperationsAndUnknownNames) {
  EXPECT_TRUE(::Test::TestMethod(0.6f));
  // The limit is exclusive: exactly 0.5 gives false.
  EXPECT_FALSE(::Test::TestMethod(0.5f));
  EXPECT_TRUE(::Test::TestMethod(std::string()));
  EXPECT_FALSE(::Test::TestMethod(std::string("a")));
  EXPECT_TRUE(::Test::TestMethod2(0.6f, ""));
  // Both arguments count: 0.6 passes by itself, but the non-empty string makes the result false.
  EXPECT_FALSE(::Test::TestMethod2(0.6f, "a"));
  EXPECT_FALSE(::Test::MakePredicate("NoSuchMethod"));
  engine::GameObject* go = Build(R"({"type": "Test", "condition": "Nope", "ev": ["Gone"]})");
  ASSERT_NE(go, nullptr);
  engine::LogCapture cap;
  Frame();
  // Unknown names don't stop the object from being built; they are logged, and the condition then
  // measures as False.
  EXPECT_TRUE(cap.Contains("Test: no operation Nope for its condition"));
  EXPECT_TRUE(cap.Contains("Test: no operation Gone for its event"));
  EXPECT_TRUE(cap.Contains("SerializedCallback: False "));
}

TEST_F(TestScriptsTest, DestroyerTestReportsItsObjectsDestruction) {
  engine::GameObject* go = Build(R"({"type": "DestroyerTest"}, {"type": "TestCompression"})");
  ASSERT_NE(go, nullptr);
  Frame();
  // Capturing starts after the first frame, so the single error counted below comes from the
  // destruction and not from start-up.
  engine::LogCapture cap;
  engine::Object::Destroy(go);
  Frame();
  EXPECT_TRUE(cap.Contains("pooler destroy name=Probe(Clone)") || cap.Contains("pooler destroy name=Probe"));
  EXPECT_EQ(cap.Errors().size(), 1u);
}

}  // namespace

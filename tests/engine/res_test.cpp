// The resource store: index, loads, async completion, unloads, templates from JSON, settings, bundles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/device/Application.h"
#include "engine/res/FileRequest.h"
#include "engine/res/ScriptableObject.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/Json.h"
#include "scene_fixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A settings class for SettingsAssetsByClass. The default values differ from those the test
// expects, so a field the loader skips is noticed; _isDebug, for one, starts as true and must be
// read as false.
class SampleSettings : public ScriptableObject {
 public:
  std::string _version;
  int32_t _timeout = 0;
  bool _isDebug = true;
  std::map<std::string, std::string> baseUrls;
};
// Names the members that can be filled from a settings file. The names must match the file's keys.
FIELDS(SampleSettings, F(_version), F(_timeout), F(_isDebug), F(baseUrls));

// A second settings class, used to request an asset under the wrong type.
class OtherSettings : public ScriptableObject {};

class ResTest : public SceneTest {
 protected:
  // The base class tears down first, while the folder still exists. A test that never called
  // Folder() leaves tmp_ empty and has nothing to remove.
  void TearDown() override {
    SceneTest::TearDown();
    if (!tmp_.empty()) fs::remove_all(tmp_);
  }
  // A scratch content folder with the given files.
  std::string Folder(const std::map<std::string, std::string>& files) {
    // The test's name is part of the path, so tests running side by side do not share a folder.
    // tmp_ holds one path, so a test should call Folder() once, or the first folder is left
    // behind.
    tmp_ = (fs::temp_directory_path() / ("res_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    // Clears what an aborted run may have left, since a stray file would enter the index.
    fs::remove_all(tmp_);
    for (auto& [path, text] : files) {
      fs::create_directories(fs::path(tmp_ + "/" + path).parent_path());
      // Binary mode keeps the bytes as given, which matters for the byte-order mark and for the
      // byte count checked in one test.
      std::ofstream(tmp_ + "/" + path, std::ios::binary) << text;
    }
    return tmp_;
  }
  std::string tmp_;
};

TEST_F(ResTest, LogicalPathsLoadOnceAndAMissingOneIsReportedByItsPath) {
  auto* hello = Resources::Load<TextAsset>("Samples/Text/Hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->text, "Hello, content.\n");
  EXPECT_EQ(hello->name, "Hello");
  EXPECT_EQ(Resources::Load<TextAsset>("Samples/Text/Hello"), hello);
  // The asset is already loaded, yet a request for another type gives null instead of a wrongly
  // typed pointer.
  EXPECT_EQ(Resources::Load<GameObject>("Samples/Text/Hello"), nullptr) << "another type";

  auto* tpl = Resources::Load<GameObject>("Samples/Prefabs/SampleWindow");
  EXPECT_EQ(Resources::Load<GameObject>("Samples/Prefabs/SampleWindow"), tpl) << "a template loaded twice is one object";

  LogCapture log;
  EXPECT_EQ(Resources::LoadObject("Windows/Prefabs/NoSuchWindow"), nullptr);
  EXPECT_TRUE(log.Contains("\"Windows/Prefabs/NoSuchWindow\""));
  // Assets inside a bundle are reached through AssetBundle, not through a logical path.
  EXPECT_FALSE(Resources::Exists("Bundles/Android/Sample.assetbundle/SampleNote")) << "bundles are not indexed";
  std::vector<std::string> prefabs = Resources::Paths("Samples/Prefabs/");
  EXPECT_TRUE(std::is_sorted(prefabs.begin(), prefabs.end()));
  EXPECT_NE(std::find(prefabs.begin(), prefabs.end(), "Samples/Prefabs/SampleWindow"), prefabs.end());
  EXPECT_EQ(std::find(prefabs.begin(), prefabs.end(), "Samples/Text/Hello"), prefabs.end());
}

// The logical path drops the extension, so Const.csv and Const.txt collide. The clash makes the
// scan report failure but blocks only that path: the other files of the folder can still be
// loaded.
TEST_F(ResTest, TwoFilesForOneLogicalPathAreRejected) {
  Resources::SetRoot(Folder({{"Tables/Const.csv", "a;b\n"},
                             {"Tables/Const.txt", "other"},
                             {"Tables/Costs.csv", "\xEF\xBB\xBFk;v\n"},
                             {"Levels/gl_0001.json", "{}"},
                             {"README.md", "docs"}}));
  LogCapture log;
  EXPECT_FALSE(Resources::Rescan());
  EXPECT_TRUE(log.Contains("Tables/Const.csv, Tables/Const.txt"));
  // Neither file is picked. The load fails and the log says why, so the result does not depend on
  // the order in which the folder is read.
  EXPECT_EQ(Resources::LoadObject("Tables/Const"), nullptr);
  EXPECT_TRUE(log.Contains("ambiguous"));
  auto* costs = Resources::Load<TextAsset>("Tables/Costs");
  ASSERT_NE(costs, nullptr);
  EXPECT_EQ(costs->text, "k;v\n") << "the byte-order mark is dropped from the text";
  // The raw bytes keep the mark: 3 for it and 4 for "k;v\n". Only the text form is stripped.
  EXPECT_EQ(costs->bytes.size(), 7u);
  EXPECT_TRUE(Resources::Exists("Levels/gl_0001"));
  EXPECT_FALSE(Resources::Exists("README"));
}

// A file linked into the folder from elsewhere is content under the link's own name.
TEST_F(ResTest, AFileLinkedInFromOutsideIsFoundByItsPlaceInTheFolder) {
  const std::string root = Folder({{"Tables/Const.csv", "a;b\n"}});
  // A sibling of the scratch folder, so TearDown does not reach it and the test removes it itself
  // at the end.
  const fs::path outside = fs::path(root + "_outside");
  fs::create_directories(outside);
  std::ofstream(outside / "linked.csv", std::ios::binary) << "k;v\n";
  // The link and its target differ in the case of one letter, which shows that the logical path
  // comes from the link's name.
  fs::create_symlink(outside / "linked.csv", fs::path(root) / "Tables" / "Linked.csv");
  Resources::SetRoot(root);
  EXPECT_TRUE(Resources::Rescan());
  auto* linked = Resources::Load<TextAsset>("Tables/Linked");
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->text, "k;v\n");
  EXPECT_TRUE(Resources::Exists("Tables/Const"));
  fs::remove_all(outside);
}

TEST_F(ResTest, UnloadingAPathNullsItsHandles) {
  // A Ref notices the unload and turns empty. A raw pointer from Load would be left dangling, so
  // code that outlives an unload should hold a Ref.
  Ref<TextAsset> hello(Resources::Load<TextAsset>("Samples/Text/Hello"));
  ASSERT_TRUE(hello);
  // The result says whether the path is known, not whether anything was freed: a second unload
  // still gives true, and only an unknown path gives false.
  EXPECT_TRUE(Resources::UnloadPath("Samples/Text/Hello"));
  EXPECT_FALSE(hello);
  EXPECT_FALSE(Resources::IsLoaded("Samples/Text/Hello"));
  EXPECT_TRUE(Resources::UnloadPath("Samples/Text/Hello")) << "a known path that is not loaded";
  EXPECT_FALSE(Resources::UnloadPath("Samples/Text/Nope"));
  EXPECT_NE(Resources::Load<TextAsset>("Samples/Text/Hello"), nullptr);
}

TEST_F(ResTest, AsyncLoadsCompleteOnTheConfiguredFrame) {
  for (int frames : {1, 3}) {
    SCOPED_TRACE(frames);
    CleanEngine();
    AsyncOperation::SetCompletionFrames(frames);
    auto found = Resources::LoadAsync("Samples/Text/Hello");
    auto missing = Resources::LoadAsync("Samples/Text/Missing");
    // Runs one frame fewer than configured. With 1 the body is skipped, with 3 the load must still
    // be pending after frames 1 and 2, and the asset must not be visible in the store either.
    for (int f = 1; f < frames; ++f) {
      Frame();
      EXPECT_FALSE(found->isDone()) << "still loading after frame " << f;
      EXPECT_FALSE(Resources::IsLoaded("Samples/Text/Hello"));
    }
    LogCapture log;
    Frame();
    EXPECT_TRUE(found->isDone());
    ASSERT_NE(found->asset(), nullptr);
    EXPECT_EQ(dynamic_cast<TextAsset*>(found->asset())->text, "Hello, content.\n");
    // A missing asset still completes its operation, so waiting code does not hang. The asset is
    // null, and the path is logged on the completing frame.
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
    EXPECT_TRUE(log.Contains("\"Samples/Text/Missing\""));
  }
}

TEST_F(ResTest, UnusedAssetSweepFreesOnlyAssetsWithoutHandles) {
  // This handle is what keeps the text through the sweep. The window template loaded next is not
  // held, so it may be freed.
  Ref<TextAsset> held(Resources::Load<TextAsset>("Samples/Text/Hello"));
  ASSERT_NE(Resources::Load<GameObject>("Samples/Prefabs/SampleWindow"), nullptr);
  ASSERT_TRUE(Resources::IsLoaded("Samples/Prefabs/SampleItem")) << "loaded as the window's reference";

  // A copy of the window refers to the item template: the item stays, the window (only its own
  // cross references) goes.
  GameObject* copy = Instantiate(*Resources::Load<GameObject>("Samples/Prefabs/SampleWindow"));
  // Only requests the sweep. The window counts as loaded until the next frame, so code that needs
  // the memory back has to wait for isDone().
  auto sweep = Resources::UnloadUnusedAssets();
  EXPECT_TRUE(Resources::IsLoaded("Samples/Prefabs/SampleWindow")) << "the sweep completes on a later frame";
  Frame();
  ASSERT_TRUE(sweep->isDone());
  EXPECT_FALSE(Resources::IsLoaded("Samples/Prefabs/SampleWindow"));
  EXPECT_TRUE(Resources::IsLoaded("Samples/Prefabs/SampleItem"));
  EXPECT_TRUE(Resources::IsLoaded("Samples/Text/Hello"));
  EXPECT_TRUE(held);

  // The copy must be gone at once, because the sweep below runs in the same frame and the copy's
  // reference would keep the item. With the handle released too, the item and the text are the 2
  // assets freed.
  Object::DestroyImmediate(copy);
  held.reset();
  EXPECT_EQ(Resources::UnloadUnusedAssetsNow(), 2);
  EXPECT_EQ(Resources::loadedCount(), 0u);
}

// The expected messages give the place as object, component and field, with list positions counted
// from zero: in targets "A" is found, so the error names targets[1].
TEST_F(ResTest, BrokenTemplatesAreLoadErrorsWithTheirPlace) {
  struct C {
    const char* json;
    const char* error;
  };
  const C cases[] = {
      {R"({"root": {"name": "X", "components": [{"type": "Nope"}]}})", "X/Nope: unknown component type \"Nope\""},
      {R"({"root": {"name": "X", "components": [{"type": "SampleLink", "bogus": 1}]}})",
       "X/SampleLink: unknown field \"bogus\""},
      {R"({"root": {"name": "X", "colour": 1}})", "X: unknown key \"colour\""},
      {R"({"root": {"name": "X", "components": [{"type": "SampleLink", "count": "three"}]}})",
       "X/SampleLink/count: expected an integer"},
      {R"({"root": {"name": "X", "components": [{"type": "SampleLink", "mode": "Sky"}]}})",
       "X/SampleLink/mode: expected a value name"},
      {R"({"root": {"name": "X", "components": [{"type": "SampleLink", "targets": ["A", "Nope/Path"]}],
                    "children": [{"name": "A"}]}})",
       "X/SampleLink/targets[1]: reference not found: \"Nope/Path\""},
      {R"({"root": {"name": "X", "components": [{"type": "SampleLink", "camera": ""}]}})",
       "no component of the referenced type"},
      {R"({"root": {"name": "X", "components": [{"type": "SampleLink", "item": {"asset": "Samples/Nope"}}]}})",
       "missing asset \"Samples/Nope\""},
      {R"({"root": {"name": "X", "rect": {}, "transform": {}}})", "either \"rect\" or \"transform\""},
      {R"({"root": {"name": "X", "rect": {"sizeDelta": [1, 2, 3]}}})", "X/rect/sizeDelta: expected a list of 2"},
      {R"({"root": {"name": "X", "components": [{"type": "Transform"}]}})", "write the transform as"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.json);
    json::Json doc;
    // Every case is valid JSON, so the error has to come from the template rules and not from the
    // parser.
    ASSERT_TRUE(json::Parse(c.json, doc));
    LogCapture log;
    // Some errors appear only after objects have been built, such as a reference that is looked up
    // among the children. The equal count shows that a failed parse removes them again.
    size_t before = SceneSystem::objectCount();
    EXPECT_EQ(TemplateLoader::ParsePrefab(doc, "Test/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Test/Broken: ") && log.Contains(c.error))
        << (log.Errors().empty() ? "" : log.Errors().front());
    EXPECT_EQ(SceneSystem::objectCount(), before) << "a broken template leaves no objects";
  }
}

TEST_F(ResTest, ContentFilesNeedTheirFormatTag) {
  // A has the wrong version, B has no tag, and C has the right tag but stops in the middle of the
  // JSON. Each is refused with its own message, which starts with the logical path.
  Resources::SetRoot(Folder({{"A.prefab.json", R"({"format": "prefab/2", "root": {}})"},
                             {"B.prefab.json", R"({"root": {}})"},
                             {"C.prefab.json", R"({"format": "prefab/1", "root": )"}}));
  LogCapture log;
  EXPECT_EQ(Resources::LoadObject("A"), nullptr);
  EXPECT_EQ(Resources::LoadObject("B"), nullptr);
  EXPECT_EQ(Resources::LoadObject("C"), nullptr);
  EXPECT_TRUE(log.Contains("A: format \"prefab/2\", expected \"prefab/1\""));
  EXPECT_TRUE(log.Contains("B: missing \"format\""));
  EXPECT_TRUE(log.Contains("C: invalid JSON"));
}

TEST_F(ResTest, SettingsAssetsByClass) {
  // The class is registered under its name before the load, so that the loader can create an
  // object of that type from the file.
  ClassRegistry<ScriptableObject>::Register<SampleSettings>("SampleSettings");
  auto* s = Resources::Load<SampleSettings>("Samples/Settings/SampleSettings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->_version, "1.0.7");
  EXPECT_EQ(s->_timeout, 10);
  EXPECT_FALSE(s->_isDebug);
  EXPECT_EQ(s->baseUrls.at("Production"), "https://example.invalid");
  EXPECT_EQ(Resources::Load<OtherSettings>("Samples/Settings/SampleSettings"), nullptr);
}

TEST_F(ResTest, BundlesLoadFromTheirFolder) {
  AssetBundle* bundle = AssetBundle::LoadFromFile("Bundles/Android/Sample.assetbundle");
  ASSERT_NE(bundle, nullptr);
  std::vector<Object*> objects = bundle->LoadAllAssets("GameObject");
  // Two templates here and one text below make up the three assets of the bundle. The type can be
  // given as a string or as a template argument.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->name, "SampleJ") << "manifest order";
  EXPECT_EQ(objects[1]->name, "SampleBack");
  EXPECT_EQ(bundle->LoadAllAssets<TextAsset>().size(), 1u);

  auto* j = dynamic_cast<GameObject*>(objects[0]);
  auto* link = j->GetComponent<SampleLink>();
  ASSERT_TRUE(link->note) << "a reference to another asset of the bundle";
  EXPECT_EQ(link->note->text, "bundled note");
  EXPECT_EQ(link->target->name, "Point (1)");

  GameObject* copy = Instantiate(*j);
  EXPECT_EQ(copy->transform().Find("Point (1)")->localPosition(), Vector3(100, 200, 0));

  LogCapture log;
  // The full path names the same bundle as the relative one used above. It is recognised as such
  // and refused, so one folder is not loaded twice.
  EXPECT_EQ(AssetBundle::LoadFromFile(Application::streamingAssetsPath() + "/Bundles/Android/Sample.assetbundle"),
            nullptr);
  EXPECT_TRUE(log.Contains("already loaded"));

  // The handle has to be taken before the unload: link belongs to one of the bundle's own
  // templates and must not be used once Unload(true) has destroyed them. The copy's target is its
  // own child, so it survives.
  Ref<TextAsset> note(link->note);
  bundle->Unload(true);
  EXPECT_FALSE(note);
  EXPECT_TRUE(copy->GetComponent<SampleLink>()->target) << "scene copies stay";
}

TEST_F(ResTest, FileRequestsCompleteOnALaterFrame) {
  AsyncOperation::SetCompletionFrames(2);
  std::string folder = Application::streamingAssetsPath() + "/Bundles/Android/Sample.assetbundle";
  auto bundle = FileRequest::Get("file://" + folder, FileRequest::Kind::AssetBundle);
  auto text = FileRequest::Get("Samples/Text/Hello.txt");
  auto missing = FileRequest::Get("Audio/Common/Nope.ogg");
  Frame();
  EXPECT_FALSE(bundle->isDone() || text->isDone() || missing->isDone());
  Frame();
  ASSERT_TRUE(bundle->ok()) << bundle->error();
  EXPECT_EQ(bundle->assetBundle()->GetAllAssetNames(),
            (std::vector<std::string>{"SampleJ", "SampleNote", "SampleBack"}));
  EXPECT_EQ(text->text(), "Hello, content.\n");
  // A missing file completes like the others and carries an error that names the file.
  EXPECT_TRUE(missing->isDone());
  EXPECT_NE(missing->error().find("Nope.ogg"), std::string::npos);
  auto clip = FileRequest::Get("Samples/Text/Hello.txt", FileRequest::Kind::AudioClip);
  // The setting of two completion frames still applies, so this later request needs two more
  // frames of its own.
  Frame(2);
  // "no decoder" alone, or a decode failure once the audio types are registered in this process.
  EXPECT_TRUE(clip->isDone());
  EXPECT_FALSE(clip->ok());
  EXPECT_FALSE(clip->error().empty());
}

}  // namespace
}  // namespace engine::test

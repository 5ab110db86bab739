// The asset loader in a running world: the cache, synchronous and asynchronous loads, used and
// unload requests, local text files.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/res/TextAsset.h"
#include "framework/load/LoadProcessing.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// The helpers watch the two sides of a load separately: the cache entries held by the load manager
// and the request components living in the world. A request can be finished and gone while its
// entry stays, so the tests count each on its own.
class LoadTest : public WorldTest {
 protected:
  int Entries() { return static_cast<int>(load->Entries().size()); }
  int Requests() { return world->GetFilter<LoadActComponent>().Count(); }
  // The cast gives null both for a request without an object and for an asset of another type, so
  // either case shows up as the marker text in a failed comparison instead of a null dereference.
  static std::string Text(const LoadActComponent& act) {
    auto* t = dynamic_cast<engine::TextAsset*>(act.obj.get());
    return t ? t->text : std::string("<none>");
  }
};

TEST_F(LoadTest, ResourcesLoadAtOnceAndStayCached) {
  StartWorld();
  LoadActComponent& act = load->PrepareDefLoadActComponent(LoadType::Resources, "Tables/Const", ObjectType::Text);
  EXPECT_TRUE(act.ready);
  EXPECT_NE(Text(act).find("chestStarAmount"), std::string::npos);
  // Marking the request as used is what ends it: the next frame takes the request away, while the
  // entry stays in the cache for later callers.
  act.acttype = LoadActType::used;
  Frame();
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(Entries(), 1);
  // A second request is served from the cache.
  EXPECT_TRUE(load->PrepareDefLoadActComponent(LoadType::Resources, "Tables/Const", ObjectType::Text).ready);

  engine::LogCapture cap;
  EXPECT_EQ(load->GetResourse("Tables/NoSuchTable"), nullptr);
  EXPECT_EQ(Entries(), 2);  // loaded, with no asset
}

TEST_F(LoadTest, TwoAsyncRequestsShareOneLoadAndBecomeReadyTogether) {
  // The frame count is static state of the engine, so it is put back to 1 at the end; otherwise
  // later tests would inherit the slower loads. Two frames leave a gap in which neither request
  // may be ready.
  engine::AsyncOperation::SetCompletionFrames(2);
  StartWorld();
  auto a = world->NewEntity();
  auto b = world->NewEntity();
  load->PrepareDefLoadActComponent(LoadType::AsyncResorces, "Tables/Costs", ObjectType::Text, a);
  load->PrepareDefLoadActComponent(LoadType::AsyncResorces, "Tables/Costs", ObjectType::Text, b);
  EXPECT_EQ(Entries(), 1);
  int frames = 0;
  // The limit of 10 turns a load that does not end into a failed check below instead of a hang.
  // Inside the loop b must not be ready ahead of a, and after it b must not lag behind.
  while (!world->Get<LoadActComponent>(a)->ready && frames < 10) {
    EXPECT_FALSE(world->Get<LoadActComponent>(b)->ready);
    Frame();
    ++frames;
  }
  EXPECT_TRUE(world->Get<LoadActComponent>(b)->ready);
  EXPECT_EQ(Text(*world->Get<LoadActComponent>(a)), Text(*world->Get<LoadActComponent>(b)));
  EXPECT_NE(Text(*world->Get<LoadActComponent>(a)).find("cost_level"), std::string::npos);
  // The marker goes once nothing is loading.
  EXPECT_TRUE(world->GetFilter<IsLoadingComponent>().IsEmpty());
  engine::AsyncOperation::SetCompletionFrames(1);
}

// An unload filed while its asset is still loading waits for the load, then releases it, instead of
// being dropped and leaving the asset loaded for good.
TEST_F(LoadTest, UnloadOfAnEntryStillLoadingWaitsAndThenReleases) {
  engine::AsyncOperation::SetCompletionFrames(3);
  StartWorld();
  load->PrepareDefLoadActComponent(LoadType::AsyncResorces, "Tables/Stages", ObjectType::Text);
  // The unload is filed before any frame has run, so the three-frame load cannot have finished
  // when the unload is first processed.
  load->CreateUnloadActComponent(LoadType::AsyncResorces, "Tables/Stages", ObjectType::Text);
  Frame();
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Requests(), 2);  // the unload is still pending
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(Entries(), 0);
  // An empty cache would also be seen if the entry had merely been forgotten, so the engine is
  // asked whether the asset itself has gone.
  EXPECT_FALSE(engine::Resources::IsLoaded("Tables/Stages"));
  engine::AsyncOperation::SetCompletionFrames(1);
}

TEST_F(LoadTest, UnloadRemoveAndUnknownPaths) {
  StartWorld();
  // A Resources load is finished when the call returns, so the request can be marked as used on
  // the spot; its entry then answers the request made below.
  load->PrepareDefLoadActComponent(LoadType::Resources, "Tables/Const", ObjectType::Text).acttype = LoadActType::used;
  ASSERT_TRUE(engine::Resources::IsLoaded("Tables/Const"));
  // Forgetting the entry leaves the asset loaded.
  auto& forget = load->PrepareDefLoadActComponent(LoadType::Resources, "Tables/Const", ObjectType::Text);
  forget.acttype = LoadActType::removeloadentity;
  Frame();
  EXPECT_EQ(Entries(), 0);
  EXPECT_TRUE(engine::Resources::IsLoaded("Tables/Const"));
  // An unload without an entry unloads the resource path directly.
  load->CreateUnloadActComponent(LoadType::Resources, "Tables/Const", ObjectType::Text);
  Frame();
  EXPECT_FALSE(engine::Resources::IsLoaded("Tables/Const"));
  EXPECT_EQ(Requests(), 0);
}

TEST_F(LoadTest, BundleWithoutTheAssetTypeGivesNothing) {
  StartWorld();
  engine::LogCapture cap;
  auto& act = load->PrepareDefLoadActComponent(LoadType::StreamingAssets, "NoSuchBundle", ObjectType::Bundle);
  // The wanted asset type is set on the request after it is made but before the first frame, so it
  // is in place when the frames process the bundle.
  act.bundle_type = "GameObject";
  EXPECT_EQ(act.path, "Bundles/Android/NoSuchBundle.assetbundle");
  // Ready means finished, not successful: a bundle that gives nothing still becomes ready, with a
  // null object and a logged error.
  ASSERT_TRUE(FramesUntil([&] { return act.ready; }, 20));
  EXPECT_FALSE(act.obj);
  EXPECT_TRUE(cap.Contains("can't unpack bundle [Bundles/Android/NoSuchBundle.assetbundle]"));
}

// A local text file asked for twice: both requests get the text.
TEST_F(LoadTest, LocalTextFileServesEveryWaitingRequest) {
  StartWorld();
  // Relative names are resolved against the data path, so it is pointed at the test's own
  // directory before the first request is made.
  engine::Application::SetDataPath(dir.string());
  WriteFile(dir / "notes.txt", "hello");
  auto& first = load->PrepareDefLoadActComponent(LoadType::DataPathFU, "notes.txt", ObjectType::Text);
  auto& second = load->PrepareDefLoadActComponent(LoadType::DataPathFU, "notes.txt", ObjectType::Text);
  EXPECT_EQ(first.path, (dir / "notes.txt").string());
  ASSERT_TRUE(FramesUntil([&] { return first.ready && second.ready; }, 200));
  EXPECT_EQ(first.text.value_or(""), "hello");
  EXPECT_EQ(second.text.value_or(""), "hello");
  // The queue goes once idle.
  ASSERT_TRUE(FramesUntil([&] { return world->GetFilter<JobActComponent>().IsEmpty(); }, 20));

  auto& missing = load->PrepareDefLoadActComponent(LoadType::DataPathFU, "absent.txt", ObjectType::Text);
  ASSERT_TRUE(FramesUntil([&] { return missing.ready; }, 200));
  // A file that does not exist also ends as ready, but with no text, so a caller has to look at
  // the text as well as the flag.
  EXPECT_FALSE(missing.text);
}

TEST_F(LoadTest, PathsAndFormats) {
  EXPECT_EQ(LoadMgr::GetBundlePath("Loc01J"), "Bundles/Android/Loc01J.assetbundle");
  // The extension decides the format whatever its case: JPG gives RGB24, while png and a path
  // without an extension give RGBA32. In a.b/c the dot belongs to the folder, and the result is
  // the same as for an empty path.
  EXPECT_EQ(LoadMgr::GetTextureFormat(""), TextureFormat::RGBA32);
  EXPECT_EQ(LoadMgr::GetTextureFormat("a/b.JPG"), TextureFormat::RGB24);
  EXPECT_EQ(LoadMgr::GetTextureFormat("a/b.png"), TextureFormat::RGBA32);
  EXPECT_EQ(LoadMgr::GetTextureFormat("a.b/c"), TextureFormat::RGBA32);
  using engine::RuntimePlatform;
  // Linux and Windows players take three slashes, the Apple platforms two, Android and WebGL none.
  // The platform number is added to the failure text because the prefixes alone do not tell the
  // rows apart.
  const std::pair<RuntimePlatform, const char*> prefixes[] = {
      {RuntimePlatform::Android, ""},           {RuntimePlatform::WebGLPlayer, ""},
      {RuntimePlatform::IPhonePlayer, "file://"}, {RuntimePlatform::OSXPlayer, "file://"},
      {RuntimePlatform::OSXEditor, "file://"},  {RuntimePlatform::LinuxPlayer, "file:///"},
      {RuntimePlatform::WindowsPlayer, "file:///"},
  };
  for (const auto& [platform, prefix] : prefixes)
    EXPECT_EQ(LoadMgr::GetWWWPrefix(platform), prefix) << static_cast<int>(platform);
}

}  // namespace

// The map's arithmetic that needs no world: camera sizes per screen, the gameplay background's scale,
// level numbers from point names, scripted move lengths and the walk graph.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "meta/camera/CameraScrollProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/map/RootPath.h"
#include "tests/engine/scene_fixture.h"

namespace {

using Velk::Utilites::CameraScrollProcessing;

// CameraSizes writes both results through its last two arguments, so each case starts them at zero
// and an output left unwritten fails the comparison.
TEST(MapUnits, CameraSizesFollowTheScreensAspect) {
  struct Case {
    int w, h;
    float field, map;
  };
  // Three map sizes scale with height over width from the 1080x1920 case: 2400/1080 is 1.25 times
  // 1920/1080, so 917 becomes 1146.25, and 1000x1400 gives 917 * 0.7875, about 722.14. The field
  // size does not follow that ratio: it is 1036.5 on the tall screen and 834 in every other case.
  // The square and the landscape screen share 1024.
  for (Case c : {Case{1080, 1920, 834.0f, 917.0f}, Case{1080, 2400, 1036.5f, 1146.25f}, Case{1536, 2048, 834.0f, 1011.0f},
                 Case{1920, 1080, 834.0f, 1024.0f}, Case{1080, 1080, 834.0f, 1024.0f}, Case{1000, 1400, 834.0f, 722.14f}}) {
    float field = 0.0f, map = 0.0f;
    CameraScrollProcessing::CameraSizes(c.w, c.h, field, map);
    EXPECT_NEAR(field, c.field, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(map, c.map, 0.01f) << c.w << "x" << c.h;
  }
}

TEST(MapUnits, TheGameplayBackgroundCoversTheScreen) {
  struct Case {
    float w, h, s, z;
  };
  // The tall screen stretches x and y by 1.25 (1.63 to 2.0375) and leaves z at 1. In landscape z
  // grows too: 1.63 * (1920/1080)^2 is about 5.1516 on all three axes.
  for (Case c : {Case{1080, 1920, 1.63f, 1.0f}, Case{1080, 2400, 2.0375f, 1.0f}, Case{1920, 1080, 5.1516f, 5.1516f}}) {
    const engine::Vector3 s = MainLocation::BackScale(c.w, c.h);
    EXPECT_NEAR(s.x, c.s, 0.0005f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.y, c.s, 0.0005f);
    EXPECT_NEAR(s.z, c.z, 0.0005f);
  }
}

TEST(MapUnits, ALevelPointsNumberIsTheFirstRunOfDigits) {
  struct Case {
    const char* name;
    int32_t level;
  };
  // Digits after the first run are ignored, leading zeros are read as decimal, and a name without
  // digits or with a number too large for int32_t gives -1.
  for (Case c : {Case{"Level12a3", 12}, Case{"Level7", 7}, Case{"Level", -1}, Case{"LevelA", -1},
                 Case{"Level123456789012345", -1}, Case{"Level0042", 42}})
    EXPECT_EQ(MainLocation::LevelNumberOfName(c.name), c.level) << c.name;
}

class WalkGraphTest : public engine::test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    RegisterMapTypes();
    entity = engine::GameObject::Create("Entity");
    root = entity->AddComponent<RootPath>();
  }
  PathNode* Node(const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&entity->transform(), false);
    return go->AddComponent<PathNode>();
  }
  // The result of GetPath is not checked here, so Path relies on the pointer being set even when
  // no route exists. The names are copied out of a vector the caller does not own.
  std::vector<std::string> Path(PathNode* a, PathNode* b) {
    std::vector<PathNode*>* result = nullptr;
    root->GetPath(&a->gameObject(), &b->gameObject(), result);
    std::vector<std::string> out;
    for (PathNode* n : *result) out.push_back(n->gameObject().name);
    return out;
  }
  engine::GameObject* entity = nullptr;
  RootPath* root = nullptr;
};

TEST_F(WalkGraphTest, TheShortestPathWinsWhateverTheNeighbourOrder) {
  PathNode *a = Node("A"), *b = Node("B"), *c = Node("C");
  a->neighbors = {b, c};  // the long way is listed first
  b->neighbors = {c};
  root->PreparePath();
  EXPECT_EQ(Path(a, c), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Path(a, a), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(c->IsNeighbords(a)) << "one-sided neighbours become two-sided";
  EXPECT_TRUE(c->IsNeighbords(b));
  EXPECT_FALSE(a->IsLock()) << "preparing unlocks";

  c->Lock();
  std::vector<PathNode*>* path = nullptr;
  ASSERT_TRUE(root->GetPath(&a->gameObject(), &c->gameObject(), path));
  EXPECT_TRUE(RootPath::IsPathClear(*path)) << "the destination may be locked";
  // With only C locked on the path A, C, the lock point is 0, not C's own index 1.
  EXPECT_EQ(RootPath::GetPathLockPoint(*path), 0);
  EXPECT_TRUE(RootPath::IsEndPointLock(*path));

  engine::GameObject* stranger = engine::GameObject::Create("Stranger");
  // A failed search still leaves the pointer on a vector, now empty, instead of the earlier path.
  EXPECT_FALSE(root->GetPath(&a->gameObject(), stranger, path));
  EXPECT_TRUE(path->empty());
}

TEST_F(WalkGraphTest, NewNeighboursReplaceTheOldOnBothSides) {
  PathNode *a = Node("A"), *b = Node("B"), *c = Node("C"), *d = Node("D");
  a->neighbors = {c, d};
  // This makes the links two-sided, so C and D hold A and the replacement has back links to
  // remove.
  root->PreparePath();
  root->SetNodeNewNeighbors(&a->gameObject(), &b->gameObject());
  EXPECT_FALSE(c->IsNeighbords(a));
  EXPECT_FALSE(d->IsNeighbords(a));
  ASSERT_EQ(a->neighbors.size(), 1u);
  EXPECT_EQ(a->neighbors[0].get(), b);
  // Exactly one back link is expected: a missing or a duplicate entry both fail.
  EXPECT_EQ(std::count_if(b->neighbors.begin(), b->neighbors.end(), [&](auto& n) { return n.get() == a; }), 1);
}

}  // namespace

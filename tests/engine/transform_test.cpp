// Transforms: Euler order, world/local conversions, re-parenting, sibling order.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "scene_fixture.h"

namespace engine::test {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = SceneTest;

TEST_F(TransformTest, EulerAnglesComposeZThenXThenY) {
  struct C {
    Vector3 euler, v, expected;
  };
  // The two-axis rows tell the orders apart: with {90, 90, 0}, x turns (0, 1, 0) into (0, 0, 1)
  // and y turns that into (1, 0, 0); y first would leave the vector alone and end at (0, 0, 1).
  const C cases[] = {
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // x first, then y
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // z first, then y
  };
  Transform& t = GameObject::Create("T")->transform();
  for (const C& c : cases) {
    t.SetLocalEulerAngles(c.euler);
    ExpectNear(t.TransformDirection(c.v), c.expected);
  }
}

TEST_F(TransformTest, WorldPointsGoThroughEveryParent) {
  Transform& parent = GameObject::Create("P")->transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 0, 90});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = GameObject::Create("C")->transform();
  child.SetParent(&parent, false);
  child.SetLocalPosition({1, 0, 0});

  // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and
  // moves to (10, 2, 0).
  ExpectNear(child.position(), {10, 2, 0});
  ExpectNear(parent.TransformPoint({0, 3, 0}), {4, 0, 0});
  ExpectNear(parent.InverseTransformPoint({4, 0, 0}), {0, 3, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});
  // The world offset from the parent is (0, 0, 5); the turn about z leaves it alone and the scale
  // of 2 halves it.
  child.SetPosition({10, 0, 5});
  ExpectNear(child.localPosition(), {0, 0, 2.5f});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValuesAsAsked) {
  struct Parent {
    Vector3 position, euler, scale;
    bool uniform;  // a rotated child under a non-uniform scale would need a shear: only its pose is exact
  };
  const Parent parents[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
      {{120, -40, 3}, {0, 0, 35}, {2, 2, 2}, true},
      {{-7, 9, 0}, {20, 45, 60}, {0.5f, 0.5f, 0.5f}, true},
      {{5, 5, 5}, {0, 0, 180}, {3, 1.5f, 1}, false},
  };
  for (const Parent& p : parents) {
    SCOPED_TRACE(p.euler.z);
    CleanEngine();
    Transform& a = GameObject::Create("A")->transform();
    a.SetLocalPosition(p.position);
    a.SetLocalEulerAngles(p.euler);
    a.SetLocalScale(p.scale);
    Transform& b = GameObject::Create("B")->transform();
    b.SetLocalPosition({-30, 12, 1});
    b.SetLocalEulerAngles({0, 0, -50});
    Transform& child = GameObject::Create("C")->transform();
    child.SetParent(&b, false);
    child.SetLocalPosition({4, 5, 0});
    child.SetLocalEulerAngles({0, 0, 10});

    Vector3 world = child.position();
    Quaternion worldRot = child.rotation();
    // A point off the child's origin also shows a change of rotation or scale, which the position
    // alone would miss.
    Vector3 right = child.TransformPoint({1, 0, 0});
    child.SetParent(&a, true);
    ExpectNear(child.position(), world);
    EXPECT_LT(Quaternion::Angle(child.rotation(), worldRot), 0.05f);
    // Back under b the child must have its first local values again, so the two conversions have
    // to undo each other.
    child.SetParent(&b, true);
    ExpectNear(child.localPosition(), {4, 5, 0});
    // The child is under b again here, so it has to visit a once more before its scale can be
    // compared.
    if (p.uniform) {
      child.SetParent(&a, true);
      ExpectNear(child.TransformPoint({1, 0, 0}), right);
      child.SetParent(&b, true);
      ExpectNear(child.localScale(), {1, 1, 1});
    }

    // With false the local numbers stay and the world pose follows the new parent.
    child.SetParent(&a, false);
    ExpectNear(child.localPosition(), {4, 5, 0});  // local values kept
  }
}

TEST_F(TransformTest, SiblingOrderMovesAndRejectsCycles) {
  Transform& root = GameObject::Create("R")->transform();
  Transform* kids[3];
  for (int i = 0; i < 3; ++i) {
    kids[i] = &GameObject::Create(std::string(1, char('a' + i)))->transform();
    kids[i]->SetParent(&root, false);
  }
  auto order = [&] {
    std::string s;
    for (int i = 0; i < root.childCount(); ++i) s += root.GetChild(i)->gameObject().name;
    return s;
  };
  EXPECT_EQ(order(), "abc");
  kids[0]->SetAsLastSibling();
  EXPECT_EQ(order(), "bca");
  kids[0]->SetAsFirstSibling();
  EXPECT_EQ(order(), "abc");
  kids[2]->SetSiblingIndex(1);
  EXPECT_EQ(order(), "acb");
  // An index past the end is cut to the last place.
  kids[2]->SetSiblingIndex(99);
  EXPECT_EQ(order(), "abc");
  EXPECT_EQ(kids[1]->GetSiblingIndex(), 1);

  LogCapture log;
  // kids[1] is a child of root, so this would close a loop: the call is refused with a logged
  // message and root stays without a parent. The capture has to exist before the call.
  root.SetParent(kids[1]);
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_TRUE(log.Contains("descendant"));
  EXPECT_EQ(root.GetChild(5), nullptr);

  // Roots keep a sibling order within their scene too.
  Scene* scene = root.gameObject().scene();
  // Once detached, kids[1] is a root beside R: it joins at the end of the scene's list, and the
  // sibling call below moves it to the front.
  kids[1]->SetParent(nullptr);
  EXPECT_EQ(scene->GetRootGameObjects().back(), &kids[1]->gameObject());
  kids[1]->SetAsFirstSibling();
  EXPECT_EQ(scene->GetRootGameObjects().front(), &kids[1]->gameObject());
}

}  // namespace
}  // namespace engine::test

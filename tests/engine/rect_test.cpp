// Rect layout: anchors, pivot, offsets, anchored position, size; screen <-> rect conversions.
#include <gtest/gtest.h>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "scene_fixture.h"

namespace engine::test {
namespace {

void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-2f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

class RectTest : public SceneTest {
 protected:
  // A 900 x 1600 parent centred on the origin.
  RectTransform& Parent() {
    GameObject* g = GameObject::Create("Canvas");
    auto* rt = g->AddComponent<RectTransform>();
    rt->sizeDelta = {900, 1600};
    return *rt;
  }
  // The parent is set while the object still has its plain transform. The RectTransform added
  // afterwards takes over that link, which ARectTransformTakesThePlainTransformsPlace checks.
  static RectTransform& Child(RectTransform& parent, const char* name) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent, false);
    return *g->AddComponent<RectTransform>();
  }
};

// Each expected rect follows from size = anchor span * parent size + sizeDelta, with the rect's
// corner at -pivot * size. For the top row the width is 900 - 40 = 860, so x starts at -430, and
// the pivot sits at 800 - 20 = 780 in the parent.
TEST_F(RectTest, LayoutOfStretchedAndFixedRects) {
  struct C {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool useOffsets;
    Vector2 offsetMin, offsetMax;
    Rect rect;
    Vector2 local;  // the pivot's place in the parent
  };
  const C cases[] = {
      {"stretched window", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, false, {}, {}, {-450, -800, 900, 1600}, {0, 0}},
      {"fixed in the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {600, 800}, false, {}, {},
       {-300, -400, 600, 800}, {0, 40}},
      {"top row, stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 100}, false, {}, {},
       {-430, -100, 860, 100}, {0, 780}},
      {"bottom strip by offsets", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0}, true, {10, 5}, {-10, 105},
       {-440, 0, 880, 100}, {0, -795}},
      {"lower-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 50}, false, {}, {}, {-200, 0, 200, 50},
       {440, -790}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh parent, because the case before it ends by moving its own to (100,
    // 50).
    CleanEngine();
    RectTransform& parent = Parent();
    RectTransform& rt = Child(parent, c.name);
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    // Offsets are measured from the anchors: 10 at the left and -10 at the right leave 900 - 20 =
    // 880 wide, 5 and 105 leave 100 high. Both are read back after both are set, so setting the
    // second must not disturb the first.
    if (c.useOffsets) {
      rt.SetOffsetMin(c.offsetMin);
      rt.SetOffsetMax(c.offsetMax);
      ExpectNear(rt.offsetMin(), c.offsetMin);
      ExpectNear(rt.offsetMax(), c.offsetMax);
    }
    Rect r = rt.rect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    ExpectNear(rt.localPosition(), c.local);

    // Moved parent: world corners follow the parent's pose.
    parent.SetPosition({100, 50, 0});
    // Corner 0 is the lower left and corner 2 the upper right. For the lower-right case corner 0
    // is at x = 100 + 440 - 200 = 340 and y = 50 - 790 = -740.
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    ExpectNear(corners[0], Vector2(100 + c.local.x + c.rect.x, 50 + c.local.y + c.rect.y));
    ExpectNear(corners[2], Vector2(100 + c.local.x + c.rect.xMax(), 50 + c.local.y + c.rect.yMax()));
  }
}

TEST_F(RectTest, AnchoredPositionIsKeptWhenTheParentResizes) {
  RectTransform& parent = Parent();
  RectTransform& rt = Child(parent, "Row");
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  rt.anchoredPosition = {0, -20};
  rt.sizeDelta = {0, 100};
  // The parent's top edge drops from 800 to 500, so the row moves to 500 - 20 = 480 and its
  // stretched width becomes 600, with none of the row's own fields touched.
  parent.sizeDelta = {600, 1000};
  ExpectNear(rt.localPosition(), {0, 480});
  EXPECT_NEAR(rt.rect().width, 600, 1e-3f);
  // Setting the local position writes back into anchoredPosition: 400 is 100 below the top edge at
  // 500.
  rt.SetLocalPosition({0, 400, 0});
  ExpectNear(rt.anchoredPosition, {0, -100});

  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_NEAR(rt.rect().width, 500, 1e-3f);
  // The left edge goes 30 inside the parent's left edge at -300, and the pivot lies half of 200
  // further right, at -170. The vertical position stays at 400.
  rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 30, 200);
  EXPECT_NEAR(rt.rect().width, 200, 1e-3f);
  ExpectNear(rt.localPosition(), {-300 + 30 + 100, 400});
  rt.Stretch();
  EXPECT_NEAR(rt.rect().height, 1000, 1e-3f);
  ExpectNear(rt.offsetMin(), {0, 0});
}

TEST_F(RectTest, ARectTransformTakesThePlainTransformsPlace) {
  GameObject* parent = GameObject::Create("P");
  GameObject* g = GameObject::Create("Window");
  g->transform().SetParent(&parent->transform(), false);
  GameObject* child = GameObject::Create("Body");
  child->transform().SetParent(&g->transform(), false);
  g->transform().SetLocalPosition({7, 8, 9});
  // The swap has to be seen from both sides of the hierarchy: the parent's child slot and the
  // child's parent link must both lead to the new rect, or walks up and down the tree would
  // disagree.
  auto* rt = g->AddComponent<RectTransform>();
  EXPECT_EQ(&g->transform(), rt);
  EXPECT_EQ(rt->parent(), &parent->transform());
  EXPECT_EQ(parent->transform().GetChild(0), rt);
  EXPECT_EQ(child->transform().parent(), rt);
  EXPECT_EQ(rt->localPosition(), Vector3(7, 8, 9));
}

TEST_F(RectTest, ScreenPointsAndRectPointsRoundTripThroughAnOrthographicCamera) {
  Screen::SetSize(450, 800);
  GameObject* camObj = GameObject::Create("Camera2d");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  // Half the view height: 1600 units over 800 pixels makes one pixel two world units, and the view
  // is exactly as large as the 900 x 1600 canvas.
  cam->orthographicSize = 800;

  RectTransform& canvas = Parent();
  RectTransform& panel = Child(canvas, "Panel");
  panel.anchoredPosition = {120, -60};
  panel.sizeDelta = {300, 200};
  panel.SetLocalEulerAngles({0, 0, 30});
  panel.SetLocalScale({2, 2, 1});

  Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, {450, 800, 0});
  ExpectNear(screen, {450, 800});
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {225, 400});
  // The z passed in is the distance from the camera. At z -10 a distance of 10 reaches the plane z
  // = 0, and pixel (0, 0) is its lower-left corner.
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {-450, -800});

  // The centre, two opposite corners of the 300 x 200 panel and a point off the axes of symmetry.
  // The panel's turn and scale make a conversion that only subtracts the position fail.
  const Vector2 points[] = {{0, 0}, {-150, -100}, {150, 100}, {37.5f, -12}};
  for (RectTransform* rt : {&canvas, &panel}) {
    for (Vector2 p : points) {
      Vector3 world = rt->TransformPoint(p);
      Vector2 s = cam->WorldToScreenPoint(world);
      Vector2 back;
      ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, s, cam, back));
      ExpectNear(back, p);
    }
  }
  Vector2 centre = cam->WorldToScreenPoint(panel.position());
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, centre, cam));
  // Pixel (1, 1) is world (-448, -798), far outside the panel around (120, -60).
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(panel, {1, 1}, cam));
}

TEST_F(RectTest, WithoutACameraScreenPixelsAreWorldUnits) {
  RectTransform& rt = Parent();
  rt.sizeDelta = {100, 100};
  rt.SetPosition({225, 400, 0});
  Vector2 local;
  // The rect's centre is at (225, 400), so (245, 390) is 20 to the right and 10 below it. By the
  // same count (270, 445) lies within the half size of 50 and (300, 400), 75 away, does not.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {245, 390}, nullptr, local));
  ExpectNear(local, {20, -10});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {270, 445}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {300, 400}, nullptr));
}

}  // namespace
}  // namespace engine::test

/*
 * Checks which interface objects a screen point hits, in what order, and how canvas groups and
 * cameras change the outcome. Each test builds overlapping images under a root canvas, fills a
 * PointerEventData with a screen position and compares the hits, front first, from the event
 * system or from a single ray caster. The group test goes further and taps a button, then reads
 * the drawn vertices. An event system has to exist before the event data is made, because the data
 * is built from the current one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

class UiRaycastTest : public UiTest {
 protected:
  // Reduces hits to object names in hit order, so that a failure prints readable lists; "?" marks
  // a hit whose object is gone.
  static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const RaycastResult& h : hits) out.push_back(h.gameObject ? h.gameObject->name : "?");
    return out;
  }
};

// The table fills these fields by position, so a flag added or moved here shifts the meaning of
// the bools in the rows.
struct RaycastCase {
  const char* what;
  bool nested = false;           // a nested canvas holding X
  bool nestedRaycaster = false;  // ... with a ray caster of its own
  bool nestedFirst = false;      // ... as the first child (drawn before A and B by hierarchy)
  bool overrideSorting = false;  // ... overriding the sorting order (10)
  bool bBlocks = true;           // the canvas group on B blocks ray casts
  bool bActive = true;
  bool rootOnly = false;         // ask the root canvas's ray caster only
  std::vector<std::string> expected;
};

TEST_F(UiRaycastTest, HitOrderAndTheOwnCanvasRule) {
  const RaycastCase cases[] = {
      {"later sibling in front", false, false, false, false, true, true, false, {"B", "A"}},
      {"nested canvas without a ray caster is not hit", true, false, false, false, true, true, false, {"B", "A"}},
      {"nested canvas with its own ray caster, by hierarchy", true, true, false, false, true, true, false,
       {"X", "B", "A"}},
      {"nested canvas first in hierarchy draws behind", true, true, true, false, true, true, false, {"B", "A", "X"}},
      {"overridden sorting order wins over hierarchy", true, true, true, true, true, true, false, {"X", "B", "A"}},
      {"the root's ray caster sees only its own canvas", true, true, false, true, true, true, true, {"B", "A"}},
      {"a canvas group that does not block takes B out", false, false, false, false, false, true, false, {"A"}},
      {"an inactive object is not hit", false, false, false, false, true, false, false, {"A"}},
  };
  for (const RaycastCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each row with an empty scene, so the objects are created after it and no pointer from
    // an earlier row is used.
    Restart();
    MakeEventSystem();
    Canvas* root = MakeCanvas("Root");
    RectTransform* nested = nullptr;
    // Creation order is sibling order, so calling this before or after A and B are made decides
    // where the nested canvas stands in the hierarchy.
    auto addNested = [&] {
      nested = MakeRect(root->transform(), "Nested", {0, 0}, {300, 300});
      Canvas* nc = nested->gameObject().AddComponent<Canvas>();
      nc->overrideSorting = c.overrideSorting;
      // Set in every nested case, but it counts only with overrideSorting: in the row where the
      // nested canvas comes first without it, X stays behind A and B despite the 10.
      nc->sortingOrder = 10;
      if (c.nestedRaycaster) nested->gameObject().AddComponent<GraphicRaycaster>();
      MakeImage(*nested, "X", {0, 0}, {50, 50});
    };
    if (c.nested && c.nestedFirst) addNested();
    // A, B and X share one centre and differ in size, so the tested point lies inside each of them
    // and the result depends on order and on the flags alone.
    MakeImage(root->transform(), "A", {0, 0}, {200, 200});
    Image* b = MakeImage(root->transform(), "B", {0, 0}, {100, 100});
    auto* group = b->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = c.bBlocks;
    b->gameObject().SetActive(c.bActive);
    if (c.nested && !c.nestedFirst) addNested();
    // No frame has run since the objects were made, so the canvases are brought up to date by hand
    // before the ray cast.
    Canvas::ForceUpdateCanvases();

    PointerEventData data(EventSystem::current());
    data.position = ScreenOf({0, 0});
    std::vector<RaycastResult> hits;
    // A single ray caster reports its own canvas only, while the event system gathers and sorts
    // the hits of several.
    if (c.rootOnly) root->GetComponent<GraphicRaycaster>()->Raycast(data, hits);
    else EventSystem::current()->RaycastAll(data, hits);
    EXPECT_EQ(Names(hits), c.expected);
  }
}

TEST_F(UiRaycastTest, PointsOutsideAGraphicOrItsMaskMissIt) {
  MakeEventSystem();
  Canvas* root = MakeCanvas();
  RectTransform* view = MakeRect(root->transform(), "View", {0, 0}, {100, 100});
  view->gameObject().AddComponent<RectMask2D>();
  // The image reaches 200 to each side and 25 up and down, the mask 50 in each direction; the
  // three points below are inside both, inside the image only and inside the mask only.
  MakeImage(*view, "Long", {0, 0}, {400, 50});
  Canvas::ForceUpdateCanvases();
  PointerEventData data(EventSystem::current());
  std::vector<RaycastResult> hits;
  data.position = ScreenOf({40, 0});
  EventSystem::current()->RaycastAll(data, hits);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Long"}));
  data.position = ScreenOf({150, 0});  // inside the image, outside the mask
  // The list still holds "Long" from the first call, so the empty result also shows that
  // RaycastAll drops old hits.
  EventSystem::current()->RaycastAll(data, hits);
  EXPECT_TRUE(hits.empty());
  data.position = ScreenOf({0, 40});  // inside the mask, outside the image
  EventSystem::current()->RaycastAll(data, hits);
  EXPECT_TRUE(hits.empty());
}

// The outer and inner fields are the set-up; alpha and interactable are what the button should end
// up with.
struct GroupCase {
  const char* what;
  float outerAlpha;
  bool outerInteractable;
  bool innerIgnoresParents;
  float alpha;
  bool interactable;
};

TEST_F(UiRaycastTest, CanvasGroupAlphaAndInteractableInheritance) {
  const GroupCase cases[] = {
      {"alpha multiplies down the tree", 0.5f, true, false, 0.25f, true},
      {"a non-interactable group above disables the button", 1.0f, false, false, 0.5f, false},
      {"a group that ignores its parents starts afresh", 0.5f, false, true, 0.5f, true},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    MakeEventSystem();
    Canvas* root = MakeCanvas();
    RectTransform* outer = MakeRect(root->transform(), "Outer", {0, 0}, {400, 400});
    auto* og = outer->gameObject().AddComponent<CanvasGroup>();
    og->alpha = c.outerAlpha;
    og->interactable = c.outerInteractable;
    RectTransform* inner = MakeRect(*outer, "Inner", {0, 0}, {300, 300});
    auto* ig = inner->gameObject().AddComponent<CanvasGroup>();
    // The inner group has 0.5 in each row: under an outer 0.5 that makes 0.25, but it stays 0.5
    // when the parents are ignored.
    ig->alpha = 0.5f;
    ig->ignoreParentGroups = c.innerIgnoresParents;
    Image* img = MakeImage(*inner, "Button", {0, 0}, {100, 100});
    auto* button = img->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    EXPECT_FLOAT_EQ(CanvasGroupsAbove(img->gameObject()).alpha, c.alpha);
    EXPECT_EQ(button->IsInteractable(), c.interactable);
    Frame();
    Tap(ScreenOf({0, 0}));
    // A button made non-interactable by a group above must not report the tap.
    EXPECT_EQ(clicks, c.interactable ? 1 : 0);
    // The drawn vertices carry the inherited alpha (times the tint of the button's state).
    const DrawList& dl = RenderSystem::lastFrame();
    // Stays null if the image was not drawn, and the assertion then ends the test before the
    // pointer is used.
    const DrawCommand* cmd = nullptr;
    for (const DrawCommand& d : dl.commands)
      if (d.source == img) cmd = &d;
    ASSERT_NE(cmd, nullptr);
    float tintAlpha = button->IsInteractable() ? 1.0f : button->colors.disabledColor.a;
    // Vertex colours run from 0 to 255, so an alpha of 0.25 is stored near 63.75; the tolerance of
    // 1 leaves room for rounding to a whole number.
    EXPECT_NEAR(dl.vertices[cmd->firstVertex].color.a, c.alpha * tintAlpha * 255.0f, 1.0f);
  }
}

TEST_F(UiRaycastTest, ACameraCanvasMapsScreenPointsThroughItsCamera) {
  Screen::SetSize(450, 800);
  MakeEventSystem();
  GameObject* camObj = GameObject::Create("Camera2d");
  // Away from the origin, so a conversion that forgets the camera's position gives a wrong point.
  camObj->transform().SetPosition({1000, 0, -500});
  Camera* cam = camObj->AddComponent<Camera>();
  // Half the height of the view in world units: 1600 units cover 800 pixels, hence a canvas scale
  // of 2.
  cam->orthographicSize = 800;
  Canvas* root = MakeCanvas();
  root->renderMode = RenderMode::ScreenSpaceCamera;
  root->worldCamera = cam;
  Image* img = MakeImage(root->transform(), "Target", {-100, 200}, {40, 40});
  Canvas::ForceUpdateCanvases();
  auto* rt = dynamic_cast<RectTransform*>(&root->transform());
  EXPECT_EQ(rt->rect().size(), Vector2(450, 800)) << "canvas units are pixels at scale factor 1";
  EXPECT_NEAR(root->transform().lossyScale().x, 2.0f, 1e-4f) << "1600 world units over 800 pixels";
  Vector2 local;
  // The screen centre is (225, 400), so pixel (125, 600) is the canvas point (-100, 200), the
  // centre of the image.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {225 - 100, 400 + 200}, cam, local));
  EXPECT_NEAR(local.x, -100.0f, 1e-3f);
  EXPECT_NEAR(local.y, 200.0f, 1e-3f);
  PointerEventData data(EventSystem::current());
  // 15 pixels off the image's centre both ways and still inside its half size of 20, so a wrong
  // scale would be likely to miss.
  data.position = {225 - 100 + 15, 400 + 200 - 15};
  std::vector<RaycastResult> hits;
  EventSystem::current()->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.get(), &img->gameObject());
  // Nothing has been pressed with this event data, so it has no press camera although the hit went
  // through one.
  EXPECT_EQ(data.pressEventCamera(), nullptr);
}

}  // namespace
}  // namespace engine::test

// What the frame loop keeps and reuses between and within frames (world matrices while drawing, the
// per-type component casts, text measurements, the event phase reusing the last drawing's layout)
// must give the same answers as computing afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ComponentCast.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

class FrameReuseTest : public UiTest {};

// ---- world matrices and rectangles kept inside a read-only scope ----

struct Pose {
  std::vector<Matrix4x4> worlds;
  std::vector<Vector3> positions;
  // Holds entries only for the transforms that are RectTransforms, so its indices do not match
  // those of worlds and positions.
  std::vector<Rect> rects;
};

Pose Read(const std::vector<Transform*>& ts) {
  Pose p;
  for (Transform* t : ts) {
    p.worlds.push_back(t->localToWorldMatrix());
    p.positions.push_back(t->position());
    if (const RectTransform* rt = AsRect(t)) p.rects.push_back(rt->rect());
  }
  return p;
}

// The size checks are ASSERTs because the loops index both poses by the first one's length. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectSame(const Pose& a, const Pose& b) {
  ASSERT_EQ(a.worlds.size(), b.worlds.size());
  for (size_t i = 0; i < a.worlds.size(); ++i) {
    EXPECT_EQ(a.worlds[i], b.worlds[i]) << "transform " << i;
    EXPECT_TRUE(Vector3::Exact(a.positions[i], b.positions[i])) << "transform " << i;
  }
  ASSERT_EQ(a.rects.size(), b.rects.size());
  for (size_t i = 0; i < a.rects.size(); ++i) EXPECT_EQ(a.rects[i], b.rects[i]) << "rect " << i;
}

// Each case reads the scene twice inside a scope, changes it while the scope is still open, reads
// again, and compares that last reading with one taken after the scope has closed. A value wrongly
// kept across the change would show up as a difference there.
TEST_F(FrameReuseTest, AReadOnlyScopeGivesExactValuesAndDropsThemWhenATransformChanges) {
  struct Change {
    const char* what;
    // The objects are passed in and not captured, because the scene is built anew for every case
    // and the table outlives each of them.
    std::function<void(Transform& root, RectTransform& panel, RectTransform& leaf, Transform& card)> apply;
  };
  const Change changes[] = {
      {"root moved", [](Transform& root, RectTransform&, RectTransform&, Transform&) { root.SetLocalPosition({5, -7, 2}); }},
      {"root turned", [](Transform& root, RectTransform&, RectTransform&, Transform&) {
         root.SetLocalEulerAngles({0, 0, 33});
       }},
      {"root scaled", [](Transform& root, RectTransform&, RectTransform&, Transform&) { root.SetLocalScale({2, 0.5f, 1}); }},
      {"panel resized", [](Transform&, RectTransform& panel, RectTransform&, Transform&) {
         panel.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 640);
       }},
      {"panel offset", [](Transform&, RectTransform& panel, RectTransform&, Transform&) { panel.SetOffsetMax({40, 10}); }},
      {"leaf reparented", [](Transform& root, RectTransform&, RectTransform& leaf, Transform&) {
         leaf.SetParent(&root, true);
       }},
      {"card placed in world space", [](Transform&, RectTransform&, RectTransform&, Transform& card) {
         card.SetPositionAndRotation({100, 50, 0}, Quaternion::Euler({0, 0, 90}));
       }},
      {"leaf anchored position", [](Transform&, RectTransform&, RectTransform& leaf, Transform&) {
         leaf.SetAnchoredPosition3D({12, 34, 5});
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Without a new scene the changes would pile up, and a failure could no longer be put down to
    // the one named in the trace.
    Restart();
    GameObject* rootObj = GameObject::Create("Root");
    Transform& root = rootObj->transform();
    root.SetLocalPosition({10, 20, 0});
    root.SetLocalEulerAngles({0, 0, 15});
    root.SetLocalScale({1.5f, 1.5f, 1});
    RectTransform* panel = MakeRect(root, "Panel", {30, -40}, {400, 300});
    RectTransform* leaf = MakeRect(*panel, "Leaf", {0, 0}, {-20, -20});
    leaf->anchorMin = {0, 0};
    leaf->anchorMax = {1, 1};  // stretched: its rectangle follows the panel's
    GameObject* cardObj = GameObject::Create("Card");
    cardObj->transform().SetParent(&root, false);
    cardObj->transform().SetLocalPosition({3, 4, 0});
    const std::vector<Transform*> all = {&root, panel, leaf, &cardObj->transform()};

    // Declared outside the block so that it outlives the scope and can be compared once that has
    // ended.
    Pose inside;
    {
      Transform::ReadOnlyScope scope;
      const Pose first = Read(all);
      ExpectSame(first, Read(all));  // the second read comes from what was kept
      // The change is made with the scope still open and its values already kept, which is the
      // situation that must force them to be dropped.
      c.apply(root, *panel, *leaf, cardObj->transform());
      inside = Read(all);
    }
    ExpectSame(inside, Read(all));
  }
}

// ---- world matrices kept between frames ----

// The world matrix made afresh from the local poses, with nothing kept.
Matrix4x4 Fresh(const Transform& t) { return t.parent() ? Fresh(*t.parent()) * t.localMatrix() : t.localMatrix(); }

// The change falls between two scopes here, not inside one, and many of the changes write fields
// directly, so no setter can announce them. Kept matrices are compared with Fresh, which
// multiplies the local matrices up the parent chain on every call.
TEST_F(FrameReuseTest, AKeptWorldMatrixFollowsEveryWriteWithOrWithoutASetter) {
  struct Change {
    const char* what;
    std::function<void(Transform& root, RectTransform& panel, RectTransform& leaf, Transform& card)> apply;
  };
  // Interface fields are written directly, without a change notice: each must still reach the leaf.
  const Change changes[] = {
      {"nothing", [](Transform&, RectTransform&, RectTransform&, Transform&) {}},
      {"root moved", [](Transform& root, RectTransform&, RectTransform&, Transform&) { root.SetLocalPosition({5, -7, 2}); }},
      {"root turned by its field's setter", [](Transform& root, RectTransform&, RectTransform&, Transform&) {
         root.Rotate({0, 0, 20});
       }},
      {"panel size written", [](Transform&, RectTransform& panel, RectTransform&, Transform&) { panel.sizeDelta = {640, 90}; }},
      {"panel anchors written", [](Transform&, RectTransform& panel, RectTransform&, Transform&) {
         panel.anchorMin = {0.2f, 0.1f};
         panel.anchorMax = {0.2f, 0.1f};
       }},
      {"panel pivot written", [](Transform&, RectTransform& panel, RectTransform&, Transform&) { panel.pivot = {0, 1}; }},
      {"panel anchored position written", [](Transform&, RectTransform& panel, RectTransform&, Transform&) {
         panel.anchoredPosition = {-3, 8};
       }},
      {"leaf anchors written", [](Transform&, RectTransform&, RectTransform& leaf, Transform&) { leaf.anchorMax = {0.5f, 1}; }},
      {"leaf pivot written", [](Transform&, RectTransform&, RectTransform& leaf, Transform&) { leaf.pivot = {1, 0}; }},
      {"a zero that changed sign", [](Transform&, RectTransform&, RectTransform& leaf, Transform&) {
         leaf.anchoredPosition = {-0.0f, 0};
       }},
      {"leaf reparented keeping its local values", [](Transform& root, RectTransform&, RectTransform& leaf, Transform&) {
         // With false the local values stay and the world place changes, so the leaf's matrix must
         // now be built from the root and no longer from the panel.
         leaf.SetParent(&root, false);
       }},
      {"card put under the leaf", [](Transform&, RectTransform&, RectTransform& leaf, Transform& card) {
         card.SetParent(&leaf, true);
       }},
      {"card scaled", [](Transform&, RectTransform&, RectTransform&, Transform& card) { card.SetLocalScale({2, 3, 1}); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Restart();
    GameObject* rootObj = GameObject::Create("Root");
    Transform& root = rootObj->transform();
    root.SetLocalPosition({10, 20, 0});
    root.SetLocalEulerAngles({0, 0, 15});
    RectTransform* panel = MakeRect(root, "Panel", {30, -40}, {400, 300});
    RectTransform* leaf = MakeRect(*panel, "Leaf", {4, 6}, {-20, -20});
    leaf->anchorMin = {0, 0};
    leaf->anchorMax = {1, 1};  // stretched: its place follows the panel's rectangle
    GameObject* cardObj = GameObject::Create("Card");
    Transform& card = cardObj->transform();
    // The card hangs at the end of the chain root, panel, leaf, card, so a change to any ancestor
    // has to pass through every level between to reach it.
    card.SetParent(leaf, false);
    card.SetLocalPosition({3, 4, 0});
    const std::vector<Transform*> all = {&root, panel, leaf, &card};
    auto expectFresh = [&](const char* when) {
      SCOPED_TRACE(when);
      for (size_t i = 0; i < all.size(); ++i) {
        // Equality is exact, with no tolerance: a kept matrix must be the very result that the
        // fresh product gives.
        EXPECT_EQ(all[i]->localToWorldMatrix(), Fresh(*all[i])) << "transform " << i;
        EXPECT_TRUE(Vector3::Exact(all[i]->position(), Fresh(*all[i]).GetPosition())) << "transform " << i;
      }
    };
    // Two frames keep the matrices, then the change lands between frames.
    for (int frame = 0; frame < 2; ++frame) {
      // The scope opens and closes once per turn, so the second turn starts with whatever the
      // first one left.
      Transform::ReadOnlyScope scope;
      expectFresh("a frame before the change");
    }
    c.apply(root, *panel, *leaf, card);
    // Reads outside a scope and reads inside a new one are both checked after the change, since a
    // stale matrix could show up in either.
    expectFresh("outside a frame, after the change");
    {
      Transform::ReadOnlyScope scope;
      expectFresh("the next frame");
    }
  }
}

// ---- casts decided once per type ----

TEST_F(FrameReuseTest, ComponentCastAgreesWithDynamicCastAcrossBasesAndRepeats) {
  GameObject* g = GameObject::Create("Widget");
  g->AddComponent<RectTransform>();
  g->AddComponent<Image>();
  g->AddComponent<Button>();  // several bases: the handler parts sit at other offsets
  g->AddComponent<CanvasGroup>();
  g->AddComponent<LayoutElement>();
  // A second object with a Button, at another address, shows that what is kept per type fits every
  // instance and is not a pointer into the first one.
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Button>();
  // The second round repeats the same casts on types already seen. Comparing with dynamic_cast
  // checks the address as well as success, because a base that is not at the start of the object
  // needs its pointer shifted.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first sight of each type" : "from the kept offsets");
    for (GameObject* obj : {g, other}) {
      for (auto& comp : obj->components()) {
        Component* c = comp.get();
        EXPECT_EQ(ComponentCast<Graphic>(c), dynamic_cast<Graphic*>(c));
        EXPECT_EQ(ComponentCast<Selectable>(c), dynamic_cast<Selectable*>(c));
        EXPECT_EQ(ComponentCast<IPointerClickHandler>(c), dynamic_cast<IPointerClickHandler*>(c));
        EXPECT_EQ(ComponentCast<IPointerUpHandler>(c), dynamic_cast<IPointerUpHandler*>(c));
        EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
        EXPECT_EQ(ComponentCast<CanvasGroup>(c), dynamic_cast<CanvasGroup*>(c));
        // None of these components is a Canvas, so a refusal has to be repeated correctly too.
        EXPECT_EQ(ComponentCast<Canvas>(c), nullptr);
      }
    }
  }
  EXPECT_EQ(ComponentCast<Graphic>(static_cast<Component*>(nullptr)), nullptr);
}

// ---- text measurements kept until something they depend on changes ----

TEST_F(FrameReuseTest, TextMeasurementsFollowEveryChangeTheyDependOn) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->transform(), "Label", {0, 0}, {120, 40});
  Text* t = rt->gameObject().AddComponent<Text>();
  t->text = "one two three four five";
  t->fontSize = 20;
  // A new generator on each call has nothing kept from before. The settings are read from the text
  // and its rectangle at that moment, so the answer follows whatever the last step changed.
  auto fresh = [&](bool width) {
    TextGenerator gen;
    TextGenerationSettings s = t->GetGenerationSettings(rt->rect().size());
    return width ? gen.GetPreferredWidth(t->text, s) : gen.GetPreferredHeight(t->text, s);
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // The steps build on each other without a restart: the bigger font, for example, is still set
  // when the rectangle narrows. Their order therefore matters, and a new step changes the starting
  // point of those after it.
  const Step steps[] = {
      {"as made", [] {}},
      {"longer text", [&] { t->text += " six seven eight"; }},
      {"same length, other text", [&] { t->text = "x\ny\nz\nw one two three four five six seven"; }},
      {"bigger font", [&] { t->fontSize = 30; }},
      {"narrower rectangle", [&] { rt->sizeDelta = {60, 40}; }},
      {"no wrapping", [&] { t->wrap = false; }},
      {"wider line spacing", [&] { t->lineSpacing = 2.0f; }},
      {"another font", [&] {
         static FixedAdvanceFont* wide = new FixedAdvanceFont();  // outlives the texts, as the default font
         wide->advanceEm = 0.9f;
         t->font = wide;
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The change comes after the previous step has asked for both measurements, so an outdated
    // answer is there to be wrongly reused.
    s.apply();
    for (int ask = 0; ask < 2; ++ask) {  // the second answer comes from what was kept
      EXPECT_EQ(t->preferredWidth(), fresh(true));
      EXPECT_EQ(t->preferredHeight(), fresh(false));
    }
  }
}

// ---- graphics off screen are skipped before their mesh is built, and only those ----

TEST_F(FrameReuseTest, OnlyGraphicsWhollyOffScreenAreLeftOut) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Image* inside = MakeImage(canvas->transform(), "Inside", {0, 0}, {100, 100});
  // The screen is 800 wide and positions count from its centre, so the right edge lies at 400.
  // This image spans 370 to 470 and still shows 30 units, while the next one spans 550 to 650 and
  // shows nothing.
  Image* straddling = MakeImage(canvas->transform(), "Straddling", {420, 0}, {100, 100});
  Image* beyond = MakeImage(canvas->transform(), "Beyond", {600, 0}, {100, 100});
  // A text whose rectangle lies above the screen while its wrapped lines run down into view.
  RectTransform* labelRect = MakeRect(canvas->transform(), "Overflowing", {0, 330}, {100, 40});
  Text* overflowing = labelRect->gameObject().AddComponent<Text>();
  overflowing->fontSize = 20;
  // The rectangle spans 310 to 350 in height, above the screen's top edge at 300. Only the many
  // lines wrapped at a width of 100 reach into view, so a check on the rectangle alone would drop
  // this text.
  overflowing->text = "a b c d e f g h i j k l m n o p q r s t u v w x y z";
  // Also above the screen, at 480 to 520, but its one short line does not reach down to 300.
  RectTransform* goneRect = MakeRect(canvas->transform(), "GoneText", {0, 500}, {100, 40});
  Text* gone = goneRect->gameObject().AddComponent<Text>();
  gone->fontSize = 20;
  gone->text = "short";
  // Clipped away by a mask though on screen.
  RectTransform* view = MakeRect(canvas->transform(), "View", {-300, -200}, {100, 100});
  view->gameObject().AddComponent<RectMask2D>();
  // Placed 200 above the centre of its view, which is only 100 high, so the image lies wholly
  // outside the mask although it is well within the screen.
  Image* masked = MakeImage(*view, "Masked", {0, 200}, {50, 50});
  Frame();
  const std::vector<const Object*> drawn = RenderSystem::lastFrame().GeometrySources();
  auto has = [&](const Object* o) { return std::find(drawn.begin(), drawn.end(), o) != drawn.end(); };
  EXPECT_TRUE(has(inside));
  EXPECT_TRUE(has(straddling));
  EXPECT_FALSE(has(beyond));
  EXPECT_TRUE(has(overflowing));
  EXPECT_FALSE(has(gone));
  EXPECT_FALSE(has(masked));
}

// ---- the event phase reuses the last drawing's layout only while nothing changed ----

// Counts its layouts.
class CountingGroup : public VerticalLayoutGroup {
 public:
  int layouts = 0;
  // The base call still places the rows, so counting leaves the layout itself as it would be.
  void SetLayout() override {
    ++layouts;
    VerticalLayoutGroup::SetLayout();
  }
};

class EventPhaseLayoutTest : public FrameReuseTest {
 public:  // the table's changes reach into the scene
  // A vertical list of two 100-high rows filling the top of the screen, each a named image.
  void Build() {
    MakeEventSystem();
    canvas_ = MakeCanvas();
    list_ = MakeRect(canvas_->transform(), "List", {0, 200}, {300, 200});
    group_ = list_->gameObject().AddComponent<CountingGroup>();
    // Heights are neither stretched nor set by the group, so the rows keep their 100 units: the
    // first fills 200 to 300 above the canvas centre and the second 100 to 200.
    group_->childForceExpandHeight = false;
    group_->childControlHeight = false;
    for (const char* name : {"First", "Second"}) MakeImage(*list_, name, {0, 0}, {300, 100});
  }
  // The object the pointer lands on when pressed at `screen` in the next frame.
  std::string HitAt(Vector2 screen) {
    // The press is injected before the frame so that this frame's event phase handles it. The hit
    // is taken before the release, and the release gets a frame of its own so that a later press
    // counts as a new one. Each call therefore runs two frames.
    InputInjector::Press(screen);
    Frame();
    const GameObject* hit = EventSystem::current()->pointer().pointerCurrentRaycast.gameObject.get();
    InputInjector::Release();
    Frame();
    return hit ? hit->name : "";
  }
  // Build fills these pointers, and they belong to the current scene, so Build has to run again
  // after every Restart before they are used.
  Canvas* canvas_ = nullptr;
  RectTransform* list_ = nullptr;
  CountingGroup* group_ = nullptr;
};

TEST_F(EventPhaseLayoutTest, SteadyFramesLayOutOncePerFrame) {
  Build();
  Frame(3);
  // Counted from here, so that the layouts of the first frames, while the scene settles, do not
  // matter.
  const int before = group_->layouts;
  Frame(10);
  EXPECT_EQ(group_->layouts - before, 10);
  // A press changes nothing in the scene: still once a frame.
  EXPECT_EQ(HitAt(ScreenOf({0, 250})), "First");
  // The ten steady frames plus the two that HitAt runs. A second layout in the event phase of any
  // of them would push the count higher.
  EXPECT_EQ(group_->layouts - before, 12);
}

// Each change lands after a drawing has laid the scene out and before the next press. The event
// phase comes ahead of the drawing, so reusing the old layout would hit the object that used to be
// there.
TEST_F(EventPhaseLayoutTest, ChangesBetweenFramesReachTheNextPress) {
  struct Case {
    const char* what;
    std::function<void(EventPhaseLayoutTest&)> change;
    Vector2 press;  // screen pixels
    const char* expected;
  };
  // Worked out for the starting screen size, so the case that resizes the screen needs a point of
  // its own: 500 for the new centre plus 250 gives 750.
  const Vector2 top = ScreenOf({0, 250});  // the first slot of the list
  const Case cases[] = {
      {"rows swapped", [](EventPhaseLayoutTest& t) { t.list_->GetChild(1)->SetAsFirstSibling(); }, top, "Second"},
      {"first row hidden", [](EventPhaseLayoutTest& t) { t.list_->GetChild(0)->gameObject().SetActive(false); }, top,
       "Second"},
      {"a row added in front", [](EventPhaseLayoutTest& t) {
         MakeImage(*t.list_, "Added", {0, 0}, {300, 100})->transform().SetAsFirstSibling();
       },
       top, "Added"},
      {"the first row taken out of the layout", [](EventPhaseLayoutTest& t) {
         // The first row is still there but no longer takes a slot. The second moves up into the
         // top slot and, as the later sibling, receives the press.
         t.list_->GetChild(0)->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
       },
       top, "Second"},
      {"a cover made over the list", [](EventPhaseLayoutTest& t) {
         // Added to the canvas after the list, so it lies on top and takes the press although the
         // rows have not moved.
         MakeImage(t.canvas_->transform(), "Cover", {0, 0}, {800, 600});
       },
       top, "Cover"},
      // The canvas now spans 800 x 1000: the list sits 250 above the new centre.
      {"a taller screen", [](EventPhaseLayoutTest&) { Screen::SetSize(800, 1000); }, {400, 750}, "First"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Build();
    Frame(3);
    c.change(*this);
    EXPECT_EQ(HitAt(c.press), c.expected);
  }
}

}  // namespace
}  // namespace engine::test

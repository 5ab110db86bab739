/*
 * Checks where the layout components put things and how large they make them: grid, vertical and
 * horizontal groups, text lines, radial fills, and a canvas scaled to the screen with a safe area.
 * The tests build a small tree with the fixture's helpers, set the component's fields and then
 * read rectangles, glyphs or mesh triangles. Group and scaler results exist only after a layout
 * pass, so Canvas::ForceUpdateCanvases or a frame comes before those checks; text layout and
 * meshes are asked for directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Instantiate.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

class UiLayoutTest : public UiTest {
 protected:
  // The child's rectangle in its parent's space: (left, top, width, height) with top measured from the
  // parent's top edge downwards.
  static Rect TopLeftBox(const RectTransform& child) {
    // The parent must be a RectTransform, as its rect is read straight after the cast.
    auto* parent = dynamic_cast<const RectTransform*>(child.parent());
    Rect p = parent->rect();
    Vector3 c[4];
    // Corner 0 is bottom left, 1 top left and 2 top right, relative to the child's pivot. Adding
    // the local position moves them into the parent's space, which holds for children without
    // rotation or scale of their own.
    child.GetLocalCorners(c);
    Vector3 pos = child.localPosition();
    float left = pos.x + c[0].x - p.xMin();
    // y grows upwards in rect space, so the distance down from the top edge is yMax minus the
    // child's top.
    float top = p.yMax() - (pos.y + c[1].y);
    return Rect(left, top, c[2].x - c[0].x, c[1].y - c[0].y);
  }
};

TEST_F(UiLayoutTest, GridPlacesInstantiatedCopiesRowByRow) {
  Canvas* canvas = MakeCanvas();
  RectTransform* grid = MakeRect(canvas->transform(), "Grid", {0, 0}, {400, 300});
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 80};
  g->spacing = {10, 5};
  // The order is left, right, top, bottom: the cells start 5 from the left and 7 from the top.
  g->padding = RectOffset{5, 0, 7, 0};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  // The template is itself a child of the grid and gets laid out too. Its odd position and size
  // show that the group overwrites both.
  RectTransform* tpl = MakeRect(*grid, "Cell", {123, 45}, {10, 10});
  for (int i = 0; i < 6; ++i) Instantiate(tpl->gameObject(), grid, false);  // copies keep their local values
  Canvas::ForceUpdateCanvases();
  // The template plus its six copies.
  ASSERT_EQ(grid->childCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    auto* cell = dynamic_cast<RectTransform*>(grid->GetChild(i));
    Rect box = TopLeftBox(*cell);
    // A column step is 100 + 10 and a row step 80 + 5, so child 4, in column 1 of row 1, sits at
    // (115, 92).
    EXPECT_NEAR(box.x, 5 + 110 * (i % 3), 1e-3f);
    EXPECT_NEAR(box.y, 7 + 85 * (i / 3), 1e-3f);
    EXPECT_NEAR(box.width, 100, 1e-3f);
    EXPECT_NEAR(box.height, 80, 1e-3f);
  }
  // An inactive child leaves no gap.
  grid->GetChild(1)->gameObject().SetActive(false);
  Canvas::ForceUpdateCanvases();
  // Child 2 has moved up into the second slot, which child 1 held before.
  EXPECT_NEAR(TopLeftBox(*dynamic_cast<RectTransform*>(grid->GetChild(2))).x, 5 + 110, 1e-3f);
}

TEST_F(UiLayoutTest, VerticalGroupWithAFitterStacksChildrenAndSizesTheContent) {
  Canvas* canvas = MakeCanvas();
  // The height of 10 is a throwaway value that the fitter must replace with 215, the sum of the
  // rows, gaps and padding.
  RectTransform* list = MakeRect(canvas->transform(), "List", {0, 0}, {200, 10});
  auto* v = list->gameObject().AddComponent<VerticalLayoutGroup>();
  v->spacing = 5;
  v->padding = RectOffset{0, 0, 10, 10};
  v->childControlWidth = true;  // rows take the list's width
  auto* fit = list->gameObject().AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  const float heights[] = {30, 40, 50, 60};
  for (float h : heights) MakeRect(*list, "Row", {0, 0}, {50, h});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(list->rect().height, 10 + 30 + 5 + 40 + 5 + 50 + 5 + 60 + 10, 1e-3f);
  // The row tops come to 10, 45, 90 and 145: each adds the height above it and the gap of 5.
  float top = 10;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Rect box = TopLeftBox(*dynamic_cast<RectTransform*>(list->GetChild(i)));
    EXPECT_NEAR(box.y, top, 1e-3f);
    EXPECT_NEAR(box.height, heights[i], 1e-3f);
    EXPECT_NEAR(box.width, 200, 1e-3f);
    top += heights[i] + 5;
  }
}

TEST_F(UiLayoutTest, HorizontalGroupSharesTheWidthAndAlignsTheRest) {
  Canvas* canvas = MakeCanvas();
  RectTransform* row = MakeRect(canvas->transform(), "Row", {0, 0}, {310, 50});
  auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  h->spacing = 5;
  h->childControlWidth = true;
  h->childControlHeight = false;
  h->childForceExpandHeight = false;
  h->childAlignment = TextAnchor::MiddleCenter;
  // The two gaps take 10 of the 310 units, which leaves 100 for each cell in place of its own 10.
  // The height of 20 is not controlled, so the 30 left over in the row splits into 15 above and
  // below.
  for (int i = 0; i < 3; ++i) MakeRect(*row, "Cell", {0, 0}, {10, 20});
  Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 3; ++i) {
    Rect box = TopLeftBox(*dynamic_cast<RectTransform*>(row->GetChild(i)));
    EXPECT_NEAR(box.x, 105 * i, 1e-3f);
    EXPECT_NEAR(box.width, 100, 1e-3f);
    EXPECT_NEAR(box.y, 15, 1e-3f) << "kept its height, centred";
  }
}

// The expected line count of a text laid out at the given width, with or without wrapping.
struct WrapCase {
  const char* text;
  float width;
  bool wrap;
  int lines;
};

TEST_F(UiLayoutTest, TextWrapLineCountsWithTheFixedAdvanceFont) {
  // Size 20: every code point advances 10 units, lines are 20 apart.
  const WrapCase cases[] = {
      {"Hello world", 200, true, 1},
      {"Hello world", 60, true, 2},     // "Hello " / "world": the space hangs
      {"Hello world", 30, true, 4},     // a word wider than the line breaks inside
      {"Hello world", 30, false, 1},
      {"a\nb\n\nc", 200, true, 4},      // an empty line counts
      {"", 200, true, 0},
      {"ab      ", 20, true, 1},        // trailing spaces never make a line
      {"Привет мир", 70, true, 2},       // code points, not bytes
      {"日本語のテキスト", 30, true, 3},     // CJK breaks anywhere
      {"∞", 10, true, 1},
  };
  Canvas* canvas = MakeCanvas();
  Text* t = MakeRect(canvas->transform(), "Label", {0, 0}, {200, 100})->gameObject().AddComponent<Text>();
  t->fontSize = 20;
  // One Text serves all the rows, so LineCount has to follow the changed text and wrap flag
  // without a frame in between. At width 30 "Hello world" falls into "Hel", "lo ", "wor" and "ld".
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    t->wrap = c.wrap;
    EXPECT_EQ(t->LineCount(c.width), c.lines);
  }
  t->text = "Hello world";
  t->wrap = true;
  // The hanging space does not count towards the width: "Hello" and "world" are 50 wide each, on
  // two lines of 20.
  EXPECT_EQ(t->PreferredSize(60), Vector2(50, 40));
  // The preferred width is that of the unbroken text, 11 letters of 10, even with wrapping on.
  EXPECT_EQ(t->preferredWidth(), 110.0f);
}

TEST_F(UiLayoutTest, TextAlignsInItsRectAndRevealsLetterByLetter) {
  Canvas* canvas = MakeCanvas();
  Text* t = MakeRect(canvas->transform(), "Label", {0, 0}, {100, 100})->gameObject().AddComponent<Text>();
  t->fontSize = 20;
  t->text = "abcd";
  t->alignment = TextAnchor::MiddleCenter;
  const TextLayout& l = t->layout();
  ASSERT_EQ(l.glyphs.size(), 4u);
  EXPECT_NEAR(l.glyphs[0].rect.x, -20.0f, 1e-4f) << "40 wide, centred";
  EXPECT_NEAR(l.lines[0].top, 10.0f, 1e-4f) << "one 20 high line, centred";

  auto* reveal = t->gameObject().AddComponent<TextReveal>();
  // A letter's alpha is progress times the letter count, less its index, held between 0 and 1: at
  // 0.6 of four letters that is 2.4, so two are full and the third has 0.4.
  const float alphas[][4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0.4f, 0}, {1, 1, 1, 1}};
  const float progress[] = {0.0f, 0.5f, 0.6f, 1.0f};
  for (int k = 0; k < 4; ++k) {
    reveal->progress = progress[k];
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(reveal->CharacterAlpha(i, 4), alphas[k][i], 1e-5f);
  }
  reveal->progress = 0.5f;
  Frame();
  int glyphCommands = 0;
  // A glyph is a quad of two triangles, hence six indices. The sum allows for a text spread over
  // several commands.
  for (const DrawCommand& c : RenderSystem::lastFrame().commands)
    if (c.source == t) glyphCommands += c.indexCount / 6;
  EXPECT_EQ(glyphCommands, 2) << "hidden letters are not drawn";
}

TEST_F(UiLayoutTest, RadialFillCoversItsShareOfTheRect) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->transform(), "Circle", {0, 0}, {100, 100});
  auto* circle = rt->gameObject().AddComponent<CircleFill>();
  // Adds up the triangle areas, taking absolute values so that winding does not matter. If asked,
  // it also gives the x of the area's centroid, which tells the side on which the fill lies, or 0
  // for an empty mesh.
  auto area = [](const UiMesh& m, float* cx = nullptr) {
    float a = 0, sx = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
              r = m.vertices[m.indices[i + 2]].position;
      float t = 0.5f * Mathf::Abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
      a += t;
      sx += t * (p.x + q.x + r.x) / 3.0f;
    }
    if (cx) *cx = a > 0 ? sx / a : 0;
    return a;
  };
  const int percents[] = {0, 25, 50, 75, 100};
  for (int p : percents) {
    SCOPED_TRACE(p);
    circle->fillPercent = p;
    // A new mesh for each percentage keeps triangles of the previous one out of the sum.
    UiMesh m;
    circle->PopulateMesh(m);
    float cx = 0;
    // The rect has an area of 10000, so one percent is 100.
    EXPECT_NEAR(area(m, &cx), 100.0f * p, 1e-2f);
    if (p == 25 || p == 50) {
      EXPECT_GT(cx, 0.0f) << "clockwise from the top fills the right side first";
    }
  }
  circle->fillPercent = 25;
  circle->clockwise = false;
  UiMesh m;
  circle->PopulateMesh(m);
  float cx = 0;
  area(m, &cx);
  // Running the other way, the same quarter lies left of the centre.
  EXPECT_LT(cx, 0.0f);
  // An image's radial fill of an eighth reaches the top-right corner: 1/8 of the area.
  auto* img = MakeImage(canvas->transform(), "Fill", {0, 0}, {100, 100});
  img->type = Image::Type::Filled;
  img->fillOrigin = static_cast<int32_t>(Origin360::Top);
  // An eighth of a turn from the top sweeps the triangle (0, 0), (0, 50), (50, 50), whose area is
  // 1250.
  img->fillAmount = 0.125f;
  UiMesh im;
  img->PopulateMesh(im);
  EXPECT_NEAR(area(im), 1250.0f, 1e-2f);
}

TEST_F(UiLayoutTest, ScalerAndSafeAreaFitTheCanvasToTheScreen) {
  Screen::SetSize(900, 1600);
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {450, 800};
  scaler->matchWidthOrHeight = 1;
  RectTransform* safe = MakeRect(canvas->transform(), "Safe", {0, 0}, {0, 0});
  safe->gameObject().AddComponent<SafeArea>();
  Screen::SetSafeArea(Rect(0, 80, 900, 1440));
  Canvas::ForceUpdateCanvases();
  // Width and height both give 2 here (900 / 450 and 1600 / 800), so the match setting does not
  // affect the number.
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 2.0f);
  EXPECT_EQ(dynamic_cast<RectTransform*>(&canvas->transform())->rect().size(), Vector2(450, 800));
  // The anchors are the safe area as a share of the screen: 80 / 1600 = 0.05 and (80 + 1440) /
  // 1600 = 0.95. With a size delta of zero the rect is then 0.9 of the canvas height of 800, which
  // is 720.
  EXPECT_EQ(safe->anchorMin, Vector2(0, 0.05f));
  EXPECT_EQ(safe->anchorMax, Vector2(1, 0.95f));
  EXPECT_NEAR(safe->rect().height, 720.0f, 1e-3f);
  Screen::SetSafeArea(Rect());  // back to the full screen
  Frame();
  EXPECT_EQ(safe->anchorMax, Vector2(1, 1));
}

}  // namespace
}  // namespace engine::test

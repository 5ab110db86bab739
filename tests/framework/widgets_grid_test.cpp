/*
 * Checks two widgets against a scene built in code: a paged grid of cells with a row of page
 * buttons, and a helper that shows a copy of a location object inside the UI. The grid tests read
 * results from two sides, the grid's own fields and the init callbacks, which push into vectors on
 * the fixture. Those vectors outlive a single call, so they are emptied before the step under
 * test. The helper tests go through a static hook for the location root, set before a helper
 * exists and dropped afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/widgets/ForUIHelper.h"
#include "framework/widgets/GridIndex.h"
#include "framework/widgets/WidgetTypes.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;

class GridIndexTest : public engine::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterWidgetTypes();
  }
  // The grid gets one sample cell and one sample page button as children; the tests expect `cells`
  // and `buttons` objects once Init has run. The callbacks are in place before Init, so nothing it
  // reports is lost.
  GridIndex* MakeGrid(int32_t cells, int32_t buttons) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* g = MakeRect(canvas->transform(), "Grid", {0, 0}, {400, 400});
    auto* grid = g->gameObject().AddComponent<GridIndex>();
    engine::RectTransform* cellsTr = MakeRect(*g, "Cells", {0, 0}, {400, 300});
    MakeRect(*cellsTr, "Cell", {0, 0}, {40, 40});
    engine::RectTransform* pagesTr = MakeRect(*g, "Pages", {0, -180}, {400, 40});
    MakeRect(*pagesTr, "Page", {0, 0}, {40, 40});
    grid->cellGrid = cellsTr;
    grid->pageGrid = pagesTr;
    grid->cellCount = cells;
    grid->pageCount = buttons;
    grid->onCellInit = [this](int32_t item, bool, GameObject*) { cellItems.push_back(item); };
    grid->onPageInit = [this](int32_t page, bool selected, GameObject*) {
      pages.push_back(page);
      if (selected) selectedPage = page;
    };
    return grid;
  }
  // Counts by each object's own flag, so an inactive parent would not change the result.
  static int Active(const std::vector<GameObject*>& v) {
    int n = 0;
    for (GameObject* g : v) n += g->activeSelf() ? 1 : 0;
    return n;
  }
  void Clear() {
    cellItems.clear();
    pages.clear();
    selectedPage = -1;
  }
  std::vector<int32_t> cellItems;
  std::vector<int32_t> pages;
  // -1 means that no button has reported itself selected since the last Clear.
  int32_t selectedPage = -1;
};

// The first row is what goes in, the second what must come out. firstItem is compared only when
// some cell was shown, so its -1 for an empty grid is just a filler.
struct GridCase {
  int32_t items, cells, buttons, select;
  int32_t pages, pageindex, firstItem, shownCells, shownButtons;
};

// With 10 cells, 25 items need 3 pages; page 2 starts at item 2 * 10 = 20 and holds the remaining
// 5. Selections outside the pages are clamped: 9 gives page 2, -4 gives page 0.
TEST_F(GridIndexTest, PagesCellsAndPageButtons) {
  const GridCase cases[] = {
      // items cells buttons select | pages index first shown buttons
      {25, 10, 3, 2, 3, 2, 20, 5, 3},    // the last page holds 5 items, 5 cells hidden
      {25, 10, 3, 9, 3, 2, 20, 5, 3},    // past the end: the last page with items
      {20, 10, 3, 5, 2, 1, 10, 10, 2},   // an exact fit has no empty last page
      {15, 10, 3, 1, 2, 1, 10, 5, 2},    // a partly filled page counts
      {5, 10, 3, 0, 1, 0, 0, 5, 0},      // one page: cells show the items, no page button
      {0, 10, 3, 0, 0, 0, -1, 0, 0},     // nothing at all
      {25, 10, 3, -4, 3, 0, 0, 10, 3},   // below the first page
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, select " << c.select);
    // The fixture lives through the whole loop, so each case registers the types again after the
    // restart, empties the vectors and builds its own grid.
    Restart();
    RegisterWidgetTypes();
    Clear();
    GridIndex* grid = MakeGrid(c.cells, c.buttons);
    grid->Init(c.items);
    EXPECT_EQ(grid->GetPageCount(), c.pages);
    // Every slot has an object even with no items; surplus ones are switched off, not left out.
    ASSERT_EQ(grid->cellsgoarr.size(), static_cast<size_t>(c.cells));
    ASSERT_EQ(grid->pagegoarr.size(), static_cast<size_t>(c.buttons));
    // Drops what Init reported, so the counts below belong to SelectPage alone.
    Clear();
    grid->SelectPage(c.select);
    EXPECT_EQ(grid->pageindex, c.pageindex);
    EXPECT_EQ(Active(grid->cellsgoarr), c.shownCells);
    EXPECT_EQ(static_cast<int32_t>(cellItems.size()), c.shownCells);
    if (!cellItems.empty()) {
      EXPECT_EQ(cellItems.front(), c.firstItem);
    }
    EXPECT_EQ(Active(grid->pagegoarr), c.shownButtons);
    if (c.shownButtons > 0) {
      EXPECT_EQ(selectedPage, c.pageindex);
    }
  }
}

// SelectPage takes a button's position, not a page number: the page is pagestart plus that
// position.
TEST_F(GridIndexTest, ThePageWindowMovesWithTheSelection) {
  GridIndex* grid = MakeGrid(10, 5);
  grid->Init(100);  // 10 pages on 5 buttons
  // The chosen page moves to the middle of five buttons: 4 - 2 = 2, so they now stand for pages 2
  // to 6.
  grid->SelectPage(4);  // the last button: the window moves on by two
  EXPECT_EQ(grid->pageindex, 4);
  EXPECT_EQ(grid->pagestart, 2);
  Clear();
  grid->SelectPage(0);  // page 2 on the first button: back by two
  EXPECT_EQ(grid->pageindex, 2);
  EXPECT_EQ(grid->pagestart, 0);
  EXPECT_EQ(pages, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // 37 / 10 rounds down to page 3.
  grid->SelectPageByCellIndex(37);
  EXPECT_EQ(grid->pageindex, 3) << "the page that holds item 37";
  // Init again keeps the objects it made.
  grid->Init(30);
  EXPECT_EQ(grid->pagegoarr.size(), 5u);
  EXPECT_EQ(grid->cellsgoarr.size(), 10u);
  // 30 items fill pages 0 to 2, so the page 3 selected before can't stay.
  EXPECT_LE(grid->pageindex, 2);
}

class ForUIHelperTest : public engine::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterWidgetTypes();
    forUI = GameObject::Create("ForUI");
    GameObject* hero = GameObject::Create("Hero");
    hero->transform().SetParent(&forUI->transform(), false);
    hero->AddComponent<engine::SpriteRenderer>()->sortingOrder = 3;
    GameObject* hat = GameObject::Create("Hat");
    hat->transform().SetParent(&hero->transform(), false);
    hat->AddComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    // The hat is off so that the copy has an inactive sprite to collect, lift and fade.
    hat->SetActive(false);
    ForUIHelper::locationForUI = [this] { return &forUI->transform(); };
  }
  void TearDown() override {
    // The hook is static and captures this fixture, so it must not outlive the test.
    ForUIHelper::locationForUI = nullptr;
    UiTest::TearDown();
  }
  ForUIHelper* MakeHelper(const std::string& path) {
    GameObject* go = GameObject::Create("Portrait");
    // Inactive while the fields are filled in, so the helper is first enabled with its path, depth
    // and scale known. pathM names no object, which makes a lookup through it fail the test.
    go->SetActive(false);
    auto* h = go->AddComponent<ForUIHelper>();
    h->pathW = path;
    h->pathM = "NotThisOne";
    h->addDepthW = 10;
    h->scaleW = {2, 2, 2};
    go->SetActive(true);
    Frame();
    return h;
  }
  GameObject* forUI = nullptr;
};

TEST_F(ForUIHelperTest, CopiesTheLocationObjectLiftedScaledAndFades) {
  ForUIHelper* h = MakeHelper("Hero");
  ASSERT_NE(h->objecttr.get(), nullptr);
  EXPECT_EQ(h->objecttr->parent(), &h->transform());
  EXPECT_FLOAT_EQ(h->objecttr->localScale().x, 2.0f);
  ASSERT_EQ(h->sprarr.size(), 2u) << "inactive sprites too";
  // addDepthW is added to each sprite's own order, 3 + 10 and 1 + 10, which keeps the hat behind
  // the hero.
  EXPECT_EQ(h->sprarr[0]->sortingOrder, 13);
  EXPECT_EQ(h->sprarr[1]->sortingOrder, 11);
  EXPECT_EQ(forUI->transform().Find("Hero")->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, 3)
      << "the location's own object is untouched";

  h->ToAlpha(1.0f, 0.0f, 0.5f);
  // Fifteen frames are half of the half-second fade; the next twenty run past its end, where alpha
  // must stop at exactly 0.
  Frame(15);
  EXPECT_NEAR(h->sprarr[0]->color.a, 0.5f, 0.05f);
  Frame(20);
  EXPECT_TRUE(h->moveDone);
  EXPECT_FLOAT_EQ(h->sprarr[1]->color.a, 0.0f);
}

TEST_F(ForUIHelperTest, AMissingObjectIsLoggedAndNothingIsShown) {
  // The capture has to exist before the helper, which logs while it is being made.
  engine::LogCapture cap;
  ForUIHelper* h = MakeHelper("Nobody");
  EXPECT_EQ(h->objecttr.get(), nullptr);
  EXPECT_TRUE(cap.Contains("ForUIHelper: can't find ForUI object [Nobody]"));
  h->ToAlpha(1.0f, 0.0f, 0.0f);
  Frame(2);
  EXPECT_TRUE(h->moveDone) << "a zero-length fade ends at once";
}

}  // namespace

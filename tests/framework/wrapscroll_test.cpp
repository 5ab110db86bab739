#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/device/Time.h"
#include "framework/widgets/WidgetTypes.h"
#include "framework/widgets/WrapScroll.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::InputInjector;
using engine::RectTransform;
using engine::Vector2;

// A list in the middle of the 800 x 600 screen whose content holds one row template. The fill handler
// records which item each row object was last given and how often rows were filled.
class WrapScrollTest : public engine::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterWidgetTypes();
    MakeEventSystem();
    canvas_ = MakeCanvas();
  }

  WrapScroll* MakeList(ScrollDirection dir, Vector2 size, int32_t count, int32_t itemSize) {
    RectTransform* list = MakeRect(canvas_->transform(), "List", {0, 0}, size);
    list->gameObject().AddComponent<engine::Image>();
    WrapScroll* s = list->gameObject().AddComponent<WrapScroll>();
    RectTransform* content = MakeRect(*list, "Content", {0, 0}, size);
    RectTransform* row = MakeRect(*content, "Row", {0, 0}, {50, 50});
    row->gameObject().AddComponent<WrapScrollItem>();
    s->content = content;
    s->horizontal = dir == ScrollDirection::Horizontal;
    s->vertical = !s->horizontal;
    s->inertia = false;
    s->movementType = engine::ScrollRect::MovementType::Clamped;
    s->direction = dir;
    s->itemCount = count;
    s->itemSize = itemSize;
    s->onInitializeItem = [this](GameObject*, int32_t goIndex, int32_t index) {
      if (shown_.size() <= static_cast<size_t>(goIndex)) shown_.resize(static_cast<size_t>(goIndex) + 1, -1);
      shown_[static_cast<size_t>(goIndex)] = index;
      ++fills_;
    };
    list_ = s;
    return s;
  }

  // Drags from the list's centre by `delta` screen pixels in `steps` frames and releases.
  static void Drag(Vector2 delta, int steps = 8) {
    const Vector2 start{400, 300};
    InputInjector::Press(start);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      InputInjector::Move(start + delta * (static_cast<float>(i) / static_cast<float>(steps)));
      Frame();
    }
    InputInjector::Release();
    Frame();
  }

  // Every item whose slot lies in the viewport has a row object at that slot, showing that item.
  void ExpectVisibleRowsRight() {
    const bool vertical = list_->IsVertical();
    const float size = static_cast<float>(list_->itemSize);
    const float view = vertical ? list_->viewPortRect.height : list_->viewPortRect.width;
    const float c = vertical ? list_->content->anchoredPosition.y : list_->content->anchoredPosition.x;
    // The viewport's span in slot coordinates (distance along the list from its start).
    const float from = vertical && list_->direction == ScrollDirection::Vertical ? c : -c;
    const int first = std::max(0, static_cast<int>(std::floor(from / size)));
    const int last = std::min(list_->itemCount - 1, static_cast<int>(std::floor((from + view - 0.01f) / size)));
    ASSERT_LE(first, last);
    for (int item = first; item <= last; ++item) {
      int found = -1;
      for (int g = 0; g < list_->rowCount(); ++g) {
        const Vector2 p = list_->rowRect(g)->anchoredPosition;
        const float slot = std::fabs(vertical ? p.y : p.x) / size;
        if (std::lround(slot) == item) found = g;
      }
      ASSERT_GE(found, 0) << "no row at item " << item << " (view from " << from << ")";
      auto* row = list_->rowObject(found)->GetComponent<WrapScrollItem>();
      EXPECT_EQ(row->index, item);
      EXPECT_EQ(row->goIindex, found);
      EXPECT_EQ(shown_[static_cast<size_t>(found)], item) << "row " << found << " was filled with another item";
    }
  }

  engine::Canvas* canvas_ = nullptr;
  WrapScroll* list_ = nullptr;
  std::vector<int32_t> shown_;
  int fills_ = 0;
};

TEST_F(WrapScrollTest, AThousandItemVerticalListKeepsItsRowsRightWhileDraggedBothWays) {
  WrapScroll* s = MakeList(ScrollDirection::Vertical, {300, 600}, 1000, 116);
  s->Init(0);
  Frame();
  EXPECT_EQ(s->GetFillCount(), 5);
  ASSERT_EQ(s->rowCount(), 9) << "fill + 4 row objects, whatever the count";
  EXPECT_FLOAT_EQ(s->content->rect().height, 116000.0f);
  for (int g = 0; g < s->rowCount(); ++g) {
    EXPECT_FLOAT_EQ(s->rowRect(g)->rect().height, 116.0f) << "rows are one item high";
    EXPECT_FLOAT_EQ(s->rowRect(g)->rect().width, 300.0f) << "rows span the list";
  }
  ExpectVisibleRowsRight();

  // Down the list: the pointer moves up, the content with it.
  for (int i = 0; i < 25; ++i) {
    Drag({0, 280});
    ExpectVisibleRowsRight();
  }
  EXPECT_GT(s->content->anchoredPosition.y, 25 * 200.0f);
  // And back up part of the way.
  for (int i = 0; i < 12; ++i) {
    Drag({0, -250});
    ExpectVisibleRowsRight();
  }
  // A jump deep into the list (the scroll bar's way), then drags both ways there.
  s->SetVerticalNormalizedPosition(0.5f);
  Frame();
  ExpectVisibleRowsRight();
  for (Vector2 d : {Vector2{0, 290}, Vector2{0, -290}, Vector2{0, -290}, Vector2{0, 150}}) {
    Drag(d);
    ExpectVisibleRowsRight();
  }
  // The end of the list shows the last item and no row goes past it.
  s->SetVerticalNormalizedPosition(0.0f);
  Frame();
  ExpectVisibleRowsRight();
  for (int g = 0; g < s->rowCount(); ++g) {
    EXPECT_LE(s->rowObject(g)->GetComponent<WrapScrollItem>()->index, 999);
    EXPECT_GE(s->rowRect(g)->anchoredPosition.y, -999 * 116.0f);
  }
  EXPECT_EQ(s->content->childCount(), 10) << "the switched-off template and the 9 rows, nothing made since";
}

TEST_F(WrapScrollTest, AThousandItemHorizontalListKeepsItsRowsRightWhileDraggedBothWays) {
  WrapScroll* s = MakeList(ScrollDirection::Horizontal, {600, 150}, 1000, 100);
  s->Init(0);
  Frame();
  ASSERT_EQ(s->rowCount(), 10);
  EXPECT_FLOAT_EQ(s->rowRect(0)->rect().width, 100.0f);
  ExpectVisibleRowsRight();
  for (int i = 0; i < 20; ++i) {
    Drag({-330, 0});
    ExpectVisibleRowsRight();
  }
  EXPECT_LT(s->content->anchoredPosition.x, -20 * 250.0f);
  for (int i = 0; i < 10; ++i) {
    Drag({310, 0});
    ExpectVisibleRowsRight();
  }
  s->SetHorizontalNormalizedPosition(1.0f);
  Frame();
  ExpectVisibleRowsRight();
}

TEST_F(WrapScrollTest, OnlyRowsThatWrapAreFilledAgain) {
  WrapScroll* s = MakeList(ScrollDirection::Vertical, {300, 600}, 100, 116);
  s->Init(0);
  ASSERT_EQ(s->rowCount(), 9);
  EXPECT_EQ(fills_, 9);
  // 40 px keeps every row inside the wrap window: nothing is filled again.
  Drag({0, 40});
  EXPECT_EQ(fills_, 9);
  // 300 px more: the rows that left the top went to the bottom, each filled once with its new item.
  fills_ = 0;
  Drag({0, 300});
  EXPECT_GT(fills_, 0);
  EXPECT_LE(fills_, 3);
  ExpectVisibleRowsRight();
}

TEST_F(WrapScrollTest, ShortAndEmptyListsAndAListWithoutATemplate) {
  WrapScroll* s = MakeList(ScrollDirection::Vertical, {300, 600}, 3, 116);
  s->Init(0);
  ASSERT_EQ(s->rowCount(), 3);
  Drag({0, 200});
  Drag({0, -400});
  for (int g = 0; g < 3; ++g) EXPECT_EQ(s->rowObject(g)->GetComponent<WrapScrollItem>()->index, g) << "never wraps";

  Restart();
  MakeEventSystem();
  canvas_ = MakeCanvas();
  RegisterWidgetTypes();
  s = MakeList(ScrollDirection::Vertical, {300, 600}, 0, 116);
  s->Init(0);
  EXPECT_EQ(s->rowCount(), 0);
  EXPECT_FLOAT_EQ(s->content->rect().height, 0.0f);
  EXPECT_TRUE(s->IsInit());

  Restart();
  canvas_ = MakeCanvas();
  s = MakeList(ScrollDirection::Vertical, {300, 600}, 50, 116);
  engine::Object::DestroyImmediate(&s->content->GetChild(0)->gameObject());
  s->Init(0);
  EXPECT_EQ(s->rowCount(), 0) << "no template, no onCreateView: a warning and an empty list";
}

TEST_F(WrapScrollTest, AStartItemAndAnUpwardList) {
  WrapScroll* s = MakeList(ScrollDirection::VerticalUp, {300, 600}, 1000, 116);
  s->Init(300);
  ExpectVisibleRowsRight();
  for (int i = 0; i < 6; ++i) {
    Drag({0, i % 2 ? 280.0f : -280.0f});
    ExpectVisibleRowsRight();
  }
  for (int i = 0; i < 6; ++i) {
    Drag({0, -280});
    ExpectVisibleRowsRight();
  }
}

TEST_F(WrapScrollTest, AFlungListSnapsItsMiddleRowToTheCentreOnceItHasSlowedDown) {
  WrapScroll* s = MakeList(ScrollDirection::Vertical, {300, 600}, 1000, 116);
  s->inertia = true;
  s->movementType = engine::ScrollRect::MovementType::Elastic;
  s->autoScrool = AutoScrollType::middle;
  s->Init(0);
  Frame();
  // A quick flick: released while moving.
  const Vector2 start{400, 200};
  InputInjector::Press(start);
  Frame();
  for (int i = 1; i <= 6; ++i) {
    InputInjector::Move(start + Vector2{0, 60.0f * static_cast<float>(i)});
    Frame();
  }
  InputInjector::Release();
  Frame();
  ASSERT_GT(std::fabs(s->velocity.y), 10.0f);
  EXPECT_TRUE(s->IsWaitingToSnap());
  EXPECT_FALSE(s->IsSnapping()) << "no snap while the list is still fast";
  int frames = 0;
  while (s->IsWaitingToSnap() && frames < 600) {
    EXPECT_FALSE(s->IsSnapping());
    Frame();
    ++frames;
  }
  ASSERT_FALSE(s->IsWaitingToSnap());
  EXPECT_LE(std::fabs(s->velocity.y), 10.0f);
  ASSERT_TRUE(s->IsSnapping());
  // Hits its target in 0.2 s: the middle row centred.
  Frame(14);
  EXPECT_FALSE(s->IsSnapping());
  const int32_t m = s->GetMiddleIndex();
  const float centre = s->content->anchoredPosition.y + 300.0f;
  EXPECT_NEAR(centre, m * 116.0f + 58.0f, 1.0f) << "row " << m << " centred";
  EXPECT_TRUE(s->vertical) << "dragging is back on after the snap";
  ExpectVisibleRowsRight();

  // A drag during a snap stops it; the next release waits and snaps anew.
  s->SetVerticalNormalizedPosition(0.6f);
  Frame();
  Drag({0, 40}, 4);
  ASSERT_TRUE(s->IsWaitingToSnap() || s->IsSnapping());
  Frame(200);
  ASSERT_FALSE(s->IsWaitingToSnap());
  InputInjector::Press(start);
  Frame();
  InputInjector::Move(start + Vector2{0, 30});
  Frame();
  InputInjector::Move(start + Vector2{0, 60});
  Frame();
  EXPECT_FALSE(s->IsSnapping());
  EXPECT_FALSE(s->IsWaitingToSnap());
  InputInjector::Release();
  Frame(120);
  EXPECT_FALSE(s->IsSnapping());
  const float c2 = s->content->anchoredPosition.y + 300.0f;
  EXPECT_NEAR(c2, s->GetMiddleIndex() * 116.0f + 58.0f, 1.0f);
}

TEST_F(WrapScrollTest, ASnapNearTheEndNeverPassesTheEnd) {
  WrapScroll* s = MakeList(ScrollDirection::Vertical, {300, 600}, 100, 116);
  s->autoScrool = AutoScrollType::middle;
  s->Init(0);
  s->SetVerticalNormalizedPosition(0.0f);
  Frame();
  const float end = s->content->anchoredPosition.y;
  Drag({0, -60}, 6);  // a slow drag near the end
  Frame(30);
  EXPECT_FALSE(s->IsSnapping());
  // Either the middle row is centred or the list rests at its end; never beyond it.
  const float y = s->content->anchoredPosition.y;
  const bool centred = std::fabs(y + 300.0f - (s->GetMiddleIndex() * 116.0f + 58.0f)) < 1.0f;
  EXPECT_TRUE(centred || std::fabs(y - end) < 1.0f) << y;
  EXPECT_LE(y, end + 0.5f);
  ExpectVisibleRowsRight();
}

TEST_F(WrapScrollTest, ARemovedRowClosesUpAndReInitRebuildsTheRows) {
  WrapScroll* s = MakeList(ScrollDirection::Vertical, {300, 600}, 20, 116);
  s->Init(0);
  ASSERT_EQ(s->rowCount(), 9);
  s->OnSmoothHide(2, 2);
  EXPECT_EQ(s->itemCount, 19);
  Frame(40);  // 0.5 s of closing up
  for (int g = 0; g < s->rowCount(); ++g) {
    auto* item = s->rowObject(g)->GetComponent<WrapScrollItem>();
    EXPECT_EQ(item->index, std::lround(-s->rowRect(g)->anchoredPosition.y / 116.0f)) << "row " << g;
  }
  EXPECT_FLOAT_EQ(s->content->rect().height, 19 * 116.0f);

  fills_ = 0;
  s->ReInit(500, 100, 60);
  EXPECT_EQ(s->rowCount(), 14);  // 600 / 60 + 4
  EXPECT_EQ(fills_, 14);
  ExpectVisibleRowsRight();
  Drag({0, 200});
  ExpectVisibleRowsRight();
  EXPECT_EQ(s->onValueChanged.listenerCount(), 1) << "one scroll subscription however often it is rebuilt";
}

}  // namespace

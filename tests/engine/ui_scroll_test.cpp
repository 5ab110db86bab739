#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

// A 200 x 300 scroll view in the middle of the screen with a 1000 high content anchored to its top
// and a button near the top of the content.
class UiScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    view_ = MakeRect(canvas->transform(), "Scroll", {0, 0}, {200, 300});
    view_->gameObject().AddComponent<Image>();
    view_->gameObject().AddComponent<RectMask2D>();
    scroll_ = view_->gameObject().AddComponent<ScrollRect>();
    content_ = MakeRect(*view_, "Content", {0, 0}, {0, 1000});
    content_->anchorMin = {0, 1};
    content_->anchorMax = {1, 1};
    content_->pivot = {0.5f, 1};
    scroll_->content = content_;
    scroll_->horizontal = false;
    RectTransform* item = MakeRect(*content_, "Item", {0, -10}, {180, 80});
    item->anchorMin = item->anchorMax = item->pivot = {0.5f, 1};
    item->gameObject().AddComponent<Image>();
    button_ = item->gameObject().AddComponent<Button>();
    button_->onClick.AddListener([this] { ++clicks_; });
    scroll_->onValueChanged.AddListener([this](Vector2 v) {
      ++changes_;
      last_ = v;
    });
    Frame();
  }

  // Press at (400, y0), move through `ys`, one frame each, and release.
  void Drag(float y0, std::initializer_list<float> ys) {
    InputInjector::Press({400, y0});
    Frame();
    for (float y : ys) {
      InputInjector::Move({400, y});
      Frame();
    }
    InputInjector::Release();
    Frame();
  }

  RectTransform* view_ = nullptr;
  RectTransform* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
  int changes_ = 0;
  Vector2 last_;
};

TEST_F(UiScrollTest, ATapClicksTheButtonADragScrollsWithoutAClick) {
  Drag(400, {});
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(content_->anchoredPosition.y, 0.0f);

  // 5 px stays below the drag threshold: still a click.
  Drag(400, {405});
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(content_->anchoredPosition.y, 0.0f);

  // Past the threshold the scroll view takes the drag from where it began: 40 px of movement.
  Drag(400, {420, 440, 460});
  EXPECT_EQ(clicks_, 2) << "a drag is no click";
  float released = content_->anchoredPosition.y;
  EXPECT_GE(released, 40.0f);
  EXPECT_GT(scroll_->velocity.y, 0.0f) << "the release keeps its speed";
  EXPECT_GT(changes_, 0);

  // Inertia: the content glides on, slower each frame, and stops.
  float prevStep = 1e9f, pos = released;
  for (int i = 0; i < 5; ++i) {
    Frame();
    float step = content_->anchoredPosition.y - pos;
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, prevStep);
    prevStep = step;
    pos = content_->anchoredPosition.y;
  }
  Frame(300);
  EXPECT_EQ(scroll_->velocity.y, 0.0f);
  float rest = content_->anchoredPosition.y;
  Frame();
  EXPECT_EQ(content_->anchoredPosition.y, rest);
  EXPECT_NEAR(last_.y, scroll_->verticalNormalizedPosition(), 1e-5f) << "the last event told the final position";
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1.0f - rest / 700.0f, 1e-4f);
}

TEST_F(UiScrollTest, PullingPastTheEdgeStretchesElasticallyAndSpringsBack) {
  scroll_->inertia = false;
  // From the top bound, pull down 100 px past the drag start.
  InputInjector::Press({400, 400});
  Frame();
  InputInjector::Move({400, 380});
  Frame();
  InputInjector::Move({400, 280});
  Frame();
  EXPECT_NEAR(content_->anchoredPosition.y, -ScrollRect::RubberDelta(100, 300), 1e-3f);
  EXPECT_GT(content_->anchoredPosition.y, -100.0f) << "the rubber band gives less than the pull";
  InputInjector::Release();
  Frame();
  Frame(60);
  EXPECT_NEAR(content_->anchoredPosition.y, 0.0f, 0.5f) << "back at the bound within a second";

  scroll_->movementType = ScrollRect::MovementType::Clamped;
  Drag(400, {380, 280});
  EXPECT_NEAR(content_->anchoredPosition.y, 0.0f, 1e-3f) << "a clamped view never passes its bound";
}

struct NormalizedCase {
  float normalized;
  float contentY;
};

TEST_F(UiScrollTest, NormalizedPositionAndContentPositionOfALongList) {
  // 100 rows of 116 in a 600 high view.
  view_->sizeDelta = {200, 600};
  content_->sizeDelta = {0, 100 * 116};
  const NormalizedCase cases[] = {{1.0f, 0.0f}, {0.0f, 11000.0f}, {0.5f, 5500.0f}, {0.25f, 8250.0f}};
  for (const NormalizedCase& c : cases) {
    SCOPED_TRACE(c.normalized);
    scroll_->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(content_->anchoredPosition.y, c.contentY, 0.01f);
    content_->anchoredPosition = {0, c.contentY};
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), c.normalized, 1e-5f);
  }
  changes_ = 0;
  scroll_->SetNormalizedPosition({0, 0.5f});
  Frame();
  EXPECT_EQ(changes_, 1) << "one event for the frame in which it moved";
  EXPECT_NEAR(last_.y, 0.5f, 1e-5f);
  Frame();
  EXPECT_EQ(changes_, 1);
}

}  // namespace
}  // namespace engine::test

#pragma once
// A scroll view over a long list of equal rows that keeps only a handful of row objects: a row that
// leaves one side of the viewport is moved to the other side and re-filled with the item now in
// view. Callers set itemSize, itemCount, direction and onInitializeItem, then call Init.
//
// Row positions are anchored positions in the content: Horizontal rows grow right from the content's
// left edge, Vertical rows down from its top, VerticalUp rows up from its bottom; a row's slot is a
// whole multiple of itemSize along the axis.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Routine.h"
#include "engine/ui/ScrollRect.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

#define WRAP_SCROLL_DIRECTION_VALUES(X) X(Horizontal, 0) X(Vertical, 1) X(VerticalUp, 2)
ENGINE_ENUM(ScrollDirection, int32_t, WRAP_SCROLL_DIRECTION_VALUES);
#undef WRAP_SCROLL_DIRECTION_VALUES
#define WRAP_AUTO_SCROLL_VALUES(X) X(none, 0) X(middle, 1) X(top, 2) X(bottom, 3)
ENGINE_ENUM(AutoScrollType, int32_t, WRAP_AUTO_SCROLL_VALUES);
#undef WRAP_AUTO_SCROLL_VALUES

class WrapScroll;

// The behaviour every row object carries.
class WrapScrollItem : public engine::Behaviour {
 public:
  engine::Ref<WrapScroll> scroll;
  int32_t index = 0;     // the item shown
  int32_t goIindex = 0;  // the row object's number

  virtual void OnBeginDrag() {}
  void OnScrollInit(WrapScroll* s);
  void OnScrollItemUpdate(int32_t goIndex, int32_t idx) {
    goIindex = goIndex;
    index = idx;
  }
  void SetIndex(int32_t idx) { index = idx; }
};

class WrapScroll : public engine::ScrollRect {
 public:
  struct MoveInfo {
    engine::Ref<engine::RectTransform> mrect;
    engine::Vector2 from;
    engine::Vector2 to;
  };

  int32_t itemCount = 0;
  int32_t itemSize = 100;
  std::function<void(engine::GameObject*, int32_t, int32_t)> onInitializeItem;
  std::function<engine::GameObject*()> onCreateView;
  ScrollDirection direction = ScrollDirection::Vertical;
  AutoScrollType autoScrool = AutoScrollType::none;
  int32_t moveDir = 1;
  engine::Rect viewPortRect;
  engine::Vector2 viewPortCenter;

  void Init(int32_t startItem);
  void ReInit(int32_t count, int32_t start, int32_t size);
  void UpdateVisible();
  bool IsInit() const { return init; }
  bool IsVertical() const { return direction != ScrollDirection::Horizontal; }
  float GetContentSize() const;
  void SetMoveDirection() { moveDir = direction == ScrollDirection::VerticalUp ? -1 : 1; }
  int32_t GetFillCount() const;
  // The item index of the row nearest the viewport's centre; 0 when no row is near it.
  int32_t GetMiddleIndex() const;
  // The normalized position on the list's axis that shows `index` at the top (or centred).
  float GetRelativePos(int32_t index, bool center) const;
  void SetItemPos(int32_t item);
  // Re-places the rows after a scroll; returns the last item assigned, -1 when no row moved.
  int32_t WrapContent(bool updateItem);
  void OnSmoothHide(int32_t goIndex, int32_t index);
  void CompleteSmothMove();

  virtual void UpdateItem(engine::GameObject* row, int32_t goIndex, int32_t index);
  virtual void UpdateIndex(int32_t goIndex, int32_t index);

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  int32_t rowCount() const { return static_cast<int32_t>(_views.size()); }
  engine::RectTransform* rowRect(int32_t goIndex) const { return _rects[static_cast<size_t>(goIndex)].get(); }
  engine::GameObject* rowObject(int32_t goIndex) const { return _views[static_cast<size_t>(goIndex)].get(); }
  bool IsSnapping() const { return scrollRectCor != 0; }
  bool IsWaitingToSnap() const { return waitScrollCor != 0; }

 protected:
  engine::RectTransform* _container = nullptr;
  // Handles: a row object destroyed by someone else is skipped, never touched.
  std::vector<engine::Ref<engine::RectTransform>> _rects;
  std::vector<engine::Ref<engine::GameObject>> _views;
  std::vector<engine::Ref<WrapScrollItem>> _items;
  engine::RoutineId smoothmovecor = 0;
  engine::RoutineId waitScrollCor = 0;
  engine::RoutineId scrollRectCor = 0;
  std::vector<MoveInfo> movearr;
  bool init = false;

 private:
  void SetContentSize();
  void RefitContent();
  void CreateViews();
  void ResetChildPositions();
  void UpdateAllItems();
  void SubscribeScroll();
  int32_t ItemAt(float pos) const;
  float RowPos(const engine::RectTransform* r) const;
  void SetRowPos(engine::RectTransform* r, float pos);
  float ContentPos() const;
  // Distance of a row's centre from the viewport's centre along the axis.
  float RowCentreOffset(const engine::RectTransform* r) const;
  void SetAxisDrag(bool on);
  float AxisSpeed() const;
  engine::Routine WaitScroll();
  engine::Routine ScrollRectTo(float target, float duration);
  engine::Routine SmoothMove();
  int scrollListener_ = 0;
};

FIELDS(WrapScroll, FBASE(engine::ScrollRect), F(itemSize), F(direction), F(autoScrool));

/*
 * Scrolls a long list with a few row objects that are moved to new slots as the content passes
 * them. Init sizes the content, creates the rows and subscribes WrapContent to scroll changes; a
 * row's item index is worked out from its position. _rects, _views and _items run in parallel, so
 * one goIndex addresses the same row in all three. The wait after a drag, the snap and the row
 * removal run as routines, whose ids let a new drag stop them. itemCount and itemSize must be set
 * before Init.
 */
#include "framework/widgets/WrapScroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Instantiate.h"
#include "framework/log/CDebug.h"

using engine::Mathf::RoundToInt;
using engine::RectTransform;
using engine::Vector2;
using Velk::Utilites::CDebug;

namespace {
// A routine id for "started, not yet returned from StartRoutine": a routine that ends before its
// first wait must not leave its id behind.
constexpr engine::RoutineId kStarting = std::numeric_limits<engine::RoutineId>::max();
}  // namespace

void WrapScrollItem::OnScrollInit(WrapScroll* s) { scroll = s; }

float WrapScroll::GetContentSize() const {
  if (itemCount <= 0) return 0.0f;
  // Multiplied as floats, since count times size could overflow int32_t in a long list.
  return static_cast<float>(itemCount) * static_cast<float>(itemSize);
}

int32_t WrapScroll::GetFillCount() const {
  if (itemSize <= 0) return 0;
  const RectTransform* own = _container ? _container : dynamic_cast<const RectTransform*>(&transform());
  if (own == nullptr) return 0;
  engine::Rect r = own->rect();
  return RoundToInt((IsVertical() ? r.height : r.width) / static_cast<float>(itemSize));
}

int32_t WrapScroll::ItemAt(float pos) const {
  if (itemSize <= 0) return 0;
  // Vertical rows sit at negative positions, hence abs: at size 100, -300 is item 3. Rounding
  // absorbs small float errors.
  return std::abs(RoundToInt(pos / static_cast<float>(itemSize)));
}

float WrapScroll::RowPos(const RectTransform* r) const {
  return IsVertical() ? r->anchoredPosition.y : r->anchoredPosition.x;
}

void WrapScroll::SetRowPos(RectTransform* r, float pos) {
  if (IsVertical()) r->anchoredPosition = {0.0f, pos};
  else r->anchoredPosition = {pos, 0.0f};
}

// The content's leading edge (top, bottom or left) relative to the viewport's same edge.
float WrapScroll::ContentPos() const {
  const RectTransform* c = content.get();
  if (c == nullptr) return 0.0f;
  return IsVertical() ? c->anchoredPosition.y : c->anchoredPosition.x;
}

float WrapScroll::RowCentreOffset(const RectTransform* r) const {
  const float half = static_cast<float>(itemSize) * 0.5f;
  // Offset of the row's centre from the viewport's. For Vertical with size 100 and viewport height
  // 400, viewPortCenter.y is -200, so row 2 at -200 gives -200 - 50 + 0 + 200 = -50 with the
  // content at rest. VerticalUp measures from the bottom edge, where the centre lies at +200, so
  // the sign of the last term turns.
  switch (direction) {
    case ScrollDirection::Vertical:
      return RowPos(r) - half + ContentPos() - viewPortCenter.y;
    case ScrollDirection::VerticalUp:
      return RowPos(r) + half + ContentPos() + viewPortCenter.y;
    default:
      return RowPos(r) + half + ContentPos() - viewPortCenter.x;
  }
}

void WrapScroll::SetAxisDrag(bool on) {
  if (IsVertical()) vertical = on;
  else horizontal = on;
}

float WrapScroll::AxisSpeed() const { return std::fabs(IsVertical() ? velocity.y : velocity.x); }

void WrapScroll::SetContentSize() {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const float total = GetContentSize();
  if (IsVertical()) {
    // Read before the anchors change, because the rect depends on them.
    const float width = c->rect().width;
    const float a = direction == ScrollDirection::Vertical ? 1.0f : 0.0f;
    c->anchorMin = {0.0f, a};
    c->anchorMax = {1.0f, a};
    c->pivot = {0.0f, a};
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, total);
  } else {
    // Left-anchored, so the content's position is its left edge's distance from the viewport's.
    const float height = c->rect().height;
    c->anchorMin.x = c->anchorMax.x = 0.0f;
    c->pivot.x = 0.0f;
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, total);
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
  }
  c->anchoredPosition = {0.0f, 0.0f};
}

void WrapScroll::Init(int32_t startItem) {
  movearr.clear();
  _container = dynamic_cast<RectTransform*>(&transform());
  // WrapContent, RowCentreOffset and GetRelativePos work from these stored measures, so they are
  // taken before the rows are placed.
  if (RectTransform* view = viewRect()) viewPortRect = view->rect();
  // The centre measured from the viewport's top-left corner: the frame the rows' slots are in.
  viewPortCenter = {viewPortRect.width * 0.5f, -viewPortRect.height * 0.5f};
  SetMoveDirection();
  SetContentSize();
  CreateViews();
  ResetChildPositions();
  SubscribeScroll();
  if (startItem > 0) SetItemPos(startItem);
  // SetItemPos moves rows without binding them, so the binding comes last.
  UpdateAllItems();
}

void WrapScroll::SubscribeScroll() {
  // Subscribed once however often the rows are rebuilt: two listeners would wrap twice per change.
  if (scrollListener_ != 0) onValueChanged.RemoveListener(scrollListener_);
  scrollListener_ = onValueChanged.AddListener([this](Vector2) { WrapContent(true); });
}

void WrapScroll::CreateViews() {
  RectTransform* c = content.get();
  if (c == nullptr || (!onCreateView && c->childCount() == 0)) {
    engine::Log::Warning("you need create content child or onCreateView delegate for create view");
    return;
  }
  if (!_views.empty()) return;
  // The first child serves as the template and is hidden at the end, also when onCreateView makes
  // the rows; with onCreateView there may be none.
  engine::GameObject* tmpl = c->childCount() > 0 ? &c->GetChild(0)->gameObject() : nullptr;
  const int32_t fill = GetFillCount();
  // Four spare rows beyond the visible ones give wrapping room: with 5 filling the view, 100 items
  // get 9 rows and 3 items get 3.
  int32_t n = std::min(itemCount, fill + 4);
  if (n < 0) n = 0;
  const float size = static_cast<float>(itemSize);
  _rects.reserve(static_cast<size_t>(n));
  _views.reserve(static_cast<size_t>(n));
  _items.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    engine::GameObject* go = onCreateView ? onCreateView() : engine::Instantiate(*tmpl, c);
    if (go == nullptr) {
      engine::Log::Error("WrapScroll: onCreateView made no row");
      break;
    }
    go->SetActive(true);
    go->transform().SetParent(c, false);
    go->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    auto* r = dynamic_cast<RectTransform*>(&go->transform());
    if (r == nullptr) r = go->AddComponent<RectTransform>();
    r->SetLocalPosition({0.0f, 0.0f, 0.0f});
    // Every kind is one itemSize long along its axis and spans the content across it.
    switch (direction) {
      case ScrollDirection::Horizontal:
        r->pivot = {0.0f, 0.5f};
        r->anchorMin = {0.0f, 0.0f};
        r->anchorMax = {0.0f, 1.0f};
        r->sizeDelta = {size, 0.0f};
        break;
      case ScrollDirection::Vertical:
        r->pivot = {0.5f, 1.0f};
        r->anchorMin = {0.0f, 1.0f};
        r->anchorMax = {1.0f, 1.0f};
        r->sizeDelta = {0.0f, size};
        break;
      case ScrollDirection::VerticalUp:
        r->pivot = {0.5f, 0.0f};
        r->anchorMin = {0.0f, 0.0f};
        r->anchorMax = {1.0f, 0.0f};
        r->sizeDelta = {0.0f, size};
        break;
    }
    auto* item = go->GetComponent<WrapScrollItem>();
    if (item) item->OnScrollInit(this);
    else engine::Log::Error("WrapScroll: row object without WrapScrollItem");
    // Pushed together, with a null item when the row lacks one, so the indices stay aligned.
    _rects.push_back(r);
    _views.push_back(go);
    _items.push_back(item);
  }
  if (tmpl) tmpl->SetActive(false);
}

void WrapScroll::ResetChildPositions() {
  const float size = static_cast<float>(itemSize);
  for (size_t i = 0; i < _rects.size(); ++i) {
    const float p = static_cast<float>(i) * size;
    if (RectTransform* r = _rects[i].get()) SetRowPos(r, direction == ScrollDirection::Vertical ? -p : p);
  }
}

void WrapScroll::UpdateAllItems() {
  for (size_t i = 0; i < _views.size(); ++i)
    if (RectTransform* r = _rects[i].get()) UpdateItem(_views[i].get(), static_cast<int32_t>(i), ItemAt(RowPos(r)));
  // From here on ReInit rebuilds the rows instead of running Init.
  init = true;
}

void WrapScroll::UpdateVisible() {
  if (!_views.empty()) UpdateAllItems();
}

void WrapScroll::UpdateItem(engine::GameObject* row, int32_t goIndex, int32_t index) {
  WrapScrollItem* item = nullptr;
  if (goIndex >= 0 && static_cast<size_t>(goIndex) < _views.size() && _views[static_cast<size_t>(goIndex)].get() == row)
    item = _items[static_cast<size_t>(goIndex)].get();
  else if (row)
    item = row->GetComponent<WrapScrollItem>();
  if (item) item->OnScrollItemUpdate(goIndex, index);
  if (onInitializeItem) onInitializeItem(row, goIndex, index);
}

void WrapScroll::UpdateIndex(int32_t goIndex, int32_t index) {
  if (goIndex < 0 || static_cast<size_t>(goIndex) >= _items.size()) return;
  if (WrapScrollItem* item = _items[static_cast<size_t>(goIndex)].get()) item->SetIndex(index);
}

int32_t WrapScroll::WrapContent(bool updateItem) {
  const int32_t rows = static_cast<int32_t>(_rects.size());
  if (rows == 0 || itemSize <= 0) return -1;
  const float size = static_cast<float>(itemSize);
  const float span = size * static_cast<float>(rows);
  const float half = span * 0.5f;
  const float total = size * static_cast<float>(itemCount);
  const float cpos = ContentPos();
  float lowest = 0.0f, highest = 0.0f, centre = 0.0f;
  // lowest and highest are the slots of the list's first and last items, the limits for moved
  // rows. For Vertical with 100 items of size 100, lowest is -9900 and highest 0.
  switch (direction) {
    case ScrollDirection::Vertical:
      lowest = size - total;
      highest = 0.0f;
      centre = viewPortCenter.y;
      break;
    case ScrollDirection::VerticalUp:
      lowest = 0.0f;
      highest = total - size;
      centre = -viewPortCenter.y;
      break;
    case ScrollDirection::Horizontal:
      lowest = 0.0f;
      highest = total - size;
      centre = viewPortCenter.x;
      break;
  }
  int32_t last = -1;
  for (int32_t i = 0; i < rows; ++i) {
    RectTransform* r = _rects[static_cast<size_t>(i)].get();
    if (r == nullptr) continue;
    const float p = RowPos(r);
    // Distance of the row's leading edge from the viewport centre; a row more than half a span
    // away is due to wrap.
    const float e = p + cpos - centre;
    // A jump (a scroll bar, a normalized position) may pass several spans at once: the row goes as
    // many spans as it takes, never past the list's ends, so no slot in view is left empty.
    float to = p;
    if (e > half) {
      // Nine rows of 100 give span 900 and half 450. With viewport height 400 and a Vertical
      // content at 2000, row 0 has e = 2200, so ceil(1750 / 900) = 2 spans take it to -1800, item
      // 18. The second term holds rows at the list's end: with 12 items, row 3 at -300 gets
      // floor(800 / 900) = 0 and stays.
      const float k = std::min(std::ceil((e - half) / span), std::floor((p - lowest) / span));
      if (k < 1.0f) continue;
      to = p - k * span;
    } else if (e < -half) {
      const float k = std::min(std::ceil((-half - e) / span), std::floor((highest - p) / span));
      if (k < 1.0f) continue;
      to = p + k * span;
    } else {
      continue;
    }
    SetRowPos(r, to);
    // The result is the item of the last row moved in array order, not the highest one; -1 means
    // no row moved.
    last = ItemAt(to);
    if (updateItem) UpdateItem(_views[static_cast<size_t>(i)].get(), i, last);
  }
  return last;
}

float WrapScroll::GetRelativePos(int32_t index, bool center) const {
  const float size = static_cast<float>(itemSize);
  const float total = size * static_cast<float>(itemCount);
  const float view = IsVertical() ? viewPortRect.height : viewPortRect.width;
  // Start of the view: item index-1 at the leading edge, or row `index` centred.
  float a = size * static_cast<float>(index - 1);
  if (center) a = size * static_cast<float>(index) + size * 0.5f - view * 0.5f;
  const float range = total - view;
  // A list no longer than the view cannot scroll, so its start value is returned.
  if (range <= 0.0f) return direction == ScrollDirection::Vertical ? 1.0f : 0.0f;
  // 24 items of 100 in a view of 400 leave a range of 2000; index 6 uncentred starts at 500, so t
  // is 0.25 and a Vertical list returns 0.75.
  const float t = engine::Mathf::Clamp01(a / range);
  // A Vertical list reads 1 at its top; VerticalUp and Horizontal lists read 0 at their start.
  return direction == ScrollDirection::Vertical ? 1.0f - t : t;
}

void WrapScroll::SetItemPos(int32_t item) {
  SetNormalizedPositionOnAxis(GetRelativePos(item, false), IsVertical() ? 1 : 0);
  // Rows go back to the first slots, then wrap towards the view until nothing moves or the last
  // moved row reaches item. updateItem is false in these passes, so the rows are bound afterwards,
  // as Init and ReInit do.
  ResetChildPositions();
  for (;;) {
    const int32_t r = WrapContent(false);
    if (r < 0 || r >= item) break;
  }
}

int32_t WrapScroll::GetMiddleIndex() const {
  const float limit = static_cast<float>(itemSize) * static_cast<float>(GetFillCount());
  float best = limit;
  int32_t found = 0;
  for (const auto& ref : _rects) {
    const RectTransform* r = ref.get();
    if (r == nullptr) continue;
    const float d = std::fabs(RowCentreOffset(r));
    // Strictly nearer, so of two equally near rows the earlier in _rects wins; if none is nearer
    // than limit, 0 is returned.
    if (d < best) {
      best = d;
      found = ItemAt(RowPos(r));
    }
  }
  return found;
}

void WrapScroll::OnBeginDrag(engine::PointerEventData& eventData) {
  if (waitScrollCor != 0) {
    StopRoutine(waitScrollCor);
    waitScrollCor = 0;
  }
  if (scrollRectCor != 0) {
    StopRoutine(scrollRectCor);
    scrollRectCor = 0;
  }
  if (smoothmovecor != 0) {
    CompleteSmothMove();
    // A SmoothMove stopped midway would have refitted the content at its end, so that is done
    // here.
    RefitContent();
  }
  // A ScrollRectTo stopped above had switched the axis off and can no longer switch it back.
  SetAxisDrag(true);
  ScrollRect::OnBeginDrag(eventData);
  for (const auto& ref : _items)
    if (WrapScrollItem* item = ref.get()) item->OnBeginDrag();
}

void WrapScroll::OnEndDrag(engine::PointerEventData& eventData) {
  if (autoScrool != AutoScrollType::none && waitScrollCor == 0) {
    waitScrollCor = kStarting;
    const engine::RoutineId id = StartRoutine(WaitScroll());
    // A WaitScroll that ended during StartRoutine has already set waitScrollCor to 0, and that 0
    // must stand as the sign that no wait is running.
    if (waitScrollCor == kStarting) waitScrollCor = id;
  }
  ScrollRect::OnEndDrag(eventData);
}

engine::Routine WrapScroll::WaitScroll() {
  while (AxisSpeed() > 10.0f) co_await engine::NextFrame{};
  if (autoScrool == AutoScrollType::middle) {
    const int32_t m = GetMiddleIndex();
    // Rows too near the end cannot reach the middle: with 50 items and 5 in view, 50 - 5 / 2 = 48,
    // so items 48 and 49 are not snapped.
    if (m < itemCount - GetFillCount() / 2) {
      if (scrollRectCor != 0 && scrollRectCor != kStarting) StopRoutine(scrollRectCor);
      scrollRectCor = kStarting;
      const engine::RoutineId id = StartRoutine(ScrollRectTo(GetRelativePos(m, true), 0.2f));
      if (scrollRectCor == kStarting) scrollRectCor = id;
    }
  }
  waitScrollCor = 0;
}

engine::Routine WrapScroll::ScrollRectTo(float target, float duration) {
  const int axis = IsVertical() ? 1 : 0;
  const float start = IsVertical() ? verticalNormalizedPosition() : horizontalNormalizedPosition();
  // Dragging on this axis stays off during the snap; the loop turns it on again once duration has
  // passed.
  SetAxisDrag(false);
  float t = 0.0f;
  for (;;) {
    if (t >= duration) {
      SetAxisDrag(true);
      break;
    }
    t += engine::Time::deltaTime();
    SetNormalizedPositionOnAxis(engine::Mathf::Lerp(start, target, t / duration), axis);
    co_await engine::NextFrame{};
  }
  scrollRectCor = 0;
}

// After a removal the rows sit where the content is now: refit the content's length to the new
// count but keep the scroll position, so the list does not jump back to its start.
void WrapScroll::RefitContent() {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const Vector2 keep = c->anchoredPosition;
  SetContentSize();
  c->anchoredPosition = keep;
}

void WrapScroll::CompleteSmothMove() {
  if (smoothmovecor != 0) {
    // The routine is stopped first, or its next step would move the rows off their targets again.
    StopRoutine(smoothmovecor);
    smoothmovecor = 0;
    for (const MoveInfo& m : movearr)
      if (RectTransform* r = m.mrect.get()) r->anchoredPosition = m.to;
  }
  movearr.clear();
}

void WrapScroll::OnSmoothHide(int32_t goIndex, int32_t index) {
  (void)index;
  // Settles an earlier removal first, so the positions read below are final slots and not points
  // on the way.
  CompleteSmothMove();
  if (!IsVertical()) return;
  if (goIndex < 0 || static_cast<size_t>(goIndex) >= _rects.size()) return;
  const float size = static_cast<float>(itemSize);
  float lo = 0.0f, hi = 0.0f;
  CDebug::Log("GetMinPos");
  CDebug::Log("GetMaxPos");
  bool any = false;
  for (const auto& ref : _rects) {
    const RectTransform* r = ref.get();
    if (r == nullptr) continue;
    const float p = RowPos(r);
    if (!any || p < lo) lo = p;
    if (!any || p > hi) hi = p;
    any = true;
  }
  // One slot beyond the outermost rows at both ends: the two candidates for the recycled row.
  lo -= size;
  hi += size;
  RectTransform* removed = _rects[static_cast<size_t>(goIndex)].get();
  if (removed == nullptr || !any) return;
  const float old = RowPos(removed);
  float to = 0.0f;
  if (direction == ScrollDirection::VerticalUp) {
    to = lo < 0.0f ? hi : lo;
  } else {
    // hi above 0 means the first slot is already taken, so nothing fits above and the row goes
    // below. With 20 items of 100 and rows at 0 to -800, removing the one at -300 sends it to
    // -900, from where it closes up to -800 with the others.
    to = hi > 0.0f ? lo : hi;
    // Below the last slot of the old count there is no item either; the row then goes to hi.
    if (to < size - static_cast<float>(itemCount) * size) to = hi;
  }
  SetRowPos(removed, to);
  UpdateItem(_views[static_cast<size_t>(goIndex)].get(), goIndex, ItemAt(to));
  // Every row past the removed one (the recycled row included) closes up by one slot.
  const float c = direction == ScrollDirection::Vertical ? 1.0f : -1.0f;
  for (size_t i = 0; i < _rects.size(); ++i) {
    RectTransform* r = _rects[i].get();
    if (r == nullptr) continue;
    const float p = RowPos(r);
    const bool beyond = direction == ScrollDirection::Vertical ? p < old : p > old;
    if (!beyond) continue;
    const Vector2 from = r->anchoredPosition;
    const Vector2 dest{0.0f, p + c * size};
    movearr.push_back({r, from, dest});
    UpdateIndex(static_cast<int32_t>(i), ItemAt(dest.y));
  }
  // Lowered after the end test above, which needs the old count, and before RefitContent sizes the
  // content by it.
  itemCount -= 1;
  smoothmovecor = kStarting;
  const engine::RoutineId id = StartRoutine(SmoothMove());
  smoothmovecor = id;
  // Fewer items than rows are left, so the recycled row has nothing to show.
  if (itemCount < static_cast<int32_t>(_views.size()))
    if (engine::GameObject* go = _views[static_cast<size_t>(goIndex)].get()) go->SetActive(false);
}

engine::Routine WrapScroll::SmoothMove() {
  constexpr float kDuration = 0.5f;
  float t = 0.0f;
  for (;;) {
    if (t >= kDuration) {
      for (const MoveInfo& m : movearr)
        if (RectTransform* r = m.mrect.get()) r->anchoredPosition = m.to;
      movearr.clear();
      RefitContent();
      break;
    }
    t += engine::Time::deltaTime();
    for (const MoveInfo& m : movearr)
      if (RectTransform* r = m.mrect.get()) r->anchoredPosition = Vector2::Lerp(m.from, m.to, t / kDuration);
    co_await engine::NextFrame{};
  }
}

void WrapScroll::ReInit(int32_t count, int32_t start, int32_t size) {
  itemCount = count;
  itemSize = size;
  if (!init) {
    Init(0);
    return;
  }
  // Run while the rows still exist, because movearr refers to them.
  CompleteSmothMove();
  for (const auto& ref : _views) {
    if (engine::GameObject* go = ref.get()) {
      go->SetActive(false);
      engine::Object::Destroy(go);
    }
  }
  // CreateViews returns at once when _views holds rows, so the lists must be empty before it.
  _rects.clear();
  _views.clear();
  _items.clear();
  SetContentSize();
  CreateViews();
  ResetChildPositions();
  SubscribeScroll();
  if (start > 0) SetItemPos(start);
  UpdateAllItems();
}

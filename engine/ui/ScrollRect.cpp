/*
 * Scrolls by writing the content's anchored position, from drags, the wheel, scrollbars and the
 * glide or spring in Update. The handlers share viewBounds_ and contentBounds_, both in the view's
 * local space; UpdateBounds has to refresh them before CalculateOffset or the normalized positions
 * mean anything. Once per frame Update moves the content, samples the drag velocity, then compares
 * with the previous frame and tells the scrollbars and listeners about a change. Scrollbars answer
 * through SetNormalizedPositionOnAxis.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return AsRect(&transform());
}

// The result keeps the sign of the pull and stays below viewSize however far the pointer goes. A
// pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (view == nullptr) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  // Without content both bounds are equal, so offsets come out as zero and nothing counts as
  // hidden.
  if (c == nullptr) {
    contentBounds_ = viewBounds_;
    return;
  }
  // Going through world corners takes in the content's own scale and rotation; the result is the
  // box around all four corners in view space.
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Matrix4x4 toView = view->worldToLocalMatrix();
  Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
  for (const Vector3& w : corners) {
    Vector2 p = toView.MultiplyPoint3x4(w);
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 size = hi - lo, centre = (lo + hi) * 0.5f;
  // The added space goes to the side away from the pivot. With a view 100 high, content 40 high
  // and pivot y 1, the excess is 60 and the centre drops by 30, so the top edge stays where it was
  // and the box grows downwards.
  for (int a = 0; a < 2; ++a) {
    float excess = viewBounds_.size()[a] - size[a];
    if (excess > 0.0f) {
      centre[a] -= excess * (c->pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  }
  contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Needs fresh bounds. UpdateBounds makes the content at least as large as the view, so on each
// axis only one edge can leave a gap. With a view of 0..100 and content of -50..150, a delta of 70
// puts the lower edge at 20 and the offset is -20. The 0.001 margin keeps rounding noise from
// counting as a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 lo = contentBounds_.min, hi = contentBounds_.max;
  bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    lo[a] += delta[a];
    hi[a] += delta[a];
    if (lo[a] > viewBounds_.min[a] + 0.001f) offset[a] = viewBounds_.min[a] - lo[a];
    else if (hi[a] < viewBounds_.max[a] - 0.001f) offset[a] = viewBounds_.max[a] - hi[a];
  }
  return offset;
}

// A disabled axis keeps its present coordinate, whatever the caller asked for. The bounds are
// refreshed after a move so that later steps in the same frame read the new place.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  if (!Vector2::Exact(position, c->anchoredPosition)) {
    c->anchoredPosition = position;
    UpdateBounds();
  }
}

float ScrollRect::horizontalNormalizedPosition() const {
  UpdateBounds();
  float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
  // Content that fits leaves no range to divide by, so the answer is one of the two ends.
  if (cs <= vs + 0.001f) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() const {
  UpdateBounds();
  float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
  if (cs <= vs + 0.001f) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalizedPositionOnAxis(v.x, 0);
  SetNormalizedPositionOnAxis(v.y, 1);
}

// Places the content so that `value` of its hidden length lies before the view's lower edge. With
// a view of 100 and content of 300, 200 is hidden, so 0.25 puts the content's lower edge 50 before
// the view's.
void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float wantedMin = viewBounds_.min[axis] - value * hidden;
  Vector2 pos = c->anchoredPosition;
  float moved = pos[axis] + wantedMin - contentBounds_.min[axis];
  // Differences up to 0.01 are ignored, so setting the position it already has does not stop a
  // glide; a real jump clears the velocity on this axis.
  if (Mathf::Abs(pos[axis] - moved) > 0.01f) {
    pos[axis] = moved;
    c->anchoredPosition = pos;
    velocity[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  velocity = Vector2::zero;  // a touch stops the glide
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || content.get() == nullptr) return;
  UpdateBounds();
  pointerStartLocal_ = Vector2::zero;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(),
                                                           pointerStartLocal_);
  contentStartPosition_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(), local))
    return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event; otherwise the rubber band's
  // resistance would be applied again to an already reduced position.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition);
  // This puts the content exactly on its edge, which is all Clamped needs. Elastic then lets part
  // of the pull back in: 100 too far in a view of 200 gives an offset of -100 and ends about 43
  // past the edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], viewBounds_.size()[a]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1.0f;  // wheel up shows what lies above
  // With one axis enabled, the stronger wheel direction drives it, so an ordinary vertical wheel
  // also moves a horizontal list.
  if (vertical && !horizontal) {
    if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  } else if (horizontal && !vertical) {
    if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
  // Elastic content may be wheeled past its edge here; Update then springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
  SetContentAnchoredPosition(position);
}

// Remembers the bars it subscribed to, since the public references may change while enabled and
// OnDisable must remove the listeners from the same bars. The listeners capture `this`, so they
// must not stay behind.
void ScrollRect::OnEnable() {
  auto bind = [this](Ref<Scrollbar>& bound, const Ref<Scrollbar>& bar, int& id, int axis) {
    if (Scrollbar* s = bar.get()) {
      bound = s;
      id = s->onValueChanged.AddListener([this, axis](float v) { SetNormalizedPositionOnAxis(v, axis); });
    }
  };
  bind(hBarBound_, horizontalScrollbar, hBarListener_, 0);
  bind(vBarBound_, verticalScrollbar, vBarListener_, 1);
  // Makes the next Update refresh the scrollbars without raising onValueChanged.
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  if (Scrollbar* s = hBarBound_.get()) s->onValueChanged.RemoveListener(hBarListener_);
  if (Scrollbar* s = vBarBound_.get()) s->onValueChanged.RemoveListener(vBarListener_);
  hBarBound_.reset();
  vBarBound_.reset();
  dragging_ = false;
  velocity = Vector2::zero;
}

// The handle size is the visible share: a view of 100 over content of 400 gives 0.25. Values are
// set without notifying, or the bar's listener would move the content again.
void ScrollRect::UpdateScrollbars() {
  if (Scrollbar* s = horizontalScrollbar.get()) {
    float cs = contentBounds_.size().x;
    s->size = cs > 0.0f ? Mathf::Clamp01(viewBounds_.size().x / cs) : 1.0f;
    s->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* s = verticalScrollbar.get()) {
    float cs = contentBounds_.size().y;
    s->size = cs > 0.0f ? Mathf::Clamp01(viewBounds_.size().y / cs) : 1.0f;
    s->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

void ScrollRect::Update() {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero);
  if (!dragging_ && dt > 0.0f && (offset.sqrMagnitude() > 0.0f || velocity.sqrMagnitude() > 0.0f)) {
    Vector2 position = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      // Outside the bounds the spring replaces inertia on that axis. SmoothDamp takes and updates
      // the velocity, so a fast release carries on into the spring without a jump.
      if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity[a];
        position[a] = Mathf::SmoothDamp(c->anchoredPosition[a], c->anchoredPosition[a] + offset[a], speed,
                                        elasticity, Mathf::Infinity, dt);
        if (Mathf::Abs(speed) < 1.0f) speed = 0.0f;
        velocity[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.135 a speed
        // of 100 falls to 13.5 after one second in any number of frames. Below 1 it is cut to
        // zero, as the decay alone would not end.
        velocity[a] *= Mathf::Pow(decelerationRate, dt);
        if (Mathf::Abs(velocity[a]) < 1.0f) velocity[a] = 0.0f;
        position[a] += velocity[a] * dt;
      } else {
        velocity[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition);
    SetContentAnchoredPosition(position);
  }
  // Blends towards the speed since the last frame, so one jerky frame does not decide the throw,
  // and holding still before release lets the velocity fade.
  if (dragging_ && inertia && dt > 0.0f && hasPrev_) {
    Vector2 now = (c->anchoredPosition - prevPosition_) / dt;
    velocity = Vector2::Lerp(velocity, now, dt * 10.0f);
  }
  // The previous state is stored after the listeners run, so a move made inside a listener counts
  // as already seen and raises no second event.
  if (!hasPrev_ || !(viewBounds_ == prevView_) || !(contentBounds_ == prevContent_) ||
      !Vector2::Exact(c->anchoredPosition, prevPosition_)) {
    UpdateScrollbars();
    if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
    prevView_ = viewBounds_;
    prevContent_ = contentBounds_;
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
  }
}

}  // namespace engine

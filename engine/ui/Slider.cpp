/*
 * Slider and Scrollbar both keep a limited value and show it by writing anchors along one axis, as
 * fractions of the parent's rectangle. Pointer input runs the other way: PointerFraction gives
 * 0..1 along that parent, reversed directions mirror it, and SetValue stores it and raises
 * onValueChanged if the value changed. Update rewrites the anchors every frame, so edits to public
 * fields such as direction or size show without a further call.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// Where the pointer lies along `area`'s axis, 0..1.
bool PointerFraction(const RectTransform& area, const PointerEventData& e, int axis, float& out) {
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local))
    return false;
  Rect r = area.rect();
  float size = r.size()[axis];
  // An area without length has no fraction to give, and the division below would fail.
  if (size <= 0.0f) return false;
  out = Mathf::Clamp01((local[axis] - r.min()[axis]) / size);
  return true;
}
}  // namespace

// The limits may come in either order. With minValue 10 and maxValue 0 the value is held in 0..10,
// and 7 then has the normalized value 0.3.
float Slider::ClampValue(float v) const {
  float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? Mathf::Round(v) : v;
}

void Slider::SetValue(float v) {
  float c = ClampValue(v);
  // An unchanged value still refreshes the anchors but raises no event.
  if (c == value_) {
    UpdateVisuals();
    return;
  }
  value_ = c;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = ClampValue(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(minValue, maxValue, n)); }

// The stored field is filled without passing through SetValue, so it is brought into range here,
// silently.
void Slider::Start() {
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::Update() {
  Selectable::Update();
  UpdateVisuals();
}

// Only the direction's axis is written; the other anchors keep their layout. At 0.3, RightToLeft
// fills 0.7..1 and puts the handle at 0.7.
void Slider::UpdateVisuals() {
  int axis = AxisOf(direction);
  float n = normalizedValue();
  bool rev = Reversed(direction);
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin[axis] = rev ? 1.0f - n : 0.0f;
    f->anchorMax[axis] = rev ? 1.0f : n;
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin[axis] = rev ? 1.0f - n : n;
    h->anchorMax[axis] = h->anchorMin[axis];
  }
}

// Measures against the parent of the handle, or else of the fill, because the anchors are
// fractions of that rectangle and the handle itself moves.
void Slider::SetFromPointer(const PointerEventData& e) {
  const RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get(); h && h->parent()) area = AsRect(h->parent());
  if (area == nullptr && fillRect && fillRect->parent()) area = AsRect(fillRect->parent());
  if (area == nullptr) return;
  float n = 0.0f;
  if (!PointerFraction(*area, e, AxisOf(direction), n)) return;
  SetNormalizedValue(Reversed(direction) ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == PointerEventData::InputButton::Left && IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left && IsInteractable()) SetFromPointer(e);
}

// Without the threshold the value follows the pointer from the first small movement.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

// ---- scrollbar ----

float Scrollbar::Stepped(float v) const {
  v = Mathf::Clamp01(v);
  // Five steps give 0, 0.25, 0.5, 0.75 and 1, so 0.6 becomes 0.5. With 0 or 1 steps the value is
  // continuous, which also avoids dividing by zero.
  if (numberOfSteps > 1) v = Mathf::Round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  return v;
}

void Scrollbar::SetValue(float v) {
  float c = Stepped(v);
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value_ = Stepped(v);
  UpdateVisuals();
}

void Scrollbar::Start() { UpdateVisuals(); }

void Scrollbar::Update() {
  Selectable::Update();
  UpdateVisuals();
}

// The handle travels only over the part it does not cover. Size 0.2 and value 0.25 give 0.2..0.4,
// or 0.6..0.8 when reversed.
void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.get();
  if (h == nullptr) return;
  int axis = AxisOf(direction);
  float s = Mathf::Clamp01(size);
  float lo = value_ * (1.0f - s);
  if (Reversed(direction)) lo = 1.0f - lo - s;
  h->anchorMin[axis] = lo;
  h->anchorMax[axis] = lo + s;
}

// Nothing to record: OnDrag works from the pointer's absolute position.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  RectTransform* h = handleRect.get();
  auto* area = h ? AsRect(h->parent()) : nullptr;
  if (area == nullptr) return;
  float n = 0.0f;
  if (!PointerFraction(*area, e, AxisOf(direction), n)) return;
  // Undoes the formula in UpdateVisuals: with size 0.2, a pointer at 0.3 gives (0.3 - 0.1) / 0.8 =
  // 0.25. A handle of full size has no room to travel, hence the separate case. Results outside
  // 0..1 near the ends are clamped by Stepped.
  float s = Mathf::Clamp01(size);
  // The handle's centre follows the pointer.
  float v = s < 1.0f ? (n - s * 0.5f) / (1.0f - s) : 0.0f;
  SetValue(Reversed(direction) ? 1.0f - v : v);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine

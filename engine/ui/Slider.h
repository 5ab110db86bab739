#pragma once
// Slider: a value between minValue and maxValue (whole numbers when wholeNumbers) shown by stretching
// fillRect and moving handleRect along its direction; pressing or dragging on it sets the value from
// the pointer. Scrollbar: a handle of `size` (0..1) moved by `value` (0..1), dragged by the pointer.
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

#define ENGINE_SLIDER_DIRECTION(X) X(LeftToRight, 0) X(RightToLeft, 1) X(BottomToTop, 2) X(TopToBottom, 3)
ENGINE_ENUM(SliderDirection, int32_t, ENGINE_SLIDER_DIRECTION);

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  using Direction = SliderDirection;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void Start() override;
  void Update() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 private:
  float ClampValue(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& eventData);
  float value_ = 0.0f;
  FIELDS_FRIEND(Slider, FBASE(Selectable), F(fillRect), F(handleRect), F(direction), F(minValue), F(maxValue),
                F(wholeNumbers), F(value_).Name("value"));
};

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  using Direction = SliderDirection;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float size = 0.2f;
  int32_t numberOfSteps = 0;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  void Start() override;
  void Update() override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 private:
  float Stepped(float v) const;
  void UpdateVisuals();
  float value_ = 0.0f;
  FIELDS_FRIEND(Scrollbar, FBASE(Selectable), F(handleRect), F(direction), F(size), F(numberOfSteps),
                F(value_).Name("value"));
};

}  // namespace engine

#pragma once
// ScrollRect: a scroll view. Dragging moves `content` inside `viewport` (its own rectangle when unset)
// along the enabled axes. Movement types: Unrestricted; Elastic (content may be pulled past its
// bounds against a rubber-band resistance and springs back within about `elasticity` seconds);
// Clamped (never past its bounds). With inertia the content keeps its release velocity, which decays
// by `decelerationRate` per second. The normalized position is 0..1 per axis (0 = left / bottom edge of
// the content in view). onValueChanged tells the normalized position once per frame in which the
// content or the bounds moved. Subclasses may override the drag and scroll handlers and call the base.
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventData.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine {

class Scrollbar;

#define ENGINE_MOVEMENT_TYPE(X) X(Unrestricted, 0) X(Elastic, 1) X(Clamped, 2)

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ENGINE_ENUM_MEMBER(MovementType, int32_t, ENGINE_MOVEMENT_TYPE);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;

  Vector2 velocity;
  Event<Vector2> onValueChanged;

  RectTransform* viewRect() const;
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 1); }
  void SetNormalizedPositionOnAxis(float value, int axis);
  void StopMovement() { velocity = Vector2::zero; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  // Movement runs after the other behaviours' updates, once they have moved things this frame.
  int ExecutionOrder() const override { return 1000; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Pull past the edge by `overStretching` turns into this displacement (rubber band).
  static float RubberDelta(float overStretching, float viewSize);

 protected:
  void SetContentAnchoredPosition(Vector2 position);
  void UpdateBounds() const;
  // How far the content must move to get back inside its bounds after moving by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds& o) const { return Vector2::Exact(min, o.min) && Vector2::Exact(max, o.max); }
  };
  void UpdateScrollbars();
  mutable Bounds viewBounds_, contentBounds_;
  Bounds prevView_, prevContent_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  bool dragging_ = false;
  int hBarListener_ = 0, vBarListener_ = 0;
  Ref<Scrollbar> hBarBound_, vBarBound_;
};

FIELDS(ScrollRect, F(content), F(viewport), F(horizontal), F(vertical), F(movementType), F(elasticity), F(inertia),
       F(decelerationRate), F(scrollSensitivity), F(horizontalScrollbar), F(verticalScrollbar));

}  // namespace engine

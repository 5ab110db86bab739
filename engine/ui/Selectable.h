#pragma once
// Selectable: the base of widgets the pointer works: interactable (together with every canvas group
// above), pressed and selected states, and a colour tint of its target graphic per state.
// Subclasses that override Update, OnPointerDown/Up or OnSelect/OnDeselect call the base.
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
  float colorMultiplier = 1.0f;
};
FIELDS(ColorBlock, F(normalColor), F(pressedColor), F(selectedColor), F(disabledColor), F(colorMultiplier));

#define ENGINE_SELECTABLE_TRANSITION(X) X(None, 0) X(ColorTint, 1)

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  ENGINE_ENUM_MEMBER(Transition, int32_t, ENGINE_SELECTABLE_TRANSITION);

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  // Enabled and interactable, and every canvas group above lets it be.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  bool IsSelected() const { return selected_; }
  // Makes it the event system's selection.
  void Select();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  // Applies the colour of the current state to the target graphic.
  void ApplyTransition();

 private:
  bool pressed_ = false;
  bool selected_ = false;
};

FIELDS(Selectable, F(interactable), F(transition), F(colors), F(targetGraphic));

}  // namespace engine

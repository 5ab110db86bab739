/*
 * Turns pointer and selection events into two flags, and those into one tint on the target
 * graphic. The handlers apply the tint at once; Update applies it again every frame, which picks
 * up changes that come without an event, such as a canvas group above being switched off.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroupsAbove(gameObject()).interactable;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::Update() { ApplyTransition(); }

// Clears the press, as the release may not reach a disabled widget, and takes the tint off the
// graphic.
void Selectable::OnDisable() {
  pressed_ = false;
  if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->SetTint(Color::white);
}

void Selectable::ApplyTransition() {
  Graphic* g = targetGraphic.get();
  if (g == nullptr || transition != Transition::ColorTint) return;
  // The order is the priority: disabled hides pressed, and pressed hides selected.
  Color c = !IsInteractable() ? colors.disabledColor
            : pressed_        ? colors.pressedColor
            : selected_       ? colors.selectedColor
                              : colors.normalColor;
  g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  pressed_ = true;
  Select();
  ApplyTransition();
}

// Does not ask IsInteractable, so a widget switched off during a press still lets go of it.
void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  pressed_ = false;
  ApplyTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  selected_ = true;
  ApplyTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  selected_ = false;
  ApplyTransition();
}

}  // namespace engine

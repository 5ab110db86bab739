#pragma once
// Button: calls onClick when clicked while interactable (a click is a press and release on it with no
// drag in between). Other click handlers on the same object (an event trigger) get the click too.
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  // A click from code: onClick when active and interactable.
  void Press();
};

FIELDS(Button, FBASE(Selectable));

// Toggle: a switch; a click flips isOn, shows its checkmark graphic when on and tells onValueChanged.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void Start() override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
  FIELDS_FRIEND(Toggle, FBASE(Selectable), F(graphic), F(isOn_).Name("isOn"));
};

}  // namespace engine

#pragma once
// InputField: an editable single-line text. Selecting it (a press on it) gives it the keyboard; while
// focused it takes the text typed each frame, one code point at a time through onValidateInput (which
// may change the character or refuse it with 0) and up to characterLimit code points (0 = no limit).
// Backspace deletes the last code point; Return ends the edit. onValueChanged follows every change;
// onEndEdit runs when the edit ends (Return, or the selection moving elsewhere). The text component
// shows the text, the placeholder shows while it is empty.
#include <functional>
#include <string>

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int32_t characterLimit = 0;
  bool readOnly = false;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  // (text so far, code point index where the character goes, the character) -> the character to add.
  std::function<char32_t(const std::string&, int32_t, char32_t)> onValidateInput;

  const std::string& text() const { return text_; }
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // Typed text and the editing keys of one frame (the input phase's text and key-down state).
  void ProcessTyping(std::string_view typed, bool backspace, bool submit);

  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnUpdateSelected(BaseEventData& eventData) override;

 private:
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
  FIELDS_FRIEND(InputField, FBASE(Selectable), F(textComponent), F(placeholder), F(characterLimit), F(readOnly),
                F(text_).Name("text"));
};

}  // namespace engine

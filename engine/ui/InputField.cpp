/*
 * Holds the edited string and a focus flag, and keeps the label and placeholder in step with them.
 * Clicks and selection set focus; each selected update passes that frame's keys to ProcessTyping.
 * Text is stored before the label is refreshed and the events run, so handlers see the new value.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/util/Unicode.h"

namespace engine {

namespace {
// The limit counts code points, not bytes, so a multi-byte character is never split.
std::string Truncated(const std::string& s, int32_t limit) {
  if (limit <= 0) return s;
  std::string out;
  size_t pos = 0;
  for (int32_t n = 0; n < limit && pos < s.size(); ++n) unicode::AppendUtf8(out, unicode::DecodeNext(s, pos));
  return out;
}
}  // namespace

void InputField::SetText(const std::string& value) {
  std::string v = Truncated(value, characterLimit);
  // Compared after truncation: with a limit of 3 and "abc" held, setting "abcd" raises no event.
  if (v == text_) return;
  text_ = std::move(v);
  UpdateLabel();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Truncated(value, characterLimit);
  UpdateLabel();
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (readOnly || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so Return followed by a deselect reports one end of edit.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::ProcessTyping(std::string_view typed, bool backspace, bool submit) {
  if (!focused_) return;
  // Edits go to a copy, so a frame raises onValueChanged at most once. Backspace comes first and
  // makes room under the limit.
  std::string next = text_;
  if (backspace && !next.empty()) {
    // Drop the last code point (its continuation bytes first).
    size_t cut = next.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
    next.erase(cut);
  }
  int32_t count = static_cast<int32_t>(unicode::CountCodePoints(next));
  size_t pos = 0;
  while (pos < typed.size()) {
    char32_t c = unicode::DecodeNext(typed, pos);
    if (c < 0x20 || c == 0x7F) continue;  // control characters come as keys
    if (characterLimit > 0 && count >= characterLimit) break;
    if (onValidateInput) c = onValidateInput(next, count, c);
    if (c == 0) continue;
    unicode::AppendUtf8(next, c);
    ++count;
  }
  if (next != text_) {
    text_ = std::move(next);
    UpdateLabel();
    onValueChanged.Invoke(text_);
  }
  // Comes last so that onEndEdit receives the characters typed in this same frame.
  if (submit) DeactivateInputField();
}

void InputField::Start() {
  text_ = Truncated(text_, characterLimit);
  UpdateLabel();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

void InputField::OnUpdateSelected(BaseEventData&) {
  if (!focused_) return;
  ProcessTyping(Input::inputString(), Input::GetKeyDown(KeyCode::Backspace),
                Input::GetKeyDown(KeyCode::Return));
}

}  // namespace engine

#pragma once
// Dropdown: a choice among options (text and sprite). The caption shows the chosen option. Show()
// copies the inactive `templateRect` into an open list named "Dropdown List" on its own canvas above
// everything; each option becomes a copy of the template's toggle item named "Item {index}: {text}",
// and clicking one chooses it and closes the list.
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
  };

  Ref<RectTransform> templateRect;
  Ref<Text> captionText;
  Ref<Image> captionImage;
  Ref<Text> itemText;
  Ref<Image> itemImage;
  std::vector<OptionData> options;
  Event<int32_t> onValueChanged;

  int32_t value() const { return value_; }
  void SetValue(int32_t v);
  void SetValueWithoutNotify(int32_t v);
  void ClearOptions();
  void AddOptions(const std::vector<OptionData>& more);
  void AddOptions(const std::vector<std::string>& texts);
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.get() != nullptr; }
  // Whether any drop-down's list is open: its list lies on a canvas of its own over everything, so
  // input that asks "is the pointer over the interface" of one canvas asks this too.
  static bool AnyExpanded() { return openLists_ > 0; }

  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  int32_t Clamped(int32_t v) const;
  int32_t value_ = 0;
  Ref<GameObject> list_;
  bool counted_ = false;
  static inline int32_t openLists_ = 0;
  FIELDS_FRIEND(Dropdown, FBASE(Selectable), F(templateRect).Name("template"), F(captionText), F(captionImage),
                F(itemText), F(itemImage), F(options), F(value_).Name("value"));
};

FIELDS(Dropdown::OptionData, F(text), F(image));

}  // namespace engine

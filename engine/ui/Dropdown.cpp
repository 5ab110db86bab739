/*
 * Keeps a chosen index into the options and mirrors it in the caption. Show copies the template,
 * adds a toggle per option and wires each to SetValue and Hide, so a click updates the choice and
 * closes the list. A static counter shared by all drop-downs tracks how many lists are open.
 */
#include "engine/ui/Dropdown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/util/Format.h"

namespace engine {

// With three options 7 becomes 2 and -1 becomes 0. Empty options return early, as std::clamp must
// not get an upper bound of -1.
int32_t Dropdown::Clamped(int32_t v) const {
  if (options.empty()) return 0;
  return std::clamp(v, 0, static_cast<int32_t>(options.size()) - 1);
}

void Dropdown::SetValue(int32_t v) {
  int32_t c = Clamped(v);
  if (c == value_) {
    RefreshShownValue();
    return;
  }
  // Stored and shown before the event, so listeners see the new choice. A value that clamps to the
  // current one raises no event.
  value_ = c;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int32_t v) {
  value_ = Clamped(v);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back(OptionData{t, nullptr});
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // Clamped again because options is public and may have shrunk since value_ was set.
  const OptionData* o = options.empty() ? nullptr : &options[Clamped(value_)];
  if (Text* t = captionText.get()) t->text = o ? o->text : std::string();
  if (Image* i = captionImage.get()) {
    i->sprite = o ? o->image : Ref<Sprite>();
    i->SetEnabled(i->sprite.get() != nullptr);
  }
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  if (IsExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  RectTransform* tpl = templateRect.get();
  if (IsExpanded() || tpl == nullptr || !isActiveAndEnabled()) return;
  GameObject* list = Instantiate(tpl->gameObject(), &transform(), false);
  if (list == nullptr) return;
  list->name = "Dropdown List";
  list->SetActive(true);
  if (list->GetComponent<Canvas>() == nullptr) {
    Canvas* c = list->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = 30000;  // above every window
  }
  if (list->GetComponent<GraphicRaycaster>() == nullptr) list->AddComponent<GraphicRaycaster>();
  list_ = list;
  // counted_ stays set if the list was destroyed without Hide; reopening then must not count it
  // twice.
  if (!counted_) ++openLists_;
  counted_ = true;
  // The item template is the first toggle in the copy.
  Toggle* itemTpl = list->GetComponentInChildren<Toggle>(true);
  if (itemTpl == nullptr) return;
  GameObject& tplObj = itemTpl->gameObject();
  tplObj.SetActive(false);
  // The label and image of a copy are found by their paths below the template's item.
  Toggle* origItem = tpl->gameObject().GetComponentInChildren<Toggle>(true);
  // Joins the object names from below the template's item down to the component, such as
  // "Content/Label"; empty when it is the item itself or lies outside it.
  auto pathUnder = [&](const Component* c) -> std::string {
    if (c == nullptr || origItem == nullptr) return "";
    std::string path;
    const Transform* t = &c->transform();
    for (; t != nullptr && t != &origItem->transform(); t = t->parent())
      path = path.empty() ? t->gameObject().name : t->gameObject().name + "/" + path;
    return t == nullptr ? "" : path;
  };
  std::string textPath = pathUnder(itemText.get());
  std::string imagePath = pathUnder(itemImage.get());
  Ref<Dropdown> self(this);
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = Instantiate(tplObj, tplObj.transform().parent(), false);
    if (item == nullptr) continue;
    item->name = Format("Item {0}: {1}", static_cast<int32_t>(i), options[i].text);
    item->SetActive(true);
    if (Transform* t = textPath.empty() ? nullptr : item->transform().Find(textPath))
      if (Text* label = t->gameObject().GetComponent<Text>()) label->text = options[i].text;
    if (Transform* t = imagePath.empty() ? nullptr : item->transform().Find(imagePath))
      if (Image* img = t->gameObject().GetComponent<Image>()) img->sprite = options[i].image;
    Toggle* toggle = item->GetComponent<Toggle>();
    // Set silently and before the listener is added, so building the list chooses nothing.
    toggle->SetIsOnWithoutNotify(static_cast<int32_t>(i) == value_);
    int32_t index = static_cast<int32_t>(i);
    // The bool is ignored: a change in either direction chooses this option and closes the list.
    // The Ref covers a drop-down destroyed before the click.
    toggle->onValueChanged.AddListener([self, index](bool) {
      if (Dropdown* d = self.get()) {
        d->SetValue(index);
        d->Hide();
      }
    });
  }
}

// May be called with no list open: counted_ lets the shared counter drop once per counted list.
void Dropdown::Hide() {
  if (GameObject* l = list_.get()) Object::Destroy(l);
  list_.reset();
  if (counted_) --openLists_;
  counted_ = false;
}

}  // namespace engine

#include "editor/DropdownAutoscroller.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/util/Format.h"

void DropdownAutoscroller::Start() {
  if (!dropdown.get()) dropdown = engine::Ref<engine::Dropdown>(gameObject().GetComponent<engine::Dropdown>());
}

bool DropdownAutoscroller::Inside(const engine::GameObject* go) const {
  return go && go->transform().IsChildOf(&transform());
}

void DropdownAutoscroller::Update() {
  engine::EventSystem* es = engine::EventSystem::current();
  engine::Dropdown* dd = dropdown.get();
  if (!es || !dd) return;
  engine::GameObject* sel = es->currentSelectedGameObject();
  if (sel == &dd->gameObject()) {
    // The list is a child of the drop-down while it is open.
    if (engine::Input::GetButtonUp("Vertical") && !transform().Find("Dropdown List")) dd->Show();
    return;
  }
  // Only a selection in this list can move its bar; asked first, it spares every closed drop-down a
  // ray cast each frame.
  if (!Inside(sel)) return;
  engine::PointerEventData probe(es);
  probe.position = engine::Input::mousePosition();
  es->RaycastAll(probe, hits_);
  // The pointer over the list leaves the scrolling to it.
  if (!hits_.empty() && Inside(hits_.front().gameObject.get())) return;
  // The colon keeps "Item 1" from taking "Item 12: ..." for its own.
  prefix_ = engine::Format("Item {0}:", dd->value());
  if (sel->name.rfind(prefix_, 0) != 0) return;
  engine::Transform* parent = sel->transform().parent();
  if (!parent) return;
  int32_t n = 0, k = -1;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::GameObject& c = parent->GetChild(i)->gameObject();
    if (&c == sel) k = n;
    if (c.activeSelf()) ++n;
  }
  if (n < 2 || k < 0) return;
  // The list's own scroll bar: another "Scrollbar" on screen is no business of this list.
  engine::Scrollbar* bar = nullptr;
  for (engine::Scrollbar* b : gameObject().GetComponentsInChildren<engine::Scrollbar>())
    if (b->gameObject().name == "Scrollbar") bar = b;
  if (!bar) return;
  const float t = static_cast<float>(k) / static_cast<float>(n - 1);
  bar->SetValue(bar->direction == engine::Scrollbar::Direction::TopToBottom ? t : 1.0f - t);
}

void AddDropdownAutoscrollers(engine::GameObject& root) {
  for (engine::Dropdown* d : root.GetComponentsInChildren<engine::Dropdown>(true))
    if (!d->gameObject().GetComponent<DropdownAutoscroller>()) d->gameObject().AddComponent<DropdownAutoscroller>();
}

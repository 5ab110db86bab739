/*
 * Hooks up the menu's two buttons, turns a click on the entry into an event carrying the card's
 * id, and registers the editor's components by name. Init has to run before the handlers do
 * anything useful, since it fetches both managers; until then they are null and the handlers skip
 * them.
 */
#include "editor/EditorMenu.h"

#include "editor/DropdownAutoscroller.h"
#include "editor/EditTipsPanel.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"

using namespace Velk::Utilites;

void EditorMenu::Init() {
  // Start calls this as well; without the guard a second call would add the listeners again and
  // one click would send the card twice.
  if (init_) return;
  init_ = true;
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  if (engine::Transform* t = transform().Find("Menu/AddToTipsBtn"))
    if (auto* b = t->gameObject().GetComponent<engine::Button>()) b->onClick.AddListener([this] { OnAddTips(); });
  // The root is a button over the whole screen: a click beside the menu closes it.
  if (auto* b = gameObject().GetComponent<engine::Button>()) b->onClick.AddListener([this] { OnClose(); });
}

void EditorMenu::OnAddTips() {
  CDebug::Log("EditorMenu: OnAddTips");
  EditorMenuComponent* menu = wndMgr ? wndMgr->GetEditorMenuComponent() : nullptr;
  EditTipsPanel::AddCellInfo info;
  // Read while the menu is still up, before ClearEditorMenu below; -1 goes out when there is no
  // menu component.
  info.id = menu ? menu->id : -1;
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::EditorAddTipsCell, info);
  if (wndMgr) wndMgr->ClearEditorMenu();
}

void EditorMenu::OnClose() {
  if (wndMgr) wndMgr->ClearEditorMenu();
}

void RegisterEditorTypes() {
  engine::ClassRegistry<engine::Component>::Register<EditorMenu>("EditorMenu");
  engine::ClassRegistry<engine::Component>::Register<EditTipsPanel>("EditTipsPanel");
  engine::ClassRegistry<engine::Component>::Register<DropdownAutoscroller>("DropdownAutoscroller");
}

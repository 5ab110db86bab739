/*
 * Lets the match drive windows it knows only by registered name, and tells a flow window's
 * subclass once that it has closed. Each by-name helper looks the class up first and leaves the
 * window manager alone when the name is not registered, so the flow runs on without that window.
 * The close button leads through OnCloseBtn and CloseWindow, and OnClose then calls OnFlowClose.
 */
#include "match/flow/MatchWindows.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"

namespace Velk::Utilites {

WndClass FindWndClass(std::string_view name) {
  const WindowClassInfo* info = WindowClasses::Find(name);
  return info ? info->type : NoWndClass;
}

void ShowWindowByName(WindowMgr& wnd, std::string_view name) {
  if (WndClass c = FindWndClass(name); c != NoWndClass) wnd.ShowWindow(c);
}
void HideWindowByName(WindowMgr& wnd, std::string_view name) {
  if (WndClass c = FindWndClass(name); c != NoWndClass) wnd.HideWindow(c);
}
void CloseWindowByName(WindowMgr& wnd, std::string_view name) {
  if (WndClass c = FindWndClass(name); c != NoWndClass) wnd.CloseWindow(c);
}
void SetWndInteractableByName(WindowMgr& wnd, std::string_view name, bool interactable) {
  if (WndClass c = FindWndClass(name); c != NoWndClass) wnd.SetWndInteractable(c, interactable);
}
// Returns null for an unregistered name and logs it, while CreateHideWindowByName returns null
// without a log, so callers check the result in both cases.
BaseWindow* CreateWindowByName(WindowMgr& wnd, std::string_view name, WndType type) {
  const WindowClassInfo* info = WindowClasses::Find(name);
  if (!info) {
    CDebug::Log(std::string("window class not built: ") + std::string(name));
    return nullptr;
  }
  return wnd.GetOrCreateWindow(*info, type, 0, "");
}
BaseWindow* CreateHideWindowByName(WindowMgr& wnd, std::string_view name, WndType type) {
  const WindowClassInfo* info = WindowClasses::Find(name);
  if (!info) return nullptr;
  return wnd.CreateHideWindow(*info, type, 0);
}

}  // namespace Velk::Utilites

void Velk::Utilites::RegisterMatchWindows() {}

using namespace Velk::Utilites;

void MatchFlowWindow::InitUIComponents() {
  BaseWindow::InitUIComponents();
  if (engine::Transform* t = GetWidget("Close"))
    if (auto* b = t->gameObject().GetComponent<engine::Button>()) b->onClick.AddListener([this] { OnCloseBtn(); });
}

void MatchFlowWindow::OnCloseBtn() { CloseWindow(); }

void MatchFlowWindow::OnClose() {
  BaseWindow::OnClose();
  // BaseWindow::OnClose runs on each call, but OnFlowClose only on the first: nothing here sets
  // closed back to false.
  if (closed) return;
  closed = true;
  OnFlowClose();
}

#pragma once
// The base of the match flow's least windows, and the lookup of windows other parts build (main
// panel, console, lobby, editor console, the challenge windows).
#include <cstdint>
#include <string_view>
#include <vector>

#include "field/GameFieldInfo.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WindowClasses.h"

namespace Velk::Utilites {
class WindowMgr;

// A window class by its registered name; NoWndClass when no such class was compiled in.
WndClass FindWndClass(std::string_view name);
void ShowWindowByName(WindowMgr& wnd, std::string_view name);
void HideWindowByName(WindowMgr& wnd, std::string_view name);
void CloseWindowByName(WindowMgr& wnd, std::string_view name);
void SetWndInteractableByName(WindowMgr& wnd, std::string_view name, bool interactable);
BaseWindow* CreateWindowByName(WindowMgr& wnd, std::string_view name, WndType type);
BaseWindow* CreateHideWindowByName(WindowMgr& wnd, std::string_view name, WndType type);
// Enters the flow's own window classes in the window registry (the game's windows above the match
// are entered by RegisterGameWindows, game/GameWindows.h).
void RegisterMatchWindows();
}  // namespace Velk::Utilites

// A flow window whose close moves the match on; the close button ("Close") closes it.
class MatchFlowWindow : public BaseWindow {
 public:
  void InitUIComponents() override;
  void OnClose() override;
  virtual void OnCloseBtn();
  bool closed = false;

 protected:
  virtual void OnFlowClose() {}
};

#pragma once
// The windows the match flow opens, in their least form (template with a title and a close
// button), and the lookup of windows other parts build (main panel, console, lobby, editor console).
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

// The lose window of a challenge level; its close leaves the level.
class ChalLose : public MatchFlowWindow {
 public:
  void SetResults(int32_t full, int32_t replay, int32_t reward, bool cards_done, bool streak_done,
                  const std::vector<GameFieldInfo::StreakCard>& streak_arr);
  int32_t full = 0, replay = 0, reward = 0;
  bool cards_done = false, streak_done = false;
  std::vector<GameFieldInfo::StreakCard> streak_arr;  // the level's streak goal

 protected:
  void OnFlowClose() override;
};

// The challenge start: play (close with play) moves the start to hidegamepanel, back to closelevelstart.
class ChalStart : public MatchFlowWindow {
 public:
  void SetData(int32_t set_id, int32_t row_num, int32_t streak_id, int32_t level_num);
  void OnPlayBtn();
  int32_t set_id = 0, row_num = 0, streak_id = 0, level_num = 0;
  bool play = false;

 protected:
  void OnFlowClose() override;
};

// The challenge result of a won level; its close moves the exit to starthidegameback.
class ChalComplete : public MatchFlowWindow {
 public:
  void SetResults(int32_t stars, int32_t star_coins, int32_t coins, int32_t reward, int32_t level_num);
  int32_t stars = 0, star_coins = 0, coins = 0, reward = 0, level_num = 0;

 protected:
  void OnFlowClose() override;
};

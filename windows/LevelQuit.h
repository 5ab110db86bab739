#pragma once
// The in-game quit confirmation the console opens from its exit button: confirming makes the running
// level lost (which brings up LevelLose); any other close resumes play. While it shows, the deck and
// hand cards slide out of the way, and back when it closes.
#include <memory>
#include <string_view>

#include "framework/windows/BaseWindow.h"

class GameFieldInfo;
namespace Velk::Utilites {
class MatchMgr;
class EventMgr;
}  // namespace Velk::Utilites

class LevelQuit : public BaseWindow {
 public:
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  // Held, not borrowed: the close slides the cards of this field back even when the match went on.
  std::shared_ptr<GameFieldInfo> fieldinfo;

  void Init(bool fistTime) override;
  void OnGameExit();
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

 private:
  void OnBtnClose() { CloseWindow(); }
  bool closed_ = false;
};

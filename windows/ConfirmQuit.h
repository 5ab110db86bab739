#pragma once
// The question whether to leave the application, opened by the back key on the map. Yes requests a
// progress save and quits once that save's write has completed (0.3 s at the earliest, 2 s at the
// latest), so a quit never cuts the player file short; No closes the window.
#include <cstdint>
#include <string_view>

#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class EventMgr;
}
struct LocalSaveResult;

class ConfirmQuit : public BaseWindow {
 public:
  static constexpr float kQuitDelay = 0.3f;
  static constexpr float kSaveWaitLimit = 2.0f;

  Velk::Utilites::EventMgr* eventMgr = nullptr;
  // A quit may be started: false from a Yes until a save has completed (apart from the base's canClose).
  bool canQuit = true;
  bool quitting = false;       // a Yes was taken; the quit follows
  bool saveWritten = false;    // the save that Yes asked for has completed
  uint32_t saveIteration = 0;  // that save's request counter
  float quitTime = 0.0f;       // seconds since the Yes
  int32_t quits = 0;           // quits started (one at most)

  void Init(bool fistTime) override;
  void OnUpdate() override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void OnYesClick();
  void OnNoClick();
  void OnSaveComplete(engine::GameObject* sender, const LocalSaveResult& result);
  void Quit();
};

#pragma once
// The map's windows in their least form: the main panel (the map's console with its play button),
// the location change cover with its timed steps, and the windows the map opens by default.
#include <cstdint>

#include "match/flow/MatchWindows.h"
#include "windows/ConfirmQuit.h"
#include "windows/PlayerProgress.h"

namespace Velk::Utilites {
class LocationMgr;
class EventMgr;
}

// The map's console: the play button starts the next level from the map; it lands the result
// windows' star and bank flights (their copies go) so the stars window can close.
class MainPanel : public MatchFlowWindow {
 public:
  void InitUIComponents() override;
  void OnUpdate() override;
  void OnPlayFist();
  int32_t plays = 0;  // play presses taken

 private:
  void LandFlights();
};

// The cover of a switch to the next map location: after its opening time it has the location unloaded,
// and it closes once the new location is ready.
class ChangeScreen : public MatchFlowWindow {
 public:
  static constexpr float kOpenTime = 0.6f;
  void SetParam(uint32_t id, engine::ecs::World* world) override;
  void OnUpdate() override;
  void OnClose() override;
  float tmcur = 0.0f;
  bool unloaded = false;
  bool ready = false;

 protected:
  virtual void OnOpened();
  virtual void OnReady();
  uint32_t readyR_ = 0;
  Velk::Utilites::LocationMgr* locMgr_ = nullptr;
  Velk::Utilites::EventMgr* events_ = nullptr;
};

// The same cover on the way into the challenge location.
class ChangeScreenToChallenge : public ChangeScreen {
 protected:
  void OnOpened() override;
  void OnReady() override;
};

class Gift : public MatchFlowWindow {};
class DailyBonus : public MatchFlowWindow {};
class ChalBegin : public MatchFlowWindow {};
// A built-in tutorial tip (template "Tips").
class CustomTips : public MatchFlowWindow {
 public:
  int32_t tipsId = -1;

 protected:
  // A built-in tip is shown once: it counts as active from its close on.
  void OnFlowClose() override;
};

// Enters the map's window classes in the window registry.
void RegisterLocationWindows();

#pragma once
// The map's windows in their least form: the main panel (the map's console with its play button),
// the location change cover with its timed steps, and the windows the map opens by default.
#include <cstdint>

#include "match/flow/MatchWindows.h"
#include "windows/ChangeScreen.h"
#include "windows/CustomTips.h"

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

// The same cover as ChangeScreen (template "ChangeScreen") on the way into the challenge location.
class ChangeScreenToChallenge : public ChangeScreen {
 protected:
  void OnOpened() override;
  void OnReady() override;
  std::string NextLocationName() const override { return "ChallengeLocation"; }
};

class ConfirmQuit : public MatchFlowWindow {};
class PlayerProgress : public MatchFlowWindow {};
class Gift : public MatchFlowWindow {};
class DailyBonus : public MatchFlowWindow {};
class ChalBegin : public MatchFlowWindow {};

// Enters the map's window classes in the window registry.
void RegisterLocationWindows();

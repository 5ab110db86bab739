#pragma once
// The map's windows in their least form (the main panel has its own file): the location change
// cover with its timed steps, the windows the map opens by default.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "framework/windows/WindowMgr.h"

#include "match/flow/MatchWindows.h"
#include "meta/windows/Baloon.h"
#include "meta/windows/MainPanel.h"
#include "windows/ChalWindows.h"
#include "windows/ChangeScreen.h"
#include "windows/ChestFunOpen.h"
#include "windows/CustomTips.h"
#include "windows/DailyBonus.h"
#include "windows/Gift.h"
#include "windows/StageComplete.h"
#include "windows/Treasures.h"
#include "windows/ConfirmQuit.h"
#include "windows/Options.h"
#include "windows/PlayerProgress.h"
#include "windows/Stock.h"

namespace Velk::Utilites {
class LocationMgr;
class EventMgr;
}

// The same cover as ChangeScreen (template "ChangeScreen") on the way into the challenge location.
class ChangeScreenToChallenge : public ChangeScreen {
 protected:
  void OnOpened() override;
  void OnReady() override;
  std::string NextLocationName() const override { return "ChallengeLocation"; }
};


// Enters the map's window classes in the window registry.
void RegisterLocationWindows();

/*
 * Enters the map's window classes in the registry and drives the location manager from the cover
 * shown on the way to the challenge. Once the cover has opened, OnOpened hides the main panel and
 * starts the unload of the current location; OnReady later sets the state that closes the cover.
 */
#include "meta/windows/LocationWindows.h"

#include "match/console/PersCircle.h"

#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "data/manager/DataMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"
#include "windows/ResultFlights.h"

using namespace Velk::Utilites;

void RegisterLocationWindows() {
  RegisterPersCircle();
  WindowClassOf<MainPanel>();
  WindowClassOf<ChangeScreen>();
  WindowClassOf<ChangeScreenToChallenge>();
  WindowClassOf<ConfirmQuit>();
  WindowClassOf<Options>();
  WindowClassOf<Stock>();
  WindowClassOf<PlayerProgress>();
  WindowClassOf<ChestStarOpen>();
  WindowClassOf<ChestStarClose>();
  WindowClassOf<ChestFunOpen>();
  WindowClassOf<ChestFunClose>();
  WindowClassOf<Gift>();
  WindowClassOf<DailyBonus>();
  RegisterChalWindows();
  WindowClassOf<CustomTips>();
  WindowClassOf<Baloon>();
  WindowClassOf<TaskSide>();
  WindowClassOf<StageComplete>();
}

// ---- location change cover ----------------------------------------------------------------------

void ChangeScreenToChallenge::OnOpened() {
  // With no location manager the step does nothing at all: the main panel isn't hidden either, so
  // it can't vanish without a switch under way.
  if (!locMgr) return;
  if (wndMgr) wndMgr->HideWindow<MainPanel>();
  // The unload is asked for before the state is set to unloadcurloc.
  locMgr->UnloadLocationToChallenge(locMgr->GetCurrentLocId());
  locMgr->SetChallengeLocState(StartNextLocState::unloadcurloc, 0.0f);
}

void ChangeScreenToChallenge::OnReady() {
  if (locMgr) locMgr->SetChallengeLocState(StartNextLocState::closechangescreen, 0.6f);
}

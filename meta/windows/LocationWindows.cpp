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
  WindowClassOf<ChestStarOpen>();
  WindowClassOf<ChestStarClose>();
  WindowClassOf<ChestFunOpen>();
  WindowClassOf<ChestFunClose>();
  WindowClassOf<PlayerProgress>();
  WindowClassOf<Gift>();
  WindowClassOf<DailyBonus>();
  WindowClassOf<ChalBegin>();
  WindowClassOf<CustomTips>();
  WindowClassOf<Baloon>();
  WindowClassOf<TaskSide>();
  WindowClassOf<StageComplete>();
}

void CustomTips::OnFlowClose() {
  if (nodeId > 0)
    if (auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>()) loc->SetCompleteTaskNodeQueue(nodeId);
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  if (!data || tipsId < 0) return;
  data->SetCustomTipsActive(tipsId);
  data->SaveData();
}

// ---- location change cover ----------------------------------------------------------------------

void ChangeScreen::SetParam(uint32_t id, engine::ecs::World* world) {
  MatchFlowWindow::SetParam(id, world);
  locMgr_ = WorldModelLocator::GetModelInstance<LocationMgr>();
  events_ = WorldModelLocator::GetModelInstance<EventMgr>();
  if (events_)
    readyR_ = events_->AddReceiver(nullptr, EventMsgType::LocationReady, [this](engine::GameObject*, const std::any&) {
                         if (unloaded && !ready) {
                           ready = true;
                           OnReady();
                         }
                       })->id;
}

void ChangeScreen::OnUpdate() {
  if (unloaded) return;
  tmcur += engine::Time::deltaTime();
  if (tmcur < kOpenTime) return;
  unloaded = true;
  OnOpened();
}

void ChangeScreen::OnOpened() {
  if (!locMgr_) return;
  locMgr_->UnloadLocationToNext(locMgr_->GetCurrentLocId());
  locMgr_->SetNextLocState(StartNextLocState::unloadcurloc, 0.0f);
}

void ChangeScreen::OnReady() {
  if (locMgr_) locMgr_->SetNextLocState(StartNextLocState::closechangescreen, 0.0f);
  CloseWindow();
}

void ChangeScreen::OnClose() {
  if (events_ && readyR_) events_->RemoveReceiver(readyR_);
  readyR_ = 0;
  MatchFlowWindow::OnClose();
}

void ChangeScreenToChallenge::OnOpened() {
  if (!locMgr_) return;
  if (wndMgr) wndMgr->HideWindow<MainPanel>();
  locMgr_->UnloadLocationToChallenge(locMgr_->GetCurrentLocId());
  locMgr_->SetChallengeLocState(StartNextLocState::unloadcurloc, 0.0f);
}

void ChangeScreenToChallenge::OnReady() {
  if (locMgr_) locMgr_->SetChallengeLocState(StartNextLocState::closechangescreen, 0.6f);
  CloseWindow();
}

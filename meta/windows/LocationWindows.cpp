#include "meta/windows/LocationWindows.h"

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
#include "windows/ResultFlights.h"

using namespace Velk::Utilites;

void RegisterLocationWindows() {
  WindowClassOf<MainPanel>();
  WindowClassOf<ChangeScreen>();
  WindowClassOf<ChangeScreenToChallenge>();
  WindowClassOf<ConfirmQuit>();
  WindowClassOf<PlayerProgress>();
  WindowClassOf<Gift>();
  WindowClassOf<DailyBonus>();
  WindowClassOf<ChalBegin>();
  WindowClassOf<CustomTips>();
}

// ---- main panel ---------------------------------------------------------------------------------

void MainPanel::InitUIComponents() {
  BaseWindow::InitUIComponents();
  if (engine::Transform* t = GetWidget("Bottom/Play"))
    if (auto* b = t->gameObject().GetComponent<engine::Button>()) b->onClick.AddListener([this] { OnPlayFist(); });
}

void MainPanel::OnPlayFist() {
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  MainLocation* map = loc ? loc->GetCurrentLocObj<MainLocation>() : nullptr;
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!map || !match || match->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty()) return;
  if (wndMgr && (wndMgr->IsAnyActWndExists() || loc->IsToPointScroll())) return;
  ++plays;
  map->OnPlayNext();
}

void MainPanel::OnUpdate() {
  LandFlights();
  // A level's start makes the panel non-interactable; it takes clicks again once the map is the
  // player's again (no match, no scripted camera move, no after-play check).
  if (canInteractable) return;
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!loc || !match || match->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty()) return;
  if (loc->IsToPointScroll() || loc->IsCheckAftrePlay()) return;
  SetInteractable(true);
}

void MainPanel::LandFlights() {
  auto& stars = _world->GetFilter<StarToMainPanelComponent>();
  for (int i = stars.Count() - 1; i >= 0; --i) {
    auto& r = stars.Get<StarToMainPanelComponent>(i);
    if (engine::Transform* t = r.tr.get()) engine::Object::Destroy(&t->gameObject());
    _world->DelEntity(stars.GetEntity(i));
  }
  auto& banks = _world->GetFilter<BankToMainPanelComponent>();
  for (int i = banks.Count() - 1; i >= 0; --i) {
    auto& r = banks.Get<BankToMainPanelComponent>(i);
    if (engine::Transform* t = r.tr.get()) engine::Object::Destroy(&t->gameObject());
    _world->DelEntity(banks.GetEntity(i));
  }
}

void CustomTips::OnFlowClose() {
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

/*
 * Runs a location switch as a chain of callbacks behind a cover, and fades a lock layer in and
 * out. OnShow starts the opening and, after tmshow, sets unloadRequested and calls OnOpened, which
 * hands the old location over; OnLocationReady then sets canClose, calls OnReady and closes.
 * OnUpdate watches the stretch between the two and raises the error panel if it lasts too long.
 * unloadRequested, timedOut and canClose mark the stage, and the event handler and the timer test
 * them before acting.
 */
#include "windows/ChangeScreen.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationMgr.h"
#include "windows/Loading.h"
#include "windows/StartErrorPanel.h"

using namespace Velk::Utilites;

ChangeScreen::ChangeScreen() = default;

void ChangeScreen::Init(bool fistTime) {
  if (!fistTime) return;
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  if (engine::Transform* body = GetWidget("Body")) animator = body->gameObject().GetComponent<engine::Animator>();
  if (eventMgr)
    eventMgr->AddReceiver(&gameObject(), EventMsgType::LocationReady,
                          [this](engine::GameObject* from, const std::any& data) { OnLocationReady(from, data); });
}

void ChangeScreen::OnShow() {
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  if (animator) animator->SetTrigger("Open");
  auto opened = [this] {
    // The flag and the clock are set before OnOpened, so a LocationReady raised from inside that
    // call is already accepted, and the wait is measured from the end of the opening.
    unloadRequested = true;
    waited_ = Loading::Now();
    OnOpened();
  };
  if (!tweenMgr) {
    opened();
    return;
  }
  tweenMgr->Wait(tmshow, &gameObject(), opened);
}

void ChangeScreen::OnOpened() {
  if (!locMgr) return;
  locMgr->UnloadLocationToNext(locMgr->GetCurrentLocId());
  locMgr->SetNextLocState(StartNextLocState::unloadcurloc, 0.0f);
}

void ChangeScreen::OnReady() {
  if (locMgr) locMgr->SetNextLocState(StartNextLocState::closechangescreen, 0.0f);
}

std::string ChangeScreen::NextLocationName() const {
  if (!_world) return "?";
  auto& next = _world->GetFilter<NextLocComponent>();
  if (next.IsEmpty()) return "?";
  return std::string(engine::EnumToString(next.Get<NextLocComponent>(0).loctype));
}

void ChangeScreen::OnLocationReady(engine::GameObject*, const std::any&) {
  // The old location's own report, before it was handed over, is not the new one's.
  if (!unloadRequested || timedOut) return;
  CDebug::Log("ChangeScreen get location ready");
  ++readyTaken;
  // canClose also ends the wait in OnUpdate: a location that has reported ready can no longer time
  // out while the cover is closing.
  canClose = true;
  OnReady();
  CloseWindow();
}

void ChangeScreen::OnUpdate() {
  if (!unloadRequested || timedOut || canClose) return;
  if (Loading::Now() - waited_ < Loading::kTimeLimit) return;
  // Set before the panel is shown, so the error is raised once and a LocationReady that comes
  // later is ignored.
  timedOut = true;
  ShowStartErrorPanel(bodytr.get() ? bodytr.get() : &transform(),
                      engine::Format("location change stopped after 30 s: the location [{0}] never became ready",
                                     NextLocationName()));
}

void ChangeScreen::OnClose() {
  // The receiver's lambda holds this, so it has to go before the window is destroyed.
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  if (animator) {
    // An Open trigger the animator has not consumed yet would otherwise stay set beside Close.
    animator->ResetTrigger("Open");
    animator->SetTrigger("Close");
  }
  auto done = [this] {
    if (wndMgr) wndMgr->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
  };
  if (!tweenMgr) {
    done();
    return;
  }
  tweenMgr->Wait(tmshow, &gameObject(), done);
}

void ChangeScreen::OnHide() {
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  if (wndMgr) wndMgr->DestroyWindow(wndId);
  engine::Object::Destroy(&gameObject());
}

// ---- lock layer -----------------------------------------------------------------------------------

void LockScreen::OnShow() {
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  if (engine::CanvasGroup* cg = canvasGroup.get()) {
    cg->interactable = true;
    cg->blocksRaycasts = true;
    if (tweenMgr) tweenMgr->CGAlpha(cg, 0.0f, 0.5f, tmShow);
    else cg->alpha = 0.5f;
  }
  canClose = false;
}

void LockScreen::OnClose() {
  StartInteractive(false);
  auto done = [this] {
    if (wndMgr) wndMgr->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
  };
  engine::CanvasGroup* cg = canvasGroup.get();
  if (!cg || !tweenMgr) {
    done();
    return;
  }
  // Starts from the current alpha: a layer closed halfway through its fade-in, at 0.25 say, fades
  // from there instead of jumping to 0.5 first.
  TweenMgrExtension::OnComplete(tweenMgr->CGAlpha(cg, cg->alpha, 0.0f, tmShow), &gameObject(), done);
}

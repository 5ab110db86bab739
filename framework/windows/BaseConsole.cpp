/*
 * Keeps a long-lived panel in step with the window session: OnUpdate compares the session's state
 * with interactiveState, and StartInteractive applies a change to both the canvas and the
 * PanelTween children. OnShow leaves the panel without input, so input opens only through a later
 * OnUpdate. Hiding and closing both leave time for the panels to slide out, the first with a
 * counter in OnUpdateTotal, the second with a tween manager wait.
 */
#include "framework/windows/BaseConsole.h"

#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"

#if __has_include("framework/tween/PanelTween.h")
#include "framework/tween/PanelTween.h"
#define CARDGAME_HAS_PANEL_TWEEN 1
#endif

using namespace Velk::Utilites;

BaseConsole::BaseConsole() {
  canInteractable = true;
  tmShow = 0.3f;
  tmHide = 0.02f;
}

void BaseConsole::Init(bool) {
  // BaseWindow::CheckStatus calls Init again after a hide, so this guard makes the setup below run
  // once per object.
  if (initDone_) return;
  initDone_ = true;
  panelTween.clear();
#ifdef CARDGAME_HAS_PANEL_TWEEN
  if (engine::Transform* body = bodytr.get())
    for (PanelTween* p : body->gameObject().GetComponentsInChildren<PanelTween>(true)) panelTween.emplace_back(p);
#endif
  wndSession = wndMgr ? &wndMgr->GetSessionComponent() : nullptr;
  movetohide = false;
  tmcountmove = WindowMgr::GetWndShowTime();
  ApplyMainSafeArea();
}

void BaseConsole::OnShow() {
  canClose = true;
  // Cancels a hide still counting down, which would otherwise deactivate the panel after it was
  // shown again.
  movetohide = false;
  gameObject().SetActive(true);
  OnAfterActive();
  StartInteractive(false);
  SetEndPanelTween();
}

void BaseConsole::StartInteractive(bool start) {
  BaseWindow::StartInteractive(start);
  if (start) {
    MoveStartPanelTween();
    OnStartInteractive();
  } else {
    MoveEndPanelTween();
    OnEndInteractive();
  }
}

void BaseConsole::MoveStartPanelTween() {
#ifdef CARDGAME_HAS_PANEL_TWEEN
  for (auto& p : panelTween)
    if (PanelTween* t = p.get()) t->MoveStart();
#endif
}

void BaseConsole::SetEndPanelTween() {
#ifdef CARDGAME_HAS_PANEL_TWEEN
  for (auto& p : panelTween)
    if (PanelTween* t = p.get()) t->SetEnd();
#endif
}

void BaseConsole::MoveEndPanelTween() {
#ifdef CARDGAME_HAS_PANEL_TWEEN
  for (auto& p : panelTween)
    if (PanelTween* t = p.get()) t->MoveEnd();
#endif
}

void BaseConsole::OnUpdate() {
  // The session record is looked up again: the cached one may belong to a world made since.
  WndSessionComponent* session = wndMgr ? &wndMgr->GetSessionComponent() : wndSession;
  wndSession = session;
  const bool interactive = session && session->IsInteractive();
  // Testing interactiveState makes each switch fire once instead of on every update. IsWaitConsole
  // holds back only the opening; input is withdrawn without asking it.
  if (interactiveState == InteractiveState::end && interactive && !(wndMgr && wndMgr->IsWaitConsole())) {
    gameObject().SetActive(true);
    StartInteractive(true);
  } else if (interactiveState == InteractiveState::start && !interactive) {
    StartInteractive(false);
  }
  const engine::Rect safe = WindowMgr::GetSafeArea();
  if (safe != last_safe_area) ApplyMainSafeArea();
}

void BaseConsole::OnHide() {
  StartInteractive(false);
  curtmmove = 0.0f;
  movetohide = true;
}

// SetStatus reaches this in the hide status too, where OnUpdate is not called, so the countdown
// has to live here. With tmcountmove at 0.4 and frames of 0.25 s the sum goes 0.25, 0.5, and the
// second call deactivates the object.
void BaseConsole::OnUpdateTotal() {
  if (!movetohide) return;
  curtmmove += engine::Time::deltaTime();
  if (curtmmove > tmcountmove) {
    gameObject().SetActive(false);
    movetohide = false;
  }
}

void BaseConsole::OnClose() {
  StartInteractive(false);
  auto destroy = [this] {
    if (wndMgr) wndMgr->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
  };
  if (tweenMgr) tweenMgr->Wait(WindowMgr::GetWndShowTime(), &gameObject(), destroy);
  else destroy();
}

/*
 * Replaces the standard open and close animations of BaseWindow with a set of parallel tweens on
 * the hole and the centre panel. GetHoleGO caches both parts and the two end positions of the
 * centre; OnShow plays from start to end and CloseAction plays back. Completion hangs on a
 * separate 0.5 s wait, so it does not depend on which parts the template has.
 */
#include "framework/windows/BaseHoleWindow.h"

#include "engine/scene/GameObject.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"

using namespace Velk::Utilites;

BaseHoleWindow::BaseHoleWindow() {
  canInteractable = true;
  tmShow = 0.3f;
  tmHide = 0.02f;
}

// Needs bodytr, so it must run after InitUIComponents, as it does when called from Init. The
// centre must be at its resting place at that moment, because its current position becomes
// endCenter: resting at (0, 50, 0) gives a startCenter of (0, -250, 0).
void BaseHoleWindow::GetHoleGO() {
  blackHoleTr = GetWidget("BlackHole");
  if (engine::Transform* hole = blackHoleTr.get()) {
    engine::CanvasGroup* cg = hole->gameObject().GetComponent<engine::CanvasGroup>();
    blackHoleCG = cg ? cg : hole->gameObject().AddComponent<engine::CanvasGroup>();
  }
  centerRec = dynamic_cast<engine::RectTransform*>(GetWidget("Center"));
  if (engine::RectTransform* c = centerRec.get()) {
    endCenter = c->anchoredPosition3D();
    startCenter = endCenter + engine::Vector3(0.0f, -300.0f, 0.0f);
  }
}

void BaseHoleWindow::OnShow() {
  canClose = false;
  if (engine::CanvasGroup* cg = blackHoleCG.get()) cg->alpha = 0.0f;
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  // Closing and input are both held back until this runs, so the opening animation cannot be
  // interrupted by CloseWindow or HideWindow.
  auto ready = [this] {
    canClose = true;
    StartInteractive(true);
  };
  if (!tweenMgr) {
    ready();
    return;
  }
  // Each part is tweened only when the template has it (reuse by target needs a target).
  if (engine::CanvasGroup* cg = blackHoleCG.get()) tweenMgr->CGAlpha(cg, 0.0f, 1.0f, 0.5f, true);
  if (engine::Transform* hole = blackHoleTr.get())
    tweenMgr->Scale(hole, {4.0f, 4.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, true);
  if (engine::RectTransform* center = centerRec.get()) {
    TweenMgrExtension::SetEase(tweenMgr->Scale(center, {0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, true),
                               Easing::Ease::EaseOutBack);
    auto* move = tweenMgr->RecMove(center, startCenter, endCenter, 0.45f, true);
    TweenMgrExtension::SetDelay(TweenMgrExtension::SetEase(move, Easing::Ease::EaseOutBack), 0.1f);
  }
  tweenMgr->Wait(0.5f, &gameObject(), ready);
}

// The inherited OnClose and OnHide both come through here, so the completion decides whether the
// window is destroyed or just deactivated. The hole only fades on the way out; its scale is left
// alone.
void BaseHoleWindow::CloseAction(std::function<void()> completion) {
  StartInteractive(false);
  if (!tweenMgr) {
    if (completion) completion();
    return;
  }
  if (engine::CanvasGroup* cg = blackHoleCG.get()) tweenMgr->CGAlpha(cg, 1.0f, 0.0f, 0.45f, true);
  if (engine::RectTransform* center = centerRec.get()) {
    TweenMgrExtension::SetEase(tweenMgr->Scale(center, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, 0.45f, true),
                               Easing::Ease::EaseInBack);
    auto* move = tweenMgr->RecMove(center, endCenter, startCenter, 0.45f, true);
    TweenMgrExtension::SetDelay(TweenMgrExtension::SetEase(move, Easing::Ease::EaseInBack), 0.1f);
  }
  tweenMgr->Wait(0.5f, &gameObject(), std::move(completion));
}

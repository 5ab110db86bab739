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
  auto ready = [this] {
    canClose = true;
    StartInteractive(true);
  };
  if (!tweenMgr) {
    ready();
    return;
  }
  tweenMgr->CGAlpha(blackHoleCG.get(), 0.0f, 1.0f, 0.5f, true);
  tweenMgr->Scale(blackHoleTr.get(), {4.0f, 4.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, true);
  TweenMgrExtension::SetEase(tweenMgr->Scale(centerRec.get(), {0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, true),
                             Easing::Ease::EaseOutBack);
  auto* move = tweenMgr->RecMove(centerRec.get(), startCenter, endCenter, 0.45f, true);
  TweenMgrExtension::SetDelay(TweenMgrExtension::SetEase(move, Easing::Ease::EaseOutBack), 0.1f);
  tweenMgr->Wait(0.5f, &gameObject(), ready);
}

void BaseHoleWindow::CloseAction(std::function<void()> completion) {
  StartInteractive(false);
  if (!tweenMgr) {
    if (completion) completion();
    return;
  }
  tweenMgr->CGAlpha(blackHoleCG.get(), 1.0f, 0.0f, 0.45f, true);
  TweenMgrExtension::SetEase(tweenMgr->Scale(centerRec.get(), {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, 0.45f, true),
                             Easing::Ease::EaseInBack);
  auto* move = tweenMgr->RecMove(centerRec.get(), endCenter, startCenter, 0.45f, true);
  TweenMgrExtension::SetDelay(TweenMgrExtension::SetEase(move, Easing::Ease::EaseInBack), 0.1f);
  tweenMgr->Wait(0.5f, &gameObject(), std::move(completion));
}

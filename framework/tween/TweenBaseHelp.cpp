/*
 * Starts a tween on the object's own transform when it is enabled, either at once or through a
 * wait timer that calls StartTween later. StartTween is shared by the kinds, which differ only in
 * the MakeTween they supply. The ids of the timer and the tween are kept so that KillTween can
 * stop whichever is pending.
 */
#include "framework/tween/TweenBaseHelp.h"

#include "engine/scene/GameObject.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"

using Velk::Utilites::TweenMgr;
using Velk::Utilites::TweenMgrExtension;

void TweenBaseHelp::OnEnable() {
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  Begin();
}

void TweenBaseHelp::Begin() {
  if (!tweenMgr) return;
  if (startDelay > 0.0f) {
    // Guarded by the own object; the handle also covers this behaviour being removed alone.
    engine::Ref<TweenBaseHelp> self(this);
    wait = tweenMgr->Wait(startDelay, &gameObject(), [self] {
                      if (TweenBaseHelp* h = self.get()) h->StartTween();
                    })->id;
  } else {
    StartTween();
  }
}

void TweenBaseHelp::StartTween() {
  if (!tweenMgr) return;
  TweenBaseComponent* t = MakeTween();
  tween = t->id;
  // Delays of a millisecond or less count as none.
  if (delay > 0.001f) TweenMgrExtension::SetDelay(t, delay);
  // A negative count loops without end, until the tween is killed.
  if (loop) TweenMgrExtension::SetLoop(t, loopType, -1);
}

void TweenBaseHelp::KillTween() {
  if (!tweenMgr) return;
  tweenMgr->Kill(tween);
  // The timer is killed too, otherwise a pending start delay would still create a tween after the
  // object was disabled.
  tweenMgr->Kill(wait);
  tween = 0;
  wait = 0;
}

void TweenBaseHelp::RestartTween() {
  KillTween();
  Begin();
}

TweenBaseComponent* TweenPosHelp::MakeTween() {
  return TweenMgrExtension::SetEase(tweenMgr->Move(&transform(), from, to, time, false), ease);
}

TweenBaseComponent* TweenRotateHelp::MakeTween() {
  return TweenMgrExtension::SetEase(tweenMgr->Rotate(&transform(), from, to, time, false), ease);
}

TweenBaseComponent* TweenScaleHelp::MakeTween() {
  return TweenMgrExtension::SetEase(tweenMgr->Scale(&transform(), from, to, time, false), ease);
}

void TweenScaleHelp::Reset() {
  from = {1.0f, 1.0f, 1.0f};
  to = {1.0f, 1.0f, 1.0f};
}

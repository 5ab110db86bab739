#pragma once
// Chained settings of tweens and sequences: every setter returns its first argument (null stays null).
//   auto* t = TweenMgrExtension::SetEase(tweenMgr->Move(tr, a, b, 0.3f), Easing::Ease::EaseOutBack);
//   TweenMgrExtension::OnComplete(TweenMgrExtension::SetDelay(t, 0.1f), gameObject(), [this] { ... });
#include <concepts>
#include <cstdint>

#include "framework/tween/TweenComponents.h"

namespace Velk::Utilites {

template <class T>
concept TweenRecord = std::derived_from<T, TweenBaseComponent>;

class TweenMgrExtension {
 public:
  template <TweenRecord T>
  static T* SetEase(T* tween, Easing::Ease ease) {
    if (tween) tween->ease = ease;
    return tween;
  }
  // Seconds waited before every cycle.
  template <TweenRecord T>
  static T* SetDelay(T* tween, float tmDelay) {
    if (tween) tween->tmDelay = tmDelay;
    return tween;
  }
  // count: 0 or 1 once, N > 1 N times, negative endless.
  template <TweenRecord T>
  static T* SetLoop(T* tween, LoopType loopType, int32_t count) {
    if (tween) {
      tween->loopType = loopType;
      tween->loopCount = count;
    }
    return tween;
  }
  static TweenSeqComponent* SetLoop(TweenSeqComponent* seq, LoopType loopType, int32_t count);

  // Called once when the tween completes; skipped once `gocallback` (when given) is destroyed.
  // A missing action leaves the record unchanged.
  template <TweenRecord T>
  static T* OnComplete(T* tween, engine::GameObject* gocallback, TweenCallback action) {
    if (tween) ArmComplete(*tween, gocallback, std::move(action));
    return tween;
  }
  static TweenSeqComponent* OnComplete(TweenSeqComponent* seq, engine::GameObject* gocallback, TweenCallback action);

  // A colour tween hands its value to `action` every frame (until `gocallback`, when given, is destroyed).
  static TweenColorComponent* OnUpdate(TweenColorComponent* tween, engine::GameObject* gocallback,
                                       TweenColorCallback action);
  // The other kinds call their update callback after each value they apply.
  template <TweenRecord T>
    requires(!std::same_as<T, TweenColorComponent>)
  static T* OnUpdate(T* tween, engine::GameObject* gocallback, TweenCallback action) {
    if (tween) ArmUpdate(*tween, gocallback, std::move(action));
    return tween;
  }

  // A paused tween takes no time, neither delay nor movement.
  template <TweenRecord T>
  static T* Pause(T* tween) {
    if (tween) tween->paused = true;
    return tween;
  }
  template <TweenRecord T>
  static T* Resume(T* tween) {
    if (tween) tween->paused = false;
    return tween;
  }
  static TweenSeqComponent* Pause(TweenSeqComponent* seq);
  static TweenSeqComponent* Resume(TweenSeqComponent* seq);

  // Local or world space; the target jumps to `frompos` at once.
  static TweenMoveComponent* SetLocal(TweenMoveComponent* tween, bool local);
  static TweenScaleComponent* SetLocal(TweenScaleComponent* tween, bool local);
  // Starts the gauge where `cur` lies between its ends (nothing when outside them).
  static TweenCircleComponent* SetCurrentVal(TweenCircleComponent* tween, int32_t cur);

  // A new level after the existing ones.
  static TweenSeqComponent* AddTween(TweenSeqComponent* seq, TweenBaseComponent* tween);
  // Runs together with the last level (level 1 of an empty sequence).
  static TweenSeqComponent* JoinTween(TweenSeqComponent* seq, TweenBaseComponent* tween);

 private:
  static void ArmComplete(TweenBaseComponent& tween, engine::GameObject* gocallback, TweenCallback action);
  static void ArmUpdate(TweenBaseComponent& tween, engine::GameObject* gocallback, TweenCallback action);
  // An endless tween would hold its sequence forever, and a finished sequence is going: both refused
  // with a logged error.
  static bool Refused(const TweenSeqComponent& seq, const TweenBaseComponent& tween);
};

}  // namespace Velk::Utilites

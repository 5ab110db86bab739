/*
 * Changes the settings of tween and sequence records made by TweenMgr and hands the same pointer
 * back, so calls can be nested. The setters write fields that later steps read; SetLocal also
 * changes the target itself. AddTween and JoinTween build a sequence from numbered levels, which
 * TweenProcessing runs one after another.
 */
#include "framework/tween/TweenMgrExtension.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"

namespace Velk::Utilites {

TweenSeqComponent* TweenMgrExtension::SetLoop(TweenSeqComponent* seq, LoopType loopType, int32_t count) {
  if (seq) {
    seq->loopType = loopType;
    seq->loopCount = count;
  }
  return seq;
}

// The flag records whether an object was given, so that a callback without one is not tied to an
// object's lifetime. ArmUpdate writes the same gocallback field, so the later of the two calls
// decides the object for both.
void TweenMgrExtension::ArmComplete(TweenBaseComponent& tween, engine::GameObject* gocallback, TweenCallback action) {
  if (!action) return;
  tween.callback = std::move(action);
  tween.gocallback = gocallback;
  tween.calloncomplete = true;
  tween.checkgooncomplete = gocallback != nullptr;
}

void TweenMgrExtension::ArmUpdate(TweenBaseComponent& tween, engine::GameObject* gocallback, TweenCallback action) {
  if (!action) return;
  tween.updatecallback = std::move(action);
  tween.gocallback = gocallback;
  tween.callonupdate = true;
  tween.checkgoonupdate = gocallback != nullptr;
}

// A looping sequence calls this after its last round only, because RunSequences restarts the
// tweens while IsLoop holds.
TweenSeqComponent* TweenMgrExtension::OnComplete(TweenSeqComponent* seq, engine::GameObject* gocallback,
                                                 TweenCallback action) {
  if (!seq || !action) return seq;
  seq->callback = std::move(action);
  seq->gocallback = gocallback;
  seq->calloncomplete = true;
  seq->checkgooncomplete = gocallback != nullptr;
  return seq;
}

TweenColorComponent* TweenMgrExtension::OnUpdate(TweenColorComponent* tween, engine::GameObject* gocallback,
                                                 TweenColorCallback action) {
  if (!tween || !action) return tween;
  tween->updatecallback = std::move(action);
  tween->gocallback = gocallback;
  tween->callonupdate = true;
  tween->checkgoonupdate = gocallback != nullptr;
  return tween;
}

TweenSeqComponent* TweenMgrExtension::Pause(TweenSeqComponent* seq) {
  if (seq) seq->paused = true;
  return seq;
}

TweenSeqComponent* TweenMgrExtension::Resume(TweenSeqComponent* seq) {
  if (seq) seq->paused = false;
  return seq;
}

// Move has already placed the target in local space, so the start is applied again in the chosen
// space. Call it before the first step, or the target jumps back to frompos.
TweenMoveComponent* TweenMgrExtension::SetLocal(TweenMoveComponent* tween, bool local) {
  if (!tween) return tween;
  tween->isLocal = local;
  if (engine::Transform* tr = tween->movetr.get()) {
    if (local) {
      tr->SetLocalPosition(tween->frompos);
    } else {
      tr->SetPosition(tween->frompos);
    }
  }
  return tween;
}

TweenScaleComponent* TweenMgrExtension::SetLocal(TweenScaleComponent* tween, bool local) {
  if (!tween) return tween;
  tween->isLocal = local;
  if (engine::Transform* tr = tween->movetr.get()) tr->SetLocalScale(tween->frompos);
  return tween;
}

TweenCircleComponent* TweenMgrExtension::SetCurrentVal(TweenCircleComponent* tween, int32_t cur) {
  if (!tween || cur < tween->from || cur > tween->to) return tween;
  // A gauge whose ends meet has no share to start from: it starts at its beginning.
  const int32_t span = tween->to - tween->from;
  // Sets elapsed time, not a value: from 0 to 100 over 2 seconds, a cur of 25 gives 0.25 * 2 = 0.5
  // seconds. Dividing as integers would give 0 for any cur below the end.
  tween->tmMoveCur =
      span == 0 ? 0.0f : static_cast<float>(cur - tween->from) / static_cast<float>(span) * tween->tmMove;
  return tween;
}

bool TweenMgrExtension::Refused(const TweenSeqComponent& seq, const TweenBaseComponent& tween) {
  if (seq.kill) {
    // A finished or killed sequence is about to be removed: a tween joining it would keep a record
    // that no longer exists.
    engine::Log::Error(engine::Format("can't add tween id={0} to finished sequence id={1}", tween.id, seq.id));
    return true;
  }
  // The count is read only at this moment, so SetLoop has to come before the tween is added. A
  // refused tween is not attached and goes on running by itself.
  if (tween.loopCount >= 0) return false;
  engine::Log::Error(engine::Format("can't add infinitie tween to sequence id={0}", seq.id));
  return true;
}

// Adding a, adding b and joining c gives levels 1, 2 and 2: b and c start together once a is
// complete.
TweenSeqComponent* TweenMgrExtension::AddTween(TweenSeqComponent* seq, TweenBaseComponent* tween) {
  if (!seq || !tween || Refused(*seq, *tween)) return seq;
  seq->levelsCount += 1;
  seq->Attach(*tween, seq->levelsCount);
  return seq;
}

TweenSeqComponent* TweenMgrExtension::JoinTween(TweenSeqComponent* seq, TweenBaseComponent* tween) {
  if (!seq || !tween || Refused(*seq, *tween)) return seq;
  // LevelMayRun lets levels up to 1 start at once. Left at level 0, this tween would run together
  // with the next one added, which would get level 1.
  if (seq->levelsCount == 0) seq->levelsCount = 1;
  seq->Attach(*tween, seq->levelsCount);
  return seq;
}

}  // namespace Velk::Utilites

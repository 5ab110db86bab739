/*
 * Moves a panel part between two stored positions by handing one tween at a time to TweenMgr. Each
 * request goes through Prepare, which fills the cur* fields, and then StartMove, which replaces
 * the running tween with a new one built from them. Jumps write the position directly and create
 * no tween.
 */
#include "framework/tween/PanelTween.h"

#include "engine/scene/GameObject.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"

using Velk::Utilites::TweenMgr;
using Velk::Utilites::TweenMgrExtension;

void PanelTween::Prepare(State s) {
  const engine::Vector3 here = transform().localPosition();
  curStartPos = {here.x, here.y};
  if (s == State::start) {
    curEndPos = startPos;
    moveTime = startDuration;
    ease = startMethod;
  } else {
    curEndPos = endPos;
    moveTime = endDuration;
    ease = endMethod;
  }
}

void PanelTween::StartMove() {
  if (!tweenMgr) tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  // The old slide has to go first, because its id is overwritten below and two tweens would
  // otherwise write the same transform.
  KillTween();
  if (!tweenMgr) return;
  auto* move = tweenMgr->Move(&transform(), {curStartPos.x, curStartPos.y, 0.0f}, {curEndPos.x, curEndPos.y, 0.0f},
                              moveTime, true);
  TweenMgrExtension::SetEase(move, ease);
  tweenId = move->id;
}

void PanelTween::SetState(State s) {
  if (state == s || block) return;
  // Recorded as the slide starts, so a second request for the same state mid-slide returns early
  // instead of restarting it.
  state = s;
  Prepare(s);
  StartMove();
}

void PanelTween::MoveStartCurrent() {
  state = State::start;
  Prepare(State::start);
  StartMove();
}

void PanelTween::MoveEndCurrent() {
  state = State::end;
  Prepare(State::end);
  StartMove();
}

void PanelTween::Jump(engine::Vector2 pos) { transform().SetLocalPosition({pos.x, pos.y, 0.0f}); }

void PanelTween::SetEnd() {
  if (block) return;
  state = State::end;
  Jump(endPos);
}

void PanelTween::KillTween() {
  // Zero means no slide was started since the last kill.
  if (tweenId == 0) return;
  if (!tweenMgr) tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  if (tweenMgr) tweenMgr->Kill(tweenId);
  tweenId = 0;
}

void PanelTween::BlockAtStart() {
  Jump(startPos);
  block = true;
  state = State::start;
  curStartPos = startPos;
  curEndPos = endPos;
  moveTime = endDuration;
  ease = endMethod;
}

void PanelTween::BlockAtEnd() {
  // Must run before `block` is set, since SetEnd does nothing while blocked.
  SetEnd();
  block = true;
  curStartPos = endPos;
  curEndPos = startPos;
  moveTime = endDuration;
  ease = endMethod;
}

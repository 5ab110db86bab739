#pragma once
// PanelTween: slides a part of a console (a bar, a button group) between its start position (shown)
// and its end position (out of view), each direction with its own ease and duration. A move always
// starts from where the part is, so reversing a slide mid-flight turns it around smoothly. While
// blocked only MoveStartCurrent and MoveEndCurrent move the part. Positions are the local x and y;
// every move and jump sets the local z to 0.
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"
#include "framework/tween/Easing.h"

namespace Velk::Utilites {
class TweenMgr;
}

class PanelTween : public engine::Behaviour {
 public:
#define PANEL_TWEEN_STATE_VALUES(X) X(none, 0) X(start, 1) X(end, 2)
  ENGINE_ENUM_MEMBER(State, int32_t, PANEL_TWEEN_STATE_VALUES);
#undef PANEL_TWEEN_STATE_VALUES

  Easing::Ease startMethod = Easing::Ease::EaseInBack;
  float startDuration = 0.4f;
  engine::Vector2 startPos;
  engine::Vector2 startPos_iPhoneX;
  Easing::Ease endMethod = Easing::Ease::EaseOutBack;
  float endDuration = 0.4f;
  engine::Vector2 endPos;

  bool block = false;
  State state = State::none;
  float moveTime = 0.0f;
  engine::Vector2 curStartPos;
  engine::Vector2 curEndPos;
  Easing::Ease ease = Easing::Ease::Linear;
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  uint32_t tweenId = 0;

  void MoveStart() { SetState(State::start); }
  void MoveEnd() { SetState(State::end); }
  // Nothing when already in `s` or blocked; otherwise slides from here to the state's position.
  void SetState(State s);
  // The same slides, ignoring the block and the current state.
  void MoveStartCurrent();
  void MoveEndCurrent();
  // Unless blocked: jumps to the end position (a running slide goes on).
  void SetEnd();
  void Block() { block = true; }
  void UnBlock() { block = false; }
  void KillTween();
  void BlockAtStart();
  void BlockAtEnd();

 private:
  void Prepare(State s);
  void StartMove();
  void Jump(engine::Vector2 pos);
};

FIELDS(PanelTween, F(startMethod), F(startDuration), F(startPos), F(startPos_iPhoneX), F(endMethod),
       F(endDuration), F(endPos));

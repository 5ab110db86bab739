#pragma once
// Tween behaviours: a scene object that carries one starts a move, rotation or scale of its own
// transform when it becomes active (after `startDelay` seconds, when set), and kills it when it
// becomes inactive. Their values come from the scene data.
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"
#include "framework/tween/Easing.h"
#include "framework/tween/TweenComponents.h"

namespace Velk::Utilites {
class TweenMgr;
}

class TweenBaseHelp : public engine::Behaviour {
 public:
  engine::Vector3 from;
  engine::Vector3 to;
  float time = 1.0f;
  float startDelay = 0.0f;  // waited before the tween is made
  float delay = 0.0f;       // the tween's own start delay
  Easing::Ease ease = Easing::Ease::Linear;
  bool loop = false;
  Velk::Utilites::LoopType loopType = Velk::Utilites::LoopType::PingPong;
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  // Ids of the tween and of the start-delay timer it made (records go away with their tweens).
  uint32_t tween = 0;
  uint32_t wait = 0;

  void OnEnable() override;
  void OnDisable() override { KillTween(); }

  virtual void StartTween();
  void KillTween();
  // Kills, then starts again from the start delay.
  void RestartTween();

 protected:
  // The kind's tween on the own transform.
  virtual TweenBaseComponent* MakeTween() = 0;

 private:
  void Begin();
};

class TweenPosHelp : public TweenBaseHelp {
 protected:
  TweenBaseComponent* MakeTween() override;
};

class TweenRotateHelp : public TweenBaseHelp {
 protected:
  TweenBaseComponent* MakeTween() override;
};

class TweenScaleHelp : public TweenBaseHelp {
 public:
  // The editor's reset: a scale from and to one.
  void Reset();

 protected:
  TweenBaseComponent* MakeTween() override;
};

FIELDS(TweenBaseHelp, F(from), F(to), F(time), F(startDelay), F(delay), F(ease), F(loop), F(loopType));
FIELDS(TweenPosHelp, FBASE(TweenBaseHelp));
FIELDS(TweenRotateHelp, FBASE(TweenBaseHelp));
FIELDS(TweenScaleHelp, FBASE(TweenBaseHelp));

/*
 * Declares the state a tween needs between frames and the hooks through which it is stepped.
 * OnMove in the base drives everything: it calls MoveValue during a cycle, SetEndValue at its end,
 * and then OnEndLoop or OnComplete. Most kinds only add a target, two end points and overrides for
 * those hooks. A sequence groups records by level but is not a tween itself and has no clock.
 */
#pragma once
// Tween records: one entity of the world per tween or sequence, carrying one of these. TweenMgr makes
// them, TweenProcessing steps and removes them; callers keep ids across frames, not records.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"
#include "framework/tween/Easing.h"

namespace engine {
class GameObject;
class Transform;
class RectTransform;
class CanvasGroup;
class Graphic;
class SpriteRenderer;
class Material;
class Mesh;
class Text;
class CircleFill;
}  // namespace engine

namespace Velk::Utilites {
// PingPong swaps the end points after each cycle, so the tween runs back and forth; Restart leaves
// them and plays the same direction again.
#define VELK_LOOP_TYPE_VALUES(X) X(PingPong, 0) X(Restart, 1)
ENGINE_ENUM(LoopType, int32_t, VELK_LOOP_TYPE_VALUES);
#undef VELK_LOOP_TYPE_VALUES
}  // namespace Velk::Utilites

using TweenCallback = std::function<void()>;
using TweenColorCallback = std::function<void(engine::Color)>;

class TweenSeqComponent;

// Common clock, looping and callbacks. By itself it changes nothing on screen, since its value
// hooks are empty.
class TweenBaseComponent {
 public:
  using LoopType = Velk::Utilites::LoopType;
  virtual ~TweenBaseComponent() = default;

  uint32_t id = 0;
  // Not owned. It must agree with the sequence's `tweens` list, so change it through Attach,
  // LeaveSeq or ReleaseAll.
  TweenSeqComponent* seq = nullptr;
  int32_t seqlevel = 0;
  Easing::Ease ease = Easing::Ease::Linear;
  // Length of one cycle in the same unit as the deltaTime given to OnMove; the delay below uses it
  // too.
  float tmMove = 0.0f;
  // Time spent in the current cycle, which starts counting only once the delay has passed.
  float tmMoveCur = 0.0f;
  float tmDelay = 0.0f;
  float tmDelayCur = 0.0f;
  TweenCallback callback;
  TweenCallback updatecallback;
  // Guard for both callbacks: when it was assigned and its object has since gone, guarded
  // callbacks are not called.
  engine::Ref<engine::GameObject> gocallback;
  // The two check flags matter only while the matching call flag below is set. Without it,
  // assigning gocallback is enough to turn the guard on.
  bool checkgooncomplete = false;
  bool checkgoonupdate = false;
  // Set while a completion call is due and cleared by OnComplete, which makes the callback run
  // once.
  bool calloncomplete = false;
  bool callonupdate = false;
  LoopType loopType = LoopType::PingPong;
  // Number of cycles to play; 0 means no looping and a negative number means endless.
  int32_t loopCount = 0;
  int32_t loopCur = 0;
  // Stops the delay as well as the move, because OnMove returns before touching either clock.
  bool paused = false;
  // Only a mark: OnMove does not look at it, so removal is up to the code that steps the records.
  bool kill = false;

  // False during the delay and while cycles remain, whatever the move clock says.
  virtual bool IsComplete() const;
  virtual bool IsDelay() const;
  virtual bool IsLoop() const;
  virtual void OnEndLoop();
  virtual void OnComplete();
  virtual void OnMove(float deltaTime);
  virtual void MoveValue(float /*deltaTime*/) {}
  // Kinds with a target override this to drop their Ref too, and must still call LeaveSeq.
  virtual void BeforeRemove() { LeaveSeq(); }
  // Tells that the target no longer exists. A record without a target can never lose it, hence
  // false.
  virtual bool IsRemoved() const { return false; }
  virtual void OnSeqRestart();
  virtual void ChangeEndPoints() {}
  virtual void OnRemoveComp();
  virtual void SetEndValue() {}

  // Every field after `id` back to its start value (a new or reused record).
  void ResetBase();
  // Leaves its sequence, if any.
  void LeaveSeq();

 protected:
  // The eased progress of the current cycle.
  float Eased() const { return Easing::EaseTween(ease, tmMoveCur / tmMove); }
};

// A plain timer: the base clock runs with empty value hooks, and the completion callback is the
// whole effect.
class TweenWaitComponent : public TweenBaseComponent {};

class TweenMoveComponent : public TweenBaseComponent {
 public:
  engine::Vector3 frompos;
  engine::Vector3 topos;
  // Chooses between local and world position for both the moving and the final write.
  bool isLocal = true;
  engine::Ref<engine::Transform> movetr;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !movetr; }
  void ChangeEndPoints() override;
  void SetEndValue() override;
};

class TweenRecMoveComponent : public TweenBaseComponent {
 public:
  engine::Vector3 frompos;
  engine::Vector3 topos;
  engine::Ref<engine::RectTransform> moverec;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !moverec; }
  void ChangeEndPoints() override;
  void SetEndValue() override;
};

class TweenScaleComponent : public TweenBaseComponent {
 public:
  engine::Vector3 frompos;
  engine::Vector3 topos;
  bool isLocal = true;
  engine::Ref<engine::Transform> movetr;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !movetr; }
  void ChangeEndPoints() override;
  void SetEndValue() override;
};

namespace Velk::Utilites {
class TweenRotateComponent : public TweenBaseComponent {
 public:
  engine::Vector3 frompos;  // Euler angles, degrees
  engine::Vector3 topos;
  bool isLocal = true;
  engine::Ref<engine::Transform> movetr;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !movetr; }
  void ChangeEndPoints() override;
  void SetEndValue() override;
};
}  // namespace Velk::Utilites

// The alpha kinds share their end points and swap.
class TweenAlphaBase : public TweenBaseComponent {
 public:
  float fromAlpha = 0.0f;
  float toAlpha = 0.0f;
  void ChangeEndPoints() override;

 protected:
  // Eased alpha of the current cycle. It is not clamped, so an overshooting curve can give values
  // below 0 or above 1.
  float Alpha() const;
};

class TweenCGAlphaComponent : public TweenAlphaBase {
 public:
  engine::Ref<engine::CanvasGroup> cg;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !cg; }
  void SetEndValue() override;
};

class TweenUIAlphaComponent : public TweenAlphaBase {
 public:
  engine::Ref<engine::Graphic> graphic;
  // Working copy of the target's colour, refreshed on every write; setting it beforehand has no
  // effect.
  engine::Color color;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !graphic; }
  void SetEndValue() override;

 private:
  void Apply(float alpha);
};

class TweenSpriteAlphaComponent : public TweenAlphaBase {
 public:
  engine::Ref<engine::SpriteRenderer> sr;
  engine::Color color;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !sr; }
  void SetEndValue() override;

 private:
  void Apply(float alpha);
};

class TweenMaterialAlpha : public TweenAlphaBase {
 public:
  engine::Ref<engine::Material> material;
  engine::Color color;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !material; }
  void SetEndValue() override;

 private:
  void Apply(float alpha);
};

// Fades a mesh through its vertex colours, which costs one write per vertex on each step.
class TweenVertexAlpha : public TweenAlphaBase {
 public:
  engine::Ref<engine::Mesh> mesh;
  engine::Color color;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !mesh; }
  void SetEndValue() override;

 private:
  void Apply(float alpha);
};

// Counts a text from one whole number to another and rewrites it only when the shown number
// changes.
class TweenNumMoveComponent : public TweenBaseComponent {
 public:
  int32_t from = 0;
  int32_t to = 0;
  std::string templ;  // one placeholder, "{0}"
  int32_t cur = 0;    // the value last shown
  engine::Ref<engine::Text> text;
  int32_t tmp = 0;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !text; }
  // Ping-pong turns at the end points like every other kind.
  void ChangeEndPoints() override;
  // Shows `to` even if it equals the last value, so the final text is always written.
  void SetEndValue() override;

 private:
  void Show(int32_t value);
};

class TweenCircleComponent : public TweenBaseComponent {
 public:
  engine::Ref<engine::CircleFill> circle;
  int32_t from = 0;  // fill percent
  int32_t to = 0;
  int32_t tmp = 0;
  // The percentage MoveValue wrote last, used to skip writes that would change nothing.
  int32_t cur = 0;

  void MoveValue(float deltaTime) override;
  void BeforeRemove() override;
  bool IsRemoved() const override { return !circle; }
  void ChangeEndPoints() override;
  void SetEndValue() override;
};

// Has no target of its own: it computes a colour and passes it to the callback, which decides
// where it goes.
class TweenColorComponent : public TweenBaseComponent {
 public:
  engine::Color from;
  engine::Color to;
  engine::Color curval;
  // Hides the base's argument-less update callback: a colour tween reports its value.
  TweenColorCallback updatecallback;

  void MoveValue(float deltaTime) override;
  void ChangeEndPoints() override;
  void SetEndValue() override;
  void OnRemoveComp() override;
};

// Runs its tweens level by level. It holds plain pointers and does not own the records, so each
// must leave the list before it is destroyed.
class TweenSeqComponent {
 public:
  using LoopType = Velk::Utilites::LoopType;
  virtual ~TweenSeqComponent() = default;

  uint32_t id = 0;
  int32_t levelsCount = 0;
  // Goes back to 0 whenever a new cycle begins.
  int32_t curLevel = 0;
  TweenCallback callback;
  engine::Ref<engine::GameObject> gocallback;
  bool checkgooncomplete = false;
  bool calloncomplete = false;
  LoopType loopType = LoopType::PingPong;
  int32_t loopCount = 0;
  int32_t loopCur = 0;
  bool paused = false;
  bool kill = false;
  // Its tweens in joining order, so that the level checks look at them alone.
  std::vector<TweenBaseComponent*> tweens;

  virtual bool IsLoop() const;
  virtual void OnEndLoop();
  virtual void OnComplete();

  // Puts the tween in this sequence at `level` (out of any sequence it was in before).
  void Attach(TweenBaseComponent& tween, int32_t level);
  // Every tween leaves this sequence and is flagged `kill`.
  void ReleaseAll();
};

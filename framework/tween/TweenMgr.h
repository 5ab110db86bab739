#pragma once
// The tween manager: factories of the thirteen tween kinds and of sequences, kill and query by id.
// A new record runs from the tween system's next run. With `checkobj` a factory re-initialises the
// latest live record of its kind on the same target in place (same id, out of any sequence), so that
// restarting an animation on an object allocates nothing. Ids of tweens and sequences come from one
// counter starting at 1; 0 means no tween. Records are valid until the tween system removes them:
// keep ids across frames. Main thread only.
#include <cstdint>
#include <string>

#include "engine/ecs/Ecs.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "framework/core/BaseMgr.h"
#include "framework/tween/TweenComponents.h"

namespace Velk::Utilites {

class TweenMgr : public BaseMgr {
 public:
  explicit TweenMgr(engine::ecs::World* world);

  uint32_t tid = 0;  // the last id given out

  // Puts the target at `frompos` (local space) at once.
  TweenMoveComponent* Move(engine::Transform* tr, engine::Vector3 frompos, engine::Vector3 topos, float tmMove,
                           bool checkobj = false);
  // Sets the anchored position to `frompos` at once.
  TweenRecMoveComponent* RecMove(engine::RectTransform* rec, engine::Vector3 frompos, engine::Vector3 topos,
                                 float tmMove, bool checkobj = false);
  // The ones below apply nothing until their first step.
  TweenScaleComponent* Scale(engine::Transform* tr, engine::Vector3 from, engine::Vector3 to, float tmMove,
                             bool checkobj = false);
  TweenRotateComponent* Rotate(engine::Transform* tr, engine::Vector3 from, engine::Vector3 to, float tmMove,
                               bool checkobj = false);
  TweenCGAlphaComponent* CGAlpha(engine::CanvasGroup* cg, float fromAlpha, float toAlpha, float tmMove,
                                 bool checkobj = false);
  TweenUIAlphaComponent* UIAlpha(engine::Graphic* graphic, float fromAlpha, float toAlpha, float tmMove,
                                 bool checkobj = false);
  TweenSpriteAlphaComponent* SpriteAlpha(engine::SpriteRenderer* sr, float fromAlpha, float toAlpha, float tmMove,
                                         bool checkobj = false);
  TweenVertexAlpha* VertexAlpha(engine::Mesh* mesh, float fromAlpha, float toAlpha, float tmMove,
                                bool checkobj = false);
  TweenMaterialAlpha* MaterialAlpha(engine::Material* material, float fromAlpha, float toAlpha, float tmMove,
                                    bool checkobj = false);
  // Counts a number in a text; `templ` has one placeholder ("{0}"). The first step always writes.
  TweenNumMoveComponent* NumMove(engine::Text* text, std::string templ, int32_t from, int32_t to, float tmMove,
                                 bool checkobj = false);
  // Fill percent of a circular gauge.
  TweenCircleComponent* CircleMove(engine::CircleFill* circle, int32_t from, int32_t to, float tmMove,
                                   bool checkobj = false);
  // Always a new record; the value reaches the caller through TweenMgrExtension::OnUpdate.
  TweenColorComponent* ColorMove(engine::Color from, engine::Color to, float tmMove, bool checkobj = false);
  // Calls `callback` once after `tmMove` seconds, unless `gocallback` is given and destroyed by then.
  TweenWaitComponent* Wait(float tmMove, engine::GameObject* gocallback, TweenCallback callback);

  TweenSeqComponent* Sequence();
  TweenSeqComponent* Sequence(engine::GameObject* gocallback, TweenCallback callback);

  // Stops the tween with that id (of any kind) without its callback; a tween of a sequence stops the
  // whole sequence. An unknown id does nothing.
  void Kill(uint32_t id);
  // Stops the sequence and all its tweens without callbacks.
  void KillSeq(uint32_t id);
  // A tween (of any kind, not a sequence) with that id is running or waiting.
  bool IsTweenExists(uint32_t id);

  // The filters of the thirteen kinds, in the tween system's visiting order, and of the sequences.
  engine::ecs::Filter* _waits = nullptr;
  engine::ecs::Filter* _moves = nullptr;
  engine::ecs::Filter* _recmoves = nullptr;
  engine::ecs::Filter* _scales = nullptr;
  engine::ecs::Filter* _rotates = nullptr;
  engine::ecs::Filter* _cgalphas = nullptr;
  engine::ecs::Filter* _spritealphas = nullptr;
  engine::ecs::Filter* _uialphas = nullptr;
  engine::ecs::Filter* _vertexalphas = nullptr;
  engine::ecs::Filter* _materialalphas = nullptr;
  engine::ecs::Filter* _nummoves = nullptr;
  engine::ecs::Filter* _circles = nullptr;
  engine::ecs::Filter* _colors = nullptr;
  engine::ecs::Filter* _seqs = nullptr;

  // Calls `fn(TweenBaseComponent&)` for every listed tween record, kind by kind in visiting order,
  // each kind from its last record to its first; `fn` returns false to stop.
  template <class F>
  bool ForEachTween(F&& fn);

 private:
  uint32_t NextId() { return ++tid; }
  // The latest record of the kind on `target`, skipping killed ones; a new entity and id otherwise.
  template <class T, class Target>
  T& Take(engine::ecs::Filter& filter, Target* target, bool checkobj, engine::Ref<Target> T::*field);
  template <class T>
  T& Create();
  void Init(TweenBaseComponent& rec);
};

template <class T, class F>
bool TweenMgrWalk(engine::ecs::Filter& filter, F& fn) {
  for (int i = filter.Count() - 1; i >= 0; --i) {
    if (!filter.GetWorld().Has<T>(filter.GetEntity(i))) continue;
    if (!fn(static_cast<TweenBaseComponent&>(filter.Get<T>(i)))) return false;
  }
  return true;
}

template <class F>
bool TweenMgr::ForEachTween(F&& fn) {
  return TweenMgrWalk<TweenWaitComponent>(*_waits, fn) && TweenMgrWalk<TweenMoveComponent>(*_moves, fn) &&
         TweenMgrWalk<TweenRecMoveComponent>(*_recmoves, fn) && TweenMgrWalk<TweenScaleComponent>(*_scales, fn) &&
         TweenMgrWalk<TweenRotateComponent>(*_rotates, fn) && TweenMgrWalk<TweenCGAlphaComponent>(*_cgalphas, fn) &&
         TweenMgrWalk<TweenSpriteAlphaComponent>(*_spritealphas, fn) &&
         TweenMgrWalk<TweenUIAlphaComponent>(*_uialphas, fn) && TweenMgrWalk<TweenVertexAlpha>(*_vertexalphas, fn) &&
         TweenMgrWalk<TweenMaterialAlpha>(*_materialalphas, fn) &&
         TweenMgrWalk<TweenNumMoveComponent>(*_nummoves, fn) && TweenMgrWalk<TweenCircleComponent>(*_circles, fn) &&
         TweenMgrWalk<TweenColorComponent>(*_colors, fn);
}

}  // namespace Velk::Utilites

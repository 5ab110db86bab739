/*
 * Creates the records that animate scene objects and flags them for stopping; nothing here
 * advances time. A tween factory gets a record from Take or Create, passes it through Init, fills
 * in the target, end values and duration, and returns it for chained settings. TweenProcessing
 * walks the same filters on its runs, steps the records and deletes those flagged with kill. Init
 * resets the shared base fields, so whatever a factory or caller sets has to be written after it.
 */
#include "framework/tween/TweenMgr.h"

#include <utility>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/tween/TweenTypes.h"

namespace Velk::Utilites {

using engine::Vector3;
using engine::ecs::Entity;

TweenMgr::TweenMgr(engine::ecs::World* world) : BaseMgr(world) {
  // Before any template that carries a panel slide or an effect is read.
  RegisterTweenTypes();
  // The factories, ForEachTween and TweenProcessing::Step all work from these pointers. A new
  // tween kind needs its filter here, an entry in ForEachTween, or Kill and IsTweenExists cannot
  // find it, and a RunKind call in Step, or it is never stepped.
  _waits = &_world->GetFilter<TweenWaitComponent>();
  _moves = &_world->GetFilter<TweenMoveComponent>();
  _recmoves = &_world->GetFilter<TweenRecMoveComponent>();
  _scales = &_world->GetFilter<TweenScaleComponent>();
  _rotates = &_world->GetFilter<TweenRotateComponent>();
  _cgalphas = &_world->GetFilter<TweenCGAlphaComponent>();
  _spritealphas = &_world->GetFilter<TweenSpriteAlphaComponent>();
  _uialphas = &_world->GetFilter<TweenUIAlphaComponent>();
  _vertexalphas = &_world->GetFilter<TweenVertexAlpha>();
  _materialalphas = &_world->GetFilter<TweenMaterialAlpha>();
  _nummoves = &_world->GetFilter<TweenNumMoveComponent>();
  _circles = &_world->GetFilter<TweenCircleComponent>();
  _colors = &_world->GetFilter<TweenColorComponent>();
  _seqs = &_world->GetFilter<TweenSeqComponent>();
}

// The id is drawn here and not in Init, so a record that Take reuses keeps the id its caller may
// already hold.
template <class T>
T& TweenMgr::Create() {
  const Entity e = _world->NewEntity();
  T& rec = *_world->Add<T>(e);
  rec.id = NextId();
  return rec;
}

// The member pointer says which field holds the target, so one search serves the kinds that have a
// target. A null target skips the search, as it would otherwise match a record whose own target is
// empty.
template <class T, class Target>
T& TweenMgr::Take(engine::ecs::Filter& filter, Target* target, bool checkobj, engine::Ref<Target> T::*field) {
  if (checkobj && target) {
    for (int i = filter.Count() - 1; i >= 0; --i) {
      T* rec = _world->TryGet<T>(filter.GetEntity(i));
      // A killed record is finished for good: it never runs again under its old id.
      if (rec && !rec->kill && (rec->*field).get() == target) return *rec;
    }
  }
  return Create<T>();
}

void TweenMgr::Init(TweenBaseComponent& rec) {
  rec.ResetBase();
  // Take, Kill and TweenProcessing look records up through the filters, so queued world changes
  // are applied before the factory returns.
  if (_world->PendingCount() > 0) _world->ProcessDelayedUpdates();
}

TweenMoveComponent* TweenMgr::Move(engine::Transform* tr, Vector3 frompos, Vector3 topos, float tmMove,
                                   bool checkobj) {
  TweenMoveComponent& rec = Take(*_moves, tr, checkobj, &TweenMoveComponent::movetr);
  Init(rec);
  rec.movetr = tr;
  // A reused record may have been switched to world space by SetLocal, so local space is set
  // again.
  rec.isLocal = true;
  rec.frompos = frompos;
  rec.topos = topos;
  rec.tmMove = tmMove;
  // Otherwise the target would keep its old position until the first step, for instance through a
  // delay set with SetDelay.
  if (tr) tr->SetLocalPosition(frompos);
  return &rec;
}

TweenRecMoveComponent* TweenMgr::RecMove(engine::RectTransform* rec, Vector3 frompos, Vector3 topos, float tmMove,
                                         bool checkobj) {
  TweenRecMoveComponent& r = Take(*_recmoves, rec, checkobj, &TweenRecMoveComponent::moverec);
  Init(r);
  r.moverec = rec;
  r.frompos = frompos;
  r.topos = topos;
  r.tmMove = tmMove;
  // The anchored position is two-dimensional, so the z of frompos plays no part here.
  if (rec) rec->anchoredPosition = {frompos.x, frompos.y};
  return &r;
}

TweenScaleComponent* TweenMgr::Scale(engine::Transform* tr, Vector3 from, Vector3 to, float tmMove, bool checkobj) {
  TweenScaleComponent& rec = Take(*_scales, tr, checkobj, &TweenScaleComponent::movetr);
  Init(rec);
  rec.movetr = tr;
  rec.isLocal = true;
  rec.frompos = from;
  rec.topos = to;
  rec.tmMove = tmMove;
  return &rec;
}

TweenRotateComponent* TweenMgr::Rotate(engine::Transform* tr, Vector3 from, Vector3 to, float tmMove,
                                       bool checkobj) {
  TweenRotateComponent& rec = Take(*_rotates, tr, checkobj, &TweenRotateComponent::movetr);
  Init(rec);
  rec.movetr = tr;
  rec.frompos = from;
  rec.topos = to;
  rec.tmMove = tmMove;
  return &rec;
}

namespace {
// Works on any record with these three fields, so the five alpha factories differ only in the
// target they store.
template <class T>
T* FillAlpha(T& rec, float fromAlpha, float toAlpha, float tmMove) {
  rec.fromAlpha = fromAlpha;
  rec.toAlpha = toAlpha;
  rec.tmMove = tmMove;
  return &rec;
}
}  // namespace

TweenCGAlphaComponent* TweenMgr::CGAlpha(engine::CanvasGroup* cg, float fromAlpha, float toAlpha, float tmMove,
                                         bool checkobj) {
  TweenCGAlphaComponent& rec = Take(*_cgalphas, cg, checkobj, &TweenCGAlphaComponent::cg);
  Init(rec);
  rec.cg = cg;
  return FillAlpha(rec, fromAlpha, toAlpha, tmMove);
}

TweenUIAlphaComponent* TweenMgr::UIAlpha(engine::Graphic* graphic, float fromAlpha, float toAlpha, float tmMove,
                                         bool checkobj) {
  TweenUIAlphaComponent& rec = Take(*_uialphas, graphic, checkobj, &TweenUIAlphaComponent::graphic);
  Init(rec);
  rec.graphic = graphic;
  return FillAlpha(rec, fromAlpha, toAlpha, tmMove);
}

TweenSpriteAlphaComponent* TweenMgr::SpriteAlpha(engine::SpriteRenderer* sr, float fromAlpha, float toAlpha,
                                                 float tmMove, bool checkobj) {
  TweenSpriteAlphaComponent& rec = Take(*_spritealphas, sr, checkobj, &TweenSpriteAlphaComponent::sr);
  Init(rec);
  rec.sr = sr;
  return FillAlpha(rec, fromAlpha, toAlpha, tmMove);
}

TweenVertexAlpha* TweenMgr::VertexAlpha(engine::Mesh* mesh, float fromAlpha, float toAlpha, float tmMove,
                                        bool checkobj) {
  TweenVertexAlpha& rec = Take(*_vertexalphas, mesh, checkobj, &TweenVertexAlpha::mesh);
  Init(rec);
  rec.mesh = mesh;
  return FillAlpha(rec, fromAlpha, toAlpha, tmMove);
}

TweenMaterialAlpha* TweenMgr::MaterialAlpha(engine::Material* material, float fromAlpha, float toAlpha,
                                            float tmMove, bool checkobj) {
  TweenMaterialAlpha& rec = Take(*_materialalphas, material, checkobj, &TweenMaterialAlpha::material);
  Init(rec);
  rec.material = material;
  return FillAlpha(rec, fromAlpha, toAlpha, tmMove);
}

TweenNumMoveComponent* TweenMgr::NumMove(engine::Text* text, std::string templ, int32_t from, int32_t to,
                                         float tmMove, bool checkobj) {
  TweenNumMoveComponent& rec = Take(*_nummoves, text, checkobj, &TweenNumMoveComponent::text);
  Init(rec);
  rec.text = text;
  rec.templ = std::move(templ);
  rec.from = from;
  rec.to = to;
  rec.cur = from - 1;  // the first step always writes
  rec.tmMove = tmMove;
  return &rec;
}

TweenCircleComponent* TweenMgr::CircleMove(engine::CircleFill* circle, int32_t from, int32_t to, float tmMove,
                                           bool checkobj) {
  TweenCircleComponent& rec = Take(*_circles, circle, checkobj, &TweenCircleComponent::circle);
  Init(rec);
  rec.circle = circle;
  rec.from = from;
  rec.to = to;
  // One below the start, such as -1 for a gauge from 0, so cur differs from the start value before
  // the first step.
  rec.cur = from - 1;
  rec.tmMove = tmMove;
  return &rec;
}

// There is no target to compare, so checkobj has no effect: two calls give two independent tweens
// with their own ids.
TweenColorComponent* TweenMgr::ColorMove(engine::Color from, engine::Color to, float tmMove, bool /*checkobj*/) {
  TweenColorComponent& rec = Create<TweenColorComponent>();
  Init(rec);
  rec.updatecallback = nullptr;
  rec.from = from;
  rec.to = to;
  rec.curval = from;
  rec.tmMove = tmMove;
  return &rec;
}

// A wait has no target either and is always a new record. OnComplete ignores an empty callback;
// the record then just runs out its time and is removed.
TweenWaitComponent* TweenMgr::Wait(float tmMove, engine::GameObject* gocallback, TweenCallback callback) {
  TweenWaitComponent& rec = Create<TweenWaitComponent>();
  Init(rec);
  rec.tmMove = tmMove;
  TweenMgrExtension::OnComplete(&rec, gocallback, std::move(callback));
  return &rec;
}

// A sequence without tweens counts as finished the next time RunSequences visits it. Unless it
// loops, it is then completed and flagged, and AddTween refuses it, so add the tweens before the
// tween system runs again.
TweenSeqComponent* TweenMgr::Sequence() {
  const Entity e = _world->NewEntity();
  TweenSeqComponent& seq = *_world->Add<TweenSeqComponent>(e);
  seq.id = NextId();
  if (_world->PendingCount() > 0) _world->ProcessDelayedUpdates();
  return &seq;
}

TweenSeqComponent* TweenMgr::Sequence(engine::GameObject* gocallback, TweenCallback callback) {
  return TweenMgrExtension::OnComplete(Sequence(), gocallback, std::move(callback));
}

// Only sets flags, so it can be called from a tween's callback while TweenProcessing is walking
// the records. Tweens and sequences share one id counter, so the id of a sequence matches no tween
// here and needs KillSeq.
void TweenMgr::Kill(uint32_t id) {
  if (id == 0) return;
  TweenBaseComponent* found = nullptr;
  ForEachTween([&](TweenBaseComponent& rec) {
    if (rec.id != id) return true;
    found = &rec;
    return false;
  });
  if (!found) return;
  if (found->seq) {
    KillSeq(found->seq->id);
  } else {
    found->kill = true;
  }
}

// The tweens go in two steps: on the next run RunKind detaches each one and flags it without
// moving it, and RunSequences then deletes the sequence; the run after that deletes the tweens.
void TweenMgr::KillSeq(uint32_t id) {
  if (id == 0) return;
  for (int i = _seqs->Count() - 1; i >= 0; --i) {
    TweenSeqComponent* seq = _world->TryGet<TweenSeqComponent>(_seqs->GetEntity(i));
    if (seq && seq->id == id) {
      seq->kill = true;
      return;
    }
  }
}

// A tween outside a sequence is flagged in the run that completes it, so this turns false while
// its record still waits for removal. Inside a sequence a completed tween is held unflagged and
// still counts as existing.
bool TweenMgr::IsTweenExists(uint32_t id) {
  if (id == 0) return false;
  bool exists = false;
  ForEachTween([&](TweenBaseComponent& rec) {
    if (rec.id != id || rec.kill) return true;
    exists = true;
    return false;
  });
  return exists;
}

}  // namespace Velk::Utilites

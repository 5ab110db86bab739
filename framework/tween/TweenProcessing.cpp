#include "framework/tween/TweenProcessing.h"

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "framework/core/TypeNames.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/tween/TweenMgr.h"

namespace Velk::Utilites {

using engine::ecs::Entity;

namespace {

// Level `level` of `seq` may run when no tween of the level before it is unfinished.
bool LevelMayRun(const TweenSeqComponent& seq, int32_t level) {
  if (level <= 1) return true;
  for (const TweenBaseComponent* rec : seq.tweens)
    if (rec->seqlevel == level - 1 && !rec->IsComplete()) return false;
  return true;
}

}  // namespace

void TweenProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
}

void TweenProcessing::Run() { Step(engine::Time::deltaTime()); }

void TweenProcessing::Step(float dt) {
  if (!tweenMgr) return;
  TweenMgr& m = *tweenMgr;
  RunKind<TweenWaitComponent>(*m._waits, dt);
  RunKind<TweenMoveComponent>(*m._moves, dt);
  RunKind<TweenRecMoveComponent>(*m._recmoves, dt);
  RunKind<TweenScaleComponent>(*m._scales, dt);
  RunKind<TweenRotateComponent>(*m._rotates, dt);
  RunKind<TweenCGAlphaComponent>(*m._cgalphas, dt);
  RunKind<TweenSpriteAlphaComponent>(*m._spritealphas, dt);
  RunKind<TweenUIAlphaComponent>(*m._uialphas, dt);
  RunKind<TweenVertexAlpha>(*m._vertexalphas, dt);
  RunKind<TweenMaterialAlpha>(*m._materialalphas, dt);
  RunKind<TweenNumMoveComponent>(*m._nummoves, dt);
  RunKind<TweenCircleComponent>(*m._circles, dt);
  RunKind<TweenColorComponent>(*m._colors, dt);
  RunSequences();
}

void TweenProcessing::RemoveTween(Entity e, TweenBaseComponent& rec) {
  if (!_world->IsAlive(e)) return;
  rec.callback = nullptr;
  rec.updatecallback = nullptr;
  rec.gocallback.reset();
  rec.BeforeRemove();
  rec.OnRemoveComp();
  _world->DelEntity(e);
}

// Walked by index from the end: a callback may append records (not visited in this walk) and apply
// the world's updates, which only erases the current entry and those already walked.
template <class T>
void TweenProcessing::RunKind(engine::ecs::Filter& filter, float dt) {
  for (int i = filter.Count() - 1; i >= 0; --i) {
    const Entity e = filter.GetEntity(i);
    T* rec = _world->TryGet<T>(e);
    if (!rec) {
      // Removed earlier in this run, or a listed entity that lost its record.
      if (_world->IsAlive(e)) {
        engine::Log::Error("TweenProcessing OnRunTween entity is null type: " + ShortTypeName<T>());
        _world->DelEntity(e);
      }
      continue;
    }
    if (rec->kill) {
      RemoveTween(e, *rec);
      continue;
    }
    if (TweenSeqComponent* seq = rec->seq) {
      seq->curLevel = rec->seqlevel;
      if (seq->kill) {
        rec->LeaveSeq();
        rec->kill = true;
        continue;
      }
      if (rec->IsComplete()) continue;  // held at its end value until the sequence ends
      if (LevelMayRun(*seq, rec->seqlevel)) rec->OnMove(dt);
    } else {
      rec->OnMove(dt);
      if (rec->IsComplete()) rec->kill = true;
    }
  }
}

void TweenProcessing::RunSequences() {
  engine::ecs::Filter& seqs = *tweenMgr->_seqs;
  for (int i = seqs.Count() - 1; i >= 0; --i) {
    const Entity e = seqs.GetEntity(i);
    TweenSeqComponent* seq = _world->TryGet<TweenSeqComponent>(e);
    if (!seq) {
      if (_world->IsAlive(e)) {
        engine::Log::Error("TweenProcessing OnRunTween entity is null type: TweenSeqComponent");
        _world->DelEntity(e);
      }
      continue;
    }
    if (seq->kill) {
      seq->ReleaseAll();
      seq->callback = nullptr;
      seq->gocallback.reset();
      _world->DelEntity(e);
      continue;
    }
    bool unfinished = false;
    for (const TweenBaseComponent* rec : seq->tweens) unfinished = unfinished || !rec->IsComplete();
    if (unfinished) continue;
    if (seq->IsLoop()) {
      seq->OnEndLoop();
      const bool reverse = seq->loopType == LoopType::PingPong;
      for (TweenBaseComponent* rec : seq->tweens) {
        rec->OnSeqRestart();
        if (reverse) {
          // The steps run in reverse order, each tween back from where it ended.
          rec->seqlevel = seq->levelsCount + 1 - rec->seqlevel;
          if (rec->loopType == LoopType::PingPong) rec->ChangeEndPoints();
        }
      }
    } else {
      seq->ReleaseAll();
      seq->OnComplete();
      seq->kill = true;
    }
  }
}

}  // namespace Velk::Utilites

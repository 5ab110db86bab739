/*
 * Steps tween records: each call to OnMove advances the delay, then the move time, writes a value
 * to the target and finally loops or completes. The base class owns the clock and the callbacks,
 * while each kind supplies the interpolation, the exact end value and the swap of end points.
 * Targets are held through Refs and looked up on every write, so a vanished target turns the write
 * into a no-op. Sequences and their tweens point at each other, and both sides of that link must
 * change together.
 */
#include "framework/tween/TweenComponents.h"

#include <utility>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"

using engine::Vector3;
namespace Mathf = engine::Mathf;

// ---- base ----

bool TweenBaseComponent::IsDelay() const { return tmDelay > tmDelayCur; }

// True while another cycle follows the current one. A count of 3 loops at loopCur 0 and 1 and
// stops at 2, giving three cycles; 0 and 1 both play once, and a negative count never stops.
bool TweenBaseComponent::IsLoop() const { return loopCount < 0 || (loopCount != 0 && loopCur < loopCount - 1); }

bool TweenBaseComponent::IsComplete() const {
  if (IsDelay() || IsLoop()) return false;
  return tmMoveCur > tmMove;
}

// Clearing tmDelayCur makes the delay apply before each cycle, not just the first. With an endless
// count of -1 the test 0 < -1 fails, so loopCur stays 0 and cannot overflow.
void TweenBaseComponent::OnEndLoop() {
  tmMoveCur = 0.0f;
  tmDelayCur = 0.0f;
  if (loopCur < loopCount) ++loopCur;
  if (loopType == LoopType::PingPong) ChangeEndPoints();
}

// A callback stored straight into the record counts as armed, and its guard object guards it: a
// completion that was asked for is never dropped silently.
void TweenBaseComponent::OnComplete() {
  const bool armed = calloncomplete;
  if (!armed && !callback) return;
  // Disarmed before the callback runs, so that a callback which arms this record again is not
  // undone afterwards.
  calloncomplete = false;
  // An armed callback is guarded only if checkgooncomplete asks for it; an unarmed one is guarded
  // whenever a guard object was assigned. If that object is gone, the callback is dropped.
  if ((armed ? checkgooncomplete : gocallback.assigned()) && !gocallback) {
    callback = nullptr;
    return;
  }
  // The callback may re-initialise this very record (reuse by target): run it from a local.
  TweenCallback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb();
}

void TweenBaseComponent::OnMove(float deltaTime) {
  if (paused) return;
  // The step that ends the delay counts in full as move time. With a delay of 0.10 and steps of
  // 0.04 the third step reaches 0.12, and the move starts at 0.04 rather than 0.02.
  tmDelayCur += deltaTime;
  if (tmDelay > tmDelayCur) return;
  tmMoveCur += deltaTime;
  // Reaching tmMove exactly counts as ended. A duration of zero therefore goes straight to
  // SetEndValue, and Eased never divides by zero.
  const bool ended = !(tmMove > tmMoveCur);
  if (ended) {
    SetEndValue();
  } else {
    MoveValue(deltaTime);
  }
  // Called after the value is written, on the last step as well, so the callback sees the target
  // already moved.
  if (updatecallback && !((callonupdate ? checkgoonupdate : gocallback.assigned()) && !gocallback)) updatecallback();
  if (!ended) return;
  if (IsLoop()) {
    OnEndLoop();
  } else {
    // Stays the last action of the step, because the callback may have set this record up for
    // another tween.
    OnComplete();
  }
}

void TweenBaseComponent::OnSeqRestart() {
  loopCur = 0;
  tmMoveCur = 0.0f;
  tmDelayCur = 0.0f;
}

// Leaving the sequence keeps it from holding a pointer to a removed record, and dropping the
// callbacks releases whatever they captured.
void TweenBaseComponent::OnRemoveComp() {
  LeaveSeq();
  callback = nullptr;
  updatecallback = nullptr;
  gocallback.reset();
}

// Needs `seq` to be a live sequence, as it edits that sequence's list. ReleaseAll clears the link
// from the other side, after which this does nothing.
void TweenBaseComponent::LeaveSeq() {
  if (!seq) return;
  std::erase(seq->tweens, this);
  seq = nullptr;
}

void TweenBaseComponent::ResetBase() {
  // Has to come before the other resets: merely nulling `seq` would leave this record listed in
  // its old sequence.
  LeaveSeq();
  seqlevel = 0;
  ease = Easing::Ease::Linear;
  tmMove = tmMoveCur = tmDelay = tmDelayCur = 0.0f;
  callback = nullptr;
  updatecallback = nullptr;
  gocallback.reset();
  checkgooncomplete = checkgoonupdate = calloncomplete = callonupdate = false;
  loopType = LoopType::PingPong;
  loopCount = loopCur = 0;
  paused = kill = false;
}

// ---- move, rect move, scale, rotate ----

void TweenMoveComponent::MoveValue(float) {
  // With the target gone only the write is skipped; OnMove still runs the clock and completes the
  // tween.
  engine::Transform* tr = movetr.get();
  if (!tr) return;
  Vector3 p = Vector3::LerpUnclamped(frompos, topos, Eased());
  if (isLocal) {
    tr->SetLocalPosition(p);
  } else {
    tr->SetPosition(p);
  }
}
// Writes the end point itself instead of evaluating the curve. If a 0.40 second move lands on
// 0.41, progress 1.025 is never used and the target stops exactly at topos.
void TweenMoveComponent::SetEndValue() {
  engine::Transform* tr = movetr.get();
  if (!tr) return;
  if (isLocal) {
    tr->SetLocalPosition(topos);
  } else {
    tr->SetPosition(topos);
  }
}
void TweenMoveComponent::BeforeRemove() {
  LeaveSeq();
  movetr.reset();
}
void TweenMoveComponent::ChangeEndPoints() { std::swap(frompos, topos); }

void TweenRecMoveComponent::MoveValue(float) {
  engine::RectTransform* rec = moverec.get();
  if (!rec) return;
  Vector3 p = Vector3::LerpUnclamped(frompos, topos, Eased());
  // Only x and y reach the anchored position; z of the end points has no effect.
  rec->anchoredPosition = {p.x, p.y};
}
void TweenRecMoveComponent::SetEndValue() {
  if (engine::RectTransform* rec = moverec.get()) rec->anchoredPosition = {topos.x, topos.y};
}
void TweenRecMoveComponent::BeforeRemove() {
  LeaveSeq();
  moverec.reset();
}
void TweenRecMoveComponent::ChangeEndPoints() { std::swap(frompos, topos); }

void TweenScaleComponent::MoveValue(float) {
  if (engine::Transform* tr = movetr.get()) tr->SetLocalScale(Vector3::LerpUnclamped(frompos, topos, Eased()));
}
void TweenScaleComponent::SetEndValue() {
  if (engine::Transform* tr = movetr.get()) tr->SetLocalScale(topos);
}
void TweenScaleComponent::BeforeRemove() {
  LeaveSeq();
  movetr.reset();
}
void TweenScaleComponent::ChangeEndPoints() { std::swap(frompos, topos); }

namespace Velk::Utilites {
// Interpolates each angle as a plain number and does not look for the shorter turn: from 350 to 10
// degrees the halfway value is 180.
void TweenRotateComponent::MoveValue(float) {
  if (engine::Transform* tr = movetr.get()) tr->SetEulerAngles(Vector3::LerpUnclamped(frompos, topos, Eased()));
}
void TweenRotateComponent::SetEndValue() {
  if (engine::Transform* tr = movetr.get()) tr->SetEulerAngles(topos);
}
void TweenRotateComponent::BeforeRemove() {
  LeaveSeq();
  movetr.reset();
}
void TweenRotateComponent::ChangeEndPoints() { std::swap(frompos, topos); }
}  // namespace Velk::Utilites

// ---- alphas ----

float TweenAlphaBase::Alpha() const { return Mathf::LerpUnclamped(fromAlpha, toAlpha, Eased()); }
void TweenAlphaBase::ChangeEndPoints() { std::swap(fromAlpha, toAlpha); }

void TweenCGAlphaComponent::MoveValue(float) {
  if (engine::CanvasGroup* g = cg.get()) g->alpha = Alpha();
}
void TweenCGAlphaComponent::SetEndValue() {
  if (engine::CanvasGroup* g = cg.get()) g->alpha = toAlpha;
}
void TweenCGAlphaComponent::BeforeRemove() {
  LeaveSeq();
  cg.reset();
}

void TweenUIAlphaComponent::Apply(float alpha) {
  engine::Graphic* g = graphic.get();
  if (!g) return;
  // The colour is read afresh on each write, so changes other code makes to red, green and blue
  // survive and only alpha is overwritten.
  color = g->color;
  color.a = alpha;
  g->color = color;
}
void TweenUIAlphaComponent::MoveValue(float) { Apply(Alpha()); }
void TweenUIAlphaComponent::SetEndValue() { Apply(toAlpha); }
void TweenUIAlphaComponent::BeforeRemove() {
  LeaveSeq();
  graphic.reset();
}

void TweenSpriteAlphaComponent::Apply(float alpha) {
  engine::SpriteRenderer* r = sr.get();
  if (!r) return;
  color = r->color;
  color.a = alpha;
  r->color = color;
}
void TweenSpriteAlphaComponent::MoveValue(float) { Apply(Alpha()); }
void TweenSpriteAlphaComponent::SetEndValue() { Apply(toAlpha); }
void TweenSpriteAlphaComponent::BeforeRemove() {
  LeaveSeq();
  sr.reset();
}

// Changes the Material object itself, so everything drawn with that same object fades along.
void TweenMaterialAlpha::Apply(float alpha) {
  engine::Material* m = material.get();
  if (!m) return;
  color = m->color;
  color.a = alpha;
  m->color = color;
}
void TweenMaterialAlpha::MoveValue(float) { Apply(Alpha()); }
void TweenMaterialAlpha::SetEndValue() { Apply(toAlpha); }
void TweenMaterialAlpha::BeforeRemove() {
  LeaveSeq();
  material.reset();
}

void TweenVertexAlpha::Apply(float alpha) {
  engine::Mesh* m = mesh.get();
  if (!m || m->colors.empty()) return;
  // The first vertex's colour is spread over the whole mesh, so differences between vertices are
  // lost with the first write. A mesh without vertex colours is left alone.
  color = m->colors.front();
  color.a = alpha;
  for (engine::Color& c : m->colors) c = color;
}
void TweenVertexAlpha::MoveValue(float) { Apply(Alpha()); }
void TweenVertexAlpha::SetEndValue() { Apply(toAlpha); }
void TweenVertexAlpha::BeforeRemove() {
  LeaveSeq();
  mesh.reset();
}

// ---- number, circle, colour ----

void TweenNumMoveComponent::Show(int32_t value) {
  // Remembered even when there is no template to show it with, so MoveValue does not try the same
  // number again.
  cur = value;
  engine::Text* t = text.get();
  if (t && !templ.empty()) t->text = engine::Format(templ, cur);
}
void TweenNumMoveComponent::MoveValue(float) {
  if (!text) return;
  // Clamped: an overshooting ease never shows a number beyond the ends.
  const float v = Mathf::Lerp(static_cast<float>(from), static_cast<float>(to), Eased());
  // From 0 to 10 at eased progress 0.26 the value is 2.6, shown as 3. Formatting happens only when
  // the whole number changes.
  const int32_t value = Mathf::RoundToInt(v);
  if (value != cur) Show(value);
}
void TweenNumMoveComponent::SetEndValue() {
  if (text) Show(to);
}
void TweenNumMoveComponent::BeforeRemove() {
  LeaveSeq();
  text.reset();
}
void TweenNumMoveComponent::ChangeEndPoints() { std::swap(from, to); }

void TweenCircleComponent::MoveValue(float) {
  engine::CircleFill* c = circle.get();
  if (!c) return;
  // Rounds up, so a rising fill shows its first percent as soon as it leaves 0: from 0 to 100 at
  // progress 0.101 the value is 10.1 and 11 is written.
  const int32_t value =
      Mathf::CeilToInt(Mathf::LerpUnclamped(static_cast<float>(from), static_cast<float>(to), Eased()));
  if (value != cur) {
    c->fillPercent = value;
    cur = value;
  }
}
void TweenCircleComponent::SetEndValue() {
  if (engine::CircleFill* c = circle.get()) c->fillPercent = to;
}
void TweenCircleComponent::BeforeRemove() {
  LeaveSeq();
  circle.reset();
}
void TweenCircleComponent::ChangeEndPoints() { std::swap(from, to); }

void TweenColorComponent::MoveValue(float) {
  curval = engine::Color::LerpUnclamped(from, to, Eased());
  // This is the colour callback declared in this class, not the base's. It follows the same guard
  // rule as the update callback in OnMove.
  if (updatecallback && !((callonupdate ? checkgoonupdate : gocallback.assigned()) && !gocallback)) updatecallback(curval);
}
void TweenColorComponent::SetEndValue() { curval = to; }
void TweenColorComponent::ChangeEndPoints() { std::swap(from, to); }
void TweenColorComponent::OnRemoveComp() {
  TweenBaseComponent::OnRemoveComp();
  // The base call clears only its own updatecallback, which this member hides, so this one needs
  // clearing here.
  updatecallback = nullptr;
}

// ---- sequence ----

void TweenSeqComponent::Attach(TweenBaseComponent& tween, int32_t level) {
  // A tween already in this sequence is not listed twice; attaching it again only changes its
  // level.
  if (tween.seq != this) {
    tween.LeaveSeq();
    tween.seq = this;
    tweens.push_back(&tween);
  }
  tween.seqlevel = level;
}

void TweenSeqComponent::ReleaseAll() {
  for (TweenBaseComponent* t : tweens) {
    // The link is cut directly because LeaveSeq would erase from the list being walked.
    t->seq = nullptr;
    t->kill = true;
  }
  tweens.clear();
}

bool TweenSeqComponent::IsLoop() const { return loopCount < 0 || (loopCount != 0 && loopCur < loopCount - 1); }

void TweenSeqComponent::OnEndLoop() {
  curLevel = 0;
  // As with single tweens, an endless count leaves loopCur at 0.
  if (loopCur < loopCount) ++loopCur;
}

void TweenSeqComponent::OnComplete() {
  const bool armed = calloncomplete;
  if (!armed && !callback) return;
  calloncomplete = false;
  if ((armed ? checkgooncomplete : gocallback.assigned()) && !gocallback) {
    callback = nullptr;
    return;
  }
  // Moved to a local first, so the callback may store a new one in this sequence without replacing
  // the function that is running.
  TweenCallback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb();
}

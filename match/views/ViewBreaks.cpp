// Modifier and special-card breaks: ice and colour ice shattered by the hand card, the coins burst,
// the carrot's jump onto its rabbit and the rabbit's flight off, the rank pulse, the undo fade.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/log/CDebug.h"
#include "match/views/ViewChildProcessing.h"

using engine::Transform;
using engine::Vector2;

namespace {
// Animates breaks, the rank pulse and the undo fade, one runner per table of records. A runner
// walks its table from the end, so removing the current record does not shift those still to be
// visited. The first pass over a record looks up the views it needs, drops the record if they are
// missing, and sets init; later passes advance it by dtTime. Scratch values of a flight live in
// its Bind, which BindRec must create before FindBind is dereferenced. Both ice runners share
// BreakIceFlight, and a landed carrot creates the record that RunRabbitBreak plays.
constexpr float kPi = std::numbers::pi_v<float>;
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Dist(Vector2 a, Vector2 b) { return std::hypot(b.x - a.x, b.y - a.y); }
// From (0,0) towards (30,40) with step 10 the distance is 50, so the result is (6,8). Within one
// step it returns the target itself, which is what lets callers detect arrival with a tiny
// tolerance.
Vector2 MoveTowards(Vector2 cur, Vector2 target, float step) {
  float d = Dist(cur, target);
  if (d <= step || d == 0.0f) return target;
  return {cur.x + (target.x - cur.x) / d * step, cur.y + (target.y - cur.y) / d * step};
}
// Positive angles turn counterclockwise: (0,100) turned by 90 becomes (-100,0).
Vector2 Turn(Vector2 v, float deg) {
  float r = deg * kPi / 180.0f;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}
Vector2 Pos(const Transform* tr) { return {tr->localPosition().x, tr->localPosition().y}; }
// Shortest turn from a to b, in degrees.
float DeltaAngle(float a, float b) {
  // fmod keeps the sign of b - a and leaves it inside -360..360, so one correction is enough. From
  // 0 to -225 gives -225, then 135: the short way round.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}
}  // namespace

// The rabbit turns at 25 degrees per 1/60 s, whatever the frame rate.
constexpr float kRabbitSpinPerSecond = 25.0f * 60.0f;

// State 0 flies the hand card into the ice, state 1 flies it off the top; true once it is gone.
template <class Rec>
bool ViewChildProcessing::BreakIceFlight(Rec* rec, Bind& b, bool color) {
  // A true result means ClearViews has run for this card, so the caller must not touch rec or b
  // afterwards. A lost object ends the flight the same way.
  Transform* tr = BoundTr(b);
  if (tr == nullptr) {
    fieldinfo->ClearViews(rec->card_id);
    return true;
  }
  float& curtmangle = b.f[1];
  const float tmangle = 0.15f;
  rec->curtmmove += dtTime;
  rec->curtmwait += dtTime;
  curtmangle += dtTime;
  Vector2 start = b.v[0];
  // The floor keeps the divisions below valid when start and target coincide.
  float total = std::max(Dist(start, rec->field_to_pos), 0.0001f);
  if (rec->state == 0) {
    // The flight runs on speed, not duration: at 2100 units per second a 700 unit throw takes a
    // third of a second.
    Vector2 p = MoveTowards(Pos(tr), rec->field_to_pos, 2100.0f * dtTime);
    SetPos(tr, p);
    // The share of the path covered drives the squeeze, so the width reaches 0.85 exactly on
    // arrival whatever the distance.
    float k = std::min(Dist(start, p) / total, 1.0f);
    SetScale(tr, Lerp(1.0f, 0.85f, k), 1.0f);
    // The turn has its own 0.15 s clock and holds the final heading if the flight lasts longer.
    float ta = std::min(curtmangle / tmangle, 1.0f);
    SetAngle(tr, DeltaAngle(0.0f, b.f[0]) * ta);
    if (Dist(p, rec->field_to_pos) >= 0.01f) return false;
    const engine::GameObject* fx = res.icesplinersobj;
    if constexpr (std::is_same_v<Rec, MoveColorIceBreakCard>) {
      fx = rec->mod_type == CardModifier::color_ice_black ? res.colorice_black_splinterobj
           : rec->mod_type == CardModifier::color_ice_red ? res.colorice_red_splinterobj
                                                          : res.colorice_splinterobj;
      // The depth is read here because the modifier view is removed a few lines below; without a
      // modifier the splinters use depth 0.
      CardColorIceModifierView* mod = fieldinfo->GetView<CardColorIceModifierView>(rec->ice_card_id);
      int32_t d = mod ? mod->depth : 0;
      if (engine::GameObject* go = Effect(fx, rec->field_to_pos)) {
        // Adding to the existing order keeps the layers of the effect in their relative order
        // while lifting it as a whole.
        for (auto* sr : go->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->sortingOrder += d + 150;
        SetAngle(&go->transform(), rec->field_angle);
      }
      // At d + 155 the hand card gets a depth five above the d + 150 added to the splinters.
      if (BaseCardView* hc = GetCardView(rec->hand_card_type, rec->card_id)) SetObjDepth(hc, d + 155);
      Play(SoundName::cloth);
      fieldinfo->RemoveView<CardColorIceModifierView>(rec->ice_card_id);
    } else {
      Effect(fx, rec->field_to_pos);
      Play(SoundName::ice_card_break);
      fieldinfo->RemoveView<CardIceModifierView>(rec->ice_card_id);
    }
    (void)color;
    float r = engine::Random::Range(-30.0f, 30.0f);
    Velk::Utilites::CDebug::Log("ice move: vertExtent=" + std::to_string(GetCameraYExtent() * 2.0f));
    // The ice position becomes the start of the second flight, so it must be copied to both places
    // before field_to_pos is overwritten with the exit point.
    rec->from_pos = rec->field_to_pos;
    b.v[0] = rec->field_to_pos;
    // The exit point lies one full camera height away, tilted by r. With an extent of 500 and r =
    // 30 the offset is about (-500, 866).
    Vector2 off = Turn({0.0f, 2.0f * GetCameraYExtent()}, r);
    rec->field_to_pos = {rec->field_to_pos.x + off.x, rec->field_to_pos.y + off.y};
    // The card takes the same angle as the offset, so its upper edge points along the flight.
    SetAngle(tr, r);
    rec->curtmmove = 0;
    rec->state = 1;
    return false;
  }
  Vector2 p = MoveTowards(Pos(tr), rec->field_to_pos, 2400.0f * dtTime);
  SetPos(tr, p);
  float k = std::min(Dist(start, p) / total, 1.0f);
  // The squeeze is undone over the way out, measured from the new start in b.v[0].
  SetScale(tr, Lerp(0.85f, 1.0f, k), 1.0f);
  if (Dist(p, rec->field_to_pos) >= 0.01f) return false;
  fieldinfo->ClearViews(rec->card_id);
  return true;
}

void ViewChildProcessing::RunIceBreak() {
  auto& table = fieldinfo->GetViewTable<MoveIceBreakCard>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    // Ending a flight clears views by card id, which can shorten the table by more than one; this
    // skips indexes that no longer exist.
    if (i >= table.Count()) continue;
    MoveIceBreakCard* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->hand_card_type, rec->card_id);
      Transform* tr = GetInitTr(cv);
      if (tr == nullptr) {  // no hand card to throw: drop the record rather than fly nothing
        engine::Log::Error("cant find CardView RunIceBreak id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      SetObjDepth(cv, 160);
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      b.v[0] = rec->from_pos;
      // A card at angle 0 points up while atan2 measures from the x axis, hence the 90 degrees
      // off. A target straight above gives 90 - 90 = 0, one straight to the left gives 180 - 90 =
      // 90.
      b.f[0] = std::atan2(rec->field_to_pos.y - rec->from_pos.y, rec->field_to_pos.x - rec->from_pos.x) * 180.0f / kPi -
               90.0f;
      b.f[1] = 0;
      Play(SoundName::ice_card_fly);
      EnableHandCardOnMove();
      rec->init = true;
    }
    // The record just set up is also flown in this same pass. Sweep follows only when the flight
    // has cleared the card's views.
    if (BreakIceFlight(rec, *FindBind(rec), false)) Sweep();
  }
}

void ViewChildProcessing::RunColorIceBreak() {
  auto& table = fieldinfo->GetViewTable<MoveColorIceBreakCard>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;
    MoveColorIceBreakCard* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->hand_card_type, rec->card_id);
      Transform* tr = GetInitTr(cv);
      if (tr == nullptr) {
        engine::Log::Error("cant find CardView RunColorIceBreak id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      SetObjDepth(cv, 155);
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      b.v[0] = rec->from_pos;
      // Same heading rule as in RunIceBreak; BreakIceFlight takes the shortest turn to it, so
      // values below -180 are fine here.
      b.f[0] = std::atan2(rec->field_to_pos.y - rec->from_pos.y, rec->field_to_pos.x - rec->from_pos.x) * 180.0f / kPi -
               90.0f;
      b.f[1] = 0;
      Play(SoundName::ice_card_fly);
      EnableHandCardOnMove();
      rec->init = true;
    }
    if (BreakIceFlight(rec, *FindBind(rec), true)) Sweep();
  }
}

void ViewChildProcessing::RunCoinsBreak() {
  auto& table = fieldinfo->GetViewTable<MoveCoinsBreakCard>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveCoinsBreakCard* rec = table.arr[i].get();
    if (!rec->init) {
      Play(SoundName::card_coins);
      CardCoinsModifierView* mod = fieldinfo->GetView<CardCoinsModifierView>(rec->card_id);
      Transform* mtr = GetTr(mod);
      if (mtr == nullptr) {
        engine::Log::Error("cant find coins modifier id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      // All positions are taken from the modifier now, because its view is removed before this
      // block ends.
      Vector2 pivot{mod->init_x, mod->init_y};
      Vector2 p = pivot;
      if (Transform* body = mtr->Find("Body")) p = {p.x + body->localPosition().x, p.y + body->localPosition().y};
      Effect(res.coinssplinersobj, p);
      // The body offset is turned about the pivot by the modifier's angle. With pivot (100,50),
      // offset (0,20) and angle 90 the turned offset is (-20,0), giving (80,50) before the field
      // position is added.
      Vector2 turned = Turn({p.x - pivot.x, p.y - pivot.y}, mod->init_angle);
      engine::Vector3 world(pivot.x + turned.x, pivot.y + turned.y, 0.0f);
      if (fieldtr) world = world + fieldtr->position();
      const Vector2 ui = ToCanvas(world);  // the coins fly on the canvas
      fieldinfo->CreateCoinsModView(ui.x, ui.y, 0.0f);
      fieldinfo->CreateConsoleCoinsViewWnd(rec->coins_count, 0.8f);
      fieldinfo->CreateConsoleChest(0.8f);
      fieldinfo->RemoveView<CardCoinsModifierView>(rec->card_id);
      rec->init = true;
    }
    // Everything visible was started in the first pass; the record then just lasts tmmove seconds
    // before it goes.
    rec->curtmmove += dtTime;
    if (rec->curtmmove >= rec->tmmove) Remove(rec);
  }
}

void ViewChildProcessing::RunCarrotBreak() {
  auto& table = fieldinfo->GetViewTable<MoveCarrotBreakView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveCarrotBreakView* rec = table.arr[i].get();
    rec->curtmwait += dtTime;
    // The wait comes before the set-up, so the carrot card stays in place until its time comes.
    if (rec->curtmwait < rec->tmwait) continue;
    if (!rec->init) {
      CardCarrotView* cv = fieldinfo->GetView<CardCarrotView>(rec->card_id);
      if (GetInitTr(cv) == nullptr) {
        engine::Log::Error("cant find carrot card id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      // The depth must be read before the view is removed; the pair object that replaces the card
      // is sorted from it.
      int32_t d = cv->depth;
      fieldinfo->RemoveView<CardCarrotView>(rec->card_id);
      Transform* ptr = CreateFieldGO(res.carrot_pairobj);
      Bind& b = BindRec(rec, nullptr, false);
      if (ptr != nullptr) {
        b.extra = &ptr->gameObject();
        SetPos(ptr, rec->from);
        for (auto* sr : ptr->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
          sr->sortingOrder += d + 150;
        if (auto* anim = ptr->gameObject().GetComponentInChildren<engine::Animator>(true)) anim->SetTrigger("Start");
      } else {
        // The record carries on without an object, so the rabbit's break is still created when the
        // times run out.
        engine::Log::Error("view: pair template missing");
      }
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* ptr = b.extra ? &b.extra->transform() : nullptr;
    rec->curtmmove += dtTime;
    if (rec->stage == 0) {
      if (rec->curtmmove < rec->tmmove) continue;
      if (ptr)
        if (auto* anim = ptr->gameObject().GetComponentInChildren<engine::Animator>(true)) anim->SetTrigger("Move");
      // Until here tmmove was the length of the opening pose; from now on it is the half second of
      // the jump.
      rec->tmmove = 0.5f;
      rec->curtmmove = 0;
      rec->stage = 1;
      continue;
    }
    if (rec->curtmmove < rec->tmmove) {
      // From (0,0) to (300,100) the halfway point is (150,50) plus the full 200 of height, so
      // (150,250).
      float t = rec->curtmmove / rec->tmmove;
      // The arc is measured from the line between the two cards, so it never dips below it.
      SetPos(ptr, {Lerp(rec->from.x, rec->to.x, t), Lerp(rec->from.y, rec->to.y, t) + 200.0f * std::sin(kPi * t)});
      continue;
    }
    Effect(res.hit01_splinterobj, rec->to);
    // This starts the rabbit's flight from the landing point; it reads rec, so it has to come
    // before Remove.
    fieldinfo->CreateRabbitBreakView(rec->rabbit_card_id, rec->to.x, rec->to.y);
    Remove(rec);
    Play(SoundName::pair_happy);
  }
}

void ViewChildProcessing::RunRabbitBreak() {
  auto& table = fieldinfo->GetViewTable<MoveRabbitBreakView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveRabbitBreakView* rec = table.arr[i].get();
    if (!rec->init) {
      CardRabbitView* cv = fieldinfo->GetView<CardRabbitView>(rec->card_id);
      Transform* tr = GetInitTr(cv);
      if (tr == nullptr) {
        engine::Log::Error("can't find rabbit card id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      if (Bind* cb = FindBind(cv)) SetSprite(cb->rend[0], "Pair1b");
      float r = engine::Random::Range(-30.0f, 30.0f);
      Velk::Utilites::CDebug::Log("ice move: vertExtent=" + std::to_string(GetCameraYExtent() * 2.0f));
      Vector2 off = Turn({0.0f, 2.0f * GetCameraYExtent()}, r);
      // The exit point is fixed once, one camera height away and up to 30 degrees off vertical;
      // the flight then interpolates to it over tmmove.
      b.v[0] = {rec->from.x + off.x, rec->from.y + off.y};
      b.f[0] = tr->localEulerAngles().z;
      // The rabbit's own record leaves with the flight: the object is destroyed when this one ends.
      b.owned = true;
      // Ownership moves from the card's binding to this one, so two records do not both claim the
      // same object.
      if (Bind* cb = FindBind(cv)) cb->owned = false;
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      float t = rec->curtmmove / rec->tmmove;
      SetPos(tr, {Lerp(rec->from.x, b.v[0].x, t), Lerp(rec->from.y, b.v[0].y, t)});
      // The angle is accumulated from the one the card had at the start, so the spin begins
      // without a jump.
      b.f[0] += kRabbitSpinPerSecond * dtTime;
      SetAngle(tr, b.f[0]);
      continue;
    }
    Remove(rec);
  }
}

void ViewChildProcessing::RunCardUpDownModChange() {
  auto& table = fieldinfo->GetViewTable<CardUpDownChangeView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardUpDownChangeView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_type, rec->card_id);
      CardUpDownModifierView* mod = fieldinfo->GetView<CardUpDownModifierView>(rec->card_id);
      Transform* mtr = GetTr(mod);
      Transform* body = mtr ? mtr->Find("Body") : nullptr;
      if (GetInitTr(cv) == nullptr || body == nullptr) {
        engine::Log::Error("cant find up/down card id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      // The new face is set at once, before the pulse; the rank comes from the record and the suit
      // from the card view.
      if (Bind* cb = FindBind(cv)) SetSprite(cb->rend[2], CardSpriteName(rec->card_type, cv->init_suit));
      BindRec(rec, &body->gameObject(), false);
      rec->init = true;
    }
    Transform* tr = GetTr(rec);
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      // Half a sine wave: scale 1 at the start, 1.25 at half of tmmove, back to 1 at the end.
      float s = 1.0f + 0.25f * std::sin(kPi * rec->curtmmove / rec->tmmove);
      SetScale(tr, s, s);
      continue;
    }
    SetScale(tr, 1.0f, 1.0f);
    Remove(rec);
  }
}

void ViewChildProcessing::RunModUndo() {
  auto& table = fieldinfo->GetViewTable<CardModUndoView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardModUndoView* rec = table.arr[i].get();
    if (!rec->init) {
      const auto& mods = GetCardModPool(rec->card_id);
      bool any = false;
      // One modifier with an object is enough to go on; an empty pool counts as missing and drops
      // the record.
      for (MoveView* m : mods) any = any || GetTr(m) != nullptr;
      if (!any) {
        engine::Log::Error("cant find modifiers of card id=" + std::to_string(rec->card_id));
        Remove(rec);
        continue;
      }
      Bind& b = BindRec(rec, nullptr, false);
      b.restore = Bind::Restore::alpha_to;
      // The loop below stops short of t = 1 and does not write to_alpha itself, so the target is
      // stored with the binding as its restore value.
      b.ralpha = rec->to_alpha;
      for (MoveView* m : GetCardModPool(rec->card_id))
        if (Transform* mtr = GetTr(m)) CollectSprites(mtr->gameObject(), b.sprites);
      // The modifiers are hidden during the wait as well, whatever from_alpha says.
      SetAlpha(b.sprites, 0.0f);
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      SetAlpha(b.sprites, Lerp(rec->from_alpha, rec->to_alpha, rec->curtmmove / rec->tmmove));
      continue;
    }
    Remove(rec);
  }
}

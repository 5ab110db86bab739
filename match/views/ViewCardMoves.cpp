// Card move runners: flights to and from the hand, shakes, turns, deck draws and slides, the +5 pop.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/tween/Easing.h"
#include "match/views/ViewChildProcessing.h"

using engine::Transform;
using engine::Vector2;

namespace {
// Runs card movements, one runner per table of records. The first pass over a record finds the
// card's object, binds it and sets init, then takes the first step at once; later passes add
// dtTime until the record is removed. Tables are walked backwards so a removal does not disturb
// the records still to come. Depths are spaced by five per card, with 150 added while a card flies
// above the rest. Runners that bring cards to the hand call DisableHandCardOnMove once the tables
// they check are empty. Shakes, deck arcs, fades and slides share the helpers below.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kMissing = "cant find CardView EmptyMoveView";
constexpr const char* kMissingBack = "cant find CardView RunMoveDestroyCardBackUndo";
// t is not clamped here; callers keep it within 0..1, or the result runs past b.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 LerpV(Vector2 a, Vector2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
}  // namespace

// Null means rec has already been removed, so the caller must go on to the next record without
// reading it. A null text drops the record silently.
template <class T>
Transform* ViewChildProcessing::StartTrOrDrop(T* rec, const BaseView* cv, const char* missing) {
  Transform* tr = GetInitTr(cv);
  if (tr == nullptr) {
    if (missing != nullptr) engine::Log::Error(missing);
    Remove(rec);
  }
  return tr;
}

// The sprites are gathered once, so each fading step just writes alpha to the stored list. The
// restore mode belongs to the record's end; a runner that destroys the card must reset it first.
ViewChildProcessing::Bind& ViewChildProcessing::BindFading(const BaseView* rec, Transform* tr) {
  Bind& b = BindRec(rec, &tr->gameObject(), false);
  b.restore = Bind::Restore::fade_full;
  CollectSprites(tr->gameObject(), b.sprites);
  return b;
}

// Four swings of 12, 9, 6 and 3 degrees, each from the rest angle, alternating sides.
template <class Rec>
void ViewChildProcessing::ShakeStep(Rec* rec, Bind& b, bool with_scale) {
  Transform* tr = BoundTr(b);
  // f[0] is the size of the current swing and f[1] the number of swings still to come after it;
  // the runners start them at 12 and 3.
  float& angle = b.f[0];
  float& count = b.f[1];
  // The runners seed this entry with 1; an entry created here by the lookup would be 0 and the
  // card would not swing.
  float& dir = shake_dir[rec];
  rec->curtmmove += dtTime;
  // Only the undo variant has scale fields, so the choice has to be made at compile time for the
  // other record type to build.
  constexpr bool kScale = std::is_same_v<Rec, UndoCardEmptyMove>;
  (void)with_scale;
  if constexpr (kScale) {
   if (rec->curtmscale < rec->tmscale) {
    // Clamping the clock makes the last scale step land exactly on 1.2 or 1.0.
    rec->curtmscale = std::min(rec->curtmscale + dtTime, rec->tmscale);
    float t = rec->tmscale > 0 ? rec->curtmscale / rec->tmscale : 1.0f;
    float s = rec->scale_dir > 0 ? Lerp(1.0f, 1.2f, t) : Lerp(1.2f, 1.0f, t);
    SetScale(tr, s, s);
    SetCardModScale(rec->card_id, s);
    if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(rec->card_id); tip && tip->init) SetScale(GetTr(tip), s, s);
   }
  }
  if (rec->curtmmove < rec->tmmove) {
    // A swing goes outwards only and the next starts from the rest angle again. With rest 0 the
    // ends are +12, -9, +6 and -3.
    float a = Lerp(rec->init_angle, rec->init_angle + angle * dir, rec->curtmmove / rec->tmmove);
    SetAngle(tr, a);
    SetCardModAngle(rec->card_id, a);
    if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(rec->card_id)) SetAngle(GetTr(tip), a);
    return;
  }
  if (count > 0) {
    // Swings get shorter by 0.04 s: a first one of 0.20 s is followed by 0.16, 0.12 and 0.08. The
    // starting tmmove must exceed 0.12 for the fourth to have any length.
    rec->tmmove -= 0.04f;
    count -= 1;
    dir = -dir;
    angle -= 3;
    rec->curtmmove = 0;
    if constexpr (kScale) {
      if (count == 0) {  // shrink back during the last swing
        // tmmove has already been shortened above, so the shrink lasts exactly as long as the last
        // swing.
        rec->tmscale = rec->tmmove;
        rec->curtmscale = 0;
        rec->scale_dir = -rec->scale_dir;
      }
    }
    return;
  }
  // The last swing ends away from rest, so card, modifiers and tip are all put back before the
  // record goes.
  SetAngle(tr, rec->init_angle);
  SetCardModAngle(rec->card_id, rec->init_angle);
  if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(rec->card_id)) SetAngle(GetTr(tip), rec->init_angle);
  if constexpr (kScale) {
    SetScale(tr, 1, 1);
    SetCardModScale(rec->card_id, 1);
    if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(rec->card_id); tip && tip->init) SetScale(GetTr(tip), 1, 1);
  }
  Remove(rec);
}

void ViewChildProcessing::RunEmptyMoveView() {
  auto& table = fieldinfo->GetViewTable<EmptyMoveView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    EmptyMoveView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_type, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      b.restore = Bind::Restore::pose;
      // The rest pose is stored with the binding, so it is at hand if the record ends in the
      // middle of a shake.
      b.rx = rec->init_x, b.ry = rec->init_y, b.rangle = rec->init_angle;
      b.f[0] = 12, b.f[1] = 3;
      shake_dir.try_emplace(rec, 1.0f);
      rec->curtmmove = 0;
      rec->init = true;
      Play(SoundName::nono);
    }
    ShakeStep(rec, *FindBind(rec), false);
  }
}

void ViewChildProcessing::RunUndoEmptyMoveView() {
  auto& table = fieldinfo->GetViewTable<UndoCardEmptyMove>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    UndoCardEmptyMove* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_type, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      b.restore = Bind::Restore::pose;
      b.rx = rec->init_x, b.ry = rec->init_y, b.rangle = rec->init_angle;
      b.f[0] = 12, b.f[1] = 3;
      shake_dir.try_emplace(rec, 1.0f);
      rec->curtmmove = 0;
      rec->curtmscale = 0;
      // ShakeStep grows the card only for a positive direction and later flips the sign; 0 would
      // start with a shrink and could not be flipped.
      if (rec->scale_dir == 0) rec->scale_dir = 1;
      rec->init = true;
      Play(SoundName::nono);
    }
    ShakeStep(rec, *FindBind(rec), true);
  }
}

void ViewChildProcessing::RunMoveHandView() {
  auto& table = fieldinfo->GetViewTable<MoveHandView>();
  // With this early exit the check at the end runs only in frames that began with a card in
  // flight, not on every idle frame.
  if (table.Count() == 0) return;
  // Sounds first, in the order the cards were played.
  for (int32_t i = 0; i < table.Count(); ++i) {
    MoveHandView* rec = table.arr[i].get();
    // A record that is set up or bound has had its sound already, so each card is heard once. This
    // pass runs forwards because the moving pass below goes backwards.
    if (rec->init || FindBind(rec) != nullptr) continue;
    Play(rec->is_complete_card ? SoundName::card_final : GetSoundMatch(rec->total_field_card_count));
  }
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveHandView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_type, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      // Depths 2 and 3 become 160 and 165: above the resting cards and still in order among
      // themselves.
      SetObjDepth(cv, rec->depth * 5 + 150);
      b.f[0] = cv->init_angle;  // start_angle
      rec->init = true;
    }
    // The binding made during set-up must exist here; records without one were dropped above.
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      float t = rec->curtmmove / rec->tmmove;
      // The card turns up to a full circle: from 20 degrees it passes 190 at halfway and ends at
      // 360, which looks the same as the 0 set on landing.
      SetAngle(tr, Lerp(b.f[0], 360.0f, t));
      SetPos(tr, LerpV(rec->from_pos, rec->field_to_pos, t));
      continue;
    }
    SetAngle(tr, 0.0f);
    SetPos(tr, rec->field_to_pos);
    Remove(rec);
  }
  // Cards returning to the hand use the same state, so it is released only when both tables are
  // empty.
  if (table.Count() == 0 && fieldinfo->GetViewTable<MoveDestroyCardToHandView>().Count() == 0)
    DisableHandCardOnMove();
}

void ViewChildProcessing::RunWildMoveHandView() {
  auto& table = fieldinfo->GetViewTable<WildCardMoveView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    WildCardMoveView* rec = table.arr[i].get();
    if (!rec->init) {
      WildCardView* cv = fieldinfo->GetView<WildCardView>(rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      SetObjDepth(cv, rec->depth * 5 + 150);
      // The first leg starts at the hand's height and ends 175 higher. With hand y = -300 it runs
      // from (370.4,-300) to (200.4,-125).
      rec->from = {370.4f, rec->hand_pos.y};
      b.v[0] = {200.4f, rec->hand_pos.y + 175.0f};  // to
      b.b = true;                                    // rising
      rec->isdown = true;
      SetPos(tr, rec->from);
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    rec->curtmwait += dtTime;
    // This wait serves both legs: the record's own delay before the first, and the 0.1 s pause set
    // below before the second.
    if (rec->curtmwait < rec->tmwait) continue;
    rec->curtmmove += dtTime;
    float t = std::clamp(rec->curtmmove / rec->tmmove, 0.0f, 1.0f);
    Vector2 to = b.v[0];
    // isdown is true during the rise and false during the drop to the hand.
    if (rec->isdown) {
      // Only y is eased: EaseOutBack overshoots, so the card rises a little past its target and
      // settles, while x moves evenly.
      SetPos(tr, {Lerp(rec->from.x, to.x, t), rec->from.y + (to.y - rec->from.y) * Easing::EaseOutBack(t)});
      if (rec->curtmmove >= rec->tmmove) {
        // Both clocks restart so the second leg gets its full pause and full tmmove.
        rec->curtmmove = 0;
        rec->tmwait = 0.1f;
        rec->curtmwait = 0;
        SetPos(tr, to);
        rec->isdown = false;
        // The top of the rise becomes the new start and the hand the new target; the same fields
        // then serve the second leg.
        rec->from = to;
        b.v[0] = rec->hand_pos;
      }
      continue;
    }
    // EaseInBack first moves slightly the wrong way, so the card lifts before it drops.
    SetPos(tr, {Lerp(rec->from.x, to.x, t), rec->from.y + (to.y - rec->from.y) * Easing::EaseInBack(t)});
    if (rec->curtmmove >= rec->tmmove) {
      SetPos(tr, to);
      // The booster is shown on landing, not at the start, and only if a console is present.
      if (game_console) game_console->ShowWildBooster();
      Play(SoundName::wild);
      Remove(rec);
    }
  }
}

void ViewChildProcessing::RunMoveHandUndoView() {
  auto& table = fieldinfo->GetViewTable<MoveHandUndoView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveHandUndoView* rec = table.arr[i].get();
    if (!rec->init) {
      CardView* cv = fieldinfo->GetView<CardView>(rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      // The card view takes back its field pose, face and place from the record before the flight
      // begins.
      cv->init_x = rec->init_x, cv->init_y = rec->init_y, cv->init_angle = rec->init_angle;
      cv->init_card = rec->init_card, cv->init_place = rec->init_place, cv->init_suit = rec->init_suit;
      BindRec(rec, &tr->gameObject(), false);
      // The returned number spaces the card in the flying range: 2 gives depth 160.
      int32_t k = EnableHandCardOnMove();
      SetObjDepth(cv, 5 * k + 150);
      rec->init = true;
    }
    Transform* tr = GetTr(rec);
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      float t = rec->curtmmove / rec->tmmove;
      // This reverses the turn of RunMoveHandView, from 360 back to the card's field angle.
      SetAngle(tr, Lerp(360.0f, rec->init_angle, t));
      SetPos(tr, LerpV(rec->from_pos, rec->field_to_pos, t));
      continue;
    }
    // On landing the extra 150 is dropped and the card sorts by its field depth again; the view is
    // looked up anew, as it may have gone during the flight.
    if (CardView* cv = fieldinfo->GetView<CardView>(rec->card_id); cv && cv->init) SetObjDepth(cv, rec->depth * 5);
    SetAngle(tr, rec->init_angle);
    SetPos(tr, rec->field_to_pos);
    Remove(rec);
  }
}

void ViewChildProcessing::RunMoveChangeView() {
  auto& table = fieldinfo->GetViewTable<CardChangeView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardChangeView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->init_card, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, "cant find CardView RunMoveChaneView");
      if (tr == nullptr) continue;
      // Suit and type are stored before the face is switched, either in the instant branch below
      // or at the middle of the turn.
      cv->init_suit = rec->init_suit;
      cv->init_card = rec->init_card;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      b.b = true;  // first half
      rec->init = true;
      // Practically no duration means no animation: the face is set at once and the record ends,
      // which also avoids dividing by zero below.
      if (rec->tmmove < 0.001f) {
        SetObjUp(cv, rec->is_up);
        SetCardModUp(rec->card_id, rec->is_up);
        Remove(rec);
        continue;
      }
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    if (tr == nullptr) {
      Remove(rec);
      continue;
    }
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    // The flag makes the sound play once, when the wait is over and the card starts to move.
    if (!rec->is_sound) {
      rec->is_sound = true;
      Play(rec->is_up_sound ? SoundName::place2
           : (rec->init_card == CardType::rabbit || rec->init_card == CardType::carrot) ? SoundName::pair
                                                                                          : SoundName::card_open);
    }
    rec->curtmmove += dtTime;
    float t = std::min(rec->curtmmove / rec->tmmove, 1.0f);
    // The turn is a squeeze in width: 1 to 0.5, then back. Each half lasts tmmove, so 0.15 means
    // 0.3 s in total.
    float sx = b.b ? Lerp(1.0f, 0.5f, t) : Lerp(0.5f, 1.0f, t);
    SetScale(tr, sx, 1.0f);
    SetCardModScaleX(rec->card_id, sx);
    if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(rec->card_id); tip && tip->init) SetScale(GetTr(tip), sx, 1);
    if (rec->curtmmove < rec->tmmove) continue;
    // The face changes at the narrowest point, where the switch is least visible.
    if (b.b) {
      rec->curtmmove = 0;
      b.b = false;
      BaseCardView* cv = GetCardView(rec->init_card, rec->card_id);
      if (GetInitTr(cv)) SetObjUp(cv, true);
      else engine::Log::Error(kMissing);
      SetCardModUp(rec->card_id, rec->is_up);
      continue;
    }
    SetScale(tr, 1.0f, 1.0f);
    Remove(rec);
  }
}

void ViewChildProcessing::RunMoveChangeDownView() {
  auto& table = fieldinfo->GetViewTable<CardChangeDownView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardChangeDownView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, "cant find CardView RunMoveChangeView");
      if (tr == nullptr) continue;
      BindRec(rec, &tr->gameObject(), false).b = true;
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    // tmmove is a divisor below, so a record without a duration ends here.
    if (tr == nullptr || rec->tmmove <= 0.0f) {
      Remove(rec);
      continue;
    }
    rec->curtmmove += dtTime;
    float t = std::min(rec->curtmmove / rec->tmmove, 1.0f);
    // Same two halves as in RunMoveChangeView, but without a wait or a sound; the card is turned
    // face down in the middle.
    if (b.b) {
      SetScale(tr, Lerp(1.0f, 0.5f, t), 1.0f);
      SetCardModScaleX(rec->card_id, Lerp(1.0f, 0.5f, t));
      if (rec->curtmmove < rec->tmmove) continue;
      rec->curtmmove = 0;
      b.b = false;
      BaseCardView* cv = GetCardView(rec->card_id);
      if (GetInitTr(cv)) SetObjUp(cv, false);
      else engine::Log::Error(kMissing);
      SetCardModUp(rec->card_id, rec->is_up);
      continue;
    }
    SetScale(tr, Lerp(0.5f, 1.0f, t), 1.0f);
    if (rec->curtmmove < rec->tmmove) continue;
    SetScale(tr, 1.0f, 1.0f);
    Remove(rec);
  }
}

// Shared by the deck draw and its undo: a turn over tmupdown with the face changed at the middle,
// and a flight on an arc half as high as the flight is long.
template <class Rec>
void ViewChildProcessing::StartDeckArc(Rec* rec, Bind& b) {
  b.b = true;
  // The arc height is fixed once from the flight's length: from (0,0) to (300,400) the distance is
  // 500 and the height 250.
  b.f[0] = std::hypot(rec->field_to_pos.x - rec->from_pos.x, rec->field_to_pos.y - rec->from_pos.y) * 0.5f;
  // Each half of the turn is 0.03 s short of half the flight. For 0.4 s that is 0.17 s, so the
  // card is fully turned 0.06 s before it lands.
  rec->tmupdown = rec->tmmove * 0.5f - 0.03f;
  rec->curtmupdown = 0;
}

template <class Rec>
bool ViewChildProcessing::StepDeckArc(Rec* rec, bool face_up) {
  Bind& b = *FindBind(rec);
  Transform* tr = BoundTr(b);
  rec->curtmupdown += dtTime;
  // A flight of 0.06 s or less leaves no time for the turn; progress then counts as complete and
  // the face changes in the first step.
  float tu = rec->tmupdown > 0 ? std::min(rec->curtmupdown / rec->tmupdown, 1.0f) : 1.0f;
  // The turn is stepped before the flight and its half is shorter than the flight, so one long
  // frame that reaches the target still changes the face first.
  if (b.b) {
    SetScale(tr, Lerp(1.0f, 0.5f, tu), 1.0f);
    if (tu >= 1.0f) {
      rec->curtmupdown = 0;
      b.b = false;
      BaseCardView* cv = GetCardView(rec->init_card, rec->card_id);
      if (GetInitTr(cv)) SetObjUp(cv, face_up);
      else engine::Log::Error(kMissing);
    }
  } else {
    SetScale(tr, Lerp(0.5f, 1.0f, tu), 1.0f);
  }
  rec->curtmmove += dtTime;
  if (rec->curtmmove < rec->tmmove) {
    float t = rec->curtmmove / rec->tmmove;
    Vector2 p = LerpV(rec->from_pos, rec->field_to_pos, t);
    // The height is added to the straight path: with the 250 above, the halfway point (150,200) is
    // drawn at (150,450), and both ends add nothing.
    p.y += b.f[0] * std::sin(kPi * t);
    SetPos(tr, p);
    return false;
  }
  SetPos(tr, rec->field_to_pos);
  SetScale(tr, 1.0f, 1.0f);
  return true;
}

void ViewChildProcessing::RunMoveDeckHandTable() {
  auto& table = fieldinfo->GetViewTable<MoveDeckHandView>();
  if (table.Count() == 0) return;
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveDeckHandView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->init_card, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      // A wild card keeps the suit and type its view already has.
      if (rec->init_card != CardType::wild) {
        cv->init_suit = rec->init_suit;
        cv->init_card = rec->init_card;
      }
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      SetObjDepth(cv, rec->depth * 5 + 150);
      // Needs the binding and both end points, and must come before the first StepDeckArc, which
      // reads the height and the turn time.
      StartDeckArc(rec, b);
      Play(rec->init_place == StartCardPlace::hand ? SoundName::pile_open1 : SoundName::pile_open);
      if (game_console) game_console->SetLabelFieldCardInfo();
      rec->init = true;
    }
    if (!StepDeckArc(rec, true)) continue;
    Remove(rec);
  }
  // Reached only in frames that began with a draw, because of the early exit above.
  if (table.Count() == 0 && fieldinfo->GetViewTable<MoveDestroyCardToHandView>().Count() == 0)
    DisableHandCardOnMove();
}

void ViewChildProcessing::RunMoveDeckHandUndoTable() {
  auto& table = fieldinfo->GetViewTable<MoveDeckHandUndoView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveDeckHandUndoView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->init_card, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      SetObjDepth(cv, rec->depth * 5 + 150);
      StartDeckArc(rec, b);
      EnableHandCardOnMove();
      if (game_console) game_console->SetLabelFieldCardInfo();
      rec->init = true;
    }
    // The same arc as the draw, but the middle of the turn shows the back.
    if (!StepDeckArc(rec, false)) continue;
    BaseCardView* cv = GetCardView(rec->init_card, rec->card_id);
    // With depth 4 the card flies at 170 and rests at 20. If the view has gone, this is logged and
    // the record still ends.
    if (GetInitTr(cv)) SetObjDepth(cv, rec->depth * 5);
    else engine::Log::Error(kMissing);
    Remove(rec);
  }
}

void ViewChildProcessing::RunMoveDestroyCardBackUndo() {
  auto& table = fieldinfo->GetViewTable<MoveDestroyCardBack>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveDestroyCardBack* rec = table.arr[i].get();
    if (!rec->init) {
      Transform* tr = StartTrOrDrop(rec, GetCardView(rec->card_id), kMissingBack);
      if (tr == nullptr) continue;
      BindFading(rec, tr);
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    if (tr == nullptr) {
      Remove(rec);
      continue;
    }
    rec->curtmmove += dtTime;
    // Time is added before t is taken, so the last step writes exactly to_scale and to_alpha. A
    // zero duration gives t = 1 and finishes in one step.
    float t = rec->tmmove > 0 ? std::min(rec->curtmmove / rec->tmmove, 1.0f) : 1.0f;
    float s = Lerp(rec->from_scale, rec->to_scale, t);
    SetScale(tr, s, s);
    SetAlpha(b.sprites, Lerp(rec->from_alpha, rec->to_alpha, t));
    if (rec->curtmmove >= rec->tmmove) Remove(rec);
  }
}

void ViewChildProcessing::RunMoveDestroyCardFromDeck() {
  auto& table = fieldinfo->GetViewTable<MoveDestroyCardFromDeck>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;  // ClearViews may have taken more than one record
    MoveDestroyCardFromDeck* rec = table.arr[i].get();
    if (!rec->init) {
      Transform* tr = StartTrOrDrop(rec, GetCardView(rec->card_id), kMissingBack);
      if (tr == nullptr) continue;
      BindFading(rec, tr);
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    if (tr == nullptr) {
      Remove(rec);
      continue;
    }
    // t is taken before time is added, so the first frame shows the start. With tmmove 0.2 and
    // frames of 0.1 the steps are 0 and 0.5, and the record ends right after the second.
    float t = rec->tmmove > 0 ? std::min(rec->curtmmove / rec->tmmove, 1.0f) : 1.0f;
    SetPos(tr, LerpV(rec->from, rec->to, t));
    SetAlpha(b.sprites, Lerp(rec->from_alpha, rec->to_alpha, t));
    rec->curtmmove += dtTime;
    if (rec->curtmmove >= rec->tmmove) {
      b.sprites.clear();  // the card object goes with its records: nothing to restore
      b.restore = Bind::Restore::none;
      // This can take rec and its binding along with the card's other records, so neither may be
      // used after it.
      fieldinfo->ClearViews(rec->card_id);
      engine::Log::Info("undo problem: MoveDestroyCardFromDeck remove count=" + std::to_string(table.Count()));
      Sweep();
    }
  }
}

void ViewChildProcessing::RunMoveDestroyCardToHand() {
  auto& table = fieldinfo->GetViewTable<MoveDestroyCardToHandView>();
  if (table.Count() == 0) return;
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveDestroyCardToHandView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissingBack);
      if (tr == nullptr) continue;
      // The card fades and moves in the flying range, in line with those of RunMoveHandView.
      SetObjDepth(cv, rec->depth * 5 + 150);
      BindFading(rec, tr);
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    if (tr == nullptr) {
      Remove(rec);
      continue;
    }
    float t = rec->tmmove > 0 ? std::min(rec->curtmmove / rec->tmmove, 1.0f) : 1.0f;
    SetPos(tr, LerpV(rec->from, rec->to, t));
    SetAlpha(b.sprites, Lerp(rec->from_alpha, rec->to_alpha, t));
    rec->curtmmove += dtTime;
    if (rec->curtmmove >= rec->tmmove) {
      // The last step was drawn short of t = 1, so the end position has to be set explicitly.
      SetPos(tr, rec->to);
      Remove(rec);
    }
  }
  // Three tables can have cards on their way to the hand; the state is released only when none of
  // them has any left.
  if (table.Count() == 0 && fieldinfo->GetViewTable<MoveHandView>().Count() == 0 &&
      fieldinfo->GetViewTable<MoveDeckHandView>().Count() == 0)
    DisableHandCardOnMove();
}

// A card slid from `from` to `to` after its wait, at its start depth; the deck's turn eases in and out.
template <class R>
void ViewChildProcessing::RunSlideTable(bool eased) {
  auto& table = fieldinfo->GetViewTable<R>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    R* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* cv = GetCardView(rec->card_type, rec->card_id);
      Transform* tr = StartTrOrDrop(rec, cv, kMissing);
      if (tr == nullptr) continue;
      BindRec(rec, &tr->gameObject(), false);
      // The card is placed at its start before the wait, so it stands there until its delay has
      // passed.
      SetPos(tr, rec->from);
      // No 150 is added: a sliding card stays in the resting range and can pass beneath cards in
      // flight.
      SetObjDepth(cv, rec->start_depth * 5);
      rec->init = true;
    }
    Transform* tr = GetTr(rec);
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    rec->curtmmove += dtTime;
    // A zero duration skips the interpolation and its division, and goes straight to the end
    // position.
    if (rec->tmmove > 0 && rec->curtmmove <= rec->tmmove) {
      const float t = rec->curtmmove / rec->tmmove;
      SetPos(tr, LerpV(rec->from, rec->to, eased ? Easing::EaseInOut(t) : t));
      continue;
    }
    SetPos(tr, rec->to);
    SetScale(tr, 1.0f, 1.0f);
    Remove(rec);
  }
}

void ViewChildProcessing::RunMoveCardTable() { RunSlideTable<MoveCardView>(false); }

void ViewChildProcessing::RunMoveHandDeckUpDownTable() { RunSlideTable<MoveHandDeckUpDown>(true); }

void ViewChildProcessing::RunPlus5CardAddMove() {
  auto& table = fieldinfo->GetViewTable<Plus5AddMoveCardView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    Plus5AddMoveCardView* rec = table.arr[i].get();
    rec->curtmwait += dtTime;
    // Set-up comes after the wait, so the card is neither looked up nor bound before its turn.
    if (rec->curtmwait < rec->tmwait) continue;
    if (!rec->init) {
      Transform* tr = StartTrOrDrop(rec, GetCardView(rec->card_id), nullptr);
      if (tr == nullptr) continue;
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      // Half of gravity times duration is the launch speed that brings the card back to its start
      // exactly at tmmove. With gravity 4000 and 0.4 s it is 800, and the peak at 0.2 s is 160 -
      // 80 = 80 units.
      b.f[0] = rec->gravity * rec->tmmove / 2.0f;        // speed
      // The scale follows the same curve above 1: a scale gravity of 10 over 0.4 s gives speed 2
      // and a peak of 1 + 0.4 - 0.2 = 1.2.
      b.f[1] = rec->tmmove * rec->scale_gravity / 2.0f;  // scale_speed
      rec->init = true;
    }
    Bind& b = *FindBind(rec);
    Transform* tr = BoundTr(b);
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      float s = rec->curtmmove;
      SetPos(tr, {rec->start_pos.x, rec->start_pos.y + s * b.f[0] - s * s * rec->gravity / 2.0f});
      float sc = 1.0f + s * b.f[1] - s * s * rec->scale_gravity / 2.0f;
      SetScale(tr, sc, sc);
      continue;
    }
    // The last step falls just short of or past the end of the curve, so position and scale are
    // set exactly.
    SetPos(tr, rec->start_pos);
    SetScale(tr, 1.0f, 1.0f);
    Remove(rec);
  }
}

// Draws from the deck are stepped before the slides within the same frame.
void ViewChildProcessing::DoDeckMoveView() {
  RunMoveDeckHandTable();
  RunMoveCardTable();
}

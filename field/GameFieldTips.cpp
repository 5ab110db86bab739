// Tutorial steps on the field: the records that show a step, and the queries the tap gating uses.
#include <algorithm>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "field/GameFieldInfo.h"

namespace {
// A step's balloon, its arrow, their moves and the back shade.
void ClearBalloonTables(GameFieldInfo& f) {
  // Highlighted cards (CardTipsView) are not among these tables, so ShowNextTips and
  // EditorShowTips clear that table on their own.
  f.ClearViewTable<BaloonTipsView>();
  f.ClearViewTable<ArrowTipsView>();
  f.ClearViewTable<BaloonTipsMoveView>();
  f.ClearViewTable<ArrowTipsMoveView>();
  f.ClearViewTable<BackTipsView>();
}
}  // namespace

bool GameFieldInfo::IsCardTapTips() const {
  const GameTipsWrapData* t = GetCurrentTips();
  return t && !t->cls.empty();
}

bool GameFieldInfo::IsDefaultClickTips() const {
  const GameTipsWrapData* t = GetCurrentTips();
  return t && t->dc == 1;
}

bool GameFieldInfo::IsBtnTips() const {
  const GameTipsWrapData* t = GetCurrentTips();
  // gcb is kept as a plain integer in the step data, so each test against a button casts one side
  // or the other.
  return t && t->gcb != static_cast<int32_t>(TipsGCBtnType::none);
}

bool GameFieldInfo::IsBtnDefaultClickTips() const {
  const GameTipsWrapData* t = GetCurrentTips();
  if (!t) return false;
  const auto gcb = static_cast<TipsGCBtnType>(t->gcb);
  // The combo and streak buttons count as a default click even when dc is not 1. They are the same
  // three buttons that OnBtnTipsClick ignores, so a click on them there does not queue the next
  // step.
  return t->dc == 1 || gcb == TipsGCBtnType::combo_1 || gcb == TipsGCBtnType::combo_2 ||
         gcb == TipsGCBtnType::streak;
}

bool GameFieldInfo::IsCardTips(int32_t card_id) const {
  const GameTipsWrapData* t = GetCurrentTips();
  if (!t) return false;
  for (const CellTipsData& c : t->cls)
    if (c.id == card_id) return true;
  return false;
}

// Asked before every tap: the tables' own counts, without a virtual call each.
bool GameFieldInfo::IsTipsActWait() const {
  auto held = [this]<class T>(std::type_identity<T>) { return GetViewTable<T>().lPoolInfo<T>::Count() > 0; };
  // Only the presence of a record counts, not the time left on it. AddTipsActView and
  // AddTipsNoClick add their records even for a zero wait, so a new step holds taps until those
  // records are removed.
  return held(std::type_identity<BaloonTipsMoveView>{}) || held(std::type_identity<TipsActWaitView>{}) ||
         held(std::type_identity<TipsNoClickWaitView>{}) || held(std::type_identity<Plus5AddMoveCardView>{});
}

bool GameFieldInfo::IsDeckWaitViewCard(int32_t card_id) const { return IsViewExists<AddComboDeckCardView>(card_id); }

// ---- Showing steps ----

namespace {

// The tips sort order of the window system: highlighted cards lie above the dimming back.
constexpr int32_t kTipsSortOrder = 410;

}  // namespace

float GameFieldInfo::GetTipsActTime(const GameTipsWrapData& step) const {
  if (step.at > 0.01f) return step.at;
  return step.gcb == static_cast<int32_t>(TipsGCBtnType::booster3) ? 0.3f : 0.0f;
}

// The pointer leads into originaltipsdata itself, not to a copy, so do not keep it across a change
// to that container. An index outside the list gives null.
const GameTipsWrapData* GameFieldInfo::GetTipsData(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(originaltipsdata.size())) return nullptr;
  return &originaltipsdata[index];
}

bool GameFieldInfo::IsBaloonTips() const {
  const GameTipsWrapData* t = GetCurrentTips();
  return t && !t->lk.empty();
}

void GameFieldInfo::ShowTips() {
  const GameTipsWrapData* step = GetCurrentTips();
  if (!step) return;
  if (!step->lk.empty()) {
    CreateBaloonTips(user_tips_index, *step);
    CreateArrowTips(*step);
    // A step with cards but no text gets no highlight here; StartCardTipsTimer below gives it a
    // timer instead. When there is text, CreateCardTipsClick asks for the same balloon again,
    // which CreateBaloonTips turns away by its id.
    if (!step->cls.empty()) CreateCardTipsClick();
  }
  AddTipsBtnView(*step);
  AddTipsActView(*step);
  AddTipsNoClick(*step);
  StartCardTipsTimer();
}

void GameFieldInfo::ShowNextTips() {
  // Called after every handled tap: the common case (no step current) stays a few instructions,
  // and the rest is out of line.
  if (!GetCurrentTips()) [[likely]] {
    // No step of the level is current (none in the level, or past the last). A built-in step (undo,
    // +5) may still be shown: the click it asked for closes it, else its balloon holds the field.
    user_tips_index += 1;
    if (GetViewTable<BaloonTipsView>().Count() > 0) [[unlikely]] {
      auto close = [this]() __attribute__((noinline, cold)) {
        if (!IsDefaultBaloonTipsExists()) return;
        ClearBalloonTables(*this);
      };
      close();
    }
    return;
  }
  auto next = [this]() __attribute__((noinline)) {
    ClearViewTable<TipsTimerView>();
    // The close record and the depth return both belong to the step being left, so they must use
    // the index before it is raised.
    AddCloseTipsBtnView(user_tips_index);
    CreateCardBackTipsView(user_tips_index);
    user_tips_index += 1;
    const GameTipsWrapData* step = GetCurrentTips();
    // When the next step has text too, the balloon is left on screen so that CreateBaloonTips can
    // retarget it instead of building a new one.
    if (!step || step->lk.empty()) ClearBalloonTables(*this);
    ClearViewTable<CardTipsView>();
    // The fade out is requested before ShowTips, which may reverse it. If the next step has a
    // balloon, CreateBackAlpha takes over this record at zero progress, sets its target back to
    // max_tips_alpha and turns clear_back off, so the shade stays.
    CreateBackAlpha(max_tips_alpha, 0.0f, true);
    ShowTips();
  };
  next();
}

void GameFieldInfo::CreateCardTipsClick() {
  const GameTipsWrapData* step = GetCurrentTips();
  if (!step) return;
  if (GetViewTable<BackTipsView>().Count() == 0) AddView<BackTipsView>(-1);
  const float act = GetTipsActTime(*step);
  for (const CellTipsData& t : step->cls) {
    // A card that is already highlighted is passed over, so a repeated call does not restart its
    // wait.
    if (IsCardTipsViewExists(t.id)) continue;
    const Cell* card = GetCard(t.id);
    if (!card) {
      // An unknown id is logged and skipped; the step's other cards are still highlighted.
      engine::Log::Error("can't find card id:" + std::to_string(t.id) + " on CreateWrongCardTipsClick");
      continue;
    }
    CardTipsView* v = AddView<CardTipsView>(t.id);
    v->is_arrow = t.ar == 1;
    v->init_x = card->x;
    v->init_y = card->y;
    v->init_angle = card->angle;
    v->depth = kTipsSortOrder;
    v->is_up = true;
    v->tmwait = act;
    v->curtmwait = 0.0f;
    // A depth move left from an earlier highlight is armed again through init, so the card does
    // not get a second one.
    CardTipsDepthMove* d = GetView<CardTipsDepthMove>(t.id);
    if (d)
      d->init = false;
    else
      d = AddView<CardTipsDepthMove>(t.id);
    d->depth = kTipsSortOrder;
    // A card used by two steps in a row has just been given a back move by CreateCardBackTipsView.
    // It is dropped here, or the card would have moves in both directions.
    RemoveView<CardTipsDepthBackMove>(t.id);
  }
  CreateBackAlpha(0.0f, max_tips_alpha, false);
  if (!step->lk.empty()) CreateBaloonTips(user_tips_index, *step);
  // The highlight is now up, so the timer that StartCardTipsTimer may have started has nothing
  // left to wait for.
  ClearViewTable<TipsTimerView>();
}

void GameFieldInfo::OnBtnTipsClick(TipsGCBtnType button) {
  if (button == TipsGCBtnType::combo_1 || button == TipsGCBtnType::combo_2 || button == TipsGCBtnType::streak) return;
  // The step does not change inside the click: a record with zero wait asks for it, and whoever
  // handles the record moves on.
  ShowNextTipsView* v = AddView<ShowNextTipsView>(-1);
  v->tmwait = 0.0f;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::ShowTipsUndo() {
  // A built-in step never replaces a balloon on screen. Its own balloon is filed under num, and
  // IsBoosterFreeTips looks for the undo step under -1 and the +5 step under -2, so the data must
  // carry those numbers.
  if (!undo_enabled || !undo_tips_enabled || IsBaloonTipsExists()) return;
  CreateBaloonTips(undo_tips_data.num, undo_tips_data);
  CreateArrowTips(undo_tips_data);
  AddTipsBtnView(undo_tips_data);
  AddTipsActView(undo_tips_data);
  AddTipsNoClick(undo_tips_data);
}

void GameFieldInfo::ShowTipsPlus5() {
  if (!plus5_tips_enabled || IsBaloonTipsExists()) return;
  CreateBaloonTips(plus5_tips_data.num, plus5_tips_data);
  CreateArrowTips(plus5_tips_data);
  AddTipsBtnView(plus5_tips_data);
  AddTipsActView(plus5_tips_data);
  AddTipsNoClick(plus5_tips_data);
}

// The preview may follow a drag or a rebuilt field: every card is put back at its position first.
void GameFieldInfo::EditorShowTips(int32_t index) {
  ClearBalloonTables(*this);
  ClearViewTable<CardTipsView>();
  // A fade still running would otherwise be continued by CreateBackAlpha from its halfway value.
  ClearViewTable<BackTipsAlphaMove>();
  ViewAllCardPos();
  user_tips_index = index;
  ShowTips();
}

bool GameFieldInfo::IsBtnTipsExists(TipsGCBtnType button) const {
  for (const GameTipsWrapData& t : originaltipsdata)
    if (t.gcb == static_cast<int32_t>(button)) return true;
  return false;
}

// The wild card is free if any step of the level asks for booster3, current or not. The other two
// are free only while their built-in balloon is on screen.
bool GameFieldInfo::IsBoosterFreeTips(PlayerItemType type) const {
  switch (type) {
    case PlayerItemType::wild: return IsBtnTipsExists(TipsGCBtnType::booster3);
    case PlayerItemType::plus5: return plus5_tips_enabled && IsBaloonTipsExists(-2);
    case PlayerItemType::undo: return undo_tips_enabled && IsBaloonTipsExists(-1);
    default: return false;
  }
}

// ---- Record builders ----

void GameFieldInfo::CreateBaloonTips(int32_t id, const GameTipsWrapData& step) {
  // Asking for the same balloon twice changes nothing, so its wait and show times do not start
  // over.
  if (IsBaloonTipsExists(id)) return;
  if (GetViewTable<BackTipsView>().Count() == 0) AddView<BackTipsView>(-1);
  auto& balloons = GetViewTable<BaloonTipsView>();
  float show = 0.4f;
  if (balloons.Count() > 0) {
    // Retarget the balloon on screen; a short hop at the same anchor shows it at once.
    BaloonTipsView* b = balloons.arr[0].get();
    const engine::Vector2 d(b->pos.x - step.bpv.x, b->pos.y - step.bpv.y);
    // Positions are compared only under the same anchor, by squared distance. An offset of (80,
    // 100) gives 16400, below 22500, and is a hop; (90, 120) gives exactly 22500 and takes the
    // full 0.4.
    const bool hop = b->anchor == step.banv && d.x * d.x + d.y * d.y < 150.0f * 150.0f;
    // The old lockey stays on the balloon here; the new text travels in the BaloonTipsMoveView
    // below.
    b->card_id = id;
    b->pos = step.bpv;
    b->anchor = step.banv;
    show = hop ? 0.0f : 0.4f;
  } else {
    BaloonTipsView* b = AddView<BaloonTipsView>(id);
    b->lockey = step.lk;
    b->anchor = step.banv;
    b->pos = step.bpv;
    b->is_drag = false;
  }
  BaloonTipsMoveView* m = AddView<BaloonTipsMoveView>(id);
  m->lockey = step.lk;
  m->anchor = step.banv;
  m->pos = step.bpv;
  m->tmwait = GetTipsActTime(step);
  m->curtmwait = 0.0f;
  m->tmshow = show;
  m->curtmshow = 0.0f;
  CreateBackAlpha(0.0f, max_tips_alpha, false);
}

void GameFieldInfo::CreateArrowTips(const GameTipsWrapData& step) {
  if (step.a1ev != 1) {
    ClearViewTable<ArrowTipsView>();
    return;
  }
  // There is one arrow, under id 0, and successive steps share it.
  if (!IsArrowTipsViewExists(0)) AddView<ArrowTipsView>(0);
  ArrowTipsMoveView* m = AddView<ArrowTipsMoveView>(0);
  m->anchor = step.a1anv;
  m->pos = step.a1pv;
  m->angle = step.a1av;
  m->tmwait = GetTipsActTime(step);
  m->curtmwait = 0.0f;
}

TipsBtnView* GameFieldInfo::AddTipsBtnView(const GameTipsWrapData& step) {
  auto& table = GetViewTable<TipsBtnView>();
  // One button record per step index: a repeated call returns the existing one with its timer
  // untouched.
  for (int32_t i = 0; i < table.Count(); ++i)
    if (table.arr[i]->index == user_tips_index) return table.arr[i].get();
  TipsBtnView* v = AddView<TipsBtnView>(-1);
  v->index = user_tips_index;
  v->gcb = static_cast<TipsGCBtnType>(step.gcb);
  v->tmwait = step.at;
  v->curtmwait = 0.0f;
  return v;
}

void GameFieldInfo::AddTipsActView(const GameTipsWrapData& step) {
  TipsActWaitView* v = AddView<TipsActWaitView>(-1);
  v->tmwait = GetTipsActTime(step);
  v->curtmwait = 0.0f;
  v->tips_btn = static_cast<TipsGCBtnType>(step.gcb);
}

void GameFieldInfo::AddTipsNoClick(const GameTipsWrapData& step) {
  TipsNoClickWaitView* v = AddView<TipsNoClickWaitView>(-1);
  v->tmwait = step.nct;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::StartCardTipsTimer() {
  const GameTipsWrapData* step = GetCurrentTips();
  // Only a step with cards, no text and no button gets the timer, which is the kind ShowTips
  // leaves without a highlight.
  if (!step || step->cls.empty() || !step->lk.empty() || step->gcb != static_cast<int32_t>(TipsGCBtnType::none))
    return;
  TipsTimerView* v = AddView<TipsTimerView>(-1);
  v->tmwait = 3.0f;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::AddCloseTipsBtnView(int32_t index) { AddView<CloseTipsBtnView>(-1)->index = index; }

void GameFieldInfo::CreateCardBackTipsView(int32_t index) {
  const GameTipsWrapData* step = GetTipsData(index);
  if (!step) return;
  for (const CellTipsData& t : step->cls) {
    const Cell* card = GetCard(t.id);
    // A card played during the step now lies in the hand, and its depth there must not be lowered.
    if (!card || IsHandCard(card)) continue;
    // The exact negative of the depth that CreateCardTipsClick used to lift the card.
    AddView<CardTipsDepthBackMove>(t.id)->depth = -kTipsSortOrder;
  }
}

void GameFieldInfo::CreateBackAlpha(float from, float to, bool remove_back) {
  auto& table = GetViewTable<BackTipsAlphaMove>();
  BackTipsAlphaMove* v;
  if (table.Count() == 0) {
    v = AddView<BackTipsAlphaMove>(-1);
    v->from = GetViewTable<BackTipsView>().Count() > 0 ? max_tips_alpha : from;
  } else {
    // Continue from where the running fade has got to.
    v = table.arr[0].get();
    v->init = false;
    // A zero duration counts as a finished fade. For a fade from 0 to 0.8 that is 0.05 into its
    // 0.2, k is 0.25 and the new fade starts at 0.2.
    const float k = v->tmmove > 0.0f ? std::min(1.0f, v->curtmmove / v->tmmove) : 1.0f;
    v->from = v->from + (v->to - v->from) * k;
  }
  v->to = to;
  v->tmmove = 0.2f;
  v->curtmmove = 0.0f;
  v->clear_back = remove_back;
}

void GameFieldInfo::ShowComboView(float wait) {
  ShowCombo* v = AddView<ShowCombo>(-1);
  v->tmmove = wait;
  v->curtmmove = 0.0f;
}

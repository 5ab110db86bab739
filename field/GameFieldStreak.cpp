// Streak goal: a short pattern of cards to take from the field in a row.
#include "field/GameFieldInfo.h"

namespace {

// True for ranks from c_2 to c_a inclusive; it relies on the enum keeping them in one unbroken
// run.
bool IsRank(CardType c) {
  const auto v = static_cast<int32_t>(c);
  return v >= static_cast<int32_t>(CardType::c_2) && v <= static_cast<int32_t>(CardType::c_a);
}

}  // namespace

bool GameFieldInfo::IsCardToStreak(const Cell* card) const {
  // The completeness test also keeps streak_index inside streak_arr for the lookup below.
  if (streak_arr.empty() || IsStreakComplete() || !IsRank(card->card)) return false;
  const StreakCard& step = streak_arr[streak_index];
  bool suit_ok;
  switch (step.suit) {
    case SuitType::none:
    case SuitType::any: suit_ok = true; break;
    case SuitType::red: suit_ok = card->suit == SuitType::heart || card->suit == SuitType::diamonds; break;
    case SuitType::black: suit_ok = card->suit == SuitType::spades || card->suit == SuitType::clubs; break;
    default: suit_ok = card->suit == step.suit; break;
  }
  // A step open in both suit and rank still takes only ranked cards, because of the check at the
  // top.
  const bool rank_ok = step.card == CardType::none || step.card == CardType::any || step.card == card->card;
  return suit_ok && rank_ok;
}

// Doesn't test the card itself: StreakTake calls it only after IsCardToStreak has accepted the
// card.
void GameFieldInfo::SetCardToStreak(const Cell* /*card*/) {
  const int32_t i = streak_index;
  streak_index += 1;
  SetStreakItemCheckView(i, true, 0.2f);
  if (IsStreakComplete()) SetStreacCompleteView(true, 0.25f);
}

void GameFieldInfo::SetLoseStreak() {
  // A finished streak cannot be lost any more.
  if (streak_arr.empty() || IsStreakComplete()) return;
  // Checks go out from the last step back: with streak_index 3, steps 2, 1, 0 wait 0, 0.1 and 0.2.
  float w = 0.0f;
  for (int32_t i = streak_index - 1; i >= 0; --i) {
    SetStreakItemCheckView(i, false, w);
    w += 0.1f;
  }
  streak_index = 0;
}

void GameFieldInfo::SetStreacCompleteView(bool complete, float tmwait) {
  if (streak_arr.empty()) return;
  ClearViewTable<StreakCompleteView>();
  StreakCompleteView* v = AddView<StreakCompleteView>(-1);
  v->complete = complete;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::SetStreakItemCheckView(int32_t index, bool is_up, float tmwait) {
  ClearStreakCheck(index);
  // The view's id is always -1, so index tells which step it belongs to.
  StreakItemCheckView* v = AddView<StreakItemCheckView>(-1);
  v->index = index;
  v->up = is_up;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

// An empty pattern counts as complete.
bool GameFieldInfo::IsStreakComplete() const { return streak_index >= static_cast<int32_t>(streak_arr.size()); }

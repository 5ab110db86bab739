// Streak goal.
#include "field/GameFieldInfo.h"

// Not built yet: no card matches a streak step, so a streak never advances or breaks.
bool GameFieldInfo::IsCardToStreak(const Cell* /*card*/) const { return false; }
void GameFieldInfo::SetCardToStreak(const Cell* /*card*/) {}
void GameFieldInfo::SetLoseStreak() {}
void GameFieldInfo::SetStreacCompleteView(bool /*complete*/, float /*tmwait*/) {}

bool GameFieldInfo::IsStreakComplete() const { return streak_index >= static_cast<int32_t>(streak_arr.size()); }

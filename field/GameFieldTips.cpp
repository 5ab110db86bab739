// Tutorial steps on the field: the queries the tap gating uses.
#include "field/GameFieldInfo.h"

const GameTipsWrapData* GameFieldInfo::GetCurrentTips() const {
  if (user_tips_index < 0 || user_tips_index >= static_cast<int32_t>(originaltipsdata.size())) return nullptr;
  return &originaltipsdata[user_tips_index];
}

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
  return t && t->gcb != static_cast<int32_t>(TipsGCBtnType::none);
}

bool GameFieldInfo::IsBtnDefaultClickTips() const {
  const GameTipsWrapData* t = GetCurrentTips();
  if (!t) return false;
  const auto gcb = static_cast<TipsGCBtnType>(t->gcb);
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

bool GameFieldInfo::IsTipsActWait() const {
  return GetViewTable<BaloonTipsMoveView>().Count() > 0 || GetViewTable<TipsActWaitView>().Count() > 0 ||
         GetViewTable<TipsNoClickWaitView>().Count() > 0 || GetViewTable<Plus5AddMoveCardView>().Count() > 0;
}

bool GameFieldInfo::IsDeckWaitViewCard(int32_t card_id) const { return IsViewExists<AddComboDeckCardView>(card_id); }

// Not built yet: steps show no records; moving on only advances the index.
void GameFieldInfo::ShowTips() {}
void GameFieldInfo::ShowNextTips() { user_tips_index += 1; }
void GameFieldInfo::CreateCardTipsClick() {}
void GameFieldInfo::ShowTipsUndo() {}
void GameFieldInfo::ShowTipsPlus5() {}

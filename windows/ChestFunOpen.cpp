/*
 * Supplies the level chest's row, coin amount and grant to the opening sequence in
 * ChestOpenWindow, and fills in the text of the window for a chest that is not full yet.
 */
#include "windows/ChestFunOpen.h"

#include "data/manager/DataMgr.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "windows/WndParts.h"

using namespace Velk::Utilites;

// Uses dataMgr unchecked, because the base's Init tests it before the call. On false, out is left
// untouched.
bool ChestFunOpen::ReadRow(std::array<Reward, 3>& out) {
  const CSVLevelChestData* row = dataMgr->GetLevelChestItems();
  if (!row) return false;
  item = *row;
  out = {Reward{item.bonus1, item.amount1}, Reward{item.bonus2, item.amount2}, Reward{item.bonus3, item.amount3}};
  return true;
}

int32_t ChestFunOpen::ChestCoins() const { return dataMgr ? dataMgr->GetCostChestFunCoins() : 0; }

bool ChestFunOpen::RewardToPlayer() {
  // A failed move returns before the save, and the base then lets the player leave without the
  // opening.
  if (!dataMgr->MoveLevelChestToPlayer()) return false;
  dataMgr->SaveData();
  return true;
}

void ChestFunClose::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  wndparts::SetText(wndparts::CompAt<engine::Text>(*this, "Center/Text"),
                    engine::Format(LocalizationUtility::Get("chestfun_2"), dataMgr ? dataMgr->GetLevelChestOpenNum() : 0));
}

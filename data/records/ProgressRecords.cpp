// The records' JSON code, compiled once here (see RECORD_EXTERN in data/records/BaseData.h).
#include "data/records/ProgressRecords.h"

// Provides the single compiled copy of the JSON code for the progress, inventory and purchase
// records, one line per RECORD_EXTERN in the header; the last two take the _JSON form because they
// derive from JsonRecord.
RECORD_INSTANTIATE(PlayerItemInfo)
RECORD_INSTANTIATE(PlayerLevelInfo)
RECORD_INSTANTIATE(PlayerEntityInfo)
RECORD_INSTANTIATE(PlayerLocInfo)
RECORD_INSTANTIATE(PlayerLocScheme)
RECORD_INSTANTIATE(PlayerTaskInfo)
RECORD_INSTANTIATE(PlayerLevelTaskInfo)
RECORD_INSTANTIATE(PlayerFogInfo)
RECORD_INSTANTIATE(PlayerPurchaseInfo)
RECORD_INSTANTIATE(PlayerPurchasePackInfo)
RECORD_INSTANTIATE(PlayerLocSurpriceInfo)
RECORD_INSTANTIATE(PlayerBankItem)
RECORD_INSTANTIATE(PlayerAchievInfo)
RECORD_INSTANTIATE(PlayerCustomTipsInfo)
RECORD_INSTANTIATE_JSON(TaskData)
RECORD_INSTANTIATE_JSON(EnableJemData)

// The records' JSON code, compiled once here (see RECORD_EXTERN in data/records/BaseData.h).
#include "data/records/GeneralRecords.h"

RECORD_INSTANTIATE(PlayerGeneralInfo)
RECORD_INSTANTIATE(PlayerStatisticInfo)
RECORD_INSTANTIATE(PlayerAdsInfo)
RECORD_INSTANTIATE(PlayerAttributionData)

// The records' JSON code, compiled once here (see RECORD_EXTERN in data/records/BaseData.h).
#include "data/records/UserActRecords.h"

RECORD_INSTANTIATE(CellActInfo)
RECORD_INSTANTIATE(TimeActInfo)

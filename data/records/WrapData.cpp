// The records' JSON code, compiled once here (see RECORD_EXTERN in data/records/BaseData.h).
#include "data/records/WrapData.h"

RECORD_INSTANTIATE_JSON(WrapData)

// The records' JSON code, compiled once here (see RECORD_EXTERN in data/records/BaseData.h).
#include "data/records/WrapUserAction.h"

RECORD_INSTANTIATE_JSON(WrapUserAction)

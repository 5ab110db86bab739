#pragma once
// The body of a replay file (UserAct/useract_{slot}.data).
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "data/records/UserActRecords.h"

class WrapUserAction : public JsonRecord<WrapUserAction> {
 public:
  int32_t date_time = 0;  // Unix seconds when the replay was saved
  std::string level;      // level name, as in "Levels/{0}"
  std::vector<CellActInfo> ai;
  std::vector<TimeActInfo> ti;
  FIELDS_FRIEND(WrapUserAction, F(date_time), F(level), F(ai), F(ti));
};

RECORD_EXTERN_JSON(WrapUserAction)

#pragma once
// The level checker's conversion of a location's tables into one JSON file (nothing reads it back).
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "data/tables/CSVTables.h"

struct CSVTOJSONEntityInfo {
  std::string tablename;
  std::vector<CSVLocEntity> entities;
};
FIELDS(CSVTOJSONEntityInfo, F(tablename), F(entities));

class CSVTOJSONLocStructure : public JsonRecord<CSVTOJSONLocStructure> {
 public:
  std::vector<CSVLocStructure> structure;
  std::vector<CSVTOJSONEntityInfo> entities;
  FIELDS_FRIEND(CSVTOJSONLocStructure, F(structure), F(entities));
};

RECORD_EXTERN_JSON(CSVTOJSONLocStructure)

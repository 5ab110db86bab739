#include "data/records/BaseData.h"

std::string BaseData::ToJson() {
  BeforeJson();
  RecordJson::Json j = RecordJson::Json::object();
  WriteJsonValue(j);
  return engine::json::Dump(j);
}

bool BaseData::FromJson(std::string_view json, std::string* error) {
  RecordJson::Json j;
  if (!RecordJson::ParseObject(json, j, error)) return false;
  ReadJsonValue(j);
  AfterJson();
  return true;
}

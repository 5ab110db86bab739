/*
 * Wraps the reading and writing of a record's JSON in its before and after hooks; derived records
 * supply the fields.
 */
#include "data/records/BaseData.h"

std::string BaseData::ToJson() {
  std::string out;
  AppendJson(out);
  return out;
}

void BaseData::AppendJson(std::string& out) {
  BeforeJson();
  AppendJsonText(out);
}

bool BaseData::FromJson(std::string_view json, std::string* error) {
  RecordJson::Json j;
  if (!RecordJson::ParseObject(json, j, error)) return false;
  ReadJsonValue(j);
  AfterJson();
  return true;
}

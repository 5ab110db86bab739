#include "data/system/ParseJobs.h"

#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"

namespace ParseJobsDetail {

bool LevelPayload(const std::string& text, std::string& payload, std::string& error) {
  LocalSaveData env;
  if (!env.FromJson(text, &error)) {
    if (error.empty()) error = "invalid JSON";
    return false;
  }
  // Unlike the player file, a level's empty payload is left to the record's own JSON check.
  return env.DecodePayload(payload, error);
}

void LogParseError(const std::string& typeName, const std::string& error) {
  engine::Log::Error("ParseJsonDataJobItem type=" + typeName + " cant parse msg=[" + error + "]");
}

}  // namespace ParseJobsDetail

/*
 * Unwraps a level's envelope for ParseJsonDataJobItem, which then parses the payload into its
 * record. A failure comes back as false with a reason, and the job logs it later in OnFinished.
 */
#include "data/system/ParseJobs.h"

#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"

namespace ParseJobsDetail {

bool LevelPayload(const std::string& text, std::string& payload, std::string& error) {
  // The limit itself is allowed: 4194304 bytes pass, one more is refused.
  if (text.size() > kMaxLevelBytes) {
    error = "level text of " + std::to_string(text.size()) + " bytes is over the limit of " +
            std::to_string(kMaxLevelBytes);
    return false;
  }
  LocalSaveData env;
  if (!env.FromJson(text, &error)) {
    if (error.empty()) error = "invalid JSON";
    return false;
  }
  // Unlike the player file, a level's empty payload is left to the record's own JSON check.
  if (!env.DecodePayload(payload, error)) return false;
  if (payload.size() > kMaxLevelPayloadBytes) {
    error = "level payload of " + std::to_string(payload.size()) + " bytes is over the limit of " +
            std::to_string(kMaxLevelPayloadBytes);
    // Emptied so that the caller is not left holding the oversized text.
    payload.clear();
    return false;
  }
  return true;
}

void LogParseError(const std::string& typeName, const std::string& error) {
  engine::Log::Error("ParseJsonDataJobItem type=" + typeName + " cant parse msg=[" + error + "]");
}

}  // namespace ParseJobsDetail

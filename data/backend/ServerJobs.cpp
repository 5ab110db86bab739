/*
 * Writes the error line for a failed record job, naming the record type and the reason.
 */
#include "data/backend/ServerJobs.h"

#include "engine/core/Log.h"

namespace ServerJobsDetail {

void LogJobError(const std::string& typeName, const std::string& error) {
  engine::Log::Error("ParseJsonDataJobItem type=" + typeName + " cant parse msg=[" + error + "]");
}

}  // namespace ServerJobsDetail

/*
 * Fills a challenge row's computed start day and duration from the values it was read with, and
 * instantiates two of the server records.
 */
#include "data/backend/ServerData.h"

#include "engine/core/Log.h"
#include "engine/util/DateTime.h"
#include "framework/utils/GlobalUtilites.h"

void ServerChallenge::AfterCSV() {
  engine::DateTime date;
  if (engine::DateTime::TryParseExact(datestart, "yy_MM_dd", date)) {
    using Velk::Utilites::GlobalUtilites;
    sday = GlobalUtilites::GetTotalDays(GlobalUtilites::ToUnix(date));
  } else {
    engine::Log::Error("ServerChallenge: datestart [" + datestart + "] is not a yy_MM_dd date");
  }
  // Set even when the date could not be read.
  dur = timeduration;
}

RECORD_INSTANTIATE(Velk::Utilites::WrapServerData)
RECORD_INSTANTIATE(Velk::Utilites::WrapServerCasheData)

#pragma once
// The reminders scheduled when the application is paused: "push1" four hours later, "push2" when the
// free coins are ready, each only when that moment falls between 10:00 and 20:00, and "push3" at
// 09:00 on the days +1 to +6, +14 and +21.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/DateTime.h"

namespace Velk::Utilites {

class DataMgr;

struct PlannedNotification {
  std::string key;
  engine::DateTime time;
  bool operator==(const PlannedNotification&) const = default;
};

// Pure: the reminders for a pause at `now` (local clock) with `timeToFreeCoins` seconds until the free
// coins are ready (0 when none are pending).
std::vector<PlannedNotification> BuildNotificationSchedule(const engine::DateTime& now, int32_t timeToFreeCoins);

// What the application singleton does on every pause and resume: cancels every notification and, on
// pause with the player's data in and notifications enabled, schedules the reminders anew.
void OnApplicationPauseNotifications(DataMgr* data, bool paused);

}  // namespace Velk::Utilites

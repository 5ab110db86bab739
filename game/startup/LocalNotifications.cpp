/*
 * Plans and sends the local reminders for a paused application, and keeps the text of the
 * notification that launched it. A pause first cancels what is pending, then builds a plan from
 * the current time and sends each entry with localized texts. The planning does not touch the
 * device, so it can be checked on its own. The launch text is held in one shared string, which the
 * start-up checks read and update.
 */
#include "game/startup/LocalNotifications.h"

#include "data/manager/DataMgr.h"
#include "engine/device/Notifications.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/utils/GlobalUtilites.h"

namespace Velk::Utilites {

namespace {

// The start is included and the end is not: 10:00 and 19:59 pass, 20:00 does not.
bool InDayHours(const engine::DateTime& t) { return t.Hour() >= 10 && t.Hour() < 20; }

// The free-coins timer belongs to the rewards part of the data manager; a build without it has no
// such reminder.
template <class D>
int32_t TimeToFreeCoins(D& data) {
  // Decided at compile time from whether the data manager has the method; the other branch gives
  // 0, which plans no "push2".
  if constexpr (requires { data.GetTimeToFreeCoins(); }) {
    return static_cast<int32_t>(data.GetTimeToFreeCoins());
  } else {
    return 0;
  }
}

}  // namespace

std::vector<PlannedNotification> BuildNotificationSchedule(const engine::DateTime& now, int32_t timeToFreeCoins) {
  std::vector<PlannedNotification> plan;
  const engine::DateTime push1 = now.AddSeconds(4 * 3600.0);
  // A reminder outside the hours is dropped, not moved: a pause at 07:00 gives 11:00 and is kept,
  // one at 17:00 gives 21:00 and is left out.
  if (InDayHours(push1)) plan.push_back({"push1", push1});
  if (timeToFreeCoins > 0) {
    const engine::DateTime push2 = now.AddSeconds(static_cast<double>(timeToFreeCoins));
    if (InDayHours(push2)) plan.push_back({"push2", push2});
  }
  // Counted from midnight of the pause day, so the hour of the pause does not matter: paused at
  // 23:30, the first comes at 09:00 the next morning. The day-hours check is not applied, as 09:00
  // would fail it.
  for (int day : {1, 2, 3, 4, 5, 6, 14, 21}) plan.push_back({"push3", now.Date().AddDays(day).AddSeconds(9 * 3600.0)});
  return plan;
}

void OnApplicationPauseNotifications(DataMgr* data, bool paused) {
  // Done before any check, so a resume also clears the reminders, and repeated pauses do not pile
  // them up.
  GlobalUtilites::ClearNotifications();
  if (!paused || !data || !data->IsDataReady() || !data->IsLocalNotificationEnable()) return;
  GlobalUtilites::CreateNotificationChannel();  // registering again changes nothing
  for (const PlannedNotification& n : BuildNotificationSchedule(GlobalUtilites::Now(), TimeToFreeCoins(*data)))
    GlobalUtilites::SendNotification(n.key, n.time);
}

void GlobalUtilites::ClearNotifications() {
  CDebug::Log("ClearNotifications");
  engine::Notifications::CancelAll();
}

void GlobalUtilites::CreateNotificationChannel() {
  CDebug::Log("CreateNotificationChannel");
  channel.id = "channel_id";
  channel.name = "Default Channel";
  channel.description = "Generic notifications";
  channel.importance = engine::NotificationChannel{}.importance;
  engine::Notifications::RegisterChannel(channel);
}

void GlobalUtilites::SendNotification(const std::string& key, const engine::DateTime& time) {
  CDebug::LogFormat("SendNotification: {0} {1:s}", key, time);
  // A reminder may be sent when no localization manager exists; one is then made in the event
  // manager's world, so the texts below can be looked up.
  if (!WorldModelLocator::GetInstance<LocalizationMgr>())
    if (auto* events = WorldModelLocator::GetInstance<EventMgr>())
      WorldModelLocator::InitModelInstance<LocalizationMgr>(events->GetWorld());
  engine::LocalNotification n;
  // The title has its own key made from the reminder's: "push1" takes its title from "push1title"
  // and its text from "push1".
  n.title = LocalizationUtility::Get(key + "title");
  n.text = LocalizationUtility::Get(key);
  n.smallIcon = "icon_0";
  n.largeIcon = "icon_1";
  n.color = engine::Color(3.0f / 255.0f, 152.0f / 255.0f, 255.0f / 255.0f, 1.0f);
  n.fireTime = time;
  // The time keeps the data distinct, since eight reminders share the key "push3".
  n.intentData = engine::Format("{0}_{1:s}", key, time);
  // Has to be the same id that CreateNotificationChannel registers.
  engine::Notifications::Schedule(n, "channel_id");
}

void GlobalUtilites::GetStartNotification() {
  // Without a launch intent the string from before is kept.
  if (auto launched = engine::Notifications::launchIntent()) notificationString = *launched;
  CDebug::LogFormat("GetStartNotification: {0}", notificationString.value_or(""));
}

// True only for a launch text that is not empty and differs from the one held before. Asking twice
// about the same launch gives true, then false, because the first call has already stored the
// text.
bool GlobalUtilites::IsNewStartNotification() {
  const std::optional<std::string> old = notificationString;
  GetStartNotification();
  CDebug::LogFormat("IsNewStartNotification: {0} => {1}", old.value_or(""), notificationString.value_or(""));
  if (notificationString && !notificationString->empty()) return notificationString != old;
  // An empty text does not replace the earlier one.
  notificationString = old;
  return false;
}

bool GlobalUtilites::IsChallengeStartNotification() { return notificationString == std::string("chel_notify"); }

}  // namespace Velk::Utilites

#pragma once
// Local notifications. A phone's notification centre would show them at their time; the desktop has no
// scheduler, so this keeps a record of the registered channels and of what is scheduled (tests read
// it) and never shows anything. Nothing launches the program from a notification here either.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/util/DateTime.h"

namespace engine {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int32_t importance = 3;  // the default importance
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  Color color = Color::white;
  DateTime fireTime;
  std::string intentData;
};

class Notifications {
 public:
  struct Scheduled {
    int32_t id;
    std::string channel;
    LocalNotification notification;
  };

  static void RegisterChannel(const NotificationChannel& channel);
  // Schedules on a registered channel; -1 (logged) when the channel is unknown.
  static int32_t Schedule(const LocalNotification& notification, const std::string& channelId);
  // Cancels every scheduled and shown notification.
  static void CancelAll();
  // The intent data of the notification that opened the program: never one on the desktop.
  static std::optional<std::string> launchIntent() { return std::nullopt; }

  static const std::vector<NotificationChannel>& channels();
  static const std::vector<Scheduled>& scheduled();
  static void Reset();  // tests
};

}  // namespace engine

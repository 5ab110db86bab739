#pragma once
// Time and day arithmetic, platform flags, screen orientation, rounding and rotation helpers.
// Main thread only (the screen operations touch engine state).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/device/Notifications.h"
#include "engine/device/Screen.h"
#include "engine/math/Vector3.h"
#include "engine/util/DateTime.h"
#include "engine/util/Enum.h"

namespace engine {
class Animation;
}

namespace Velk::Utilites {

// The orientation setting. `auto` is a C++ keyword, so the value is `auto_`; its name stays "auto".
enum class OrientationType : int32_t { horizontal = 0, vertical = 1, auto_ = 2 };
inline constexpr std::array<engine::EnumEntry<OrientationType>, 3> EngineEnumTable(OrientationType) {
  return {{{OrientationType::horizontal, "horizontal"},
           {OrientationType::vertical, "vertical"},
           {OrientationType::auto_, "auto"}}};
}

class GlobalUtilites {
 public:
  // Local clock, no time-zone conversion: local-clock seconds since 1970, truncated.
  static int32_t ToUnix(const engine::DateTime& dt);
  static engine::DateTime ToDateTime(int32_t seconds);
  // The local clock's current date-time.
  static engine::DateTime Now();
  // Whole local days since 1970; changes at local midnight.
  static int32_t GetTotalDay();
  static int32_t GetTotalDays(int32_t seconds) { return seconds / 86400; }

  static constexpr bool IsAndroid = true;
  static constexpr bool IsIOS = false;
  static constexpr bool IsWeb = false;
  static constexpr bool IsMobileApp = true;
  static bool IsIPad();

  static engine::ScreenOrientation GetDeviceOrientation();
  static void SetOrientation(OrientationType type);
  // Smallest whole height h >= 1 for which x / y * h (two decimals) is whole, with that width.
  static std::pair<int32_t, int32_t> GetAspectRatio(int32_t x, int32_t y);

  // Counter-clockwise about pivot in the X-Y plane; z of the result is 0.
  static engine::Vector3 RotatePointAroundPoint(const engine::Vector3& point, const engine::Vector3& pivot,
                                                float angle);
  // Halves away from zero.
  static double RoundCorrectToDouble(double d, int32_t digits);
  static int32_t RoundCorrectToInt(double d) { return static_cast<int32_t>(RoundCorrectToDouble(d, 0)); }

  // Legacy animation component, by clip name. A missing component or clip is logged and skipped.
  static void StartAnim(engine::Animation* anim, std::string_view name);
  static void StartAnimEnd(engine::Animation* anim, std::string_view name);
  // From a random time, so idle loops of several objects run out of step.
  static void StartAnimRandomTime(engine::Animation* anim, std::string_view name);
  static void StartAnimQueued(engine::Animation* anim, std::string_view name, bool random);
  static void StopAnim(engine::Animation* anim, std::string_view name);
  // 0 when the clip does not exist.
  static float GetAnimLength(engine::Animation* anim, std::string_view name);

  static const std::string& emailDev();
  static const std::string& emailSupport();

  // Local notifications (game/startup/LocalNotifications.cpp). On the desktop they are
  // recorded, never shown.
  static inline engine::NotificationChannel channel;
  // The intent text of the notification that opened the program; set only by GetStartNotification.
  static inline std::optional<std::string> notificationString;
  // Cancels every scheduled and every shown notification.
  static void ClearNotifications();
  static void CreateNotificationChannel();
  // Title: the localised text of key + "title"; text: that of key; intent data "{key}_{time:s}".
  static void SendNotification(const std::string& key, const engine::DateTime& time);
  static void GetStartNotification();
  static bool IsNewStartNotification();
  static bool IsChallengeStartNotification();
};

}  // namespace Velk::Utilites

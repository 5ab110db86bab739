#pragma once
// Seconds since boot (sleep included), immune to wall-clock changes. Kept as double; the float
// form loses whole seconds after months of uptime and stays only for its callers.
#include <cstdint>

class SystemUptime {
 public:
  static double GetDeviceUptimeDouble();
  static float GetDeviceUptimeFloat() { return static_cast<float>(GetDeviceUptimeDouble()); }
  // Nearest whole second, halves to even.
  static int32_t GetDeviceUptime();
};

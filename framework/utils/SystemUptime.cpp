/*
 * Reads the uptime from the engine's system clock and rounds it to whole seconds.
 */
#include "framework/utils/SystemUptime.h"

#include <cmath>

#include "engine/device/SystemClock.h"

double SystemUptime::GetDeviceUptimeDouble() { return engine::SystemClock::UptimeSeconds(); }

int32_t SystemUptime::GetDeviceUptime() {
  return static_cast<int32_t>(std::nearbyint(GetDeviceUptimeDouble()));
}

#pragma once
// Wall clocks, the monotonic tick count and time since boot. Tests can fix every one of them.
#include <cstdint>
#include <optional>

namespace engine {

class SystemClock {
 public:
  // Milliseconds of the monotonic clock, wrapping as a 32-bit int (random seeds).
  static int32_t TickCount();
  // Unix seconds (and milliseconds) of the UTC clock.
  static int64_t NowUtcSeconds();
  static int64_t NowUtcMilliseconds();
  // The local wall clock read as if it were UTC: Unix seconds shifted by the zone offset.
  static int64_t NowLocalSeconds();
  static int64_t NowLocalMilliseconds();
  static int32_t LocalOffsetSeconds();
  // Seconds since the machine booted, counting suspend (CLOCK_BOOTTIME); resists clock changes.
  static double UptimeSeconds();

  // Test control: a fixed "now" (UTC ms and zone offset) and a fixed uptime, advanced together.
  static void SetFake(int64_t utcMilliseconds, int32_t localOffsetSeconds = 0, double uptimeSeconds = 1000.0);
  static void AdvanceFake(double seconds);
  static void ClearFake();
  static bool IsFake();
};

}  // namespace engine

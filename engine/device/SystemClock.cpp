/*
 * Reads wall time, local offset and uptime from the system, or from a fake clock while one is set.
 * Each such read checks the fake under its mutex first and releases it before asking the system.
 * TickCount always reads the real monotonic clock, even under a fake.
 */
#include "engine/device/SystemClock.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <mutex>

namespace engine {
namespace {
struct Fake {
  std::mutex mutex;
  bool on = false;
  // A double, so that small advances add up: two steps of 0.0005 s make one whole millisecond.
  double utcMs = 0;
  int32_t offset = 0;
  double uptime = 0;
};
Fake& fake() {
  static Fake f;
  return f;
}

double ClockSeconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
}  // namespace

int32_t SystemClock::TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
  // Keeps the low 32 bits, so the count turns negative after about 24.8 days and wraps after about
  // 49.7.
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int64_t SystemClock::NowUtcMilliseconds() {
  {
    Fake& f = fake();
    std::lock_guard lock(f.mutex);
    if (f.on) return static_cast<int64_t>(std::floor(f.utcMs));
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t SystemClock::NowUtcSeconds() {
  int64_t ms = NowUtcMilliseconds();
  // Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives -1 s,
  // and -1000 ms also gives -1.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

int32_t SystemClock::LocalOffsetSeconds() {
  {
    Fake& f = fake();
    std::lock_guard lock(f.mutex);
    if (f.on) return f.offset;
  }
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // Seconds east of UTC, with daylight saving included when it is in force.
  return static_cast<int32_t>(local.tm_gmtoff);
}

int64_t SystemClock::NowLocalMilliseconds() {
  return NowUtcMilliseconds() + static_cast<int64_t>(LocalOffsetSeconds()) * 1000;
}

int64_t SystemClock::NowLocalSeconds() { return NowUtcSeconds() + LocalOffsetSeconds(); }

double SystemClock::UptimeSeconds() {
  {
    Fake& f = fake();
    std::lock_guard lock(f.mutex);
    if (f.on) return f.uptime;
  }
  // On Linux this clock also counts time spent suspended, which CLOCK_MONOTONIC leaves out.
  return ClockSeconds(CLOCK_BOOTTIME);
}

void SystemClock::SetFake(int64_t utcMilliseconds, int32_t localOffsetSeconds, double uptimeSeconds) {
  Fake& f = fake();
  std::lock_guard lock(f.mutex);
  f.on = true;
  f.utcMs = static_cast<double>(utcMilliseconds);
  f.offset = localOffsetSeconds;
  f.uptime = uptimeSeconds;
}

void SystemClock::AdvanceFake(double seconds) {
  Fake& f = fake();
  std::lock_guard lock(f.mutex);
  // Wall time and uptime move together; the local offset stays. While no fake is set this shows
  // nowhere, and SetFake overwrites it.
  f.utcMs += seconds * 1000.0;
  f.uptime += seconds;
}

void SystemClock::ClearFake() {
  Fake& f = fake();
  std::lock_guard lock(f.mutex);
  f.on = false;
}

bool SystemClock::IsFake() {
  Fake& f = fake();
  std::lock_guard lock(f.mutex);
  return f.on;
}

}  // namespace engine

/*
 * Pins down the results of time, rounding, geometry and orientation helpers, and of the uptime
 * readings, with fixed inputs and hand-computed answers. Where a helper reads the clock or the
 * screen, the test first plants a value with SetFake or SetSize and then calls the helper. Those
 * planted values are shared by the whole process, so the tests end with ClearFake or Reset. The
 * checks are EXPECT, not ASSERT, so a failed one still lets the test reach that clean-up.
 */
#include <gtest/gtest.h>

#include "engine/device/Screen.h"
#include "engine/device/SystemClock.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/utils/SystemUptime.h"

using namespace Velk::Utilites;
using engine::DateTime;

namespace {

TEST(GlobalUtilites, UnixSecondsAndDays) {
  EXPECT_EQ(GlobalUtilites::ToUnix(DateTime(1970, 1, 1, 0, 0, 30, 900)), 30);
  EXPECT_EQ(GlobalUtilites::ToUnix(DateTime(1969, 12, 31, 23, 59, 59, 500)), 0);  // truncated toward zero
  EXPECT_EQ(GlobalUtilites::ToUnix(DateTime(2026, 1, 2, 9, 0, 0)), 1767344400);
  EXPECT_EQ(GlobalUtilites::ToDateTime(1767344400), DateTime(2026, 1, 2, 9, 0, 0));
  EXPECT_EQ(GlobalUtilites::GetTotalDays(86399), 0);
  EXPECT_EQ(GlobalUtilites::GetTotalDays(86400 * 3 + 5), 3);
}

TEST(GlobalUtilites, TotalDayFollowsTheLocalCalendarDay) {
  // 2026-01-02 in a zone three hours ahead of UTC: local midnight is 21:00 UTC the day before.
  const int32_t offset = 3 * 3600;
  const int64_t localMidnight = 1767312000;  // 2026-01-02T00:00:00 as local-clock seconds
  // The division is exact: 1767312000 / 86400 = 20455.
  const int32_t day = static_cast<int32_t>(localMidnight / 86400);
  struct Case { int64_t localSeconds; int32_t expected; };
  // Midnight, noon and the last second share one day number; one second before and the next
  // midnight fall on the neighbouring days.
  for (auto c : {Case{localMidnight, day}, Case{localMidnight + 43200, day}, Case{localMidnight + 86399, day},
                 Case{localMidnight - 1, day - 1}, Case{localMidnight + 86400, day + 1}}) {
    // SetFake takes UTC milliseconds and the zone offset in seconds. At local midnight the UTC
    // clock is still in day 20454, so a day count that ignored the offset would fail here.
    engine::SystemClock::SetFake((c.localSeconds - offset) * 1000, offset);
    EXPECT_EQ(GlobalUtilites::GetTotalDay(), c.expected) << c.localSeconds;
  }
  engine::SystemClock::ClearFake();
}

TEST(GlobalUtilites, Rounding) {
  // Halves go away from zero for both signs. Rounding half to even would give 2 for 2.5 and 0 for
  // -0.5.
  EXPECT_DOUBLE_EQ(GlobalUtilites::RoundCorrectToDouble(2.345, 2), 2.35);
  EXPECT_DOUBLE_EQ(GlobalUtilites::RoundCorrectToDouble(-2.345, 2), -2.35);
  EXPECT_DOUBLE_EQ(GlobalUtilites::RoundCorrectToDouble(2.5, 0), 3.0);
  EXPECT_EQ(GlobalUtilites::RoundCorrectToInt(-0.5), -1);
  EXPECT_EQ(GlobalUtilites::RoundCorrectToInt(0.49), 0);
}

TEST(GlobalUtilites, RotationAndAspect) {
  // The point lies (1, 0) from the pivot; a quarter turn makes that (0, 1), so the result is (1,
  // 2). The point's z of 5 is not carried over.
  engine::Vector3 r = GlobalUtilites::RotatePointAroundPoint({2, 1, 5}, {1, 1, 0}, 90.0f);
  EXPECT_NEAR(r.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.y, 2.0f, 1e-6f);
  EXPECT_EQ(r.z, 0.0f);
  EXPECT_EQ(GlobalUtilites::GetAspectRatio(16, 9), std::make_pair(16, 9));
  EXPECT_EQ(GlobalUtilites::GetAspectRatio(1920, 1080), std::make_pair(16, 9));
  // Both sides are divided by 160, so this is 8:5 and not the customary 16:10.
  EXPECT_EQ(GlobalUtilites::GetAspectRatio(1280, 800), std::make_pair(8, 5));
}

TEST(GlobalUtilites, Orientation) {
  engine::Screen::Reset();
  engine::Screen::SetSize(1080, 1920);
  EXPECT_EQ(GlobalUtilites::GetDeviceOrientation(), engine::ScreenOrientation::Portrait);
  engine::Screen::SetSize(1920, 1080);
  EXPECT_EQ(GlobalUtilites::GetDeviceOrientation(), engine::ScreenOrientation::LandscapeLeft);

  // The choice shows in the two autorotate flags, while the orientation itself reads AutoRotation.
  GlobalUtilites::SetOrientation(OrientationType::horizontal);
  EXPECT_FALSE(engine::Screen::autorotateToPortrait());
  EXPECT_TRUE(engine::Screen::autorotateToLandscape());
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::AutoRotation);
  GlobalUtilites::SetOrientation(OrientationType::vertical);
  EXPECT_TRUE(engine::Screen::autorotateToPortrait());
  EXPECT_FALSE(engine::Screen::autorotateToLandscape());
  GlobalUtilites::SetOrientation(OrientationType::auto_);
  EXPECT_TRUE(engine::Screen::autorotateToPortrait() && engine::Screen::autorotateToLandscape());
  EXPECT_EQ(engine::EnumToString(OrientationType::auto_), "auto");
  engine::Screen::Reset();
}

TEST(SystemUptime, KeepsWholeSecondsPastFloatPrecision) {
  // 200 days of uptime: a float has no room left for the half second.
  engine::SystemClock::SetFake(0, 0, 17280000.5);
  EXPECT_DOUBLE_EQ(SystemUptime::GetDeviceUptimeDouble(), 17280000.5);
  EXPECT_EQ(SystemUptime::GetDeviceUptime(), 17280000);  // half to even
  engine::SystemClock::SetFake(0, 0, 17280001.5);
  EXPECT_EQ(SystemUptime::GetDeviceUptime(), 17280002);
  // Above 2^24 neighbouring floats are 2 apart, so this value is stored as 17280002.
  EXPECT_EQ(SystemUptime::GetDeviceUptimeFloat(), static_cast<float>(17280001.5));
  engine::SystemClock::ClearFake();
  EXPECT_GT(SystemUptime::GetDeviceUptimeDouble(), 0.0);
}

}  // namespace

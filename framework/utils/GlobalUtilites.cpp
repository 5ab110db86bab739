/*
 * Converts between date-times and local-clock seconds, sets the screen orientation, reduces screen
 * sides to a ratio, rotates and rounds numbers, and drives animation clips. The functions keep no
 * changing state of their own, so each call stands alone. Those that start or stop a clip share
 * one pattern: AnimState finds the clip or logs, the clip's time is set, and then the component is
 * told to play, queue or stop. Day numbers come from Now through ToUnix to a division by 86400.
 */
#include "framework/utils/GlobalUtilites.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/device/SystemClock.h"
#include "engine/math/Mathf.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace Velk::Utilites {

// The result is 32-bit, so it can hold seconds up to 2147483647, which falls in January 2038.
int32_t GlobalUtilites::ToUnix(const engine::DateTime& dt) { return static_cast<int32_t>(dt.ToUnixSeconds()); }

engine::DateTime GlobalUtilites::ToDateTime(int32_t seconds) { return engine::DateTime::FromUnixSeconds(seconds); }

// Local milliseconds are added straight onto the epoch's ticks, so ToUnix(Now()) counts seconds of
// the local clock, not of UTC.
engine::DateTime GlobalUtilites::Now() {
  int64_t ms = engine::SystemClock::NowLocalMilliseconds();
  return engine::DateTime::FromTicks(engine::DateTime::kUnixEpochTicks + ms * engine::DateTime::kTicksPerMillisecond);
}

// Second 86399 still gives day 0 and second 86400 gives day 1, which on a local clock is the step
// at midnight.
int32_t GlobalUtilites::GetTotalDay() { return GetTotalDays(ToUnix(Now())); }

// No device model is reported on this build, so never an iPad.
bool GlobalUtilites::IsIPad() { return false; }

// The comparison is strict, so a square screen counts as landscape.
engine::ScreenOrientation GlobalUtilites::GetDeviceOrientation() {
  // The desktop reports no device orientation: derive it from the screen's shape.
  return engine::Screen::width() < engine::Screen::height() ? engine::ScreenOrientation::Portrait
                                                            : engine::ScreenOrientation::LandscapeLeft;
}

void GlobalUtilites::SetOrientation(OrientationType type) {
  using engine::Screen;
  using engine::ScreenOrientation;
  // Each case sets the permitted directions before it switches to AutoRotation, so autorotation is
  // already restricted when it takes over. The two single-direction cases first ask for a fixed
  // orientation.
  switch (type) {
    case OrientationType::horizontal:
      Screen::SetAutorotation(false, true);
      Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
      Screen::SetOrientation(ScreenOrientation::AutoRotation);
      break;
    case OrientationType::vertical:
      Screen::SetAutorotation(true, false);
      Screen::SetOrientation(ScreenOrientation::Portrait);
      Screen::SetOrientation(ScreenOrientation::AutoRotation);
      break;
    case OrientationType::auto_:
      Screen::SetAutorotation(true, true);
      Screen::SetOrientation(ScreenOrientation::AutoRotation);
      break;
    // Reached by a number cast to the enum from outside 0 to 2; the screen settings stay as they
    // were.
    default:
      engine::Log::Error("SetOrientation unknown orientation " + std::to_string(static_cast<int32_t>(type)));
      break;
  }
}

// For 1920x1080 the widths at h = 1, 2, 3 are 1.78, 3.56 and 5.33; the first whole one is 16.00 at
// h = 9, giving {16, 9}. Rounding to two decimals also accepts near misses: 1000x1001 gives 0.999,
// rounded to 1.00, so {1, 1}.
std::pair<int32_t, int32_t> GlobalUtilites::GetAspectRatio(int32_t x, int32_t y) {
  // Keeps a zero y out of the division below; the sides go back unchanged.
  if (x <= 0 || y <= 0) {
    engine::Log::Error("GetAspectRatio needs positive sides, got " + std::to_string(x) + "x" + std::to_string(y));
    return {x, y};
  }
  // h = y always gives the whole width x, so the walk ends there at the latest.
  for (int32_t h = 1; h < y; ++h) {
    double w = std::nearbyint(static_cast<double>(x) / y * h * 100.0) / 100.0;
    if (w == std::floor(w)) return {static_cast<int32_t>(w), h};
  }
  return {x, y};
}

// The angle is in degrees. Point (2, 1) about pivot (1, 1) by 90 has dx = 1 and dy = 0, so it
// lands on (1, 2).
engine::Vector3 GlobalUtilites::RotatePointAroundPoint(const engine::Vector3& point, const engine::Vector3& pivot,
                                                       float angle) {
  float rad = angle * 0.017453292f;
  float c = engine::Mathf::Cos(rad);
  float s = engine::Mathf::Sin(rad);
  float dx = point.x - pivot.x;
  float dy = point.y - pivot.y;
  return engine::Vector3(c * dx - s * dy + pivot.x, s * dx + c * dy + pivot.y, 0.0f);
}

double GlobalUtilites::RoundCorrectToDouble(double d, int32_t digits) {
  double p = std::pow(10.0, digits);
  // Flipping the sign of p makes p * d positive, so floor rounds the magnitude. For -2.5 with 0
  // digits: floor(2.5 + 0.5) = 3, and 3 / -1 = -3, where a positive p would give -2.
  if (d < 0) p = -p;
  return std::floor(p * d + 0.5) / p;
}

namespace {
// A null component and an unknown clip both end in a log line and null. Callers touch anim inside
// their check of the result, so a null anim is not dereferenced.
engine::Animation::State* AnimState(engine::Animation* anim, std::string_view name) {
  engine::Animation::State* st = anim ? anim->GetState(name) : nullptr;
  if (!st) engine::Log::Error("animation clip [" + std::string(name) + "] not found");
  return st;
}
}  // namespace

void GlobalUtilites::StartAnim(engine::Animation* anim, std::string_view name) {
  if (auto* st = AnimState(anim, name)) {
    st->time = 0.0f;
    anim->Play(name);
  }
}

void GlobalUtilites::StartAnimEnd(engine::Animation* anim, std::string_view name) {
  if (auto* st = AnimState(anim, name)) {
    // Setting the time to the full length puts the clip at its end before it is played.
    st->time = st->length;
    anim->Play(name);
  }
}

void GlobalUtilites::StartAnimRandomTime(engine::Animation* anim, std::string_view name) {
  if (auto* st = AnimState(anim, name)) {
    st->time = engine::Random::Range(0.0f, st->length);
    anim->Play(name);
  }
}

void GlobalUtilites::StartAnimQueued(engine::Animation* anim, std::string_view name, bool random) {
  if (auto* st = AnimState(anim, name)) {
    // The time is written to the clip's state at once, before the clip is queued.
    st->time = random ? engine::Random::Range(0.0f, st->length) : 0.0f;
    anim->PlayQueued(name);
  }
}

void GlobalUtilites::StopAnim(engine::Animation* anim, std::string_view name) {
  if (auto* st = AnimState(anim, name)) {
    st->time = 0.0f;
    anim->Stop(name);
  }
}

// Skips AnimState on purpose of its contract: a missing clip is an ordinary answer here and is not
// logged.
float GlobalUtilites::GetAnimLength(engine::Animation* anim, std::string_view name) {
  engine::Animation::State* st = anim ? anim->GetState(name) : nullptr;
  return st ? st->length : 0.0f;
}

// The string is built on the first call and lives until static destruction, so the returned
// reference can be kept.
const std::string& GlobalUtilites::emailDev() {
  static const std::string s = "dev@cardgame.example";
  return s;
}

const std::string& GlobalUtilites::emailSupport() {
  static const std::string s = "support@cardgame.example";
  return s;
}

engine::TextGenerationSettings GlobalUtilites::GetTextSettings(const engine::Text& text) {
  // Without a rect transform the settings are made for a default Vector2.
  const engine::RectTransform* rt = text.rectTransform();
  return text.GetGenerationSettings(rt ? rt->rect().size() : engine::Vector2{});
}

}  // namespace Velk::Utilites

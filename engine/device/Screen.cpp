/*
 * Stores the window's size, safe area and orientation settings, and works out whether its shape
 * fits them. Setting the orientation or the allowed rotations raises turnAsked, and TakeTurn
 * answers that once.
 */
#include "engine/device/Screen.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
  int32_t w = 450;
  int32_t h = 800;
  Rect safe;  // empty = full screen
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  bool portrait = true;
  bool landscape = false;
  bool turnAsked = false;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

int32_t Screen::width() { return state().w; }
int32_t Screen::height() { return state().h; }
float Screen::dpi() { return 96.0f; }

Rect Screen::safeArea() {
  const State& s = state();
  if (s.safe.width <= 0 || s.safe.height <= 0)
    return Rect(0, 0, static_cast<float>(s.w), static_cast<float>(s.h));
  // Only this copy is cut to the screen, so the stored area is whole again if the window grows. On
  // 450x800, an area at y 40 with height 800 comes back with height 760.
  Rect r = s.safe;
  r.x = std::clamp(r.x, 0.0f, static_cast<float>(s.w));
  r.y = std::clamp(r.y, 0.0f, static_cast<float>(s.h));
  r.width = std::min(r.width, static_cast<float>(s.w) - r.x);
  r.height = std::min(r.height, static_cast<float>(s.h) - r.y);
  return r;
}

ScreenOrientation Screen::orientation() { return state().orientation; }
bool Screen::autorotateToPortrait() { return state().portrait; }
bool Screen::autorotateToLandscape() { return state().landscape; }

bool Screen::NeedsTurn() {
  const State& s = state();
  // A square counts as portrait.
  const bool portraitShape = s.h >= s.w;
  switch (s.orientation) {
    case ScreenOrientation::Portrait:
    case ScreenOrientation::PortraitUpsideDown:
      return !portraitShape;
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight:
      return portraitShape;
    case ScreenOrientation::AutoRotation:
      // Turns only if the present shape is barred and the other allowed: 800x450 with portrait
      // alone gives true. With both or neither allowed, the window stays.
      return portraitShape ? (!s.portrait && s.landscape) : (!s.landscape && s.portrait);
  }
  return false;
}

void Screen::SetSize(int32_t w, int32_t h) {
  // At least one pixel each way, so a zero or negative size is never stored.
  state().w = std::max(1, w);
  state().h = std::max(1, h);
}
void Screen::SetSafeArea(Rect area) { state().safe = area; }
bool Screen::TakeTurn() {
  if (!state().turnAsked) return false;
  // Cleared even when no turn is needed, so a later resize by hand doesn't bring the old request
  // back.
  state().turnAsked = false;
  return NeedsTurn();
}

void Screen::SetOrientation(ScreenOrientation o) {
  state().orientation = o;
  state().turnAsked = true;
}
void Screen::SetAutorotation(bool portrait, bool landscape) {
  state().portrait = portrait;
  state().landscape = landscape;
  state().turnAsked = true;
}
void Screen::Reset() { state() = State{}; }

}  // namespace engine

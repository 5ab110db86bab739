#pragma once
// Screen size, safe area and orientation. The window backend (or a test) sets them; game code reads.
#include <cstdint>

#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Screen {
 public:
  static int32_t width();
  static int32_t height();
  static float dpi();
  // The part of the screen free of notches and rounded corners, in pixels; the full screen on a desktop.
  static Rect safeArea();
  static ScreenOrientation orientation();
  // Which rotations the player allows; the desktop only stores them.
  static bool autorotateToPortrait();
  static bool autorotateToLandscape();
  // A desktop has no device to rotate: the window takes the shape the orientation asks for. True when
  // the current shape is not allowed (a forced orientation of the other shape, or auto-rotation that
  // allows only the other shape). Auto-rotation with both shapes keeps it.
  static bool NeedsTurn();
  // Once after the orientation or the allowed rotations changed: whether the window must turn (swap
  // width and height). Asked only then, so a window the user resized by hand is left as it is.
  static bool TakeTurn();

  static void SetSize(int32_t w, int32_t h);   // keeps a custom safe area inside the new size
  static void SetSafeArea(Rect area);          // an empty rect means "the full screen"
  static void SetOrientation(ScreenOrientation o);
  static void SetAutorotation(bool portrait, bool landscape);
  static void Reset();
};

}  // namespace engine

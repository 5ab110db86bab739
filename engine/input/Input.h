#pragma once
// Input as game code reads it: touches, keys and typed text of the current frame. The window backend
// (mouse = one touch, finger events, keys, text) and tests feed events through InputInjector; the frame
// loop's input phase turns the queued events into this frame's state.
//
// Touch phases: a press is Began in the frame it is applied, a touch that did not move is Stationary, a
// move is Moved (deltaPosition from the previous frame), a release Ended or Canceled, and the touch is
// gone in the frame after. Each finger changes phase at most once per frame: a press and a release
// queued in the same frame give Began in that frame and Ended in the next (likewise a key pressed and
// released in one frame is down in that frame and up in the next). The Escape key stands for the
// device's back key.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/util/Enum.h"

namespace engine {

#define ENGINE_TOUCH_PHASE(X) X(Began, 0) X(Moved) X(Stationary) X(Ended) X(Canceled)
ENGINE_ENUM(TouchPhase, int32_t, ENGINE_TOUCH_PHASE);

struct Touch {
  int32_t fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  int32_t tapCount = 1;
};

#define ENGINE_KEY_CODES(ENTRY)                                                                    \
  ENTRY(None, 0) ENTRY(Backspace, 8) ENTRY(Tab, 9) ENTRY(Return, 13) ENTRY(Escape, 27) ENTRY(Space, 32)       \
  ENTRY(Alpha0, 48) ENTRY(Alpha1) ENTRY(Alpha2) ENTRY(Alpha3) ENTRY(Alpha4) ENTRY(Alpha5) ENTRY(Alpha6)       \
  ENTRY(Alpha7) ENTRY(Alpha8) ENTRY(Alpha9) ENTRY(A, 97) ENTRY(B) ENTRY(C) ENTRY(D) ENTRY(E) ENTRY(F)          \
  ENTRY(G) ENTRY(H) ENTRY(I) ENTRY(J) ENTRY(K) ENTRY(L) ENTRY(M) ENTRY(N) ENTRY(O) ENTRY(P) ENTRY(Q) ENTRY(R)  \
  ENTRY(S) ENTRY(T) ENTRY(U) ENTRY(V) ENTRY(W) ENTRY(X) ENTRY(Y) ENTRY(Z) ENTRY(Delete, 127)                   \
  ENTRY(UpArrow, 273) ENTRY(DownArrow) ENTRY(RightArrow) ENTRY(LeftArrow) ENTRY(Insert) ENTRY(Home) ENTRY(End) \
  ENTRY(PageUp) ENTRY(PageDown) ENTRY(F1, 282) ENTRY(F2) ENTRY(F3) ENTRY(F4) ENTRY(F5) ENTRY(F6) ENTRY(F7)     \
  ENTRY(F8) ENTRY(F9) ENTRY(F10) ENTRY(F11) ENTRY(F12) ENTRY(RightShift, 303) ENTRY(LeftShift)                 \
  ENTRY(RightControl) ENTRY(LeftControl) ENTRY(RightAlt) ENTRY(LeftAlt)
ENGINE_ENUM(KeyCode, int32_t, ENGINE_KEY_CODES);

class Input {
 public:
  static int32_t touchCount();
  // The touch at `index` (0 = first), a default touch when out of range.
  static Touch GetTouch(int32_t index);

  static bool GetKey(KeyCode key);      // held
  static bool GetKeyDown(KeyCode key);  // pressed this frame
  static bool GetKeyUp(KeyCode key);    // released this frame
  static bool anyKey();
  static bool anyKeyDown();

  // Virtual buttons over keys: "Horizontal" (arrows, A/D), "Vertical" (arrows, W/S), "Submit" (Return),
  // "Cancel" (Escape). An unknown name is a logged error and reads as not pressed.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static float GetAxisRaw(std::string_view name);  // -1, 0 or 1

  // Text typed this frame (UTF-8).
  static const std::string& inputString();

  // The mouse seen through the first touch (the desktop's mouse is that touch).
  static Vector2 mousePosition();
  static bool GetMouseButton(int32_t button);
  static bool GetMouseButtonDown(int32_t button);
  static bool GetMouseButtonUp(int32_t button);
  // Button 1, the secondary (right) button, is no touch: where it went down last.
  static Vector2 secondaryPosition();

  // Frame loop: applies the queued events (the input phase).
  static void BeginFrame();
  // Tests: no touches, no keys, nothing queued.
  static void Reset();
};

// The event queue of the backend and of tests; events take effect in the next input phase.
class InputInjector {
 public:
  static void Press(Vector2 position, int32_t fingerId = 0);
  static void Move(Vector2 position, int32_t fingerId = 0);
  static void Release(int32_t fingerId = 0);
  static void Cancel(int32_t fingerId = 0);
  // The mouse's secondary (right) button.
  static void SecondaryPress(Vector2 position);
  static void SecondaryRelease();
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  static void Text(std::string_view utf8);
};

}  // namespace engine

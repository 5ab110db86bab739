#pragma once
// Turns SDL events into engine input and application events. The left mouse button is the single
// touch (finger 0; touch screens arrive as mouse events too), the wheel scrolls the interface, Escape
// and the Android back key are the back key (KeyCode::Escape), typed text goes to text input. Window
// size changes set the screen size; minimising, losing the focus or the app going to the background
// pauses (behaviours get OnApplicationPause, sound holds) until it comes back; closing the window asks
// to quit.
#include <cstdint>

#include "engine/math/Vector.h"

union SDL_Event;

namespace engine {

struct SdlEventState {
  // Drawing pixels per window point (HiDPI windows have more pixels than points).
  float pixelScaleX = 1.0f, pixelScaleY = 1.0f;
  int32_t heightPixels = 0;  // the screen height, to turn SDL's top-left y into a bottom-left one
  bool pressed = false;
  bool paused = false;
  Vector2 pointer;  // last mouse position, engine pixels (origin lower-left)
  bool resized = false;  // set when the screen size changed (the backend resizes its frame)
};

// Applies one event; the engine sees its effects in the next input phase.
void HandleSdlEvent(const SDL_Event& ev, SdlEventState& state);
// Pauses or resumes the application (OnApplicationPause on behaviours, audio held), once per change.
void SetApplicationPaused(bool paused, SdlEventState& state);

}  // namespace engine

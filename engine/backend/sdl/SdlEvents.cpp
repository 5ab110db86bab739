/*
 * Sorts SDL events into calls on the input injector, the event system, the application, the audio
 * listener and the scene system. SdlEventState carries what must outlive one event: the press in
 * progress, the pause and the last pointer position. It also holds the scale and height that
 * ToEngine converts with; nothing here writes those, so the caller must keep them current. Window
 * and app events that pause both go through SetApplicationPaused, which also ends a press in
 * progress.
 */
#include "engine/backend/sdl/SdlEvents.h"

#include <SDL2/SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Letters and digits are cast straight across, so KeyCode must keep SDL's values for them. Keys
// without a match give None, which the callers drop.
KeyCode MapKey(SDL_Keycode k) {
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: break;
  }
  // F-keys go by their distance from F1, so both enums must number them without gaps: SDLK_F3 is 2
  // past SDLK_F1 and gives KeyCode::F1 + 2.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

// Scales first and flips after, as heightPixels is in pixels and not window points. With a scale
// of 2 and a height of 1200, point (100, 50) becomes (200, 1100).
Vector2 ToEngine(int32_t x, int32_t y, const SdlEventState& s) {
  float px = static_cast<float>(x) * s.pixelScaleX;
  float py = static_cast<float>(y) * s.pixelScaleY;
  return {px, static_cast<float>(s.heightPixels) - py};
}

}  // namespace

void SetApplicationPaused(bool paused, SdlEventState& state) {
  // Minimising can bring a focus loss as well; the second request stops here, so audio and scene
  // are told once. There is one flag and no count, so the first resuming event ends the pause.
  if (state.paused == paused) return;
  state.paused = paused;
  // Clearing pressed makes the button-up that may still follow a no-op, and lets the next
  // button-down start a new press.
  if (paused && state.pressed) {
    InputInjector::Cancel(0);
    state.pressed = false;
  }
  AudioListener::SetPause(paused);
  SceneSystem::ApplicationPause(paused);
}

void HandleSdlEvent(const SDL_Event& ev, SdlEventState& s) {
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: Application::Quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: SetApplicationPaused(true, s); break;
    case SDL_APP_DIDENTERFOREGROUND: SetApplicationPaused(false, s); break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: s.resized = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: SetApplicationPaused(true, s); break;
        case SDL_WINDOWEVENT_RESTORED: SetApplicationPaused(false, s); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A window in the background is a paused application, as a phone app sent away; the press
          // that loses its window is cancelled there.
          SetApplicationPaused(true, s);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetApplicationPaused(false, s); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_RIGHT) {
        InputInjector::SecondaryPress(ToEngine(ev.button.x, ev.button.y, s));
        break;
      }
      // A second left press before the release is ignored, so finger 0 never gets two presses in a
      // row from here.
      if (ev.button.button != SDL_BUTTON_LEFT || s.pressed) break;
      s.pointer = ToEngine(ev.button.x, ev.button.y, s);
      s.pressed = true;
      InputInjector::Press(s.pointer, 0);
      break;
    case SDL_MOUSEMOTION:
      // The pointer is kept even with no button down, because the wheel case scrolls at this
      // position.
      s.pointer = ToEngine(ev.motion.x, ev.motion.y, s);
      if (s.pressed) InputInjector::Move(s.pointer, 0);
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_RIGHT) {
        InputInjector::SecondaryRelease();
        break;
      }
      if (ev.button.button != SDL_BUTTON_LEFT || !s.pressed) break;
      InputInjector::Release(0);
      s.pressed = false;
      break;
    case SDL_MOUSEWHEEL: {
      float dx = static_cast<float>(ev.wheel.x), dy = static_cast<float>(ev.wheel.y);
      // A flipped wheel reports its values with the opposite sign; negating them gives one
      // convention, so a flipped y of -1 scrolls as 1.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
      }
      if (EventSystem* es = EventSystem::current()) es->QueueScroll(s.pointer, {dx, dy});
      break;
    }
    case SDL_KEYDOWN:
      // Auto-repeat is dropped here: holding a key gives one KeyDown.
      if (ev.key.repeat == 0)
        if (KeyCode k = MapKey(ev.key.keysym.sym); k != KeyCode::None) InputInjector::KeyDown(k);
      break;
    case SDL_KEYUP:
      if (KeyCode k = MapKey(ev.key.keysym.sym); k != KeyCode::None) InputInjector::KeyUp(k);
      break;
    case SDL_TEXTINPUT: InputInjector::Text(ev.text.text); break;
    default: break;
  }
}

}  // namespace engine

#pragma once
// SdlBackend: the game in a window. Opens SDL2 (video, events, audio unless asked not to), a window and
// an SDL_Renderer, installs the engine's systems, SDL2_ttf fonts (the system's DejaVu Sans as the default
// font, a CJK font behind it when one is installed) and the SDL2_mixer device, then hooks into the frame
// loop: SDL events are pumped in the events phase, the draw list is drawn and shown in the render phase.
// The backend only draws and feeds input; it never changes game state. A window taller or wider than the
// screen's usable area is made smaller, keeping its shape.
//
// Offscreen (screenshots, tests, CI): SDL's "offscreen" video driver with the software renderer, no
// X server and no audio needed; frames are drawn all the same and can be read back or saved as PNG.
// While open, the backend is where Texture2D::ReadPixels reads the last frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlEvents.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class DrawList;
class Font;
class SdlRenderer;
class SdlImGuiDraw;

struct SdlOptions {
  std::string title = "Card game";
  int32_t width = 450;  // window points
  int32_t height = 800;
  bool offscreen = false;
  bool audio = true;
  // The window turns to the shape the orientation setting asks for; off for a window whose shape is
  // its own (the editor's wide one).
  bool followOrientation = true;
};

class SdlBackend {
 public:
  SdlBackend();
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False (logged) when SDL, the window or the renderer can't be had; nothing stays open then.
  bool Open(const SdlOptions& options);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Runs frames until the application quits, or `frames` of them (< 0: no limit). With `fixedStep` each
  // frame is 1/60 s of game time (screenshots, tests); otherwise time is real and the loop keeps to
  // Application::targetFrameRate(). Returns the number of frames run.
  // `afterFrame`, when given, runs after each frame; answering false ends the run there.
  int Run(int frames, bool fixedStep, const std::function<bool()>& afterFrame = {});

  // The last drawn frame: pixels row by row from the top, or a PNG file.
  bool ReadFrame(std::vector<Color32>& out, int32_t& width, int32_t& height);
  bool SaveScreenshot(const std::string& pngPath);
  // Resizes the window as a user dragging its border would (the screen size follows at once).
  bool SetWindowSize(int32_t width, int32_t height);

  SdlEventState& events() { return events_; }

  // On: a frame is drawn only when something reads it (a screenshot, a frame read, a capture request),
  // then from the last frame's draw list, as it would have been drawn in that frame. For an offscreen run
  // nobody watches: rasterising on the software renderer is most of such a run's time. The draw list
  // itself is still built every frame.
  void SetDrawOnDemand(bool on);
  // Frames rasterised since the window opened (a frame drawn on demand counts once).
  int64_t framesDrawn() const { return framesDrawn_; }

 private:
  void Pump();
  void Draw();
  void DrawNow(const DrawList& list, int32_t width, int32_t height);
  // The last frame, when it was left undrawn: drawn now.
  void DrawUndrawn();
  void UpdateScreenSize();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
  std::unique_ptr<SdlImGuiDraw> imgui_;  // made once the debug interface draws
  std::vector<int> hooks_;
  SdlEventState events_;
  Font* previousFont_ = nullptr;
  bool audioOpened_ = false;
  bool ownsSdl_ = false;
  bool followOrientation_ = true;
  bool drawOnDemand_ = false;
  // The last frame was built and left undrawn: its size, and a handle per command on the texture it
  // draws, so that a texture freed since is left out instead of read.
  bool undrawn_ = false;
  int32_t undrawnW_ = 0, undrawnH_ = 0;
  std::vector<Ref<Texture2D>> undrawnTextures_;
  int64_t framesDrawn_ = 0;
};

}  // namespace engine

#pragma once
// ImGuiLayer: the engine's immediate-mode debug interface (Dear ImGui). Opened only on request (the game's
// --debug-ui); while closed nothing of ImGui runs. Each frame, in the render phase before the backend draws,
// the layer starts an ImGui frame at the screen's pixel size, runs the registered GUI pass and finishes the
// frame; the SDL backend then draws the resulting ImDrawData over the scene (headless: nothing is drawn).
// Input comes from the backend's own events (mouse in screen pixels, origin top-left, scancodes for keys),
// never from ImGui's platform backends, so scripted clicks reach it the way the game's clicks do.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ImDrawData;
struct ImFont;

namespace engine {

class Texture2D;

class ImGuiLayer {
 public:
  // Creates the context and its fonts (the default TTF at each pixel size, or ImGui's own font when the file
  // is missing) and, with `hookFrames`, builds a frame in every engine render phase. True when open.
  static bool Open(bool hookFrames = true, const std::vector<float>& fontSizes = {15.0f, 18.0f, 30.0f});
  static void Close();
  static bool IsOpen();

  // Runs between NewFrame and Render of every frame.
  static void SetGuiPass(std::function<void()> pass);
  // One whole frame: NewFrame at width x height pixels with dt seconds, the GUI pass, Render. Tests and the
  // render hook call it.
  static void Frame(float dt, int32_t width, int32_t height);
  // The last finished frame's draw data; null before the first frame or when closed.
  static ImDrawData* DrawData();
  // The CPU time of the last Frame in milliseconds.
  static double lastFrameMs();

  // The font loaded nearest to `pixels` (never null while open).
  static ImFont* FontFor(float pixels);

  // Input in screen pixels, origin top-left.
  static void MouseMove(float x, float y);
  // A release that arrives before any frame saw its press is held back one frame, so a quick click is
  // still a click to ImGui.
  static void MouseButton(int button, bool down);
  static void MouseWheel(float dx, float dy);
  static void Key(int scancode, bool down, bool shift, bool ctrl, bool alt);
  static void Text(const char* utf8);

  // True when a press at the point would land on an interface window drawn in the last frame.
  static bool CapturesPoint(float x, float y);
  // ImGui's own wishes as of the last frame.
  static bool WantsMouse();
  static bool WantsKeyboard();

  // The backend's texture handle for an engine texture (null: draw a plain box instead).
  using TextureResolver = std::function<void*(const Texture2D*)>;
  static void SetTextureResolver(TextureResolver resolver);
  static void* TextureId(const Texture2D* texture);
};

}  // namespace engine

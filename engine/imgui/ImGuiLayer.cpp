/*
 * Runs Dear ImGui on one shared LayerState: input calls write straight into ImGui's IO, Frame
 * consumes it and runs the GUI pass, and DrawData hands out the result. Open creates the context,
 * fonts and optional render hook, and Close undoes all three. Most calls do nothing, or return
 * null or false, while no context exists, so callers need not check IsOpen first. Mouse buttons
 * take a detour through two flag arrays, because ImGui sees only the state at NewFrame and would
 * miss a press and release between two frames.
 */
#include "engine/imgui/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/device/Time.h"

namespace engine {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct LayerState {
  ImGuiContext* context = nullptr;
  std::function<void()> pass;
  // The context's atlas owns these fonts, so the pointers die with the context.
  std::vector<ImFont*> fonts;
  int hook = -1;
  double frameMs = 0.0;
  bool framed = false;
  // A press no frame has seen yet, and a release waiting for it.
  bool pressUnseen[5] = {};
  bool releaseHeld[5] = {};
  ImGuiLayer::TextureResolver resolver;
};

LayerState& L() {
  static LayerState s;
  return s;
}

}  // namespace

bool ImGuiLayer::Open(bool hookFrames, const std::vector<float>& fontSizes) {
  LayerState& s = L();
  // A second Open keeps the existing context and ignores both arguments; Close first to change the
  // fonts or the hook.
  if (s.context != nullptr) return true;
  IMGUI_CHECKVERSION();
  s.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the layout is written to disk
  io.LogFilename = nullptr;
  io.BackendPlatformName = "cardgame";
  io.BackendRendererName = "cardgame-sdl-geometry";
  // Lets ImGui emit draw commands with a vertex offset, so whatever draws the data must add
  // VtxOffset to each index.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 4.0f;
  style.FrameRounding = 3.0f;
  style.WindowBorderSize = 1.0f;
  style.Colors[ImGuiCol_WindowBg].w = 0.97f;  // the game beneath stays a hint, the text stays readable
  std::error_code ec;
  const bool ttf = std::filesystem::exists(kFontFile, ec);
  if (!ttf) Log::Warning(std::string("debug interface: no font at ") + kFontFile + "; ImGui's own font instead");
  for (float px : fontSizes) {
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    ImFont* f = nullptr;
    if (ttf) f = io.Fonts->AddFontFromFileTTF(kFontFile, px, &cfg);
    // Covers both a missing file and one that fails to load, so each requested size still gets an
    // entry.
    if (f == nullptr) {
      cfg.SizePixels = px;
      f = io.Fonts->AddFontDefault(&cfg);
    }
    s.fonts.push_back(f);
  }
  // Keeps the list non-empty, which front() below and FontFor's promise of a non-null font rely
  // on.
  if (s.fonts.empty()) s.fonts.push_back(io.Fonts->AddFontDefault());
  io.FontDefault = s.fonts.front();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // built now: a headless frame needs the atlas too
  if (hookFrames) {
    // Before the backend's draw (order 100), after every system of the frame.
    s.hook = Engine::Instance().AddHook(FramePhase::Render, [] {
      Frame(Time::unscaledDeltaTime(), Screen::width(), Screen::height());
    }, 50);
  }
  return true;
}

void ImGuiLayer::Close() {
  LayerState& s = L();
  if (s.context == nullptr) return;
  if (s.hook >= 0) Engine::Instance().RemoveHook(s.hook);
  ImGui::DestroyContext(s.context);
  // Resetting the state also drops the GUI pass, the hook id and the font pointers; the resolver
  // alone is carried across.
  TextureResolver resolver = std::move(s.resolver);
  s = LayerState{};
  s.resolver = std::move(resolver);  // the backend's, which outlives a reopened layer
}

bool ImGuiLayer::IsOpen() { return L().context != nullptr; }

void ImGuiLayer::SetGuiPass(std::function<void()> pass) { L().pass = std::move(pass); }

void ImGuiLayer::Frame(float dt, int32_t width, int32_t height) {
  LayerState& s = L();
  if (s.context == nullptr) return;
  const auto start = std::chrono::steady_clock::now();
  ImGuiIO& io = ImGui::GetIO();
  // A zero or negative size becomes one pixel, so a minimised window still gives ImGui a usable
  // display.
  io.DisplaySize = ImVec2(static_cast<float>(width > 0 ? width : 1), static_cast<float>(height > 0 ? height : 1));
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 600.0f;  // ImGui refuses a zero step
  ImGui::NewFrame();
  // NewFrame has just sampled MouseDown, so these presses are now seen. A release arriving from
  // here on can be applied directly.
  for (int b = 0; b < 5; ++b) s.pressUnseen[b] = false;
  if (s.pass) s.pass();
  ImGui::Render();
  s.framed = true;
  // Releases held back for a press this frame saw go in now, for the next frame.
  for (int b = 0; b < 5; ++b)
    if (s.releaseHeld[b]) {
      s.releaseHeld[b] = false;
      io.MouseDown[b] = false;
    }
  s.frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

ImDrawData* ImGuiLayer::DrawData() {
  if (L().context == nullptr || !L().framed) return nullptr;
  // The data belongs to ImGui and is valid only until the next NewFrame or Close.
  return ImGui::GetDrawData();
}

double ImGuiLayer::lastFrameMs() { return L().frameMs; }

ImFont* ImGuiLayer::FontFor(float pixels) {
  LayerState& s = L();
  if (s.context == nullptr) return nullptr;
  // The smallest font not smaller than asked, so that scaled text is drawn down rather than blown up.
  ImFont* best = nullptr;
  // With sizes 15, 18 and 30, a request for 17 gives 18. The half-pixel slack lets 15.4 use 15
  // instead of jumping to 18.
  for (ImFont* f : s.fonts)
    if (f->FontSize >= pixels - 0.5f && (best == nullptr || f->FontSize < best->FontSize)) best = f;
  // Nothing is large enough, so the largest font is taken: 40 gives 30.
  if (best == nullptr)
    for (ImFont* f : s.fonts)
      if (best == nullptr || f->FontSize > best->FontSize) best = f;
  return best;
}

void ImGuiLayer::MouseMove(float x, float y) {
  if (!IsOpen()) return;
  ImGui::GetIO().MousePos = ImVec2(x, y);
}

void ImGuiLayer::MouseButton(int button, bool down) {
  LayerState& s = L();
  if (!IsOpen() || button < 0 || button >= 5) return;
  ImGuiIO& io = ImGui::GetIO();
  if (down) {
    io.MouseDown[button] = true;
    s.pressUnseen[button] = true;
    // A new press cancels a waiting release; otherwise Frame would let go of a button that is down
    // again.
    s.releaseHeld[button] = false;
  } else if (s.pressUnseen[button]) {
    s.releaseHeld[button] = true;
  } else {
    io.MouseDown[button] = false;
  }
}

void ImGuiLayer::MouseWheel(float dx, float dy) {
  if (!IsOpen()) return;
  ImGuiIO& io = ImGui::GetIO();
  // Added up, not assigned, so several wheel events before one frame all count; ImGui clears the
  // sums when the frame ends.
  io.MouseWheelH += dx;
  io.MouseWheel += dy;
}

void ImGuiLayer::Key(int scancode, bool down, bool shift, bool ctrl, bool alt) {
  if (!IsOpen()) return;
  ImGuiIO& io = ImGui::GetIO();
  // The modifiers below are updated even when the scancode is outside the table.
  if (scancode >= 0 && scancode < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[scancode] = down;
  io.KeyShift = shift;
  io.KeyCtrl = ctrl;
  io.KeyAlt = alt;
}

void ImGuiLayer::Text(const char* utf8) {
  if (!IsOpen() || utf8 == nullptr) return;
  ImGui::GetIO().AddInputCharactersUTF8(utf8);
}

bool ImGuiLayer::CapturesPoint(float x, float y) {
  LayerState& s = L();
  if (s.context == nullptr) return false;
  const ImVec2 p(x, y);
  for (ImGuiWindow* w : s.context->Windows) {
    // Child windows are passed over because they lie within their parent, whose rectangle is
    // tested. The fallback window is ImGui's own implicit one.
    if (!w->Active || w->Hidden || w->IsFallbackWindow || (w->Flags & ImGuiWindowFlags_ChildWindow)) continue;
    if (w->Flags & ImGuiWindowFlags_NoInputs) continue;
    if (w->Rect().Contains(p)) return true;
  }
  return ImGui::GetIO().WantCaptureMouse && s.context->ActiveId != 0;  // a drag that began on the interface
}

// IsOpen comes first because GetIO needs a live context.
bool ImGuiLayer::WantsMouse() { return IsOpen() && ImGui::GetIO().WantCaptureMouse; }
bool ImGuiLayer::WantsKeyboard() { return IsOpen() && ImGui::GetIO().WantCaptureKeyboard; }

void ImGuiLayer::SetTextureResolver(TextureResolver resolver) { L().resolver = std::move(resolver); }

void* ImGuiLayer::TextureId(const Texture2D* texture) {
  LayerState& s = L();
  return texture != nullptr && s.resolver ? s.resolver(texture) : nullptr;
}

}  // namespace engine

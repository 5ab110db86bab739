/*
 * Runs the engine in an SDL window or offscreen. Open brings up SDL, the window, the renderer,
 * fonts and audio, registers callbacks that capture this object, and adds two frame hooks; Close
 * undoes it in an order that respects those dependencies. Run steps the engine, whose hooks call
 * Pump for input and Draw for output. In draw-on-demand mode Draw only notes what the frame needs,
 * and DrawUndrawn rasterises it once a reader asks.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/audio/AudioDevice.h"
#include "engine/backend/EngineSystems.h"
#include "engine/backend/sdl/SdlImGui.h"
#include "engine/backend/sdl/SdlMixerDevice.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/TtfFont.h"
#include "engine/core/Engine.h"
#include "engine/device/ScreenCapture.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Dialog.h"
#include "engine/device/Screen.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Notice.h"

namespace engine {

namespace {

// The default font lives for the program: text layouts keep pointers to its glyph pages.
void InstallFonts() {
  if (!TtfFont::InstallFactory()) return;
  // The static initialiser runs once per process, so a backend opened again reuses the same font.
  // A failed load is remembered too and is not retried.
  static Font* font = [] {
    std::unique_ptr<TtfFont> f = TtfFont::Open(TtfFont::kDefaultFontFile);
    if (!f) {
      Log::Warning("no default font; texts are drawn as boxes");
      return static_cast<Font*>(nullptr);
    }
    // Japanese, Korean and Chinese texts take their glyphs from a CJK font behind the Latin one.
    bool cjk = false;
    // The first file that exists and also opens is taken; one that exists but fails to open lets
    // the search go on.
    for (const char* file : TtfFont::kFallbackFontFiles) {
      if (!std::filesystem::exists(file)) continue;
      if (std::unique_ptr<TtfFont> fb = TtfFont::Open(file)) {
        f->fallbacks.emplace_back(fb.release());
        cjk = true;
        break;
      }
    }
    if (!cjk) Log::Warning("no CJK font found; Japanese, Korean and Chinese texts lack their glyphs");
    return static_cast<Font*>(f.release());
  }();
  if (font != nullptr) Font::SetDefault(font);
}

// Paces frames by deadlines instead of fixed sleeps. Each deadline is counted from the previous
// one, so the fraction lost when SDL_Delay gets whole milliseconds does not add up. At 50 frames
// per second the period is 20 ms: a frame that took 5 ms sleeps about 15. A frame late by less
// than a period is made up by shorter waits after it.
class FrameLimiter {
 public:
  void Wait() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    // The rate is read on each wait, so a changed setting applies at once; the floor of 1 prevents
    // a division by zero.
    const uint64_t period = freq / static_cast<uint64_t>(Mathf::Max(Application::targetFrameRate(), 1));
    uint64_t now = SDL_GetPerformanceCounter();
    next_ = next_ == 0 ? now + period : next_ + period;
    if (next_ > now) {
      SDL_Delay(static_cast<Uint32>((next_ - now) * 1000 / freq));
    } else if (now - next_ > period) {
      next_ = now;  // fell behind (a stall): don't rush to catch up
    }
  }

 private:
  uint64_t next_ = 0;
};

}  // namespace

// Blocks until the box is answered and returns the index of the pressed button, or -1 when the box
// can't be shown. Return picks the first button and Escape the last; a single button gets both
// keys.
static int ShowMessageBox(SDL_Window* window, Dialog::Kind kind, const std::string& title, const std::string& text,
                          const std::vector<std::string>& buttons) {
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The entries point into the caller's strings, which outlive the blocking call.
    data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
  }
  const SDL_MessageBoxData box{kind == Dialog::Kind::error     ? SDL_MESSAGEBOX_ERROR
                               : kind == Dialog::Kind::warning ? SDL_MESSAGEBOX_WARNING
                                                               : SDL_MESSAGEBOX_INFORMATION,
                               window,
                               title.c_str(),
                               text.c_str(),
                               static_cast<int>(data.size()),
                               data.data(),
                               nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    Log::Error(std::string("can't show a message box: ") + SDL_GetError());
    return -1;
  }
  return pressed;
}

SdlBackend::SdlBackend() = default;
SdlBackend::~SdlBackend() { Close(); }

// An open backend answers true and ignores the new options. The hints must be set before SDL_Init
// and the window creation, which read them. Failures after SDL_Init go through Close, which copes
// with a half-open state.
bool SdlBackend::Open(const SdlOptions& options) {
  if (isOpen()) return true;
  if (options.offscreen) {
    // Over whatever the environment names: an offscreen frame must not need a display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    // The software renderer draws into the window's own surface. Left to itself SDL would show that
    // surface through an accelerated renderer, loading EGL and the Mesa driver (and unloading them at
    // exit with allocations they never free), all for a window nobody sees.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  } else {
    // An earlier offscreen Open in this process leaves its overriding hints behind; without the
    // reset a real window would inherit them.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SDL_Init failed: ") + SDL_GetError());
    return false;
  }
  ownsSdl_ = true;
  followOrientation_ = options.followOrientation;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.offscreen ? SDL_WINDOW_HIDDEN : 0);
  int32_t width = options.width, height = options.height;
  SDL_Rect usable{};
  if (!options.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
    // A portrait window taller than the screen (a laptop's 768 rows) shrinks to fit, keeping its shape.
    float fit = Mathf::Min(1.0f, Mathf::Min(0.95f * static_cast<float>(usable.h) / static_cast<float>(height),
                                            0.95f * static_cast<float>(usable.w) / static_cast<float>(width)));
    // For 450x800 on a usable area of 1366x768 the height decides: 0.95 * 768 / 800 = 0.912, which
    // gives 410x729 after truncation.
    width = Mathf::Max(1, static_cast<int32_t>(static_cast<float>(width) * fit));
    height = Mathf::Max(1, static_cast<int32_t>(static_cast<float>(height) * fit));
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags);
  if (window_ == nullptr) {
    Log::Error(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
    Close();
    return false;
  }
  if (!options.offscreen) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  // Serves both the offscreen case, which skipped the accelerated attempt, and a machine where
  // that attempt failed.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) {
    Log::Error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
    Close();
    return false;
  }
  draw_ = std::make_unique<SdlRenderer>(renderer_);
  SDL_StartTextInput();
  UpdateScreenSize();
  // Saved before InstallFonts replaces the default, so that Close can put it back.
  previousFont_ = Font::GetDefault();
  InstallFonts();
  if (options.audio) {
    // Without a mixer the game runs on with the audio device already set, and Close then leaves
    // that device alone.
    if (auto mixer = SdlMixerDevice::Open()) {
      AudioDevice::Set(std::move(mixer));
      audioOpened_ = true;
    }
  }
  // These callbacks capture this, so Close has to clear them before the object goes away.
  ImGuiLayer::SetTextureResolver([this](const Texture2D* t) -> void* { return draw_ ? draw_->TextureFor(t) : nullptr; });
  Texture2D::SetFrameReader([this](std::vector<Color32>& px, int32_t& w, int32_t& h) { return ReadFrame(px, w, h); });
  // A window nobody sees can't answer a box either.
  if (!options.offscreen) Dialog::SetPresenter([this](Dialog::Kind kind, const std::string& title, const std::string& text,
                                                      const std::vector<std::string>& buttons) {
    return ShowMessageBox(window_, kind, title, text, buttons);
  });
  Notice::SetShown(true);
  EngineSystems::Install();
  Engine& eng = Engine::Instance();
  // The ids are kept because the hooks capture this as well and must be removed in Close.
  hooks_ = {eng.AddHook(FramePhase::Events, [this] { Pump(); }, -100),
            eng.AddHook(FramePhase::Render, [this] { Draw(); }, 100)};
  return true;
}

// Each step tests its own flag or pointer and resets it, so Close can follow a failed Open or run
// twice. The hooks go first, so that no later frame calls into a backend without a window.
void SdlBackend::Close() {
  for (int id : hooks_) Engine::Instance().RemoveHook(id);
  hooks_.clear();
  if (audioOpened_) {
    AudioDevice::Set(nullptr);
    audioOpened_ = false;
  }
  if (previousFont_ != nullptr) {
    // Back to the headless fonts, so that later runs in this process measure texts alike.
    Font::SetDefault(previousFont_);
    Font::SetFileFactory(nullptr);
    previousFont_ = nullptr;
  }
  // This has to come before window_ is cleared below, since isOpen looks at that pointer.
  if (isOpen()) {
    ImGuiLayer::SetTextureResolver(nullptr);
    ResetImGuiInput();
    Texture2D::SetFrameReader(nullptr);
    Dialog::SetPresenter(nullptr);
    Notice::SetShown(false);
  }
  drawOnDemand_ = false;
  undrawn_ = false;
  undrawnTextures_.clear();
  // Both drawers work on renderer_, so they go before it; the renderer in turn goes before its
  // window, and SDL last.
  imgui_.reset();
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsSdl_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ownsSdl_ = false;
  }
}

// Screen works in pixels while SDL sizes windows in points. A 450x800 window with a 900x1600
// output gets scales of 2 and a screen of 900x1600. When the output size can't be read, points
// stand in for pixels and the scales are 1.
void SdlBackend::UpdateScreenSize() {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
    pw = ww;
    ph = wh;
  }
  events_.pixelScaleX = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  events_.pixelScaleY = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
  events_.heightPixels = ph;
  Screen::SetSize(pw, ph);
}

bool SdlBackend::SetWindowSize(int32_t width, int32_t height) {
  if (!window_ || width <= 0 || height <= 0) return false;
  SDL_SetWindowSize(window_, width, height);
  UpdateScreenSize();
  return true;
}

void SdlBackend::Pump() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (FeedImGuiEvent(ev, events_)) continue;  // the debug interface took it
    HandleSdlEvent(ev, events_);
    // Handled inside the loop, so that events queued after the resize are already read with the
    // new scales.
    if (events_.resized) {
      events_.resized = false;
      UpdateScreenSize();
    }
  }
  // The orientation setting turns the desktop window (a phone would rotate).
  if (Screen::TakeTurn() && followOrientation_) {
    // Swapping the sides turns 450x800 into 800x450.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SetWindowSize(wh, ww);
  }
}

// Switching off first draws a frame still pending, so the window does not stay on an older
// picture.
void SdlBackend::SetDrawOnDemand(bool on) {
  if (!on) DrawUndrawn();
  drawOnDemand_ = on;
}

void SdlBackend::Draw() {
  if (!draw_) return;
  const DrawList& list = RenderSystem::lastFrame();
  // A pending capture needs real pixels, so it forces a normal draw even in on-demand mode.
  if (drawOnDemand_ && !ScreenCapture::Pending()) {
    undrawn_ = true;
    undrawnW_ = Screen::width();
    undrawnH_ = Screen::height();
    undrawnTextures_.resize(list.commands.size());
    for (size_t i = 0; i < list.commands.size(); ++i) {
      const Texture2D* t = list.commands[i].texture;
      // The handle is rewritten only where the texture differs from the last frame's. The cast
      // merely lets a Ref hold it; the texture isn't modified here.
      if (undrawnTextures_[i].get() != t) undrawnTextures_[i] = const_cast<Texture2D*>(t);
    }
    return;
  }
  undrawn_ = false;
  DrawNow(list, Screen::width(), Screen::height());
  // Served after drawing, so the saved file shows this frame and not the one before.
  ScreenCapture::Serve([this](const std::string& path) { return draw_->SaveFrame(path); });
}

// The debug interface goes into the same frame texture after the scene, so it lies on top and
// shows up in frames read back.
void SdlBackend::DrawNow(const DrawList& list, int32_t width, int32_t height) {
  draw_->DrawFrame(list, width, height);
  if (ImGuiLayer::IsOpen()) {
    if (!imgui_) imgui_ = std::make_unique<SdlImGuiDraw>(renderer_);
    imgui_->Draw(ImGuiLayer::DrawData(), draw_->frameTexture());
  }
  draw_->Present();
  ++framesDrawn_;
}

void SdlBackend::DrawUndrawn() {
  if (!undrawn_ || !draw_) return;
  // Cleared before drawing, so that several readers of one frame rasterise it once.
  undrawn_ = false;
  // Until the next frame's render phase the last frame's list (and the debug interface's draw data)
  // is still the one built; only a texture freed in between could have gone.
  const DrawList& list = RenderSystem::lastFrame();
  bool intact = undrawnTextures_.size() == list.commands.size();
  // The list holds plain pointers, which may dangle by now. They are compared with the handles and
  // not followed: a freed texture's handle no longer yields the old pointer.
  for (size_t i = 0; intact && i < list.commands.size(); ++i)
    intact = undrawnTextures_[i].get() == list.commands[i].texture;
  if (intact) {
    DrawNow(list, undrawnW_, undrawnH_);
    return;
  }
  // The engine's list is read-only here, so the commands are emptied in a copy. With textures A,
  // none and B, of which B was freed, the third command gets zero counts and the first two draw as
  // before.
  DrawList kept = list;
  for (size_t i = 0; i < kept.commands.size(); ++i) {
    DrawCommand& c = kept.commands[i];
    if (c.texture != nullptr && (i >= undrawnTextures_.size() || undrawnTextures_[i].get() != c.texture))
      c.vertexCount = c.indexCount = 0;
  }
  Log::Warning("a frame drawn late leaves out the textures freed since it was built");
  DrawNow(kept, undrawnW_, undrawnH_);
}

// A negative frame count sets no limit and 0 runs nothing. Quitting is checked before a frame
// starts, so a started frame is finished and counted, as is the one after which afterFrame answers
// false. With fixedStep there is no waiting: 30 frames are half a second of game time, however
// fast they run.
int SdlBackend::Run(int frames, bool fixedStep, const std::function<bool()>& afterFrame) {
  if (!isOpen()) return 0;
  Engine& eng = Engine::Instance();
  if (fixedStep) {
    eng.UseManualClock();
  } else {
    eng.UseSteadyClock();
  }
  FrameLimiter limiter;
  int done = 0;
  while (!Application::quitRequested() && (frames < 0 || done < frames)) {
    eng.Step(fixedStep ? 1.0f / 60.0f : -1.0f);
    ++done;
    if (afterFrame && !afterFrame()) break;
    if (!fixedStep) limiter.Wait();
  }
  return done;
}

bool SdlBackend::ReadFrame(std::vector<Color32>& out, int32_t& width, int32_t& height) {
  // In on-demand mode the renderer may still hold an older frame, so the pending one is drawn
  // before reading.
  DrawUndrawn();
  return draw_ && draw_->ReadFrame(out, width, height);
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
  if (!draw_) {
    Log::Error("no frame to save: the window is not open");
    return false;
  }
  DrawUndrawn();
  return draw_->SaveFrame(pngPath);
}

}  // namespace engine

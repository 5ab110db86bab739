#include "app/Window.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/backend/SampleScene.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/res/Resources.h"
#include "engine/scene/SceneSystem.h"

namespace {

constexpr int kScreenshotFrames = 3;

// Until the game's own start-up scene exists, both backends show the engine's sample scene.
bool LoadStartScene() { return engine::LoadSampleScene() != nullptr; }

// Scene objects and loaded assets go before main returns, while every registry they leave still
// exists (static destruction order is not theirs to rely on).
void FreeContent() {
  engine::SceneSystem::Reset();
  engine::Resources::Reset();
}

}  // namespace

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int RunWindowed(const GameOptions& opt) {
  const bool screenshot = !opt.screenshot.empty();
  engine::SdlOptions so;
  so.offscreen = screenshot;
  so.audio = !screenshot;
  engine::SdlBackend backend;
  if (!backend.Open(so)) return 1;
  if (!LoadStartScene()) {
    FreeContent();
    return 1;
  }
  int frames = opt.frames >= 0 ? opt.frames : (screenshot ? kScreenshotFrames : -1);
  backend.Run(frames, screenshot);
  engine::SceneSystem::ApplicationQuit();
  int rc = 0;
  if (screenshot) {
    if (backend.SaveScreenshot(opt.screenshot)) {
      std::printf("game: wrote %s\n", opt.screenshot.c_str());
    } else {
      rc = 1;
    }
  }
  FreeContent();
  backend.Close();
  return rc;
}

int RunHeadless(const GameOptions& opt) {
  engine::NullBackend::Open();
  if (!LoadStartScene()) {
    FreeContent();
    return 1;
  }
  int frames = opt.frames < 0 ? std::numeric_limits<int>::max() : opt.frames;
  int ran = engine::NullBackend::Run(frames);
  engine::SceneSystem::ApplicationQuit();
  FreeContent();
  std::printf("game: ran %d frames headless\n", ran);
  return 0;
}

#include "app/Window.h"

#include "app/InputScript.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/StartupReady.h"
#include "game/DebugUi.h"
#include "game/startup/StartupTypes.h"
#include "meta/location/LocationProcessing.h"

namespace {

constexpr int kScreenshotFrames = 3;
constexpr int kEditorWindowWidth = 1200;
// --until-ready gives up after this long.
constexpr std::chrono::seconds kReadyTimeLimit{30};
// A plain headless run waits this long after each of its first frames until the main scene is ready.
constexpr std::chrono::milliseconds kFramePace{1};
constexpr int kPacedFrames = 600;

// The game starts at the splash scene, which loads the main scene on top of itself.
bool LoadStartScene() {
  RegisterStartupTypes();
  return engine::SceneManager::LoadScene("Splash");
}

// A run the game stopped itself because it can't go on (its progress can't be read) ends with its status.
int WithExitStatus(int rc) {
  const int status = engine::Application::exitStatus();
  if (status == 0) return rc;
  std::fprintf(stderr, "game: %s\n", engine::Application::exitLine().c_str());
  return status;
}

// Scene objects and loaded assets go before main returns, while every registry they leave still
// exists (static destruction order is not theirs to rely on).
void FreeContent() {
  RemoveDebugUi();
  engine::SceneSystem::Reset();  // the world's systems are disposed with the application singleton
  WorldMgr::Shutdown();
  StartupReady::Reset();
  Velk::Utilites::LocationStart::quitWhenShown = false;
  Velk::Utilites::LocationStart::Reset();
  engine::Application::ResetQuit();
  engine::AssetBundle::UnloadAll();  // a later start in the same process loads its maps again
  engine::Resources::Reset();
  engine::Log::ReportRepeats();
}

// Frames on a fixed step, the script after each; ends when the script quits the game, fails or runs
// out of commands, or after `frames` frames (< 0: no limit). Offscreen, nobody sees the frames: each is
// built as always (layout, draw list) but rasterised only when the script, the game or the run's end
// reads it, which is most of the time such a run would spend.
int RunScript(engine::SdlBackend& backend, InputScript& script, int frames, bool offscreen) {
  constexpr float kStep = 1.0f / 60.0f;
  InputScript::Status status = InputScript::Status::running;
  const auto start = std::chrono::steady_clock::now();
  backend.SetDrawOnDemand(offscreen);
  const int ran = backend.Run(frames, true, [&] {
    status = script.Step(backend, kStep);
    return status == InputScript::Status::running;
  });
  backend.SetDrawOnDemand(false);  // the last frame is drawn, for a screenshot taken after the run
  // What a scripted run cost: the frames it stepped and their mean wall time.
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("game: the input script ran %d frames (%lld drawn), %.2f ms a frame\n", ran,
              static_cast<long long>(backend.framesDrawn()), ran > 0 ? ms / ran : 0.0);
  if (status == InputScript::Status::failed) {
    std::fprintf(stderr, "game: %s\n", script.error().c_str());
    return 1;
  }
  if (status == InputScript::Status::running && !engine::Application::quitRequested()) {
    std::fprintf(stderr, "game: the input script had not finished after %d frames\n", frames);
    return 1;
  }
  return 0;
}

}  // namespace

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int RunWindowed(const GameOptions& opt) {
  const bool screenshot = !opt.screenshot.empty();
  const bool scripted = !opt.inputScript.empty();
  InputScript script;
  if (scripted) {
    std::string error;
    if (!script.Load(opt.inputScript, error)) {
      std::fprintf(stderr, "game: %s\n", error.c_str());
      return 2;
    }
  }
  engine::SdlOptions so;
  so.offscreen = screenshot || opt.offscreen;
  so.audio = !so.offscreen;
  // The editor's console stands on the right of the field: a landscape window holds both.
  if (opt.editor) so.width = kEditorWindowWidth;
  so.followOrientation = !opt.editor;
  engine::SdlBackend backend;
  if (!backend.Open(so)) return 1;
  if (opt.debugUi) InstallDebugUi();
  if (!LoadStartScene()) {
    FreeContent();
    return 1;
  }
  int rc = 0;
  if (scripted) {
    rc = RunScript(backend, script, opt.frames, so.offscreen);
  } else {
    int frames = opt.frames >= 0 ? opt.frames : (screenshot ? kScreenshotFrames : -1);
    backend.Run(frames, screenshot);
  }
  engine::SceneSystem::ApplicationQuit();
  rc = WithExitStatus(rc);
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
  const auto wallStart = std::chrono::steady_clock::now();
  engine::NullBackend::Open();
  Velk::Utilites::LocationStart::quitWhenShown = opt.untilReady;
  if (opt.debugUi) InstallDebugUi();  // frames are built and nothing drawn
  if (!LoadStartScene()) {
    FreeContent();
    return 1;
  }
  int frames = opt.frames < 0 ? std::numeric_limits<int>::max() : opt.frames;
  int ran = 0;
  int readyFrame = -1;
  double readyMs = 0.0;
  auto elapsed = [&] { return std::chrono::steady_clock::now() - wallStart; };
  while (ran < frames && !engine::Application::quitRequested()) {
    // Headless frames do not wait for the worker threads: --until-ready gives up after a real-time
    // limit, and a plain run paces its start-up frames a little so that a short --frames run still
    // gets through start-up instead of racing its game time past the file and parse jobs.
    if (opt.untilReady && elapsed() >= kReadyTimeLimit) break;
    ran += engine::NullBackend::Run(1);
    if (readyFrame < 0 && Velk::Utilites::LocationStart::ShownTime() >= 0.0f) {
      readyFrame = ran;
      readyMs = std::chrono::duration<double, std::milli>(elapsed()).count();
    }
    if (readyFrame < 0 && !opt.untilReady && ran < kPacedFrames) std::this_thread::sleep_for(kFramePace);
  }
  const double wallMs = std::chrono::duration<double, std::milli>(elapsed()).count();
  engine::SceneSystem::ApplicationQuit();
  const int status = WithExitStatus(0);
  FreeContent();
  if (status != 0) return status;
  std::printf("game: ran %d frames headless\n", ran);
  if (readyFrame >= 0) std::printf("game: map shown after %d frames, %.1f ms\n", readyFrame, readyMs);
  if (opt.untilReady && readyFrame < 0) {
    std::printf("game: the map was not shown after %d frames, %.1f ms\n", ran, wallMs);
    return 1;
  }
  return 0;
}

#include "engine/device/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/util/Strings.h"

#ifndef CARDGAME_VERSION
#define CARDGAME_VERSION "0.0.0"
#endif
#ifndef CARDGAME_SOURCE_DIR
#define CARDGAME_SOURCE_DIR "."
#endif

namespace engine {
namespace {
struct State {
  std::string persistent;
  std::string resources;
  std::string data;
  int32_t fps = 60;
  bool headless = false;
  bool quit = false;
};
State& state() {
  static State s;
  return s;
}
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

const std::string& Application::persistentDataPath() {
  State& s = state();
  if (s.persistent.empty()) {
    std::string base = Env("XDG_DATA_HOME");
    if (base.empty()) {
      std::string home = Env("HOME");
      base = home.empty() ? std::string("/tmp") : home + "/.local/share";
    }
    s.persistent = base + "/" + std::string(kProgramName);
  }
  return s.persistent;
}

void Application::SetPersistentDataPath(std::string path) { state().persistent = std::move(path); }

const std::string& Application::resourcesPath() {
  State& s = state();
  if (s.resources.empty()) {
    s.resources = Env("CARDGAME_RESOURCES");
    if (s.resources.empty()) s.resources = std::string(CARDGAME_SOURCE_DIR) + "/resources";
  }
  return s.resources;
}

void Application::SetResourcesPath(std::string path) { state().resources = std::move(path); }

const std::string& Application::streamingAssetsPath() { return resourcesPath(); }

const std::string& Application::dataPath() {
  State& s = state();
  if (s.data.empty()) s.data = std::string(CARDGAME_SOURCE_DIR) + "/data";
  return s.data;
}

void Application::SetDataPath(std::string path) { state().data = std::move(path); }

int32_t Application::targetFrameRate() { return state().fps; }
void Application::SetTargetFrameRate(int32_t fps) { state().fps = fps; }
std::string Application::version() { return CARDGAME_VERSION; }
RuntimePlatform Application::platform() { return RuntimePlatform::Android; }
bool Application::isHeadless() { return state().headless; }
void Application::SetHeadless(bool on) { state().headless = on; }

std::string Application::systemLanguageCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v = Env(var);
    if (v.size() >= 2 && v != "C" && v.rfind("POSIX", 0) != 0) {
      return AsciiToLower(v.substr(0, 2));
    }
  }
  return "en";
}

void Application::Quit() { state().quit = true; }
bool Application::quitRequested() { return state().quit; }
void Application::ResetQuit() { state().quit = false; }

bool Application::EnsureDirectory(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec && !std::filesystem::is_directory(path)) {
    Log::Error("cannot create folder " + path + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine

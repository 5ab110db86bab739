#include "app/GameMain.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Cli.h"
#include "app/Options.h"
#include "app/Window.h"
#include "data/local/DataFolderLock.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "framework/log/CDebug.h"

namespace {

// Paths are made absolute once: a relative one would be joined again by whatever resolves under it.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

bool UsesDataFolder(const GameOptions& opt) {
  // The bot run writes its reports into the data folder unless given another one.
  if (opt.tool == "--bot-run") {
    for (const std::string& a : opt.toolArgs)
      if (a == "--out") return false;
    return true;
  }
  return false;
}

// Refused before any window exists: the line on stderr, and a box when the game would have had a window.
int RefuseStart(const GameOptions& opt, const std::string& why) {
  std::fprintf(stderr, "game: %s\n", why.c_str());
  const bool window = opt.tool.empty() && !opt.headless && !opt.offscreen && opt.screenshot.empty() && HasDisplay();
  if (window) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "The game can't start", why.c_str(), nullptr);
  return kExitFolderInUse;
}

}  // namespace

std::string LockDataFolder(const std::string& dir) { return DataFolderLock::Acquire(dir); }

int GameMain(const std::vector<std::string>& args) {
  GameOptions opt = ParseGameOptions(args);
  if (!opt.error.empty()) {
    std::fprintf(stderr, "game: %s\n%s", opt.error.c_str(), GameUsage().c_str());
    return 2;
  }
  if (opt.help) {
    std::printf("%s", GameUsage().c_str());
    return 0;
  }
  if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(Absolute(opt.dataDir));
  engine::Application::SetResourcesPath(
      Absolute(opt.resourcesDir.empty() ? engine::Application::resourcesPath() : opt.resourcesDir));
  engine::Application::SetHeadless(opt.headless);
  if (!opt.tool.empty()) {
    if (UsesDataFolder(opt))
      if (const std::string why = LockDataFolder(engine::Application::persistentDataPath()); !why.empty())
        return RefuseStart(opt, why);
    return RunCliTool(opt, std::cout, std::cerr);
  }
  // A player's terminal shows what went wrong; traces and info lines are for --verbose.
  if (opt.verbose)
    Velk::Utilites::CDebug::verbose = true;
  else
    engine::Log::SetEchoLevel(engine::LogType::Warning);
  ApplyEditor(opt);
  if (const std::string error = ApplyFirstLevel(opt); !error.empty()) {
    std::fprintf(stderr, "game: %s\n", error.c_str());
    return 2;
  }
  // One game per data folder: taken before anything reads or writes a file there.
  if (const std::string why = LockDataFolder(engine::Application::persistentDataPath()); !why.empty())
    return RefuseStart(opt, why);

  // A screenshot renders offscreen: it needs no display, with or without --headless.
  if (!opt.screenshot.empty() || opt.offscreen) return RunWindowed(opt);
  if (opt.headless) return RunHeadless(opt);

  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "game: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run headless instead:  ./play --headless --frames 120\n"
                 "or under a virtual display:  xvfb-run -a ./play\n"
                 "or draw a level offscreen to a file:  ./play --offscreen --frames 600 --screenshot shot.png\n");
    return 1;
  }
  return RunWindowed(opt);
}

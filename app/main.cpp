// The game program: parses flags, picks the backend (a window or headless) and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/Options.h"
#include "app/Window.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"

// Returns 2 for a bad command line or a first level that can't be used, 1 when a window is wanted
// without a display, else the code of the tool or run it hands over to.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  GameOptions opt = ParseGameOptions(args);
  if (!opt.error.empty()) {
    std::fprintf(stderr, "game: %s\n%s", opt.error.c_str(), GameUsage().c_str());
    return 2;
  }
  if (opt.help) {
    std::printf("%s", GameUsage().c_str());
    return 0;
  }
  // Both folders are set before the tool and ApplyFirstLevel run, because the level's file is
  // looked up in the resources folder. An omitted flag leaves its path untouched.
  if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
  if (!opt.resourcesDir.empty()) engine::Application::SetResourcesPath(opt.resourcesDir);
  engine::Application::SetHeadless(opt.headless);
  // A tool ends the program here, so it needs no display and --level is not applied for it.
  if (!opt.tool.empty()) return RunCliTool(opt, std::cout, std::cerr);
  if (const std::string error = ApplyFirstLevel(opt); !error.empty()) {
    std::fprintf(stderr, "game: %s\n", error.c_str());
    return 2;
  }

  // A screenshot renders offscreen: it needs no display, with or without --headless.
  if (!opt.screenshot.empty() || opt.offscreen) return RunWindowed(opt);
  if (opt.headless) return RunHeadless(opt);

  // Checked only now, since offscreen and headless runs have already returned.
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

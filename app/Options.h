#pragma once
// Command-line flags of the game program.
#include <optional>
#include <string>
#include <vector>

struct GameOptions {
  bool headless = false;
  bool help = false;
  bool untilReady = false;  // headless: stop once the main scene is ready, and say when
  int frames = -1;  // -1: run until quit
  int level = 0;    // --level N: the level the road deals first (0: the player's current level)
  bool editor = false;
  int editorLevel = 0;  // --editor [LEVEL]: that level (or the player's current one) opens in the editor
  std::string project;  // --project DIR: the editor's project folder (its outputs under To_Resources/)
  std::string dataDir;
  std::string resourcesDir;
  std::string screenshot;
  std::string inputScript;  // scripted mouse input in the real window (app/InputScript.h)
  bool offscreen = false;   // draw the window offscreen (no display needed)
  bool verbose = false;     // print traces and info lines too (default: warnings and errors only)
  bool debugUi = false;     // the developers' debug interface over the game (game/DebugUi.h)
  std::string error;  // set when the command line is invalid
  // A designer tool (--check-levels, --bot-run) and the arguments after it (app/Cli.h).
  std::string tool;
  std::vector<std::string> toolArgs;
};

GameOptions ParseGameOptions(const std::vector<std::string>& args);
// Hands --level to the road once the resources folder is set; the error text when the level has no
// file there (the game then refuses to start), else empty.
std::string ApplyFirstLevel(const GameOptions& o);
// The editor's start (--editor) and its project folder (--project, default "Project" in the data
// folder); nothing without --editor but the project folder.
void ApplyEditor(const GameOptions& o);
// The key that opens and closes the editor while a level plays (named in --help).
inline constexpr const char* kEditorKeyName = "F2";
std::string GameUsage();

/*
 * Turns the command line into a GameOptions value and hands the parts about the editor and the
 * first level to the game's start-up state. Parsing touches nothing outside the returned struct
 * and reports trouble through its error text, so a caller has to look at that before using the
 * rest. The two apply functions then write static state that outlives the call. They rely on the
 * parser having merged the editor's level into the ordinary level field.
 */
#include "app/Options.h"

#include <charconv>

#include "app/Cli.h"
#include "engine/res/Resources.h"
#include "match/MatchMgr.h"
#include "engine/device/Application.h"
#include "match/touch/TouchChildProcessing.h"
#include "meta/location/LocationProcessing.h"

namespace {
// Moves i onto the value, so the caller's loop steps past it next. The value is taken as it
// stands, even when it begins with a dash. When the option is the last argument, i stays put and
// the error is set.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& out, GameOptions& o) {
  if (i + 1 >= args.size()) {
    o.error = "missing value after " + args[i];
    return false;
  }
  out = args[++i];
  return true;
}
}  // namespace

// Reads left to right and stops at the first error, so only that one is reported. Options read
// before it keep their values in the result, and a repeated option overwrites the earlier one.
GameOptions ParseGameOptions(const std::vector<std::string>& args) {
  GameOptions o;
  for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    std::string value;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--until-ready") {
      o.untilReady = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (!TakeValue(args, i, value, o)) break;
      int n = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // from_chars stops at the first character that is no digit, so the end check is what refuses
      // "12x": it reads 12 but leaves p on the x. Empty text and numbers too big for int come back
      // as an error code.
      if (ec != std::errc() || p != value.data() + value.size() || n < 0) {
        o.error = "--frames needs a whole number >= 0, got \"" + value + "\"";
      } else {
        o.frames = n;
      }
    } else if (a == "--level") {
      if (!TakeValue(args, i, value, o)) break;
      int n = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || p != value.data() + value.size() || n < 1) {
        o.error = "--level needs a level number >= 1, got \"" + value + "\"";
      } else {
        o.level = n;
      }
    } else if (a == "--editor") {
      o.editor = true;
      // An optional level number follows.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        // Only a word without a leading dash is consumed: "--editor 12" sets level 12, while in
        // "--editor --verbose" the second word is left for the next round.
        value = args[++i];
        int n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || p != value.data() + value.size() || n < 1) {
          o.error = "--editor takes a level number >= 1, got \"" + value + "\"";
        } else {
          o.editorLevel = n;
        }
      }
    } else if (a == "--project") {
      // The result can be ignored here and in the path options below, because the loop condition
      // ends the parse once the error is set.
      TakeValue(args, i, o.project, o);
    } else if (a == "--data-dir") {
      TakeValue(args, i, o.dataDir, o);
    } else if (a == "--resources") {
      TakeValue(args, i, o.resourcesDir, o);
    } else if (a == "--screenshot") {
      TakeValue(args, i, o.screenshot, o);
    } else if (a == "--input-script") {
      TakeValue(args, i, o.inputScript, o);
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--debug-ui") {
      o.debugUi = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (IsCliTool(a)) {
      o.tool = a;
      // Everything after the tool's name belongs to the tool and is not checked here, so the
      // game's own options must come before it.
      o.toolArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else {
      o.error = "unknown option " + a;
    }
  }
  // Tested after the loop so that the order of the two options does not matter.
  if (o.error.empty() && o.editor && o.level > 0)
    o.error = "--editor LEVEL names the level to edit: use it instead of --level";
  // From here on the editor's level travels in the same field as --level, so ApplyFirstLevel
  // checks and requests both alike.
  if (o.error.empty() && o.editor) o.level = o.editorLevel;
  return o;
}

// Sets the request and the key in both cases, so a call without the editor also turns them off.
void ApplyEditor(const GameOptions& o) {
  engine::Application::SetDataPath(o.project);  // empty: "Project" in the data folder
  Velk::Utilites::LocationStart::RequestEditor(o.editor);
  TouchChildProcessing::editorToggleKey = o.editor ? engine::KeyCode::F2 : engine::KeyCode::None;
}

// Returns an empty string on success, also when no level was asked for, and otherwise the message
// to show.
std::string ApplyFirstLevel(const GameOptions& o) {
  // Cleared first, so that neither early return leaves an older request standing.
  Velk::Utilites::LocationStart::RequestFirstLevel(0);
  if (o.level <= 0) return {};
  const std::string path = Velk::Utilites::MatchMgr::GetLevelPath(o.level);
  if (!engine::Resources::Exists(path))
    return "--level " + std::to_string(o.level) + ": there is no level file " + path + " in " +
           engine::Resources::root();
  Velk::Utilites::LocationStart::RequestFirstLevel(o.level);
  return {};
}

// The text is kept by hand beside the parser: a new option needs a branch there and a line here.
std::string GameUsage() {
  return "usage: game [options]\n"
         "  --headless         run the frame loop without a window (fixed 1/60 s step)\n"
         "  --frames N         stop after N frames\n"
         "  --data-dir DIR     the player's data folder (default $XDG_DATA_HOME/cardgame)\n"
         "  --resources DIR    the content folder (default the source tree's resources/)\n"
         "  --screenshot FILE  render offscreen (no display needed) and write the last frame as PNG\n"
         "  --until-ready      with --headless: stop once the map is shown and print the time\n"
         "  --input-script FILE  play unattended in the window: waits, mouse clicks on cards and widgets,\n"
         "                     screenshots, quit, one command a line (see README); runs on a 1/60 s step\n"
         "  --offscreen        draw the window offscreen (no display needed; with --input-script)\n"
         "  --level N          deal level N from the map once it is shown, free and as a trial (a win\n"
         "                     books nothing); refused when the level has no file\n"
         "  --verbose          print traces and info lines too (by default only warnings and errors)\n"
         "  --editor [LEVEL]   open the level editor on LEVEL (default the player's current level), dealt\n"
         "                     as a trial; F2 closes and opens the editor while a level plays\n"
         "  --project DIR      the editor's project folder: saved levels go to DIR/To_Resources/Levels\n"
         "                     (default \"Project\" in the data folder)\n"
         "  --debug-ui         the developers' debug interface over the game: M main window (containers,\n"
         "                     windows, an \"Open\" action for every window class), R the player's resources,\n"
         "                     L levels, A assist figures, V hide all\n"
         "  --help             this text\n" +
         CliUsage();
}

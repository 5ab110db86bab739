#include "app/Options.h"

#include <charconv>

#include "app/Cli.h"
#include "engine/res/Resources.h"
#include "match/MatchMgr.h"
#include "game/stubs/MatchRoad.h"

namespace {
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& out, GameOptions& o) {
  if (i + 1 >= args.size()) {
    o.error = "missing value after " + args[i];
    return false;
  }
  out = args[++i];
  return true;
}
}  // namespace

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
    } else if (IsCliTool(a)) {
      o.tool = a;
      o.toolArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else {
      o.error = "unknown option " + a;
    }
  }
  return o;
}

std::string ApplyFirstLevel(const GameOptions& o) {
  Velk::Utilites::MatchRoad::RequestFirstLevel(0);
  if (o.level <= 0) return {};
  const std::string path = Velk::Utilites::MatchMgr::GetLevelPath(o.level);
  if (!engine::Resources::Exists(path))
    return "--level " + std::to_string(o.level) + ": there is no level file " + path + " in " +
           engine::Resources::root();
  Velk::Utilites::MatchRoad::RequestFirstLevel(o.level);
  return {};
}

std::string GameUsage() {
  return "usage: game [options]\n"
         "  --headless         run the frame loop without a window (fixed 1/60 s step)\n"
         "  --frames N         stop after N frames\n"
         "  --data-dir DIR     the player's data folder (default $XDG_DATA_HOME/cardgame)\n"
         "  --resources DIR    the content folder (default the source tree's resources/)\n"
         "  --screenshot FILE  render offscreen (no display needed) and write the last frame as PNG\n"
         "  --until-ready      with --headless: stop once the main scene is ready and print the time\n"
         "  --input-script FILE  play unattended in the window: waits, mouse clicks on cards and widgets,\n"
         "                     screenshots, quit, one command a line (see README); runs on a 1/60 s step\n"
         "  --offscreen        draw the window offscreen (no display needed; with --input-script)\n"
         "  --level N          deal level N first, free and as a trial (a win books nothing), then the\n"
         "                     player's own level; refused when the level has no file\n"
         "  --help             this text\n" +
         CliUsage();
}

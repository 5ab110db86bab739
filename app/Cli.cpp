/*
 * Runs the two batch tools from the command line: one checks level files, the other plays levels
 * with a bot and saves CSV reports. RunCliTool picks the tool; each parses its own arguments,
 * turns a folder into paths through PathsFor, mutes the engine log and hands the work to a
 * LevelCheckHelper. The check runs on the calling thread and reads its messages afterwards. The
 * bot run plays on a worker thread while the caller shows progress, and the results are saved
 * after the join. Results go to `out`, complaints and progress to `err`.
 */
#include "app/Cli.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "field/checker/LevelCheckHelper.h"

namespace {

// The whole string must be a number: "-1" passes, while "12x", "+5", "" and an overflowing value
// fail. On "12x" `out` already holds 12, so its value counts only when the result is true.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A project folder (with To_Resources/), a content folder laid out as resources/ (Levels/, Tables/), or
// a folder that holds the level files themselves, as designers keep them.
LevelCheckHelper::Paths PathsFor(const std::string& dir) {
  // With an error code is_directory returns false instead of throwing, so a path that can't be
  // examined falls through to the next layout.
  std::error_code ec;
  if (std::filesystem::is_directory(dir + "/To_Resources", ec)) return LevelCheckHelper::ProjectPaths(dir);
  if (std::filesystem::is_directory(dir + "/Levels", ec)) return LevelCheckHelper::ContentPaths(dir);
  // Only the levels path changes; the other paths stay as the content layout gives them.
  LevelCheckHelper::Paths paths = LevelCheckHelper::ContentPaths(dir);
  paths.levels = dir;
  return paths;
}

// Keeps the engine log off the terminal while a tool prints its own lines.
class QuietLog {
 public:
  // The old echo state is saved before it is switched off, and the destructor puts it back on
  // every return path.
  explicit QuietLog(bool quiet) : saved_(engine::Log::Echo()) {
    if (quiet) engine::Log::SetEcho(false);
  }
  ~QuietLog() { engine::Log::SetEcho(saved_); }

 private:
  bool saved_;
};

int CheckLevels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dir;
  bool verbose = false;
  for (const std::string& a : args) {
    if (a == "--verbose") {
      verbose = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "game: unknown option " << a << " for --check-levels\n";
      return 2;
    } else if (dir.empty()) {
      dir = a;
    } else {
      err << "game: --check-levels takes one folder\n";
      return 2;
    }
  }
  if (dir.empty()) dir = engine::Application::resourcesPath();

  std::error_code ec;
  // Tested before PathsFor, which would take a missing folder for one that holds level files
  // itself.
  if (!std::filesystem::is_directory(dir, ec)) {
    err << "game: --check-levels: no folder [" << dir << "]\n";
    return 2;
  }
  // Declared before the checker, so the log is already quiet while the checker is built.
  QuietLog quiet(!verbose);
  LevelCheckHelper checker(PathsFor(dir));
  // Nothing to check is a wrong folder, not a clean one: exit 1 stays "levels have errors".
  if (checker.levelsarr.empty()) {
    err << "game: --check-levels: no level files (.json) in [" << checker.path_to_levels
        << "]; give a folder of level files, a content folder with Levels/ or a project folder with "
           "To_Resources/Levels\n";
    return 2;
  }
  checker.CheckAllLevels();

  int faulty = 0;
  // Messages are matched to a level by name and only those of type error count; a level with three
  // errors prints three lines but adds one to `faulty`.
  for (const LevelCheckHelper::LevelInfo& level : checker.levelsarr) {
    std::vector<std::string> errors;
    for (const LevelCheckHelper::MsgInfo& m : checker.errorarr)
      if (m.msgtype == LevelCheckHelper::MsgType::error && m.levelname == level.levelname) errors.push_back(m.msg);
    if (errors.empty()) {
      out << level.levelname << ": ok\n";
      continue;
    }
    ++faulty;
    for (const std::string& e : errors) out << level.levelname << ": " << e << "\n";
  }
  // Files that are no levels at all.
  int other = 0;
  for (const LevelCheckHelper::MsgInfo& m : checker.errorarr)
    if (m.msgtype == LevelCheckHelper::MsgType::error && m.levelname.empty()) {
      out << m.msg << "\n";
      ++other;
    }
  const int count = static_cast<int>(checker.levelsarr.size());
  out << "checked " << count << " levels: " << count - faulty << " ok, " << faulty << " with errors";
  if (other) out << ", " << other << " other errors";
  out << "\n";
  return faulty || other ? 1 : 0;
}

// The defaults are what a run uses when an option is absent. An empty `kind` is refused after
// parsing, empty folders are filled in there, and a negative `seed` means no seeding.
struct BotRunArgs {
  std::string kind, project, out_dir;
  int games = 50, backup = 3, cycles = 1, player_level = 0, seed = -1, start_coins = 0, packs = 1;
  bool wild = false, progress = true, verbose = false, main = false;
  std::vector<int> levels, challenges;
};

// Rounds to the nearest second and shows negatives as zero: 3725.6 becomes 3726 and prints
// 01:02:06. Hours don't wrap at 24. The fill character sticks to the stream, but the width must be
// set again for each number.
std::string Clock(double seconds) {
  const long s = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
  std::ostringstream o;
  o << std::setfill('0') << std::setw(2) << s / 3600 << ':' << std::setw(2) << (s / 60) % 60 << ':' << std::setw(2)
    << s % 60;
  return o.str();
}

int BotRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BotRunArgs a;
  for (size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the option itself when value() moves `i` on, so the error below names the
    // option and not its value.
    const std::string& s = args[i];
    // Takes the next argument, whatever it looks like, and advances `i` so the loop doesn't read
    // it again; fails when the option comes last.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    auto number = [&](int& v) {
      std::string t;
      return value(t) && ParseInt(t, v);
    };
    // Holds the number of a repeatable option until it is appended; the comma expression there
    // turns the void push_back into true for the && chain.
    int n = 0;
    bool ok = true;
    // The kind is accepted only as the first argument; later on the same word is a bad argument.
    if (i == 0 && (s == "levels" || s == "challenge" || s == "coins"))
      a.kind = s;
    else if (s == "--project")
      ok = value(a.project);
    else if (s == "--out")
      ok = value(a.out_dir);
    else if (s == "--games")
      ok = number(a.games) && a.games > 0;
    else if (s == "--backup")
      ok = number(a.backup);
    else if (s == "--cycles")
      ok = number(a.cycles) && a.cycles >= 0;
    else if (s == "--player-level")
      ok = number(a.player_level);
    else if (s == "--seed")
      ok = number(a.seed);
    else if (s == "--level")
      ok = number(n) && (a.levels.push_back(n), true);
    else if (s == "--challenge")
      ok = number(n) && (a.challenges.push_back(n), true);
    else if (s == "--wild")
      a.wild = true;
    else if (s == "--main")
      a.main = true;
    else if (s == "--start-coins")
      ok = number(a.start_coins) && a.start_coins >= 0;
    else if (s == "--packs")
      ok = number(a.packs) && a.packs >= 0;
    else if (s == "--no-progress")
      a.progress = false;
    else if (s == "--verbose")
      a.verbose = true;
    else
      ok = false;
    if (!ok) {
      err << "game: bad --bot-run argument " << s << "\n" << CliUsage();
      return 2;
    }
  }
  if (a.kind.empty()) {
    err << "game: --bot-run needs levels, challenge or coins\n" << CliUsage();
    return 2;
  }
  // Checked after the loop, once the kind is settled.
  if (a.main && a.kind != "coins") {
    err << "game: --main goes with --bot-run coins\n" << CliUsage();
    return 2;
  }
  if (a.project.empty()) a.project = engine::Application::resourcesPath();
  if (a.out_dir.empty()) a.out_dir = engine::Application::persistentDataPath() + "/Bot";

  QuietLog quiet(!a.verbose);
  LevelCheckHelper::Paths paths = PathsFor(a.project);
  // The reports folder is replaced before the checker is built from these paths.
  paths.reports = a.out_dir;
  LevelCheckHelper checker(paths);
  checker.SetBotResultCount(a.games);
  checker.SetBotLevelBackupCount(a.backup);
  checker.SetBotCycleCount(a.cycles);
  checker.player_level_num = a.player_level;
  for (int l : a.levels) checker.AddBotChackLevel(l);
  for (int c : a.challenges) checker.AddBotChackChallenge(c);
  // Zero is a valid seed. The generator and the field seed both get the same number.
  if (a.seed >= 0) {
    checker.random.Seed(a.seed);
    checker.bot_field_seed = a.seed;
  }
  // Called before the worker starts, for both challenge and coins runs, including the main one.
  if (a.kind != "levels") checker.GetChallengeInfo();

  // The worker refers to this flag and to the other locals, so they must outlive it; the join
  // below ensures that.
  std::atomic<bool> finished{false};
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    auto handler = [&finished] { finished = true; };
    if (a.kind == "levels")
      checker.StartBotActThread(handler);
    else if (a.kind == "challenge")
      checker.StartBotChallengeThread(a.wild, handler);
    else if (a.main)
      checker.StartBotMainCoinsThread({a.start_coins, a.packs, a.games}, handler);
    else
      checker.StartBotChallengeCoinsThread(a.wild, handler);
    // Set again after the call returns, so the waiting loop ends even if the handler was not
    // called.
    finished = true;
  });
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  // The rate is of games played; the time left follows the planned count, in which the coins run also
  // books the games a won level is spared (the main run plans levels).
  auto progress = [&] {
    // At 200 of 1000 after 50 s the pace is 4 a second, so 800 / 4 = 200 s are left, shown as
    // 00:03:20. With no time passed or nothing done yet, the guards avoid a division by zero and
    // show 00:00:00.
    const int cur = checker.GetBotCurrentCount(), total = checker.GetBotTotalCount();
    const double t = seconds(), rate = t > 0 ? checker.GetBotPlayedCount() / t : 0.0, pace = t > 0 ? cur / t : 0.0;
    // The carriage return redraws the same line, and the trailing spaces cover the end of a longer
    // earlier one.
    err << "\r" << cur << "/" << total << (a.main ? " levels  " : " games  ") << std::fixed << std::setprecision(1)
        << rate << " games/s  " << Clock(pace > 0 ? (total - cur) / pace : 0.0) << " left  " << checker.GetBotCurFile()
        << "      " << std::flush;
  };
  // The worker publishes its progress in atomics; the terminal line is refreshed four times a second.
  while (!finished) {
    // The quarter second is slept in 10 ms slices, so the end of the run is noticed quickly and
    // adds little to the elapsed time.
    for (int i = 0; i < 25 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (a.progress && !finished) progress();
  }
  // The results are read only after the join, which makes the worker's writes visible here.
  worker.join();
  const double elapsed = seconds();
  if (a.progress) {
    // A last redraw shows the final counts, as the loop skips its own once the run has finished.
    progress();
    err << "\n";
  }

  // A coins run without --main writes two reports: the second is tried only if the first was
  // saved, and both must succeed.
  bool written;
  if (a.kind == "levels")
    written = checker.SaveBotResultToCsv(elapsed, 0);
  else if (a.kind == "challenge")
    written = checker.SaveBotChallengeResultToCSV(elapsed, 0);
  else if (a.main)
    written = checker.SaveBotMainCoinsResultToCSV(elapsed);
  else
    written = checker.SaveBotChallengeCoinsResultToCSV(elapsed, 0) &&
              checker.SaveBotChallengeCoinsByLevelResultToCSV(elapsed, 0);

  const int games = checker.GetBotPlayedCount();
  // The main coins run keeps its levels in a list of its own.
  const size_t levels = a.main ? checker.GetMainCoinsInfo().size() : checker.GetBotActInfo().size();
  out << "bot run " << a.kind << (a.main ? " --main" : "") << ": " << levels << " levels, " << games << " games in "
      << std::fixed << std::setprecision(2) << elapsed << " s (" << std::setprecision(1)
      << (elapsed > 0 ? games / elapsed : 0.0) << " games/s)\n";
  out << (written ? "reports in " : "report NOT written to ") << a.out_dir << "\n";
  return written ? 0 : 1;
}

}  // namespace

// The names here must match those RunCliTool compares.
bool IsCliTool(const std::string& arg) { return arg == "--check-levels" || arg == "--bot-run"; }

int RunCliTool(const GameOptions& opt, std::ostream& out, std::ostream& err) {
  if (opt.tool == "--check-levels") return CheckLevels(opt.toolArgs, out, err);
  if (opt.tool == "--bot-run") return BotRun(opt.toolArgs, out, err);
  err << "game: unknown tool " << opt.tool << "\n";
  return 2;
}

// BotRun also prints this after a bad argument. The text is kept by hand, so a changed option or
// default must be changed here too.
std::string CliUsage() {
  return "designer tools (take the rest of the command line):\n"
         "  --check-levels [DIR]   check every level of DIR: a folder of level files (gl_0001.json ...), a\n"
         "                         content folder with Levels/ or a project folder with To_Resources/Levels\n"
         "                         (default the resources folder); one line per level and a summary;\n"
         "                         exit 1 when any level has an error, 2 when DIR holds no level\n"
         "  --bot-run levels|challenge|coins [--project DIR] [--out DIR] [--games N] [--seed N]\n"
         "          [--level N]... [--challenge N]... [--cycles N] [--player-level N] [--backup N] [--wild]\n"
         "                         play the levels with the bot and write the CSV reports into --out\n"
         "                         (default the data dir's Bot/); a progress line shows on stderr\n"
         "          coins --main [--start-coins N] [--packs N]\n"
         "                         the main levels in order with one purse: prices, boosters, rewards and\n"
         "                         chests as the game pays them, lost tries retried (at most --games per\n"
         "                         level, at most --packs five-card packs a try); bot_main_coins.csv\n";
}

// The designer tools of the game program, end to end from the command line to the files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "app/Cli.h"
#include "app/Options.h"
#include "tests/field/CheckerFixture.h"

using namespace fieldtest;

namespace {

struct Result {
  int code;
  std::string out, err;
};

// Runs the tool inside the test process, with string streams in place of the console, so the exit
// code and both outputs can be compared directly.
Result RunTool(const std::vector<std::string>& args) {
  GameOptions opt = ParseGameOptions(args);
  // Parsing has to succeed even for the command lines that are refused later. An unknown option or
  // a missing kind comes back from RunCliTool as code 2, not as a parse error.
  EXPECT_TRUE(opt.error.empty()) << opt.error;
  std::ostringstream out, err;
  const int code = RunCliTool(opt, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace

TEST(CliCheckLevels, PrintsTheBrokenLevelsAndFails) {
  const Result r = RunTool({"--check-levels", SourcePath("tests/field/fixtures/check")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("gl_0001: ok\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("gl_0002: index:2 есть перекрывающие карты одной глубины [8,5]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("gl_0002: index:2 перевернутые карты: [9]\n"), std::string::npos);
  EXPECT_NE(r.out.find("gl_0003: can't parse data path ["), std::string::npos);
  // gl_0002 has several messages but counts as one level with errors.
  EXPECT_NE(r.out.find("checked 3 levels: 1 ok, 2 with errors\n"), std::string::npos) << r.out;
}

// Every form of folder the tool takes, and the exit codes: 0 clean, 1 levels with errors, 2 nothing to check.
TEST(CliCheckLevels, FolderFormsAndExitCodes) {
  const std::string good = ReadFile(SourcePath("tests/field/fixtures/check/Levels/gl_0001.json"));
  // The index in a message is the place in the list, not the level number: the same file is
  // index:2 in the fixture folder and index:1 when it is the only level in a case below.
  const std::string bad = ReadFile(SourcePath("tests/field/fixtures/check/Levels/gl_0002.json"));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, text
    std::string arg;                                          // relative to the scratch folder
    std::vector<std::string> extra;
    int code;
    const char* expect;  // in the output (exit 0 or 1) or the error stream (exit 2)
  };
  const Case cases[] = {
      {"content folder", {{"Levels/gl_0001.json", good}, {"Tables/Const.csv", ""}}, "", {}, 0,
       "checked 1 levels: 1 ok, 0 with errors"},
      {"project folder", {{"To_Resources/Levels/gl_0001.json", good}}, "", {}, 0, "checked 1 levels: 1 ok"},
      {"folder of level files", {{"gl_0001.json", good}, {"gl_0002.json", good}, {"README.md", "notes"}}, "", {}, 0,
       "checked 2 levels: 2 ok, 0 with errors"},
      {"level files with an error", {{"gl_0001.json", good}, {"gl_0002.json", bad}}, "", {}, 1,
       "checked 2 levels: 1 ok, 1 with errors"},
      {"content folder with an error", {{"Levels/gl_0002.json", bad}}, "", {}, 1, "gl_0002: index:1 "},
      {"empty folder", {}, "", {}, 2, "no level files (.json) in ["},
      {"notes only", {{"README.md", "notes"}, {"gl_0001.meta", ""}}, "", {}, 2, "no level files (.json) in ["},
      {"empty Levels/", {{"Levels/README.md", "notes"}}, "", {}, 2, "/Levels]"},
      {"missing folder", {}, "nothing-here", {}, 2, "no folder ["},
      {"unknown option", {{"gl_0001.json", good}}, "", {"--bogus"}, 2, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case; files left from an earlier one would change the counts and the
    // exit codes.
    ScratchDir dir;
    for (const auto& [rel, text] : c.files) dir.Write(rel, text);
    // An empty arg stands for the scratch folder itself.
    std::vector<std::string> args = {"--check-levels", c.arg.empty() ? dir.str() : dir / c.arg};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = RunTool(args);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    const std::string& text = c.code == 2 ? r.err : r.out;
    EXPECT_NE(text.find(c.expect), std::string::npos) << text;
    // With code 2 nothing was checked, so the normal output must stay empty and the reason goes to
    // the error stream alone.
    if (c.code == 2) {
      EXPECT_EQ(r.out, "");
    }
  }
  // Ties the usage text to the codes above: if their meaning changes, both have to change.
  EXPECT_NE(GameUsage().find("2 when DIR holds no level"), std::string::npos);
}

TEST(CliBotRun, LevelsRunWritesItsReport) {
  ScratchDir out;
  const Result r = RunTool({"--data-dir", out.str(), "--bot-run", "levels", "--project",
                        SourcePath("tests/field/fixtures/botrun"), "--out", out / "reports", "--games", "4", "--seed",
                        "3", "--no-progress"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::string report = ReadFile(out / "reports/bot_act.csv");
  // The line break before and the comma after the name tie the match to the first cell of a row.
  EXPECT_NE(report.find("\r\ngl_0001,"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\ngl_0002,"), std::string::npos);
  // 2 levels x 4 games.
  EXPECT_NE(r.out.find("bot run levels: 2 levels, 8 games in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("games/s)"), std::string::npos);
}

// The coins run books the games a won level is spared in its progress; the summary counts games played.
TEST(CliBotRun, CoinsSummaryCountsTheGamesPlayed) {
  ScratchDir out;
  const Result r = RunTool({"--data-dir", out.str(), "--bot-run", "coins", "--project",
                            SourcePath("tests/field/fixtures/botrun"), "--out", out / "reports", "--games", "6",
                            "--seed", "3", "--player-level", "12"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  // Progress goes to the error stream, and it appears here because --no-progress is not given.
  EXPECT_NE(r.err.find(" games/s "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("levels/s"), std::string::npos) << r.err;
  // 2 levels x 6 games planned; a level won early plays fewer.
  const size_t at = r.out.find("2 levels, ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // "2 levels, " is 10 characters long, so the number starts at at + 10; stoi stops at the first
  // character that is not a digit.
  const int games = std::stoi(r.out.substr(at + 10));
  EXPECT_GT(games, 0);
  EXPECT_LT(games, 12) << r.out;
  EXPECT_NE(r.err.find("12/12 games"), std::string::npos) << r.err;
}

TEST(CliBotRun, RefusesAnUnknownKindOrOption) {
  EXPECT_EQ(RunTool({"--bot-run"}).code, 2);
  // A kind that doesn't exist ends with the same code 2 as a missing one.
  EXPECT_EQ(RunTool({"--bot-run", "everything"}).code, 2);
  EXPECT_EQ(RunTool({"--bot-run", "levels", "--games", "0"}).code, 2);
  EXPECT_NE(GameUsage().find("--check-levels"), std::string::npos);
  EXPECT_NE(GameUsage().find("--bot-run"), std::string::npos);
}

// The real program, when the build tree has it next to the test programs.
TEST(CliProgram, CheckLevelsAndBotRunThroughTheGameBinary) {
  std::error_code ec;
  // The link to the running test program, as Linux provides it. The error_code form doesn't throw,
  // so a failure can lead to a skip below.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The first parent is the folder of the test program, the second the folder above it, where the
  // game program is expected.
  const auto game = self.parent_path().parent_path() / "game";
  if (ec || !std::filesystem::exists(game)) GTEST_SKIP() << "no game program beside " << self;
  ScratchDir out;
  const std::string check = game.string() + " --check-levels " + SourcePath("tests/field/fixtures/check") + " > " +
                            (out / "check.txt") + " 2>&1";
  const int check_status = std::system(check.c_str());
  // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after a
  // normal exit, so a program killed by a signal has to be caught here first.
  ASSERT_TRUE(WIFEXITED(check_status));
  // The fixture holds broken levels, so 1 is the right outcome and 0 would mean that they were
  // missed.
  EXPECT_EQ(WEXITSTATUS(check_status), 1);
  EXPECT_NE(ReadFile(out / "check.txt").find("gl_0002: index:2 карты за пределами поля [9]"), std::string::npos);

  const std::string run = game.string() + " --data-dir " + out.str() + " --bot-run levels --games 3 --seed 1 --project " +
                          SourcePath("tests/field/fixtures/botrun") + " > " + (out / "run.txt") + " 2>&1";
  const int run_status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(run_status));
  EXPECT_EQ(WEXITSTATUS(run_status), 0) << ReadFile(out / "run.txt");
  // No --out was given, so the report lands in the Bot folder under --data-dir.
  const std::string report = ReadFile(out / "Bot/bot_act.csv");
  EXPECT_NE(report.find("\r\ngl_0001,"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\ngl_0002,"), std::string::npos);
}

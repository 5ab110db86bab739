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

Result RunTool(const std::vector<std::string>& args) {
  GameOptions opt = ParseGameOptions(args);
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
  EXPECT_NE(r.out.find("checked 3 levels: 1 ok, 2 with errors\n"), std::string::npos) << r.out;
}

TEST(CliCheckLevels, CleanFolderPassesAndBadArgumentsAreRefused) {
  ScratchDir dir;
  dir.Write("Levels/gl_0001.json", ReadFile(SourcePath("tests/field/fixtures/check/Levels/gl_0001.json")));
  const Result ok = RunTool({"--check-levels", dir.str()});
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_NE(ok.out.find("checked 1 levels: 1 ok, 0 with errors"), std::string::npos);
  EXPECT_EQ(RunTool({"--check-levels", dir.str(), "--bogus"}).code, 2);
  EXPECT_EQ(RunTool({"--check-levels", dir / "nothing-here"}).code, 1);
}

TEST(CliBotRun, LevelsRunWritesItsReport) {
  ScratchDir out;
  const Result r = RunTool({"--data-dir", out.str(), "--bot-run", "levels", "--project",
                        SourcePath("tests/field/fixtures/botrun"), "--out", out / "reports", "--games", "4", "--seed",
                        "3", "--no-progress"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::string report = ReadFile(out / "reports/bot_act.csv");
  EXPECT_NE(report.find("\r\ngl_0001,"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\ngl_0002,"), std::string::npos);
  EXPECT_NE(r.out.find("bot run levels: 2 levels, 8 games in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("games/s)"), std::string::npos);
}

TEST(CliBotRun, RefusesAnUnknownKindOrOption) {
  EXPECT_EQ(RunTool({"--bot-run"}).code, 2);
  EXPECT_EQ(RunTool({"--bot-run", "everything"}).code, 2);
  EXPECT_EQ(RunTool({"--bot-run", "levels", "--games", "0"}).code, 2);
  EXPECT_NE(GameUsage().find("--check-levels"), std::string::npos);
  EXPECT_NE(GameUsage().find("--bot-run"), std::string::npos);
}

// The real program, when the build tree has it next to the test programs.
TEST(CliProgram, CheckLevelsAndBotRunThroughTheGameBinary) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto game = self.parent_path().parent_path() / "game";
  if (ec || !std::filesystem::exists(game)) GTEST_SKIP() << "no game program beside " << self;
  ScratchDir out;
  const std::string check = game.string() + " --check-levels " + SourcePath("tests/field/fixtures/check") + " > " +
                            (out / "check.txt") + " 2>&1";
  const int check_status = std::system(check.c_str());
  ASSERT_TRUE(WIFEXITED(check_status));
  EXPECT_EQ(WEXITSTATUS(check_status), 1);
  EXPECT_NE(ReadFile(out / "check.txt").find("gl_0002: index:2 карты за пределами поля [9]"), std::string::npos);

  const std::string run = game.string() + " --data-dir " + out.str() + " --bot-run levels --games 3 --seed 1 --project " +
                          SourcePath("tests/field/fixtures/botrun") + " > " + (out / "run.txt") + " 2>&1";
  const int run_status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(run_status));
  EXPECT_EQ(WEXITSTATUS(run_status), 0) << ReadFile(out / "run.txt");
  const std::string report = ReadFile(out / "Bot/bot_act.csv");
  EXPECT_NE(report.find("\r\ngl_0001,"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\ngl_0002,"), std::string::npos);
}

/*
 * Checks which CDebug lines get through, how they look, and what reaches stderr. A line first has
 * to pass CDebug's static threshold; then it goes to the engine log, which hands it to the
 * listeners and echoes it if its type is high enough. LogCapture is such a listener, so the tests
 * can compare what was logged with what was echoed. All these settings are static and must be put
 * back after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/log/CDebug.h"

using namespace Velk::Utilites;

namespace {

// Restores the threshold on every way out of a test, including an early return from a failed
// ASSERT. inEditor and verbose are not saved but go back to false.
struct LevelGuard {
  LogLevel saved = CDebug::loglevel;
  ~LevelGuard() {
    CDebug::loglevel = saved;
    CDebug::inEditor = false;
    CDebug::verbose = false;
  }
};

TEST(CDebug, ThresholdFilter) {
  LevelGuard g;
  struct Case {
    LogLevel threshold;
    std::vector<int> printed;  // message levels 0..3 that get through
  };
  // Up to level2 a message passes if its level is at least the threshold. level3 breaks that
  // pattern: it prints nothing, not even level 3 messages, just like nolog.
  for (const Case& c : {Case{LogLevel::level0, {0, 1, 2, 3}}, Case{LogLevel::level1, {1, 2, 3}},
                        Case{LogLevel::level2, {2, 3}}, Case{LogLevel::level3, {}}, Case{LogLevel::nolog, {}}}) {
    CDebug::loglevel = c.threshold;
    engine::LogCapture cap;
    for (int lv = 0; lv <= 3; ++lv) CDebug::Log(static_cast<LogLevel>(lv), "m" + std::to_string(lv));
    std::vector<int> got;
    // A line looks like [2]m2, so the character at index 1 is the level digit.
    for (auto& line : cap.Lines()) got.push_back(line.text[1] - '0');
    EXPECT_EQ(got, c.printed) << engine::EnumToString(c.threshold);
  }
}

TEST(CDebug, LineFormAndColourMarkup) {
  LevelGuard g;
  CDebug::loglevel = LogLevel::level0;
  engine::LogCapture cap;
  // Outside the editor the colour is dropped; the same call below gets the markup once inEditor is
  // set.
  CDebug::Log(LogColor::green, LogLevel::level1, "hello");
  CDebug::inEditor = true;
  CDebug::Log(LogColor::green, LogLevel::level1, "hello");
  CDebug::Log(LogColor::none, LogLevel::level1, "plain");
  CDebug::LogFormat(LogColor::none, LogLevel::level2, "{0}-{1}", 7, LogColor::red);
  auto lines = cap.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "[1]hello");
  EXPECT_EQ(lines[1].text, "<color=#008000ff>[1]hello</color>");
  EXPECT_EQ(lines[2].text, "[1]plain");
  EXPECT_EQ(lines[3].text, "[2]7-red");
  EXPECT_EQ(CDebug::ColorText(LogColor::cyan), CDebug::ColorText(LogColor::aqua));
  // none has a colour text of its own, yet a line logged with none is not wrapped in markup.
  EXPECT_EQ(CDebug::ColorText(LogColor::none), "#8F8F8FFF");
  EXPECT_EQ(CDebug::ColorText(LogColor::yellow), "#ffff00ff");
}

// The game's default run echoes warnings and errors only and start-up silences the traces; --verbose
// brings both back. Listeners see every line either way.
TEST(CDebug, DefaultRunEchoesWarningsOnlyAndVerboseShowsTraces) {
  LevelGuard g;
  const bool echo = engine::Log::Echo();
  const engine::LogType least = engine::Log::EchoLevel();
  struct Case {
    bool verbose;
    std::string out;
  };
  for (const Case& c : {Case{false, "[warning] w\n[error] e\n"}, Case{true, "[0]trace\ninfo\n[warning] w\n[error] e\n"}}) {
    CDebug::loglevel = LogLevel::nolog;  // as start-up leaves it
    CDebug::verbose = c.verbose;
    engine::Log::SetEchoLevel(c.verbose ? engine::LogType::Log : engine::LogType::Warning);
    engine::LogCapture cap(false);
    engine::Log::SetEcho(true);
    testing::internal::CaptureStderr();
    CDebug::Log("trace");
    engine::Log::Info("info");
    engine::Log::Warning("w");
    engine::Log::Error("e");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.out) << c.verbose;
    // Listeners get the info line in both runs, although the quiet one does not echo it. The
    // fourth line is the trace, which verbose lets through in spite of nolog.
    EXPECT_EQ(cap.Lines().size(), c.verbose ? 4u : 3u);
  }
  // LevelGuard does not cover the echo settings, so they are put back by hand.
  engine::Log::SetEcho(echo);
  engine::Log::SetEchoLevel(least);
}

}  // namespace

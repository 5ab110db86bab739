#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/log/CDebug.h"

using namespace Velk::Utilites;

namespace {

struct LevelGuard {
  LogLevel saved = CDebug::loglevel;
  ~LevelGuard() {
    CDebug::loglevel = saved;
    CDebug::inEditor = false;
  }
};

TEST(CDebug, ThresholdFilter) {
  LevelGuard g;
  struct Case {
    LogLevel threshold;
    std::vector<int> printed;  // message levels 0..3 that get through
  };
  for (const Case& c : {Case{LogLevel::level0, {0, 1, 2, 3}}, Case{LogLevel::level1, {1, 2, 3}},
                        Case{LogLevel::level2, {2, 3}}, Case{LogLevel::level3, {}}, Case{LogLevel::nolog, {}}}) {
    CDebug::loglevel = c.threshold;
    engine::LogCapture cap;
    for (int lv = 0; lv <= 3; ++lv) CDebug::Log(static_cast<LogLevel>(lv), "m" + std::to_string(lv));
    std::vector<int> got;
    for (auto& line : cap.Lines()) got.push_back(line.text[1] - '0');
    EXPECT_EQ(got, c.printed) << engine::EnumToString(c.threshold);
  }
}

TEST(CDebug, LineFormAndColourMarkup) {
  LevelGuard g;
  CDebug::loglevel = LogLevel::level0;
  engine::LogCapture cap;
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
  EXPECT_EQ(CDebug::ColorText(LogColor::none), "#8F8F8FFF");
  EXPECT_EQ(CDebug::ColorText(LogColor::yellow), "#ffff00ff");
}

}  // namespace

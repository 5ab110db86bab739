#pragma once
// Trace logger: a level filter in front of the engine log. Faults do not go through here;
// they are written straight to engine::Log::Error.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/util/Enum.h"
#include "engine/util/Format.h"

namespace Velk::Utilites {

#define VELK_LOG_LEVEL_VALUES(X) X(level0, 0) X(level1, 1) X(level2, 2) X(level3, 3) X(nolog, 4)
ENGINE_ENUM(LogLevel, int32_t, VELK_LOG_LEVEL_VALUES);
#undef VELK_LOG_LEVEL_VALUES

#define VELK_LOG_COLOR_VALUES(X)                                                              \
  X(none, 0) X(aqua) X(black) X(blue) X(brown) X(cyan) X(darkblue) X(fuchsia) X(green) X(grey) \
  X(lightblue) X(lime) X(magenta) X(maroon) X(navy) X(olive) X(orange) X(purple) X(red)         \
  X(silver) X(teal) X(white) X(yellow)
ENGINE_ENUM(LogColor, int32_t, VELK_LOG_COLOR_VALUES);
#undef VELK_LOG_COLOR_VALUES

class CDebug {
 public:
  // Threshold; level0 until start-up sets nolog. Atomic because any thread may log.
  static inline std::atomic<LogLevel> loglevel{LogLevel::level0};
  // The program's --verbose: every trace prints, whatever threshold start-up set.
  static inline std::atomic<bool> verbose{false};
  // Colour markup is only meaningful in the engine's editor console; off in the game.
  static inline std::atomic<bool> inEditor{false};

  // Colour text of each LogColor, by value.
  static const std::string& ColorText(LogColor color);

  static void SetLogLevel(LogLevel level) { loglevel = level; }
  static LogLevel GetLogLevel() { return loglevel; }

  static void Log(LogColor color, LogLevel level, std::string_view msg);
  static void Log(std::string_view msg) { Log(LogColor::none, LogLevel::level0, msg); }
  static void Log(LogColor color, std::string_view msg) { Log(color, LogLevel::level0, msg); }
  static void Log(LogLevel level, std::string_view msg) { Log(LogColor::none, level, msg); }

  // The text is formatted before the filter, whatever the threshold.
  template <class... A>
  static void LogFormat(std::string_view format, const A&... args) {
    Log(LogColor::none, LogLevel::level0, engine::Format(format, args...));
  }
  template <class... A>
  static void LogFormat(LogColor color, std::string_view format, const A&... args) {
    Log(color, LogLevel::level0, engine::Format(format, args...));
  }
  template <class... A>
  static void LogFormat(LogColor color, LogLevel level, std::string_view format, const A&... args) {
    Log(color, level, engine::Format(format, args...));
  }
};

}  // namespace Velk::Utilites

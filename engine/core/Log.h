#pragma once
// The engine's log: the one sink every subsystem writes faults and traces to.
// Thread-safe: worker threads (job queues) log too. Tests capture lines through LogCapture.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogType type;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogType type, std::string_view text);
  // An error that recurs as long as its cause lasts (asked for every frame): logged the first time
  // only, and counted; ReportRepeats logs the count of each that came again. Keyed by the text.
  static void ErrorOnce(std::string_view text);
  // How often ErrorOnce saw `text` (0 when never).
  static int RepeatCount(std::string_view text);
  // One line per repeated error with its count, then the counts start again (at exit).
  static void ReportRepeats();

  // Echo to stderr (default on). Tests and the headless bot may silence it.
  static void SetEcho(bool on);
  static bool Echo();
  // The least type echoed (default Log: every line); listeners see every line whatever it is.
  static void SetEchoLevel(LogType least);
  static LogType EchoLevel();

  // A listener sees every line (from any thread) while registered; returns an id for RemoveListener.
  using Listener = std::function<void(const LogLine&)>;
  static int AddListener(Listener l);
  static void RemoveListener(int id);
};

// Collects every line logged while alive (RAII). Use in tests: `LogCapture cap; ...; cap.Contains("...")`.
class LogCapture {
 public:
  explicit LogCapture(bool silence = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Errors() const;  // texts of Error lines only
  bool Contains(std::string_view part) const;  // any line holding `part`
  int Count(std::string_view part) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int id_ = -1;
  bool prevEcho_ = true;
};

}  // namespace engine

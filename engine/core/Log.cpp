/*
 * Sends log lines to stderr and to registered listeners. Info, Warning and Error go through Write,
 * which builds one LogLine and, under the sink mutex, echoes it and then calls the listeners in id
 * order. ErrorOnce and ReportRepeats add a count per text, kept under a second mutex. LogCapture
 * is itself a listener with its own store, so it gets lines even while the echo is off.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {

struct Repeats {
  std::mutex mutex;
  // std::less<> lets find take a string_view without building a std::string for each lookup.
  std::map<std::string, int, std::less<>> counts;  // in text order, for a stable report
};

Repeats& repeats() {
  static Repeats r;
  return r;
}

struct Sink {
  std::mutex mutex;
  std::map<int, Log::Listener> listeners;
  int nextId = 1;
  std::atomic<bool> echo{true};
  std::atomic<LogType> echoLevel{LogType::Log};
};

Sink& sink() {
  static Sink s;
  return s;
}

const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Warning: return "[warning] ";
    case LogType::Error: return "[error] ";
    default: return "";
  }
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogType::Log, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }

void Log::Write(LogType type, std::string_view text) {
  Sink& s = sink();
  LogLine line{type, std::string(text)};
  std::lock_guard lock(s.mutex);
  if (s.echo.load() && type >= s.echoLevel.load()) {
    std::fprintf(stderr, "%s%s\n", Prefix(type), line.text.c_str());
  }
  // Listeners run with the sink mutex held, and it isn't recursive: a listener must not log, nor
  // add or remove listeners.
  for (auto& [id, l] : s.listeners) l(line);
}

void Log::ErrorOnce(std::string_view text) {
  Repeats& r = repeats();
  {
    std::lock_guard lock(r.mutex);
    auto it = r.counts.find(text);
    if (it != r.counts.end()) {
      ++it->second;
      return;
    }
    r.counts.emplace(std::string(text), 1);
  }
  // Logged after the block has released the repeats mutex, so a listener may ask RepeatCount.
  Error(text);
}

int Log::RepeatCount(std::string_view text) {
  Repeats& r = repeats();
  std::lock_guard lock(r.mutex);
  auto it = r.counts.find(text);
  return it == r.counts.end() ? 0 : it->second;
}

void Log::ReportRepeats() {
  std::map<std::string, int, std::less<>> counts;
  {
    Repeats& r = repeats();
    std::lock_guard lock(r.mutex);
    // The swap takes the counts and restarts them in one step; logging then needs no lock here.
    // Three ErrorOnce("x") calls log "x" once, and this report adds "x (logged once, seen 3
    // times)".
    counts.swap(r.counts);
  }
  for (const auto& [text, n] : counts)
    if (n > 1) Error(text + " (logged once, seen " + std::to_string(n) + " times)");
}

void Log::SetEcho(bool on) { sink().echo.store(on); }
bool Log::Echo() { return sink().echo.load(); }
void Log::SetEchoLevel(LogType least) { sink().echoLevel.store(least); }
LogType Log::EchoLevel() { return sink().echoLevel.load(); }

int Log::AddListener(Listener l) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace(id, std::move(l));
  return id;
}

void Log::RemoveListener(int id) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(id);
}

LogCapture::LogCapture(bool silence) : prevEcho_(Log::Echo()) {
  if (silence) Log::SetEcho(false);
  id_ = Log::AddListener([this](const LogLine& l) {
    std::lock_guard lock(mutex_);
    lines_.push_back(l);
  });
}

LogCapture::~LogCapture() {
  // The listener captured `this`, so it must go before the members do. RemoveListener takes the
  // mutex Write holds, and so waits for a call in progress.
  Log::RemoveListener(id_);
  Log::SetEcho(prevEcho_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.type == LogType::Error) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view part) const { return Count(part) > 0; }

// Counts lines, not occurrences: "a a" counts once for "a", and an empty part matches every line.
int LogCapture::Count(std::string_view part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(part) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine

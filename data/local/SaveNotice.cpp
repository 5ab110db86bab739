/*
 * Reduces the error text of a failed save to its cause and tells the player about each cause once
 * per run. The causes already shown sit in one function-local static, guarded by its mutex.
 * OnSaveFinished releases that lock before it formats, logs and shows the text, so those calls
 * never run while the set is held.
 */
#include "data/local/SaveNotice.h"

#include <mutex>
#include <set>

#include "data/local/LocalFileJobs.h"
#include "engine/core/Log.h"
#include "engine/ui/Notice.h"
#include "engine/util/Format.h"
#include "framework/localization/LocalizationUtility.h"

namespace SaveNotice {

namespace {
struct Shown {
  std::mutex m;
  std::set<std::string> causes;
  int count = 0;
};
Shown& State() {
  static Shown s;
  return s;
}
}  // namespace

// "error: [No space left on device]" loses its closing bracket, and the last '[' lies behind the
// last ": ", so the text after it is returned. "open: Permission denied" has no bracket and is cut
// after the colon.
std::string CauseOf(const std::string& error) {
  // The errors end in the system's reason: "... error: [No space left on device]" or "...: Permission denied".
  std::string s = error;
  while (!s.empty() && (s.back() == ']' || s.back() == ' ')) s.pop_back();
  const size_t bracket = s.rfind('[');
  const size_t colon = s.rfind(": ");
  if (bracket != std::string::npos && (colon == std::string::npos || bracket > colon)) return s.substr(bracket + 1);
  if (colon != std::string::npos) return s.substr(colon + 2);
  return s;
}

std::string Localized(std::string_view key, std::string_view english) {
  const std::string text = Velk::Utilites::LocalizationUtility::Get(key);
  // A key echoed back counts as missing.
  return text.empty() || text == key ? std::string(english) : text;
}

void OnSaveFinished(const LocalSaveResult& result) {
  if (result.success || result.error.empty()) return;
  const std::string cause = CauseOf(result.error);
  {
    Shown& s = State();
    std::lock_guard<std::mutex> lock(s.m);
    if (!s.causes.insert(cause).second) return;
    ++s.count;
  }
  const std::string text =
      engine::Format(Localized(kSaveFailedKey, "Your progress could not be saved ({0}). The game tries again at the next save."),
                     cause);
  engine::Log::Warning("shown to the player: " + text);
  engine::Notice::Show(text);
}

int ShownCount() {
  Shown& s = State();
  std::lock_guard<std::mutex> lock(s.m);
  return s.count;
}

void ResetForTests() {
  Shown& s = State();
  std::lock_guard<std::mutex> lock(s.m);
  s.causes.clear();
  s.count = 0;
}

}  // namespace SaveNotice

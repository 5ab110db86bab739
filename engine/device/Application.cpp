/*
 * Keeps the program's paths, flags and quit request in one static State, and reads the player's
 * language from the environment. The persistent and resources paths are worked out on first use
 * and then kept, unless a setter has filled them before. Quitting only records a request with an
 * optional status and line; whoever runs the frame loop has to ask quitRequested. No lock guards
 * the State, so its calls belong on one thread.
 */
#include "engine/device/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/util/Strings.h"

#ifndef CARDGAME_VERSION
#define CARDGAME_VERSION "0.0.0"
#endif
#ifndef CARDGAME_SOURCE_DIR
// With this fallback the content is looked for in "./resources", relative to the working
// directory.
#define CARDGAME_SOURCE_DIR "."
#endif

namespace engine {
namespace {
struct State {
  std::string persistent;
  std::string resources;
  std::string data;
  std::string dataDefault;  // the folder under the persistent data path, while no data path is set
  int32_t fps = 60;
  bool headless = false;
  bool quit = false;
  int exitStatus = 0;
  std::string exitLine;
};
State& state() {
  static State s;
  return s;
}
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // A variable that is unset and one that is set but empty both come back as an empty string, so
  // callers fall back in both cases.
  return v ? std::string(v) : std::string();
}
}  // namespace

const std::string& Application::persistentDataPath() {
  State& s = state();
  // Empty means "not worked out yet". Later changes to the environment have no effect once this is
  // filled, while setting an empty path makes the next call work it out again. The caller gets a
  // reference to the stored string, so it sees later changes too.
  if (s.persistent.empty()) {
    std::string base = Env("XDG_DATA_HOME");
    if (base.empty()) {
      std::string home = Env("HOME");
      base = home.empty() ? std::string("/tmp") : home + "/.local/share";
    }
    s.persistent = base + "/" + std::string(kProgramName);
  }
  return s.persistent;
}

void Application::SetPersistentDataPath(std::string path) { state().persistent = std::move(path); }

const std::string& Application::resourcesPath() {
  State& s = state();
  if (s.resources.empty()) {
    s.resources = Env("CARDGAME_RESOURCES");
    if (s.resources.empty()) s.resources = std::string(CARDGAME_SOURCE_DIR) + "/resources";
  }
  return s.resources;
}

void Application::SetResourcesPath(std::string path) { state().resources = std::move(path); }

const std::string& Application::streamingAssetsPath() { return resourcesPath(); }

// The editor writes its outputs here: never into the program's own tree, always beside the
// player's data unless a project folder is set.
const std::string& Application::dataPath() {
  State& s = state();
  if (!s.data.empty()) return s.data;
  // Rebuilt on each call, so the default follows a later SetPersistentDataPath. It has its own
  // field because filling `data` would look like a path somebody had set.
  s.dataDefault = persistentDataPath() + "/Project";
  return s.dataDefault;
}

void Application::SetDataPath(std::string path) { state().data = std::move(path); }

int32_t Application::targetFrameRate() { return state().fps; }
void Application::SetTargetFrameRate(int32_t fps) { state().fps = fps; }
std::string Application::version() { return CARDGAME_VERSION; }
RuntimePlatform Application::platform() { return RuntimePlatform::Android; }
bool Application::isHeadless() { return state().headless; }
void Application::SetHeadless(bool on) { state().headless = on; }

std::string Application::systemLanguageCode() {
  // The first usable variable wins, LC_ALL before the others, as in POSIX. Values that are too
  // short or start with "POSIX" name no language and are passed over. "de_DE.UTF-8" gives "de".
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v = Env(var);
    if (v.size() >= 2 && v != "C" && v.rfind("POSIX", 0) != 0) {
      return AsciiToLower(v.substr(0, 2));
    }
  }
  return "en";
}

SystemLanguage Application::systemLanguage() {
  // The same search order and filter as in systemLanguageCode, so both read the same variable; a
  // change to one belongs in the other.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v = Env(var);
    if (v.size() >= 2 && v != "C" && v.rfind("POSIX", 0) != 0) return SystemLanguageOfLocale(v);
  }
  return SystemLanguage::English;
}

SystemLanguage Application::SystemLanguageOfLocale(std::string_view locale) {
  std::string l(locale.substr(0, locale.find_first_of(".@")));  // "zh_TW.UTF-8@x" -> "zh_TW"
  // Lowercases ASCII letters and turns '-' into '_', so both spellings of a locale match:
  // "zh-Hant-TW" becomes "zh_hant_tw", with lang "zh" and rest "hant_tw".
  for (char& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : (c == '-' ? '_' : c));
  const std::string lang = l.substr(0, l.find('_'));
  // The size check matters for a bare "en": without a separator, substr would start past the end
  // and throw.
  const std::string rest = l.size() > lang.size() ? l.substr(lang.size() + 1) : std::string();
  using L = SystemLanguage;
  if (lang == "zh") {
    // Only the start of `rest` is compared, so a leading script decides over a region after it:
    // "zh_Hans_HK" is Simplified although "hk" alone is Traditional.
    for (std::string_view t : {"cn", "sg", "hans"})
      if (rest.rfind(t, 0) == 0) return L::ChineseSimplified;
    for (std::string_view t : {"tw", "hk", "mo", "hant"})
      if (rest.rfind(t, 0) == 0) return L::ChineseTraditional;
    return L::Chinese;
  }
  // Several codes may share a language: "iw" and "in" are older codes for Hebrew and Indonesian.
  // The whole code must match, so "fil" is not taken for "fi" and ends as Unknown. Chinese has
  // been handled above.
  static const std::pair<std::string_view, L> codes[] = {
      {"af", L::Afrikaans}, {"ar", L::Arabic},     {"eu", L::Basque},       {"be", L::Belarusian},
      {"bg", L::Bulgarian}, {"ca", L::Catalan},    {"cs", L::Czech},        {"da", L::Danish},
      {"nl", L::Dutch},     {"en", L::English},    {"et", L::Estonian},     {"fo", L::Faroese},
      {"fi", L::Finnish},   {"fr", L::French},     {"de", L::German},       {"el", L::Greek},
      {"he", L::Hebrew},    {"iw", L::Hebrew},     {"hu", L::Hungarian},    {"is", L::Icelandic},
      {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},     {"ja", L::Japanese},
      {"ko", L::Korean},    {"lv", L::Latvian},    {"lt", L::Lithuanian},   {"nb", L::Norwegian},
      {"nn", L::Norwegian}, {"no", L::Norwegian},  {"pl", L::Polish},       {"pt", L::Portuguese},
      {"ro", L::Romanian},  {"ru", L::Russian},    {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
      {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},
      {"es", L::Spanish},   {"sv", L::Swedish},    {"th", L::Thai},         {"tr", L::Turkish},
      {"uk", L::Ukrainian}, {"vi", L::Vietnamese}};
  for (const auto& [code, language] : codes)
    if (lang == code) return language;
  return L::Unknown;
}

// Leaves the exit status and line alone, so a plain Quit after QuitWithError still ends with the
// error's status.
void Application::Quit() { state().quit = true; }
bool Application::quitRequested() { return state().quit; }
void Application::ResetQuit() {
  state().quit = false;
  state().exitStatus = 0;
  state().exitLine.clear();
}
void Application::QuitWithError(int status, std::string line) {
  state().quit = true;
  state().exitStatus = status;
  state().exitLine = std::move(line);
}
int Application::exitStatus() { return state().exitStatus; }
const std::string& Application::exitLine() { return state().exitLine; }

bool Application::EnsureDirectory(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // An error alone isn't a failure: if the path is a directory after all, the caller has what it
  // needs.
  if (ec && !std::filesystem::is_directory(path)) {
    Log::Error("cannot create folder " + path + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine

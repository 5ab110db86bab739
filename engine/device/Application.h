#pragma once
// The application's paths, flags and life: where the player's files live, where content is read from.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform {
  Android = 0,
  IPhonePlayer = 1,
  LinuxPlayer = 2,
  OSXEditor = 3,
  OSXPlayer = 4,
  WebGLPlayer = 5,
  WindowsPlayer = 6,
};

// The device's language, in the order of the original platform's values (0 to 41, then Unknown).
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
  Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
  Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Unknown
};

class Application {
 public:
  static constexpr std::string_view kProgramName = "cardgame";

  // The player's persistent files. Default: $XDG_DATA_HOME/cardgame or ~/.local/share/cardgame.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Content root (resources/): --resources, else $CARDGAME_RESOURCES, else the source tree's resources/.
  static const std::string& resourcesPath();
  static void SetResourcesPath(std::string path);
  // Streamed assets (sounds, bundles) are shipped inside the content root.
  static const std::string& streamingAssetsPath();
  // The project's data folder (editor outputs such as "To_Resources/Levels"); by default "Project"
  // under the persistent data path.
  static const std::string& dataPath();
  static void SetDataPath(std::string path);

  static int32_t targetFrameRate();
  static void SetTargetFrameRate(int32_t fps);
  static std::string version();
  // The game logic was built for a phone platform; its branches keep the phone path on the desktop.
  static RuntimePlatform platform();
  static bool isEditor() { return false; }
  static bool isHeadless();
  static void SetHeadless(bool on);
  // System language as a two-letter ISO code from LANG/LC_ALL/LC_MESSAGES ("en" when unknown).
  static std::string systemLanguageCode();
  // The same variables read as a language; Chinese is Simplified or Traditional by region or script
  // (zh_CN, zh_SG, zh_Hans / zh_TW, zh_HK, zh_MO, zh_Hant), plain Chinese without either.
  static SystemLanguage systemLanguage();
  static SystemLanguage SystemLanguageOfLocale(std::string_view locale);

  // An orderly quit: the frame loop stops after the current frame.
  static void Quit();
  static bool quitRequested();
  static void ResetQuit();  // also clears the exit status
  // A quit because the game can't go on (its progress can't be read): the program ends with `status`
  // and prints `line` (one line, no trailing newline) when it stops.
  static void QuitWithError(int status, std::string line);
  static int exitStatus();
  static const std::string& exitLine();

  // Creates a folder and its parents; false with a logged error when impossible.
  static bool EnsureDirectory(const std::string& path);
};

}  // namespace engine

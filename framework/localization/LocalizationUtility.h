#pragma once
// The texts of the selected language and their lookups. The table is a CSV text: a header "KEY" plus
// one language code per column, then one row per key; the row "LanguageName" gives each language's
// display name. Only the selected language's texts stay in memory once a language is chosen.
//
// A failed build or selection (empty text, broken header, a language the table lacks) keeps the
// texts that were shown before, so no label goes blank after a bad reload; only before the first
// good load do lookups answer their keys. Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/util/Format.h"
#include "framework/load/LoadTypes.h"

namespace Velk::Utilites {

// Language code -> display name, in the table's column order.
using LangNames = std::vector<std::pair<std::string, std::string>>;

class LocalizationUtility {
 public:
  static inline const std::string keyLabel = "KEY";
  static inline const std::string langName = "LanguageName";
  static inline const std::string path = "Localization/Localization";
  static constexpr LoadType loadType = LoadType::AsyncResorces;

  // "" for an empty key; the selected language's text when the table holds the key; else the key.
  static std::string Get(std::string_view key);
  // The text formatted with `args` when its distinct placeholders match their number, else as it is;
  // the key itself when the table has no text for it.
  static std::string GetFormatKey(std::string_view key, std::span<const engine::FormatArg> args);
  template <class... A>
  static std::string GetFormatKey(std::string_view key, const A&... args) {
    const std::array<engine::FormatArg, sizeof...(A)> list{engine::FormatArg(args)...};
    return GetFormatKey(key, std::span<const engine::FormatArg>(list.data(), list.size()));
  }
  static int32_t GetFormatUniqArgCount(std::string_view text) { return engine::CountFormatPlaceholders(text); }

  // Two units, the larger first: days and hours, hours and minutes, or minutes and seconds, each
  // followed by its short unit text ("days_short" ...). Negative counts as 0.
  static std::string GetTimeLabel(int64_t seconds);
  // The same two units as "00:00".
  static std::string GetTimeLabelBasic(int64_t seconds);

  static LangNames GatAvailableLang();
  static bool IsLocalizationReady() { return S().localizationReady; }
  static const std::string& GetSelectedLang() { return S().curLang; }
  static LoadType GetLoadType() { return loadType; }
  static const std::string& GetLoadPath() { return path; }
  static const std::string& GetFullLoadPath() { return path; }
  static bool IsLanguageExists(std::string_view code);

  // Builds the full table from the CSV text; false (logged) when the text is no table.
  static bool GetAllLangDictonary(std::string_view text);
  // Selects a language of the built table.
  static void GetSingleLangDictonary(std::string_view code);
  static void GetSingleLangDictonary(std::string_view code, std::string_view text);

  static std::string GetKeyEditorInfo(std::string_view key) { return key.empty() ? "[EMPTY]" : std::string(key); }
  static std::unordered_map<std::string, std::string> GetAll(std::string_view) { return {}; }

  // Back to the start state (tests).
  static void Reset() { S() = State{}; }

 private:
  struct State {
    std::string curLang;
    LangNames availableLang;
    // Key -> text per column, in column order; only between a build and a selection.
    std::unordered_map<std::string, std::vector<std::string>> langDic;
    bool tableBuilt = false;
    std::unordered_map<std::string, std::string> slangDic;
    bool hasSelection = false;  // slangDic holds a selected language
    LangNames selAvailable;     // the languages of the table slangDic came from
    bool localizationReady = false;
  };
  static State& S();
  static int ColumnOf(std::string_view code);
};

}  // namespace Velk::Utilites

/*
 * Parses the CSV table and answers lookups from one shared State. Loading takes two steps:
 * GetAllLangDictonary fills langDic with the texts of all columns, then GetSingleLangDictonary
 * copies one column into slangDic and drops the rest, so a further selection needs a new build.
 * tableBuilt marks the time between the two steps, localizationReady opens the lookups, and
 * hasSelection with selAvailable lets a failed selection return to the earlier language list.
 */
#include "framework/localization/LocalizationUtility.h"

#include <algorithm>

#include "framework/utils/CSVUtillity.h"
#include "engine/core/Log.h"

namespace Velk::Utilites {

LocalizationUtility::State& LocalizationUtility::S() {
  static State s;
  return s;
}

// The result indexes both availableLang and the text vectors in langDic, so the two must come from
// the same build.
int LocalizationUtility::ColumnOf(std::string_view code) {
  const LangNames& langs = S().availableLang;
  for (size_t i = 0; i < langs.size(); ++i)
    if (langs[i].first == code) return static_cast<int>(i);
  return -1;
}

std::string LocalizationUtility::Get(std::string_view key) {
  if (key.empty()) return {};
  const State& s = S();
  if (s.localizationReady) {
    auto it = s.slangDic.find(std::string(key));
    // A cell left empty in the table is returned as an empty text, not as the key.
    if (it != s.slangDic.end()) return it->second;
  }
  return std::string(key);
}

std::string LocalizationUtility::GetFormatKey(std::string_view key, std::span<const engine::FormatArg> args) {
  const std::string t = Get(key);
  // Get answers the key when it finds no text, so equality is taken as a miss; a text identical to
  // its key is therefore not formatted either.
  if (t.empty() || t == key) return std::string(key);
  if (GetFormatUniqArgCount(t) == static_cast<int32_t>(args.size())) return engine::FormatArgs(t, args);
  return t;
}

namespace {

struct TwoUnits {
  int64_t big, small;
  const char* bigKey;
  const char* smallKey;
};

// Division drops what is below the smaller unit: 93784 seconds give 1 day, and the remaining 7384
// give 2 hours, with 184 seconds left out.
TwoUnits SplitTime(int64_t seconds) {
  const int64_t s = std::max<int64_t>(seconds, 0);
  if (s >= 86400) return {s / 86400, s % 86400 / 3600, "days_short", "hours_short"};
  if (s >= 3600) return {s / 3600, s % 3600 / 60, "hours_short", "minutes_short"};
  return {s / 60, s % 60, "minutes_short", "seconds_short"};
}

}  // namespace

std::string LocalizationUtility::GetTimeLabel(int64_t seconds) {
  const TwoUnits u = SplitTime(seconds);
  // The unit texts are arguments 2 and 3: 3725 seconds give 01, the hours text, 02 and the minutes
  // text.
  return engine::Format("{0:D2}{2}{1:D2}{3}", u.big, u.small, Get(u.bigKey), Get(u.smallKey));
}

std::string LocalizationUtility::GetTimeLabelBasic(int64_t seconds) {
  const TwoUnits u = SplitTime(seconds);
  return engine::Format("{0:D2}:{1:D2}", u.big, u.small);
}

LangNames LocalizationUtility::GatAvailableLang() {
  if (!S().localizationReady) return {};
  return S().availableLang;
}

bool LocalizationUtility::IsLanguageExists(std::string_view code) {
  return S().localizationReady && ColumnOf(code) >= 0;
}

bool LocalizationUtility::GetAllLangDictonary(std::string_view text) {
  State& s = S();
  // Cleared before parsing, so a selection after a failed build is refused by the tableBuilt test,
  // while slangDic goes on serving lookups.
  s.langDic.clear();
  s.tableBuilt = false;
  const auto rows = CSVUtillity::Parse(text);
  if (rows.empty()) {
    engine::Log::Info("csv list is empty");
    return false;
  }

  // Built aside and taken only when the whole header is good, so a broken table leaves the old one.
  const CSVUtillity::Row& header = rows[0];
  LangNames langs;
  // A header of KEY, EN, an empty cell and DE gives -1, 0, -1, 1: unnamed columns are skipped and
  // the languages stay numbered without gaps.
  std::vector<int> column(header.size(), -1);  // header column -> language index
  bool hasKey = false;
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string& cell = header[i];
    if (cell == keyLabel) {
      // Rows are read with their key in the first cell, so a KEY cell anywhere else, even a second
      // one, rejects the table.
      if (i != 0) {
        engine::Log::Error("[Localization] KEY column must be fist from left");
        return false;
      }
      hasKey = true;
      continue;
    }
    // A spreadsheet's trailing separators leave empty header cells: they name no language.
    if (cell.empty()) continue;
    for (const auto& l : langs) {
      if (l.first == cell) {
        engine::Log::Error(engine::Format("[Localization] lang {0} alredy exists", cell));
        return false;
      }
    }
    column[i] = static_cast<int>(langs.size());
    langs.emplace_back(cell, std::string());
  }
  if (!hasKey) {
    engine::Log::Error(engine::Format("[Localization] can't find KEY column text=[{0}]", text));
    return false;
  }

  std::unordered_map<std::string, std::vector<std::string>> dic;
  bool hasLangName = false;
  // A header without rows still passes as a table, one with languages but no texts.
  if (rows.size() >= 2 && header.size() >= 2) {
    for (size_t r = 1; r < rows.size(); ++r) {
      const CSVUtillity::Row& cells = rows[r];
      const std::string& key = cells[0];
      if (dic.count(key)) {
        // The first row of a key wins; the repeat's texts are dropped.
        engine::Log::Error(engine::Format("[Localization] key [{0}] alredy exists in localization", key));
        continue;
      }
      std::vector<std::string>& texts = dic[key];
      // Sized for all languages at once, so a row shorter than the header leaves empty texts and
      // the later selection can index any column. Cells beyond the header are ignored.
      texts.assign(langs.size(), std::string());
      const bool isLangName = key == langName;
      hasLangName = hasLangName || isLangName;
      for (size_t c = 1; c < cells.size() && c < header.size(); ++c) {
        if (column[c] < 0) continue;
        texts[static_cast<size_t>(column[c])] = cells[c];
        if (isLangName) langs[static_cast<size_t>(column[c])].second = cells[c];
      }
    }
  }
  if (rows.size() >= 2 && !hasLangName)
    engine::Log::Error(engine::Format("[Localization] ken't find {0} key row", langName));

  // Texts and languages are replaced together, which keeps the column indexes valid.
  s.langDic = std::move(dic);
  s.availableLang = std::move(langs);
  s.tableBuilt = true;
  s.localizationReady = true;
  return true;
}

void LocalizationUtility::GetSingleLangDictonary(std::string_view code) {
  State& s = S();
  if (!s.localizationReady) return;
  if (!s.tableBuilt) {
    engine::Log::Error(engine::Format("[Localization] no table read to select language {0} from", code));
    return;
  }
  const int col = ColumnOf(code);
  if (col < 0) {
    engine::Log::Error(engine::Format("language {0} not exists", code));
    // availableLang already describes the new table here, so it has to go back to the list that
    // matches slangDic.
    if (s.hasSelection) {
      // Keep showing the language selected before.
      s.availableLang = s.selAvailable;
    } else {
      // With nothing to fall back on, the ready flag is cleared, so LocalizationProcessing will
      // load again for this same code instead of dropping the request as already shown.
      s.curLang = std::string(code);
      s.localizationReady = false;
    }
  } else {
    s.curLang = std::string(code);
    s.slangDic.clear();
    s.slangDic.reserve(s.langDic.size());
    for (const auto& [key, texts] : s.langDic) s.slangDic.emplace(key, texts[static_cast<size_t>(col)]);
    s.hasSelection = true;
    s.selAvailable = s.availableLang;
  }
  s.langDic.clear();
  s.tableBuilt = false;
}

// Selects only after a successful build, so a bad table changes neither the current language nor
// its texts.
void LocalizationUtility::GetSingleLangDictonary(std::string_view code, std::string_view text) {
  if (GetAllLangDictonary(text)) GetSingleLangDictonary(code);
}

}  // namespace Velk::Utilites

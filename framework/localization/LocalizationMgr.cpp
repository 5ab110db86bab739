/*
 * Works out which language code to use and turns table text into the texts on show. The player's
 * choice comes first and the device language second; the code then waits in a
 * LocalizationActComponent until LocalizationProcessing passes it to PrepareLanguageDic with the
 * loaded text. The static mappings end in an English default, so an unlisted language still gets a
 * code.
 */
#include "framework/localization/LocalizationMgr.h"

#include <array>

#include "framework/core/IPlayerData.h"
#include "engine/core/Log.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"

namespace Velk::Utilites {

LocalizationMgr::LocalizationMgr(engine::ecs::World* world) : BaseMgr(world) {
  _acts = &_world->GetFilter<LocalizationActComponent>();
}

void LocalizationMgr::LoadDefaultDictionary() { LoadDictionary(GetLanguage()); }

// An empty code is accepted here, but LocalizationProcessing deletes such a request without
// loading anything.
void LocalizationMgr::LoadDictionary(const std::string& code) {
  _world->Add<LocalizationActComponent>(_world->NewEntity())->selLang = code;
}

// Empty also when no player data model is found; GetLanguage then falls back to the device
// language.
std::string LocalizationMgr::GetSettingsLanguage() {
  IPlayerData* data = WorldModelLocator::GetModelInterface<IPlayerData>();
  return data ? data->GetSelectedLang() : std::string();
}

std::string LocalizationMgr::GetLanguage() {
  std::string lang = GetSettingsLanguage();
  return lang.empty() ? GetDefaultLanguage() : lang;
}

// These codes are compared exactly with the table's header cells, so they must be spelled as
// there: Spanish is "SP" here, while the ISO list below holds "ES".
std::string LocalizationMgr::GetDefaultLanguage(engine::SystemLanguage language) {
  using L = engine::SystemLanguage;
  switch (language) {
    case L::French: return "FR";
    case L::German: return "DE";
    case L::Japanese: return "JA";
    case L::Korean: return "KO";
    case L::Portuguese: return "PT-BR";
    case L::Russian: return "RU";
    case L::Spanish: return "SP";
    case L::ChineseSimplified:
    case L::ChineseTraditional: return "CH";
    default: return "EN";
  }
}

std::string LocalizationMgr::GetLangForShareDialog(std::string_view code) {
  if (code == "RU") return "ru";
  if (code == "DE") return "de";
  if (code == "FR") return "fr";
  if (code == "SP") return "es";
  if (code == "CH") return "zh";
  return "en";
}

std::string LocalizationMgr::Get2LetterISOCodeFromSystemLanguage(engine::SystemLanguage language) {
  // Indexed by the numeric value of SystemLanguage, so the order must follow that enum. A value of
  // 42 or more gives "EN", and so does a negative one, which the cast makes huge.
  static constexpr std::array<const char*, 42> codes = {
      "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO", "FI", "FR", "DE", "EL",
      "HE", "HU", "IS", "ID", "IT", "JA", "KO", "LV", "LT", "NO", "PL", "PT", "RO", "RU", "SH", "SK", "SL",
      "ES", "SV", "TH", "TR", "UK", "VI", "ZH", "ZH"};
  const auto v = static_cast<size_t>(language);
  return v < codes.size() ? codes[v] : "EN";
}

void LocalizationMgr::PrepareLanguageDic(std::string_view text, std::string_view code) {
  if (!LocalizationUtility::GetAllLangDictonary(text)) {
    // The reasons are logged by the build; the texts shown so far stay.
    engine::Log::Error(engine::Format("[Localization] table not read, language {0} not applied", code));
    return;
  }
  // Must follow the build, because IsLanguageExists looks in the table just read. If "EN" is
  // missing too, the selection fails and keeps the earlier texts, if there are any.
  LocalizationUtility::GetSingleLangDictonary(LocalizationUtility::IsLanguageExists(code) ? code : "EN");
}

}  // namespace Velk::Utilites

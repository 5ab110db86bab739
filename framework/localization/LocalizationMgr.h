#pragma once
// Chooses the language and asks for the table to be (re)loaded: each call files one request that
// LocalizationProcessing acts on in its next run; NewLocalizationReady follows once per finished load.
#include <string>
#include <string_view>

#include "engine/device/Application.h"
#include "engine/ecs/Ecs.h"
#include "framework/core/BaseMgr.h"

namespace Velk::Utilites {

// One request to load the table for a language; an entity of its own, which also carries the
// resource load while it is pending.
struct LocalizationActComponent {
  std::string selLang;
};

class LocalizationMgr : public BaseMgr {
 public:
  explicit LocalizationMgr(engine::ecs::World* world);

  // The language of the settings, or the device's.
  void LoadDefaultDictionary();
  void LoadDictionary(const std::string& code);
  std::string GetLanguage();
  // The settings' language (DataMgr), empty until the player chooses one.
  std::string GetSettingsLanguage();
  static std::string GetDefaultLanguage() { return GetDefaultLanguage(engine::Application::systemLanguage()); }
  static std::string GetDefaultLanguage(engine::SystemLanguage language);
  static std::string GetLangForShareDialog(std::string_view code);
  static std::string Get2LetterISOCodeFromSystemLanguage() {
    return Get2LetterISOCodeFromSystemLanguage(engine::Application::systemLanguage());
  }
  static std::string Get2LetterISOCodeFromSystemLanguage(engine::SystemLanguage language);
  // Builds the table and selects `code`, or "EN" when the table lacks it.
  static void PrepareLanguageDic(std::string_view text, std::string_view code);

 private:
  engine::ecs::Filter* _acts = nullptr;
};

}  // namespace Velk::Utilites

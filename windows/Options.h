#pragma once
// The settings window: language, energy saving, notifications, screen orientation and version on the
// settings tab; credits and the wiping of the player's data on the information tab. A wipe asks for the
// control word of the current language, then for a confirmation, and restarts the player's location.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/util/Enum.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
class EventMgr;
}  // namespace Velk::Utilites

class Options : public BaseWindow {
 public:
#define OPTIONS_TAB_VALUES(X) X(options, 0) X(info, 1) X(social, 2) X(wipe, 3) X(wipeconfirm, 4) X(changename, 5)
  ENGINE_ENUM_MEMBER(TabType, int32_t, OPTIONS_TAB_VALUES);
#undef OPTIONS_TAB_VALUES

  // The panel shown and the looks of the three tab buttons (true: "Enable", the tab can be picked).
  struct TabLook {
    const char* panel;
    bool optionsEnable, infoEnable, socialEnable;
  };
  static TabLook GetTabLook(TabType tab);

  TabType seltab = TabType::options;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  engine::Ref<engine::GameObject> energySaveOnGO, localNotifOnGO;
  // The same state icons under the settings panel that shows ("PremiumOptionsP").
  engine::Ref<engine::GameObject> energySaveOnPremiumGO, localNotifOnPremiumGO;
  engine::Ref<engine::GameObject> optionsPGO;
  engine::Ref<engine::GameObject> languageGO, socialGO, infoGO, wipeGO, wipeConfirmGO, creditsGO, changeNameGO;
  engine::Ref<engine::GameObject> btnOptionsEnGO, btnOptionsDisGO, btnInfoEnGO, btnInfoDisGO, btnSocialEnGO,
      btnSocialDisGO;
  engine::Ref<engine::GameObject> fb_btn_notfull;
  engine::Ref<engine::Text> fb_btn_notfull_text;
  engine::Ref<engine::InputField> nameinput;
  engine::Ref<engine::GameObject> goFB, fbLogin, fbLogout, goVK_FB_OK;
  engine::Ref<engine::GameObject> android_btn_go, ios_btn_go, amazon_btn_go;
  engine::Ref<engine::Text> textVersion;
  std::map<std::string, engine::Ref<engine::GameObject>> langdic;  // language code -> its row's check
  bool langGridInit = false;

  void Init(bool fistTime) override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void SelectTab();
  void OnOptionsClick();
  void OnInfoClick();
  void OnLanguageClick();
  void OnBackToMain();
  void OnCreditsClick();
  void OnCreditsBack();
  void OnEnergySaving();
  void OnNotificationClick();
  void OnWipeClick();
  void OnWipeCancelClick();
  void OnWipeConfirmCancelClick();
  void OnWipeDeleteClick();
  void OnWipeConfirmDeleteClick();
  void OnScreenOrient(engine::GameObject* sender);
  void OnAchievClick() {}
  void OnBtnCommunityClick() {}
  void OnFBLogin() {}
  void OnFBLogout() {}
  void SetOrientationState(engine::GameObject*, int32_t) {}
  void OnLangClick(const std::string& code);

  void InitLanguageGrid();
  void DisableAllLangChecExcep(const std::string& lang);
  void GetLocalizLabels();
  void InitEnergySave();
  void InitLocalNotification();
  // The word the player types to wipe, as the current language has it, and the test of a typed word.
  static std::string GetControlWord();
  static bool IsControlWord(std::string_view typed);

  // Horizontal 0 -> vertical 1 -> auto 2 -> horizontal 0; anything from 2 on gives 0.
  static int32_t NextOrientation(int32_t cur);

  // The name field's filter: the character, or 0 to drop it.
  static char32_t OnTeamNameValidate(char32_t ch);

 private:
  void InitBtn();
  void GetVersion();
  void SetTab(TabType tab);
  void ShowStateIcon(engine::GameObject* a, engine::GameObject* b, bool on);
};

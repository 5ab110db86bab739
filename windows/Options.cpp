/*
 * Drives the settings window by showing and hiding panels of one widget tree, whose parts are
 * looked up by path on the first Init. The current tab is held in seltab, and SelectTab turns it
 * into a panel and button looks; the language list and the credits replace a panel for a while and
 * leave seltab as it is. The energy and notification switches write to the data manager, save, and
 * redraw their icons from the stored value. A wipe goes from the typed control word to the confirm
 * tab, whose button clears the data and restarts the location.
 */
#include "windows/Options.h"

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Messages.h"
#include "engine/ui/Button.h"
#include "engine/util/Format.h"
#include "engine/util/NameValidator.h"
#include "engine/util/Strings.h"
#include "engine/util/Unicode.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationMgr.h"
#include "windows/WindowWidgets.h"

using namespace Velk::Utilites;

namespace {
// The row sits inside the grid it fills, as the template that the language rows are copied from.
constexpr const char* kLangGrid = "Language/Scroll View/Viewport/Grid";
constexpr const char* kLangRow = "Language/Scroll View/Viewport/Grid/Item (1)";
}  // namespace

// Maps a tab to one panel and the looks of the three tab buttons. The two wipe tabs share the
// button looks of info, since they are steps reached from it: wipe gives {"Wipe", true, false,
// true}, so the info button shows its "Disable" part and the other two their "Enable" part.
Options::TabLook Options::GetTabLook(TabType tab) {
  switch (tab) {
    case TabType::options: return {"PremiumOptionsP", false, true, true};
    case TabType::info: return {"Info", true, false, true};
    case TabType::social: return {"Social", true, true, false};
    case TabType::wipe: return {"Wipe", true, false, true};
    case TabType::wipeconfirm: return {"WipeConfirm", true, false, true};
    case TabType::changename: return {"EnterName", true, true, false};
  }
  // Reached for a value outside the enum, which then looks like the settings tab.
  return {"PremiumOptionsP", false, true, true};
}

// The table is built on the first call and shared by later ones. A name it does not match goes on
// to BaseWindow, so the strings have to stay equal to the operation names that callers pass.
bool Options::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<Options> ops{{"OnOptionsClick", &Options::OnOptionsClick},
                                            {"OnInfoClick", &Options::OnInfoClick},
                                            {"OnLanguageClick", &Options::OnLanguageClick},
                                            {"OnBackToMain", &Options::OnBackToMain},
                                            {"OnCreditsClick", &Options::OnCreditsClick},
                                            {"OnCreditsBack", &Options::OnCreditsBack},
                                            {"OnEnergySaving", &Options::OnEnergySaving},
                                            {"OnNotificationClick", &Options::OnNotificationClick},
                                            {"OnWipeClick", &Options::OnWipeClick},
                                            {"OnWipeCancelClick", &Options::OnWipeCancelClick},
                                            {"OnWipeConfirmCancelClick", &Options::OnWipeConfirmCancelClick},
                                            {"OnWipeDeleteClick", &Options::OnWipeDeleteClick},
                                            {"OnWipeConfirmDeleteClick", &Options::OnWipeConfirmDeleteClick},
                                            {"OnScreenOrient", &Options::OnScreenOrient},
                                            {"OnAchievClick", &Options::OnAchievClick},
                                            {"OnBtnCommunityClick", &Options::OnBtnCommunityClick},
                                            {"OnFBLogin", &Options::OnFBLogin},
                                            {"OnFBLogout", &Options::OnFBLogout}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void Options::Init(bool fistTime) {
  // A repeat would register the event receiver a second time and look up the widgets again.
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  engine::Transform* b = bodytr.get();
  energySaveOnGO = wndw::Go(b, "OptionsP/ButtonEnergySaving/Icon/IconON");
  localNotifOnGO = wndw::Go(b, "OptionsP/ButtonNotify/Icon/IconON");
  energySaveOnPremiumGO = wndw::Go(b, "PremiumOptionsP/ButtonEnergySaving/Icon/IconON");
  localNotifOnPremiumGO = wndw::Go(b, "PremiumOptionsP/ButtonNotify/Icon/IconON");
  optionsPGO = wndw::Go(b, "PremiumOptionsP");
  languageGO = wndw::Go(b, "Language");
  socialGO = wndw::Go(b, "Social");
  infoGO = wndw::Go(b, "Info");
  wipeGO = wndw::Go(b, "Wipe");
  wipeConfirmGO = wndw::Go(b, "WipeConfirm");
  creditsGO = wndw::Go(b, "Credits");
  changeNameGO = wndw::Go(b, "EnterName");
  btnOptionsEnGO = wndw::Go(b, "Buttons/ButtonOptions/Enable");
  btnOptionsDisGO = wndw::Go(b, "Buttons/ButtonOptions/Disable");
  btnInfoEnGO = wndw::Go(b, "Buttons/ButtonInfo/Enable");
  btnInfoDisGO = wndw::Go(b, "Buttons/ButtonInfo/Disable");
  btnSocialEnGO = wndw::Go(b, "Buttons/ButtonSocial/Enable");
  btnSocialDisGO = wndw::Go(b, "Buttons/ButtonSocial/Disable");
  fb_btn_notfull = wndw::Go(b, "Social/FB/Button_Login/Coins");
  fb_btn_notfull_text = wndw::TextOf(b, "Social/FB/Button_Login/Coins/Text");
  goFB = wndw::Go(b, "Social/FB");
  fbLogin = wndw::Go(b, "Social/FB/Button_Login");
  fbLogout = wndw::Go(b, "Social/FB/Button_Logout");
  goVK_FB_OK = wndw::Go(b, "Social/VK_FB_OK");
  android_btn_go = wndw::Go(b, "OptionsP/Buttons_Android");
  ios_btn_go = wndw::Go(b, "OptionsP/Buttons_iOS");
  amazon_btn_go = wndw::Go(b, "OptionsP/Buttons_Amazon");
  textVersion = wndw::TextOf(b, "OptionsP/TextVersion");
  // SelectTab switches "PremiumOptionsP" and does not touch "OptionsP", so this call is what hides
  // the second settings panel.
  wndw::Show(b, "OptionsP", false);
  if (engine::GameObject* g = wndw::Go(b, "EnterName/InputField"))
    if (auto* f = g->GetComponent<engine::InputField>()) {
      nameinput = f;
      // The filter passes on the character alone; the text so far and the position are ignored, so
      // it cannot enforce a length or a rule about neighbouring characters.
      f->onValidateInput = [](const std::string&, int32_t, char32_t ch) { return OnTeamNameValidate(ch); };
    }
  langdic.clear();
  InitBtn();
  GetLocalizLabels();
  SelectTab();
  InitEnergySave();
  InitLocalNotification();
  GetVersion();
  // The wipe text contains the control word of the current language, so it is filled again when
  // new localization arrives. The callback holds this; OnClose takes the receiver away by the same
  // game object.
  if (eventMgr)
    eventMgr->AddReceiver(&gameObject(), EventMsgType::NewLocalizationReady,
                          [this](engine::GameObject*, const std::any&) { GetLocalizLabels(); });
  // With langdic emptied above, the flag makes the next opening of the language list build its
  // rows.
  langGridInit = false;
}

void Options::InitBtn() {
  wndw::Show(android_btn_go.get(), false);
  wndw::Show(ios_btn_go.get(), false);
  wndw::Show(amazon_btn_go.get(), true);
}

std::string Options::GetControlWord() { return LocalizationUtility::Get("deletedata_controlword"); }

// Ignores case but is otherwise exact: with the control word "DELETE", "delete" passes and "delete
// " with a trailing space fails. An empty control word matches nothing; without that test an
// untouched input field would be enough to go on with the wipe.
bool Options::IsControlWord(std::string_view typed) {
  const std::string word = GetControlWord();
  return !word.empty() && engine::unicode::ToUpperInvariant(typed) == engine::unicode::ToUpperInvariant(word);
}

// Puts the control word into the text that asks for it, so the player reads the same word that
// IsControlWord tests.
void Options::GetLocalizLabels() {
  wndw::SetText(bodytr.get(), "Wipe/Text2", LocalizationUtility::GetFormatKey("deletedata_t2", GetControlWord()));
}

void Options::GetVersion() {
  const std::string v = engine::Format("v {0}", engine::Application::version());
  if (engine::Text* t = textVersion.get()) t->text = v;
  // "OptionsP" stays hidden: the panel that shows carries the version too.
  wndw::SetText(bodytr.get(), "PremiumOptionsP/TextVersion", v);
}

void Options::ShowStateIcon(engine::GameObject* a, engine::GameObject* b, bool on) {
  wndw::Show(a, on);
  wndw::Show(b, on);
}

// Without a data manager the icons show the off state. OnEnergySaving calls this again after a
// change, so the icons follow the stored value.
void Options::InitEnergySave() {
  ShowStateIcon(energySaveOnGO.get(), energySaveOnPremiumGO.get(), dataMgr && dataMgr->IsEnergySaving());
}

void Options::InitLocalNotification() {
  ShowStateIcon(localNotifOnGO.get(), localNotifOnPremiumGO.get(), dataMgr && dataMgr->IsLocalNotificationEnable());
}

void Options::SetTab(TabType tab) {
  seltab = tab;
  SelectTab();
}

// Redraws from seltab alone, so it can be repeated freely. The language list and the credits are
// hidden first because they are not in the panel table and would otherwise stay open over the new
// tab.
void Options::SelectTab() {
  CDebug::LogFormat("SelectTab {0}", engine::EnumToString(seltab));
  const TabLook look = GetTabLook(seltab);
  wndw::Show(languageGO.get(), false);
  wndw::Show(creditsGO.get(), false);
  const std::pair<engine::GameObject*, const char*> panels[] = {
      {optionsPGO.get(), "PremiumOptionsP"}, {infoGO.get(), "Info"},        {socialGO.get(), "Social"},
      {wipeGO.get(), "Wipe"},                {wipeConfirmGO.get(), "WipeConfirm"}, {changeNameGO.get(), "EnterName"}};
  // The string_view makes this a comparison of text; two const char* would compare addresses. A
  // panel name in GetTabLook must be spelled as in this table, or no panel shows.
  for (auto& [go, name] : panels) wndw::Show(go, std::string_view(name) == look.panel);
  wndw::Show(btnOptionsEnGO.get(), look.optionsEnable);
  wndw::Show(btnOptionsDisGO.get(), !look.optionsEnable);
  wndw::Show(btnInfoEnGO.get(), look.infoEnable);
  wndw::Show(btnInfoDisGO.get(), !look.infoEnable);
  wndw::Show(btnSocialEnGO.get(), look.socialEnable);
  wndw::Show(btnSocialDisGO.get(), !look.socialEnable);
}

void Options::OnOptionsClick() {
  if (seltab != TabType::options) SetTab(TabType::options);
}

void Options::OnInfoClick() {
  if (seltab != TabType::info) SetTab(TabType::info);
}

void Options::OnWipeClick() { SetTab(TabType::wipe); }
void Options::OnWipeCancelClick() { SetTab(TabType::info); }
// Cancelling the confirmation leads to info, not one step back, so another try passes through the
// wipe tab again.
void Options::OnWipeConfirmCancelClick() { SetTab(TabType::info); }

// seltab stays at options while the list is open. OnBackToMain swaps the two panels back, and a
// later SelectTab closes the list as well.
void Options::OnLanguageClick() {
  wndw::Show(optionsPGO.get(), false);
  wndw::Show(languageGO.get(), true);
  InitLanguageGrid();
}

void Options::OnBackToMain() {
  CDebug::Log("OnBackToMain");
  wndw::Show(optionsPGO.get(), true);
  wndw::Show(languageGO.get(), false);
}

void Options::OnCreditsClick() {
  wndw::Show(infoGO.get(), false);
  wndw::Show(creditsGO.get(), true);
}

void Options::OnCreditsBack() {
  wndw::Show(infoGO.get(), true);
  wndw::Show(creditsGO.get(), false);
}

// Builds the rows on the first opening. The flag is set at the very end, so a missing grid or row
// returns early and the next opening tries again.
void Options::InitLanguageGrid() {
  if (langGridInit) return;
  engine::Transform* grid = GetWidget(kLangGrid);
  engine::Transform* row = GetWidget(kLangRow);
  const LangNames langs = LocalizationUtility::GatAvailableLang();
  CDebug::LogFormat("InitLanguageGrid length={0}", static_cast<int32_t>(langs.size()));
  if (!grid || !row) {
    engine::Log::Error("Options: the language grid or its row is missing from the template");
    return;
  }
  // The row is still used below as the template, so it has to survive this clearing.
  wndw::ClearGrid(grid);
  langdic.clear();
  for (const auto& [code, name] : langs) {
    engine::GameObject* copy = engine::Instantiate(row->gameObject(), grid, false);
    copy->name = "Lang_" + code;  // one name per row, so a script can press it
    engine::Transform* t = &copy->transform();
    wndw::SetSprite(t, "Icon", wndMgr ? wndMgr->GetSpriteCompressCashe(WindowMgr::GetUILangSpriteName(code)) : nullptr);
    wndw::SetText(t, "Text", name);
    langdic[code] = wndw::Go(t, "Check");
    if (auto* btn = copy->GetComponent<engine::Button>()) {
      btn->onClick.RemoveAllListeners();
      // The code refers into langs, which ends with this function; the listener needs its own copy
      // for later clicks.
      const std::string c = code;
      btn->onClick.AddListener([this, c] { OnLangClick(c); });
    }
    copy->SetActive(true);
  }
  // The template stands for no language and would otherwise remain in the list as an extra row.
  row->gameObject().SetActive(false);
  DisableAllLangChecExcep(LocalizationUtility::GetSelectedLang());
  langGridInit = true;
}

// Saves the choice first, then moves the check mark and lets it pop from 0.3 of its size to full
// size. A code without a row hides the check marks and skips the animation.
void Options::OnLangClick(const std::string& code) {
  CDebug::LogFormat("Options: lang btn {0}", code);
  if (dataMgr) {
    dataMgr->SetSelectedLang(code);
    dataMgr->SaveSettings();
  }
  DisableAllLangChecExcep(code);
  auto it = langdic.find(code);
  engine::GameObject* check = it != langdic.end() ? it->second.get() : nullptr;
  if (check && tweenMgr)
    TweenMgrExtension::SetEase(tweenMgr->Scale(&check->transform(), {0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.35f, true),
                               Easing::Ease::EaseOutBack);
}

// Shows the check whose code equals lang and hides the rest; a code that is not in langdic leaves
// no check visible.
void Options::DisableAllLangChecExcep(const std::string& lang) {
  for (auto& [code, check] : langdic) wndw::Show(check.get(), code == lang);
}

// The new value must be stored before InitEnergySave, which reads it back for the icons.
void Options::OnEnergySaving() {
  if (!dataMgr) return;
  const bool flag = !dataMgr->IsEnergySaving();
  dataMgr->SetEnergySaving(flag);
  dataMgr->SaveSettings();
  WorldMgr::SetEnergySave(flag);
  InitEnergySave();
}

void Options::OnNotificationClick() {
  if (!dataMgr) return;
  // The old value is kept because the stored one has changed by the last line, where going from on
  // to off also clears the notifications.
  const bool was = dataMgr->IsLocalNotificationEnable();
  dataMgr->SetLocalNotificationEnable(!was);
  dataMgr->SaveSettings();
  InitLocalNotification();
  if (was) GlobalUtilites::ClearNotifications();
}

void Options::OnScreenOrient(engine::GameObject*) {
  if (!dataMgr) return;
  const int32_t next = NextOrientation(static_cast<int32_t>(dataMgr->GetAvalOrientation()));
  dataMgr->SetAvalOrientation(next);
  dataMgr->SaveSettings();
  GlobalUtilites::SetOrientation(static_cast<OrientationType>(next));
}

// A missing input field leaves the typed word empty, which IsControlWord refuses. A wrong word
// keeps the player on the wipe tab without a message.
void Options::OnWipeDeleteClick() {
  std::string typed;
  if (engine::GameObject* g = wndw::Go(bodytr.get(), "Wipe/InputField"))
    if (auto* f = g->GetComponent<engine::InputField>()) typed = f->text();
  if (IsControlWord(typed)) SetTab(TabType::wipeconfirm);
}

void Options::OnWipeConfirmDeleteClick() {
  if (!dataMgr) return;
  // A running match would book its result into the cleared data when it ends: it ends first.
  auto* matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (matchMgr && matchMgr->IsGameStarted()) matchMgr->ExitGame(ExitGameResult::pause);
  // The player's location is read after the clearing, so the restart goes to the location of the
  // cleared data, not the old one. PrepareLastGameData follows once the data is in its new state.
  dataMgr->ClearPlayerData();
  dataMgr->SaveData();
  if (auto* locMgr = WorldModelLocator::GetModelInstance<LocationMgr>())
    locMgr->StartNextLocation(dataMgr->GetPlayerLoc(), true);
  if (matchMgr) matchMgr->PrepareLastGameData();
  canClose = true;
  CloseWindow();
}

// A negative value also falls to 0, so a stored number outside the range is back in it after one
// press.
int32_t Options::NextOrientation(int32_t cur) { return cur == 0 ? 1 : cur == 1 ? 2 : 0; }

char32_t Options::OnTeamNameValidate(char32_t ch) { return engine::ValidateNameChar(ch); }

// The receiver goes first, so a localization event during the base class's close no longer reaches
// this window.
void Options::OnClose() {
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  BaseWindow::OnClose();
}

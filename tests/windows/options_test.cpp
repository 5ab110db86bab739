// The settings window in a whole world: its tab table, the control word of the wipe, the toggles and
// the orientation cycle, the language grid, and a wipe that ends a running match before it clears.
#include <gtest/gtest.h>

#include "data/system/DataComponents.h"
#include "engine/device/Notifications.h"
#include "engine/device/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/windows/WindowClasses.h"
#include "tests/windows/win_fixture.h"
#include "windows/Options.h"

namespace matchtest {
namespace {

// The tests open the settings window in a running world, act on it through the template's buttons
// or its handlers, and read the outcome from the widgets, the player's data and the device
// services. The selected tab is held in seltab and takes effect through SelectTab, so a test that
// sets the field itself must call the method afterwards. Changes of language, the end of a match
// and saving take further frames, so the tests wait for them before they check. The wipe needs its
// steps in order: the wipe tab, the control word, then the confirmation.
class OptionsTest : public WinWorldTest {
 protected:
  Options* OpenOptions() {
    QuietMap();
    return Open<Options>();
  }
  // Only fills the field; the word is judged when the delete button is pressed.
  void Type(Options* o, const std::string& word) {
    auto* f = o->GetWidget("Wipe/InputField")->gameObject().GetComponent<engine::InputField>();
    f->SetText(word);
  }
};

TEST_F(OptionsTest, TheTabTableDecidesThePanelAndTheButtonLooks) {
  Options* o = OpenOptions();
  ASSERT_NE(o, nullptr);
  EXPECT_NE(WindowClasses::Find("Options"), nullptr) << "the console opens the window by its name";
  EXPECT_FALSE(Active(o, "OptionsP")) << "the hidden panel; the settings shown are PremiumOptionsP";
  using Tab = Options::TabType;
  // The panels of all the tabs, so that each case checks the one that is on and the five that must
  // be off.
  const char* panels[] = {"PremiumOptionsP", "Info", "Social", "Wipe", "WipeConfirm", "EnterName"};
  // The button of the selected tab shows its Disable look and the other two show Enable. A tab
  // without a button of its own marks the one it belongs to: wipe and wipeconfirm mark Info,
  // changename marks Social.
  struct Case {
    Tab tab;
    const char* panel;
    bool opt, info, social;  // the look "Enable" of each tab button
  } cases[] = {{Tab::options, "PremiumOptionsP", false, true, true}, {Tab::info, "Info", true, false, true},
               {Tab::social, "Social", true, true, false},          {Tab::wipe, "Wipe", true, false, true},
               {Tab::wipeconfirm, "WipeConfirm", true, false, true}, {Tab::changename, "EnterName", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.tab));
    o->OnLanguageClick();  // a sub-panel open over the tab goes with the next selection
    o->seltab = c.tab;
    o->SelectTab();
    for (const char* p : panels) EXPECT_EQ(Active(o, p), std::string(p) == c.panel) << p;
    EXPECT_FALSE(Active(o, "Language"));
    EXPECT_FALSE(Active(o, "Credits"));
    EXPECT_EQ(Active(o, "Buttons/ButtonOptions/Enable"), c.opt);
    EXPECT_EQ(Active(o, "Buttons/ButtonOptions/Disable"), !c.opt);
    EXPECT_EQ(Active(o, "Buttons/ButtonInfo/Enable"), c.info);
    EXPECT_EQ(Active(o, "Buttons/ButtonInfo/Disable"), !c.info);
    EXPECT_EQ(Active(o, "Buttons/ButtonSocial/Enable"), c.social);
    EXPECT_EQ(Active(o, "Buttons/ButtonSocial/Disable"), !c.social);
  }
  // The template's buttons drive the tabs.
  Press(o, "Buttons/ButtonInfo");
  EXPECT_EQ(o->seltab, Tab::info);
  Press(o, "Info/ButtonWipe");
  EXPECT_EQ(o->seltab, Tab::wipe);
  // Cancelling goes back to the tab from which the wipe was reached, not to the first tab.
  Press(o, "Wipe/ButtonCancel");
  EXPECT_EQ(o->seltab, Tab::info);
  // The credits take the place of the Info panel while they are open, and their back button brings
  // it back.
  Press(o, "Info/ButtonCredits");
  EXPECT_TRUE(Active(o, "Credits"));
  EXPECT_FALSE(Active(o, "Info"));
  Press(o, "Credits/ButtonBack");
  EXPECT_TRUE(Active(o, "Info"));
  Press(o, "Buttons/ButtonOptions");
  EXPECT_EQ(o->seltab, Tab::options);
  EXPECT_TRUE(Label(o, "PremiumOptionsP/TextVersion").starts_with("v ")) << "the version shows on the visible panel";
}

TEST_F(OptionsTest, TheControlWordPassesInAnyCaseNotWithSpacesAndFollowsTheLanguage) {
  Options* o = OpenOptions();
  ASSERT_NE(o, nullptr);
  const std::string word = Options::GetControlWord();
  ASSERT_EQ(word, "DELETE");
  EXPECT_NE(Label(o, "Wipe/Text2").find("DELETE"), std::string::npos) << "the instruction names the word";
  // Case is ignored but nothing is trimmed, so a space before or after the word makes it fail, as
  // do a missing letter and an empty field.
  struct Case {
    const char* typed;
    bool passes;
  } cases[] = {{"DELETE", true}, {"delete", true}, {"DeLeTe", true}, {" DELETE", false}, {"DELETE ", false},
               {"DELET", false}, {"", false}};
  for (const Case& c : cases) {
    // A word that passes leaves the window on the confirmation, so each case selects the wipe tab
    // again.
    o->seltab = Options::TabType::wipe;
    o->SelectTab();
    Type(o, c.typed);
    Press(o, "Wipe/ButtonDelete");
    EXPECT_EQ(o->seltab == Options::TabType::wipeconfirm, c.passes) << "[" << c.typed << "]";
  }

  data->SetSelectedLang("RU");
  // The new language is not in force at once, so the test waits for it and then gives the open
  // window two frames to renew its labels.
  ASSERT_TRUE(Until([&] { return LocalizationUtility::GetSelectedLang() == "RU"; }));
  Frame(2);
  EXPECT_NE(Label(o, "Wipe/Text2").find("УДАЛИТЬ"), std::string::npos) << Label(o, "Wipe/Text2");
  // The word is upper-cased by letters, not by ASCII bytes, which would leave Cyrillic as typed
  // and never match.
  EXPECT_TRUE(Options::IsControlWord("удалить")) << "Cyrillic is upper-cased too";
  EXPECT_FALSE(Options::IsControlWord("delete")) << "the old language's word no longer wipes";
}

TEST_F(OptionsTest, TogglesSaveAndNotificationsOffCancelsAll) {
  Options* o = OpenOptions();
  ASSERT_NE(o, nullptr);
  // The starting value is read and not assumed, so the check is only that the press flips it.
  const bool energy = data->IsEnergySaving();
  Press(o, "PremiumOptionsP/ButtonEnergySaving");
  EXPECT_EQ(data->IsEnergySaving(), !energy);
  EXPECT_EQ(Active(o, "PremiumOptionsP/ButtonEnergySaving/Icon/IconON"), !energy) << "the shown panel's icon follows";
  // The hidden panel has the same icon, and it must follow as well.
  EXPECT_EQ(Active(o, "OptionsP/ButtonEnergySaving/Icon/IconON"), !energy);

  // Notifications are switched on first, so that the press below is the one that switches them
  // off. Two are scheduled, because with one, cancelling a single entry would look the same as
  // cancelling all.
  data->SetLocalNotificationEnable(true);
  engine::Notifications::RegisterChannel({"test", "Test", "", 3});
  engine::Notifications::Schedule({}, "test");
  engine::Notifications::Schedule({}, "test");
  ASSERT_EQ(engine::Notifications::scheduled().size(), 2u);
  Press(o, "PremiumOptionsP/ButtonNotify");
  EXPECT_FALSE(data->IsLocalNotificationEnable());
  EXPECT_TRUE(engine::Notifications::scheduled().empty()) << "switching off cancels every scheduled one";
  EXPECT_FALSE(Active(o, "PremiumOptionsP/ButtonNotify/Icon/IconON"));
  Press(o, "PremiumOptionsP/ButtonNotify");
  EXPECT_TRUE(data->IsLocalNotificationEnable());
  EXPECT_TRUE(engine::Notifications::scheduled().empty()) << "switching on schedules nothing";
  EXPECT_TRUE(Active(o, "PremiumOptionsP/ButtonNotify/Icon/IconON"));
}

TEST_F(OptionsTest, TheOrientationCyclesHorizontalVerticalAutoAndTurnsTheWindowOnce) {
  // The cycle runs 0, 1, 2 and back to 0, and a stored value outside it, such as 5, also leads to
  // 0. Only orientation 0 forbids portrait, so only the step to it has to turn a portrait window.
  struct Case {
    int32_t stored, next;
    bool portrait, landscape;  // the rotations allowed after the press
    bool turns;                // a portrait window must turn
  } cases[] = {{0, 1, true, false, false}, {1, 2, true, true, false}, {2, 0, false, true, true}, {5, 0, false, true, true}};
  for (const Case& c : cases) EXPECT_EQ(Options::NextOrientation(c.stored), c.next) << "from " << c.stored;
  Options* o = OpenOptions();
  ASSERT_NE(o, nullptr);
  // A new player's settings read vertical, so the first press selects auto-rotation.
  engine::Screen::SetSize(450, 800);
  engine::Screen::SetAutorotation(false, false);
  Press(o, "PremiumOptionsP/ButtonOrientation");
  EXPECT_TRUE(engine::Screen::autorotateToPortrait() && engine::Screen::autorotateToLandscape());
  EXPECT_EQ(static_cast<int32_t>(data->GetAvalOrientation()), 2);
  for (const Case& c : cases) {
    data->SetAvalOrientation(c.stored);
    // Both rotations are switched off and a turn still pending is taken away, so everything read
    // after the press comes from that press.
    engine::Screen::SetAutorotation(false, false);
    (void)engine::Screen::TakeTurn();
    Press(o, "PremiumOptionsP/ButtonOrientation");
    EXPECT_EQ(static_cast<int32_t>(data->GetAvalOrientation()), c.next) << "from " << c.stored;
    EXPECT_EQ(engine::Screen::autorotateToPortrait(), c.portrait) << "from " << c.stored;
    EXPECT_EQ(engine::Screen::autorotateToLandscape(), c.landscape) << "from " << c.stored;
    EXPECT_EQ(engine::Screen::TakeTurn(), c.turns) << "from " << c.stored;
    // Taking the turn also clears it, so a second call must find nothing.
    EXPECT_FALSE(engine::Screen::TakeTurn()) << "the turn is asked once";
  }
}

TEST_F(OptionsTest, TheLanguageGridIsBuiltOnceWithAFlagPerRowAndARowClickSaves) {
  Options* o = OpenOptions();
  ASSERT_NE(o, nullptr);
  // The panel is opened twice on purpose: rows added again at the second opening would show as
  // more than nine.
  Press(o, "PremiumOptionsP/ButtonLanguage");
  Press(o, "Language/ButtonBack");
  Press(o, "PremiumOptionsP/ButtonLanguage");
  engine::Transform* grid = o->GetWidget("Language/Scroll View/Viewport/Grid");
  ASSERT_NE(grid, nullptr);
  Frame();  // destroyed objects go at the frame's end
  int rows = 0;
  for (int i = 0; i < grid->childCount(); ++i) {
    engine::Transform* r = grid->GetChild(i);
    // Inactive children of the grid are not rows the player sees, so they are left out of the
    // count.
    if (!r->gameObject().activeSelf()) continue;
    ++rows;
    auto* icon = r->Find("Icon")->gameObject().GetComponent<engine::Image>();
    EXPECT_NE(icon->sprite.get(), nullptr) << "row " << i << " has its flag";
  }
  EXPECT_EQ(rows, 9) << "nine languages, no duplicate rows";
  EXPECT_EQ(o->langdic.size(), 9u);
  ASSERT_TRUE(o->langdic.count("JA"));
  o->OnLangClick("JA");
  EXPECT_EQ(data->GetSelectedLang(), "JA");
  // The check moves to the clicked language and must be off for all the others.
  for (auto& [code, check] : o->langdic) EXPECT_EQ(check->activeSelf(), code == "JA") << code;
}

TEST_F(OptionsTest, AWipeDuringAMatchEndsTheMatchFirstAndSavesANewPlayer) {
  data->SetPlayerItemCount(PlayerItemType::coins, 4321);
  ASSERT_TRUE(OpenMap());  // a new player's first level starts with the map
  // The match must be truly running, with no show in progress and no start request left, or the
  // wipe would not meet a match in play.
  ASSERT_TRUE(Until([&] { return match->GetGameStart() && !match->IsGameShowInProgress() && world->GetFilter<ShowGameComponent>().IsEmpty(); }));
  // The amount is written again after the start, so it is exactly 4321 when the wipe comes,
  // whatever happened to it in between.
  data->SetPlayerItemCount(PlayerItemType::coins, 4321);
  wnd->CreateWindow<Options>(WndType::window);
  ASSERT_TRUE(Until([&] { auto* w = wnd->GetWindowObj<Options>(); return w && w->acttype == WndActType::show; }));
  Options* o = wnd->GetWindowObj<Options>();
  o->OnInfoClick();
  o->OnWipeClick();
  Type(o, "delete");
  o->OnWipeDeleteClick();
  ASSERT_EQ(o->seltab, Options::TabType::wipeconfirm);
  o->OnWipeConfirmDeleteClick();
  // Fails only if the match still runs and no exit is queued; a match that has already ended is
  // accepted too.
  EXPECT_FALSE(world->GetFilter<ExitGameComponent>().IsEmpty() && match->IsGameStarted()) << "the match is on its way out";
  EXPECT_NE(data->GetPlayerItemCount(PlayerItemType::coins), 4321) << "the data is back to a new player's";
  // The new player's coins are read right after the wipe, as the value that the ending match must
  // not change.
  const int32_t coins = data->GetPlayerItemCount(PlayerItemType::coins);
  ASSERT_TRUE(UntilFilesDone([&] { return !match->IsGameStarted() && world->GetFilter<SaveDataComponent>().IsEmpty(); }));
  // Half a second of further frames gives a late booking from the old match time to show itself.
  Frame(30);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), coins) << "the ended match booked nothing into the new data";
}

}  // namespace
}  // namespace matchtest

// The console's words come from the localisation table and follow the language the player picks in the
// settings, shown or hidden.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/manager/DataMgr.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/window_fixture.h"
#include "match/console/GameConsole.h"

using namespace Velk::Utilites;

namespace {

class ConsoleLabelsTest : public wndtest::WindowWorldTest {
 protected:
  void SetUp() override {
    LocalizationUtility::Reset();
    WindowWorldTest::SetUp();
    std::ifstream in(std::string(CARDGAME_SOURCE_DIR) + "/resources/Localization/Localization.csv", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    LocalizationMgr::PrepareLanguageDic(s.str(), "EN");
    ASSERT_EQ(LocalizationUtility::GetSelectedLang(), "EN");
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    ASSERT_NE(data, nullptr);
    console = OpenShown<::GameConsole>(WndType::console);
    ASSERT_NE(console, nullptr);
    Frame();
  }
  void TearDown() override {
    console = nullptr;
    WindowWorldTest::TearDown();
    LocalizationUtility::Reset();
  }
  engine::Text* Label(const std::string& path) {
    engine::Transform* tr = console->GetWidget(path);
    return tr ? tr->gameObject().GetComponent<engine::Text>() : nullptr;
  }
  // The settings' language choice: the table is read again in the background, then every window relabels.
  void ChooseLanguage(const std::string& code) {
    data->SetSelectedLang(code);
    for (int i = 0; i < 2000 && LocalizationUtility::GetSelectedLang() != code; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(LocalizationUtility::GetSelectedLang(), code);
    Frame(2);
  }

  DataMgr* data = nullptr;
  ::GameConsole* console = nullptr;
};

TEST_F(ConsoleLabelsTest, LabelsFollowTheLanguageChosenInTheSettings) {
  const std::string settings = "Options/Container/ButtonSettings/Text", endGame = "Bottom/Container/ButtonEndGame/Text",
                    streak = "Top/Container/Streak/Body/TextComplete",
                    free = "Bottom/Container/ButtonUndo/FreeTutorial/Text";
  for (const std::string& p : {settings, endGame, streak, free}) ASSERT_NE(Label(p), nullptr) << p;
  engine::GameObject& settingsGo = console->GetWidget("Options/Container/ButtonSettings")->gameObject();
  // The options panel is closed: its label takes its text the first time it is shown.
  settingsGo.SetActive(true);
  EXPECT_EQ(Label(settings)->text, "SETTINGS");
  settingsGo.SetActive(false);

  ChooseLanguage("DE");
  EXPECT_EQ(data->GetSelectedLang(), "DE") << "the choice is kept in the settings";
  EXPECT_EQ(Label(endGame)->text, "BEENDEN");
  EXPECT_EQ(Label(streak)->text, "FOLGE GESCHAFFT") << "a hidden label is relabelled too";
  EXPECT_EQ(Label(free)->text, "GRATIS");
  settingsGo.SetActive(true);
  EXPECT_EQ(Label(settings)->text, "EINSTELLUNGEN");

  // A language with its own script, while the label is shown.
  ChooseLanguage("JA");
  EXPECT_EQ(Label(settings)->text, "\xE8\xA8\xAD\xE5\xAE\x9A");  // 設定
  EXPECT_EQ(Label(endGame)->text, LocalizationUtility::Get("gc_end_game"));
  EXPECT_NE(Label(endGame)->text, "BEENDEN");
}

// The buttons shown together never cover each other: the end-game button that comes with the five
// extra cards would otherwise take the clicks meant for them.
TEST_F(ConsoleLabelsTest, TheBottomButtonsShownTogetherDoNotOverlap) {
  auto box = [&](const char* path) {
    engine::Transform* tr = console->GetWidget(path);
    EXPECT_NE(tr, nullptr) << path;
    auto* rt = tr ? dynamic_cast<engine::RectTransform*>(tr) : nullptr;
    engine::Vector3 c[4];
    if (rt) rt->GetWorldCorners(c);
    return std::pair<engine::Vector3, engine::Vector3>{c[0], c[2]};
  };
  const auto end = box("Bottom/Container/ButtonEndGame");
  for (const char* b : {"Bottom/Container/ButtonUndo", "Bottom/Container/ButtonAdd5Cards", "Bottom/Container/ButtonWild"}) {
    const auto o = box(b);
    const bool apart = end.second.x <= o.first.x || o.second.x <= end.first.x || end.second.y <= o.first.y ||
                       o.second.y <= end.first.y;
    EXPECT_TRUE(apart) << "the end-game button covers " << b;
  }
}

}  // namespace

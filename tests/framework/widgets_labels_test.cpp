/*
 * Covers labels that keep their text in step with something else: an item count, an infinity
 * record or the current language, plus the component that sets a canvas's sort order. Item counts
 * change through DataMgr and reach the label when its OnUpdate is called by hand, followed by a
 * frame. Language changes load a table first and then send NewLocalizationReady, which receivers
 * get during a later frame. The tests compare the text component's final string, so counting,
 * templates and fallbacks are all checked as the player would see them.
 */
#include <gtest/gtest.h>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/widgets/BasePlayerItemText.h"
#include "framework/widgets/UILocalization.h"
#include "framework/windows/WndParkedTypes.h"
#include "tests/framework/window_fixture.h"

namespace wndtest {
namespace {

// Written as UTF-8 bytes, so the comparison does not depend on the encoding the source is read in.
constexpr const char* kInfinity = "\xE2\x88\x9E";

class ItemLabelTest : public WindowWorldTest {
 protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    ASSERT_NE(data, nullptr);
  }
  // A coins label set up while inactive, as a template's is, then switched on.
  BasePlayerItemText* MakeLabel(bool counter, const std::string& tmpl = "",
                                std::vector<BasePlayerItemText::TextInfo> words = {}) {
    engine::GameObject* go = engine::GameObject::Create("Coins");
    go->AddComponent<engine::RectTransform>()->SetParent(&root->transform(), false);
    // Adding the label to an active object would enable it before its item type, template and
    // words are set.
    go->SetActive(false);
    text = go->AddComponent<engine::Text>();
    auto* l = go->AddComponent<BasePlayerItemText>();
    l->itemtype = PlayerItemType::coins;
    l->isCounter = counter;
    l->textTemplate = tmpl;
    l->textarr = std::move(words);
    go->SetActive(true);
    return l;
  }
  // One shown-window frame: the label's refresh, then the frame (whose window run drops the records).
  void Tick(BasePlayerItemText* l) {
    // The label goes first: after the frame, the records it reads are gone and the change would be
    // missed.
    l->OnUpdate();
    Frame();
  }
  void SetInfinity(bool on) {
    auto& f = world->GetFilter<::UIDataInfinityComponent>();
    if (on) {
      world->Add<::UIDataInfinityComponent>(world->NewEntity())->itemtype = PlayerItemType::coins;
    } else {
      // Walks backwards, so deleting an entity can't shift one that is still to be visited.
      for (int i = f.Count() - 1; i >= 0; --i) world->DelEntity(f.GetEntity(i));
    }
    world->ProcessDelayedUpdates();
  }

  DataMgr* data = nullptr;
  engine::Text* text = nullptr;
};

// Follows 100 to 160 frame by frame, then 160 down to 40.
TEST_F(ItemLabelTest, ACounterWaitsThenCountsUpWithoutOvershootAndDownWithoutWaiting) {
  data->SetPlayerItemCount(PlayerItemType::coins, 100);
  BasePlayerItemText* l = MakeLabel(true);
  EXPECT_EQ(text->text, "100");
  Frame(5);  // a settled frame clock
  data->AddPlayerItem(PlayerItemType::coins, 60);
  int frames = 0, firstMove = -1, prev = 100;
  // The cap of 120 frames, two seconds, ends the loop if the label gets stuck; the check after it
  // then fails.
  while (text->text != "160" && frames < 120) {
    Tick(l);
    ++frames;
    const int shown = std::stoi(text->text);
    ASSERT_GE(shown, prev);
    ASSERT_LE(shown, 160) << "never past the new count";
    if (shown != 100 && firstMove < 0) firstMove = frames;
    prev = shown;
  }
  EXPECT_EQ(text->text, "160");
  // Half a second is 30 frames, give or take two.
  EXPECT_NEAR(firstMove * kDt, 0.5f, 2 * kDt) << "half a second's wait first";
  // Both the first and the last moving frame count, hence the + 1: about 15 frames, give or take
  // three.
  EXPECT_NEAR((frames - firstMove + 1) * kDt, 0.25f, 3 * kDt) << "then about a quarter second of steps";

  data->RemovePlayerItem(PlayerItemType::coins, 120);
  Tick(l);
  EXPECT_LT(std::stoi(text->text), 160) << "counting down starts at once";
  for (int i = 0; i < 30; ++i) Tick(l);
  EXPECT_EQ(text->text, "40");
}

// The word is looked up by exact count: 0 has "none", 3 has no entry and falls back to digits, and
// 3 + 4 = 7 has an entry with no text, which falls back too. The result then replaces {0}.
TEST_F(ItemLabelTest, WordsForCountsFillTheTemplate) {
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  BasePlayerItemText* l = MakeLabel(false, "Coins: {0}", {{0, "none"}, {7, ""}});
  EXPECT_EQ(text->text, "Coins: none");
  data->AddPlayerItem(PlayerItemType::coins, 3);
  Tick(l);
  EXPECT_EQ(text->text, "Coins: 3");
  data->AddPlayerItem(PlayerItemType::coins, 4);
  Tick(l);
  EXPECT_EQ(text->text, "Coins: 7") << "an empty word shows the digits";
  EXPECT_EQ(l->GetLabelText(12), "Coins: 12");
}

// Switches sign, number, sign, so a label that remembers having shown the sign must still write it
// again.
TEST_F(ItemLabelTest, TheInfinitySignComesBackAfterANumberWasShown) {
  data->SetPlayerItemCount(PlayerItemType::coins, 5);
  BasePlayerItemText* l = MakeLabel(false);
  SetInfinity(true);
  Tick(l);
  EXPECT_EQ(text->text, kInfinity);
  SetInfinity(false);
  data->AddPlayerItem(PlayerItemType::coins, 1);
  Tick(l);
  EXPECT_EQ(text->text, "6");
  SetInfinity(true);
  Tick(l);
  EXPECT_EQ(text->text, kInfinity) << "a new infinity record brings the sign back";

  // A label enabled while the record exists starts with the sign; a language change shows the number.
  l->gameObject().SetActive(false);
  l->gameObject().SetActive(true);
  EXPECT_EQ(text->text, kInfinity);
  SetInfinity(false);
  // The count has not changed since 6 was shown, so it is the message that makes the label write
  // the number.
  events->AddSender(nullptr, EventMsgType::NewLocalizationReady);
  Frame();
  EXPECT_EQ(text->text, "6");
  l->gameObject().SetActive(false);
  events->AddSender(nullptr, EventMsgType::NewLocalizationReady);
  // Planted after the message is sent but before the frame delivers it; a receiver still
  // registered would overwrite it.
  text->text = "untouched";
  Frame();
  EXPECT_EQ(text->text, "untouched") << "a disabled label has no receivers";
}

// One column per language after the key. The literal is split before "ais" because a hex escape
// takes in every hex digit that follows, and the "a" would become part of it.
constexpr const char* kTable =
    "KEY,EN,FR\n"
    "LanguageName,English,Fran\xC3\xA7" "ais\n"
    "title,Settings,Param\xC3\xA8tres\n"
    "empty,,\n";

class UILocalizationTest : public WindowWorldTest {
 protected:
  void SetUp() override {
    // The language state is static and not tied to the world, so it is reset before the world is
    // built and again after it is torn down.
    LocalizationUtility::Reset();
    WindowWorldTest::SetUp();
    LocalizationMgr::PrepareLanguageDic(kTable, "EN");
  }
  void TearDown() override {
    WindowWorldTest::TearDown();
    LocalizationUtility::Reset();
  }
};

TEST_F(UILocalizationTest, AWindowsLabelsFollowALanguageChange) {
  TestWindow* w = OpenShown<TestWindow>(WndType::window);
  ASSERT_NE(w->bodytr.get(), nullptr);
  engine::Transform* titleTr = w->GetWidget("Title");
  auto* title = titleTr->gameObject().AddComponent<UILocalization>();
  title->key = "title";
  engine::Text* t = titleTr->gameObject().GetComponent<engine::Text>();
  Frame();  // Start
  EXPECT_EQ(t->text, "Settings");
  EXPECT_EQ(title->selected_lang, "EN");

  // The table must be loaded before the message goes out, since the label looks its key up on
  // receipt.
  LocalizationMgr::PrepareLanguageDic(kTable, "FR");
  events->AddSender(nullptr, EventMsgType::NewLocalizationReady);
  Frame(2);
  EXPECT_EQ(t->text, "Param\xC3\xA8tres");
  EXPECT_EQ(title->selected_lang, "FR");

  // Switched off through a change, it catches up when enabled again.
  titleTr->gameObject().SetActive(false);
  // No message is sent this time; enabling the label alone has to bring the new text.
  LocalizationMgr::PrepareLanguageDic(kTable, "EN");
  titleTr->gameObject().SetActive(true);
  EXPECT_EQ(t->text, "Settings");

  // An empty text leaves the label as it is; a missing key shows the key.
  title->key = "empty";
  title->OnLocalize();
  EXPECT_EQ(t->text, "Settings");
  title->key = "no_such_key";
  title->OnLocalize();
  EXPECT_EQ(t->text, "no_such_key");
}

TEST_F(UILocalizationTest, ACanvasSorterLiftsItsCanvasOrSaysItHasNone) {
  engine::GameObject* go = engine::GameObject::Create("Tip");
  go->AddComponent<engine::RectTransform>();
  auto* canvas = go->AddComponent<engine::Canvas>();
  auto* sorter = go->AddComponent<CanvasSorter>();
  // Takes effect at once and turns overrideSorting on, without which a nested canvas would ignore
  // its own order.
  sorter->SetSortOrder(40);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingOrder, 40);
  go->SetActive(false);
  // Writes only the field; the canvas gets 55 when the object is enabled.
  sorter->sortOrder = 55;
  go->SetActive(true);
  EXPECT_EQ(canvas->sortingOrder, 55);

  engine::LogCapture cap;
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  // The object is active, so the missing canvas is reported as soon as the component is added.
  bare->AddComponent<CanvasSorter>();
  EXPECT_TRUE(cap.Contains("CanvasSorter: can't find canvas for [Bare]"));
}

}  // namespace
}  // namespace wndtest

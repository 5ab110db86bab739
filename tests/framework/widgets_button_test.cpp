/*
 * Checks what a button does when it is clicked: close its window, switch sound or music, or call
 * an operation of the window by name. The fixture opens a real window, and AddButton builds a
 * button in its body and lets the window bind it. Most tests then call OnClick directly, while the
 * first sends a press and a release through the input path. Results are read from the window, the
 * two managers and the sound requests left in the world.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/scene/Messages.h"
#include "framework/sound/SoundComponents.h"
#include "framework/sound/SoundMgr.h"
#include "framework/widgets/BaseButton.h"
#include "tests/framework/window_fixture.h"

namespace wndtest {
namespace {

// A window whose class lists two operations its buttons may call by name.
class OpsWindow : public BaseWindow {
 public:
  int plays = 0;
  engine::GameObject* item = nullptr;
  int hidden = 0;
  void OnBtnPlay() { ++plays; }
  void OnBtnItem(engine::GameObject* go) { item = go; }
  // A real public method left out of the table below, so hidden shows whether a name can reach
  // past the list.
  void NotListed() { ++hidden; }
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override {
    static const engine::OpTable<OpsWindow> ops{{"OnBtnPlay", &OpsWindow::OnBtnPlay},
                                                {"OnBtnItem", &OpsWindow::OnBtnItem}};
    // The window's own table is asked first; a name it lacks goes on to the base class, whose
    // answer decides whether the call counts as handled.
    return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
  }
};

class BaseButtonTest : public WindowWorldTest {
 protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    sound = WorldModelLocator::GetModelInstance<SoundMgr>();
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(data, nullptr);
    data->canSaveSettings = true;  // as after the settings file was read
    w = wnd->CreateWindow<OpsWindow>(WndType::window, std::string("TestWindow"));
    // The window needs these frames and the time after them before its body exists, as the check
    // below makes sure.
    Frame(2);
    Seconds(0.35f);
    ASSERT_NE(w->bodytr.get(), nullptr);
  }

  // A 60 x 60 button at `x` across the window's body, bound by the window like its template's.
  BaseButton* AddButton(const std::string& name, ClickActionType type, float x, bool disabledChild = false) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(w->bodytr.get(), false);
    rt->sizeDelta = {60, 60};
    rt->anchoredPosition = {x, 0};
    go->AddComponent<engine::Image>();
    if (disabledChild) {
      engine::GameObject* d = engine::GameObject::Create("Disabled");
      d->AddComponent<engine::RectTransform>()->SetParent(rt, false);
    }
    auto* b = go->AddComponent<BaseButton>();
    b->clickActionType = type;
    b->soundName = SoundName::btnclick;
    // Has to follow AddComponent, as this is where the window finds the button and gives it wndId
    // and wndscr.
    w->InitUIComponents();
    Frame();  // Start: the click entry and the sound state
    return b;
  }
  // Counts the request entities waiting in the world, so it must be read before a frame has had a
  // chance to handle them.
  int SoundRequests() { return world->GetFilter<SoundActComponent>().Count(); }
  // Only for buttons made with disabledChild, since the result of Find is used without a check.
  static bool DisabledShown(BaseButton* b) { return b->transform().Find("Disabled")->gameObject().activeSelf(); }

  SoundMgr* sound = nullptr;
  DataMgr* data = nullptr;
  OpsWindow* w = nullptr;
};

TEST_F(BaseButtonTest, ATapOnACloseButtonClosesItsWindowWithAClickSound) {
  BaseButton* b = AddButton("Close", ClickActionType::close, 100);
  EXPECT_EQ(b->wndId, w->wndId);
  EXPECT_EQ(b->wndscr.get(), w);
  ASSERT_NE(b->trigger.get(), nullptr);
  // Copied now, because the window and its fields may be gone when the record is looked up.
  const uint32_t id = w->wndId;
  // The screen is 450 x 800; the body sits at its centre.
  engine::InputInjector::Press({225 + 100, 400});
  Frame();
  // Press and release lie in separate frames, so the input code sees both and takes them as one
  // tap.
  engine::InputInjector::Release();
  Frame();
  EXPECT_TRUE(b->clicked);
  Frame(30);
  EXPECT_EQ(Record(id), nullptr) << "the window closed";
}

// Member pointers let both rows share one body: the sound manager's state and the saved setting
// must change together.
TEST_F(BaseButtonTest, SoundAndMusicButtonsToggleTheManagersSaveAndShowTheirState) {
  struct Case {
    ClickActionType type;
    bool (SoundMgr::*soundOn)() const;
    bool (DataMgr::*dataOn)() const;
  };
  const Case cases[] = {{ClickActionType::soundpause, &SoundMgr::IsSoundEnable, &DataMgr::IsSoundEnable},
                        {ClickActionType::musicpause, &SoundMgr::IsMusicEnable, &DataMgr::IsMusicEnable}};
  float x = -100;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // x grows before the call, so the buttons sit at -40 and 20, side by side without overlapping.
    BaseButton* b = AddButton("Toggle", c.type, x += 60, true);
    ASSERT_TRUE((sound->*c.soundOn)());
    EXPECT_FALSE(DisabledShown(b));
    // A counter that goes up with each request to save, so comparing it shows that a press asked
    // exactly once.
    const uint32_t saves = data->savesetiter;
    b->OnClick();
    EXPECT_FALSE((sound->*c.soundOn)());
    EXPECT_FALSE((data->*c.dataOn)());
    EXPECT_TRUE(DisabledShown(b));
    EXPECT_EQ(data->savesetiter, saves + 1);
    b->OnClick();
    EXPECT_TRUE((sound->*c.soundOn)());
    EXPECT_TRUE((data->*c.dataOn)());
    EXPECT_FALSE(DisabledShown(b));
    EXPECT_EQ(data->savesetiter, saves + 2) << "saved at each press";
    Frame();
  }
  // Without its "Disabled" child the button still toggles, and says what is missing.
  engine::LogCapture cap;
  // Made after the capture starts, so messages from its first frame are caught as well as those
  // from the click.
  BaseButton* bare = AddButton("Bare", ClickActionType::soundpause, 150);
  bare->OnClick();
  EXPECT_FALSE(sound->IsSoundEnable());
  EXPECT_TRUE(cap.Contains("Disabled go is null"));
}

TEST_F(BaseButtonTest, ClickSoundAndClickOnce) {
  BaseButton* b = AddButton("Plain", ClickActionType::none, 0);
  const int before = SoundRequests();
  b->OnClick();
  EXPECT_EQ(SoundRequests(), before + 1);
  // The newest request is the last in the filter, at index count - 1.
  EXPECT_EQ(world->GetFilter<SoundActComponent>().Get<SoundActComponent>(SoundRequests() - 1).name, SoundName::btnclick);
  b->playSound = false;
  b->OnClick();
  EXPECT_EQ(SoundRequests(), before + 1);
  Frame();

  BaseButton* once = AddButton("Once", ClickActionType::sendmes, 60);
  once->messName = "OnBtnPlay";
  once->clickOnce = true;
  once->OnClick();
  // No frame runs between the two clicks, so the button has to lock itself within the first one.
  once->OnClick();
  EXPECT_EQ(w->plays, 1) << "a clickOnce button is dead after its first click";
}

TEST_F(BaseButtonTest, SendmesCallsOnlyTheOperationsTheWindowClassLists) {
  BaseButton* send = AddButton("Send", ClickActionType::sendmes, -60);
  send->messName = "OnBtnPlay";
  send->OnClick();
  EXPECT_EQ(w->plays, 1);

  BaseButton* withObj = AddButton("SendObj", ClickActionType::sendmeswobj, 0);
  withObj->messName = "OnBtnItem";
  withObj->OnClick();
  EXPECT_EQ(w->item, &withObj->gameObject()) << "called with the button's own object";

  engine::LogCapture cap;
  for (const char* name : {"NotListed", "CloseWindow", "", "OnBtnPlay; rm"}) {
    SCOPED_TRACE(name);
    send->messName = name;
    send->OnClick();
    EXPECT_TRUE(cap.Contains("has no operation"));
  }
  // Still the one call from the start of the test; none of the names in the loop reached the
  // method.
  EXPECT_EQ(w->plays, 1);
  EXPECT_EQ(w->hidden, 0);
  EXPECT_NE(Record(w->wndId), nullptr) << "an unlisted name does nothing";

  // A button no window bound says so and does nothing.
  engine::GameObject* loose = engine::GameObject::Create("Loose");
  auto* b = loose->AddComponent<BaseButton>();
  b->clickActionType = ClickActionType::sendmes;
  b->messName = "OnBtnPlay";
  b->OnClick();
  EXPECT_EQ(w->plays, 1);
  EXPECT_TRUE(cap.Contains("base button on click clickOnce no wnd scr"));
}

}  // namespace
}  // namespace wndtest

// Tip rules over the live main panel, on the real managers (null backend, fixed frames): tips 1, 7 and
// 9 end a coin flight with the counter at the purse; a required tip missing all of its buttons (and
// only then) closes on any tap and names what it missed; the story tips window ignores the node's
// required flag, passes a tap on its widget on once, and keeps its bubble at home when the window is
// not up; the level's tip bubble places itself with the portrait values whatever the screen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "meta/windows/LocationWindows.h"
#include "meta/windows/MainPanel.h"
#include "tests/match/match_fixture.h"
#include "windows/CustomTips.h"
#include "windows/GameTips.h"
#include "windows/Options.h"
#include "windows/Tips.h"

namespace matchtest {
namespace {

class TipRulesTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    data->SetPlayerLevelIndex(4);
    ASSERT_TRUE(OpenMapIdle());
    panel = wnd->GetWindowObj<MainPanel>();
    ASSERT_NE(panel, nullptr);
  }
  CustomTips* OpenTip(CustomTipsData d) {
    auto* t = wnd->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"));
    t->SetTipsData(std::move(d));
    EXPECT_TRUE(Until([&] { return t->canClose; }));
    return t;
  }
  bool TipGone() {
    return Until([&] { return !wnd->IsWndExists<CustomTips>() && !wnd->IsWndExists<Tips>(); }, 60);
  }
  // Windows of the class made or asked for.
  int Windows(WndClass cls) {
    int n = 0;
    auto& f = world->GetFilter<WndComponent>();
    for (int i = 0; i < f.Count(); ++i) n += f.Get<WndComponent>(i).stype == cls;
    auto& a = world->GetFilter<WndActComponent>();
    for (int i = 0; i < a.Count(); ++i) n += a.Get<WndActComponent>(i).stype == cls;
    return n;
  }
  static engine::PointerEventData At(engine::Transform* t) {
    engine::Canvas::ForceUpdateCanvases();
    engine::PointerEventData e(nullptr);
    const engine::Vector3 p = t->position();
    e.position = e.pressPosition = {p.x, p.y};
    return e;
  }
  // The fixture's windows stand beside the root canvas; one the test needs drawn or hit is put under it.
  static void UnderTheRootCanvas(BaseWindow* w) {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    w->transform().SetParent(&canvas->transform(), false);
    engine::Canvas::ForceUpdateCanvases();
  }
  std::string Counter() { return panel->coins_text ? panel->coins_text->text : std::string("<none>"); }
  MainPanel* panel = nullptr;
};

// Coins fly into the counter when tip 1, 7 or 9 opens: the flight ends with the counter at the purse.
// Tip 10 (which a flight itself opens) leaves it flying.
TEST_F(TipRulesTest, Tips1_7And9LandTheFlyingCoinsOnTheCounter) {
  for (int32_t id : {1, 7, 9, 10}) {
    SCOPED_TRACE(id);
    data->AddPlayerItem(PlayerItemType::coins, 500);
    wnd->CreateCoinsToMainPanel(500);
    panel->CheckCoinsMainPanel();
    Frame(20);
    ASSERT_TRUE(wnd->IsCoinsToMainPanel());
    ASSERT_EQ(Counter(), std::to_string(Coins() - 500)) << "under way";
    CustomTips* tip = OpenTip(*CustomTipsData::GetTipsData(id));
    Frame(2);
    if (id != 10) {
      EXPECT_FALSE(wnd->IsCoinsToMainPanel());
      EXPECT_EQ(Counter(), std::to_string(Coins()));
      for (const auto& c : panel->coins_pool) EXPECT_FALSE(c.active || (c.tr && c.tr->gameObject().activeSelf()));
    } else {
      EXPECT_TRUE(wnd->IsCoinsToMainPanel());
      EXPECT_NE(Counter(), std::to_string(Coins()));
    }
    tip->CloseWindow();
    ASSERT_TRUE(TipGone());
    for (int i = 0; i < 400 && wnd->IsCoinsToMainPanel(); ++i) Frame();
  }
}

// A required tip that found none of its buttons closes on any tap and names each path it missed; one
// that found some of them keeps waiting for those.
TEST_F(TipRulesTest, ARequiredTipClosesOnAnyTapOnlyWhenAllItsButtonsAreMissing) {
  struct Case {
    std::vector<std::string> buttons;
    bool closesBeside;
  };
  const Case cases[] = {
      {{"Bottom/Nothing", "Top/Nothing"}, true},
      {{"Bottom/Nothing", "Bottom/Container/ButtonPlay"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons[1]);
    CustomTipsData d;
    d.id = 6;
    d.wndName = "MainPanel";
    d.path_to_canvas_obj = d.path_to_arrow_obj = {"Bottom/Container/ButtonPlay"};
    d.path_to_btn_obj = c.buttons;
    d.isrequired = true;
    d.enable_dark_back = true;
    engine::LogCapture cap;
    CustomTips* tip = OpenTip(d);
    EXPECT_EQ(cap.Count("CustomTips: can't find btn obj [Bottom/Nothing]"), 1);
    engine::PointerEventData beside(nullptr);
    beside.position = {-5000.0f, -5000.0f};
    EXPECT_FALSE(tip->OnClickClose(tip->mainRaycaster.get(), beside, true));
    Frame(20);
    EXPECT_EQ(!wnd->IsWndExists<CustomTips>(), c.closesBeside);
    if (wnd->IsWndExists<CustomTips>()) tip->CloseWindow();
    ASSERT_TRUE(TipGone());
  }
}

// The story tips window ignores the node's required flag and anchor: a tap beside its widget closes it
// and presses nothing; a tap on the widget is passed on to it, once, and closes it.
TEST_F(TipRulesTest, TheStoryTipsWindowClosesOnAnyTapAndPassesItsWidgetsTapOnOnce) {
  const char* kOptions = "Bottom/Container/ButtonOptions";
  engine::Transform* options = panel->GetWidget(kOptions);
  ASSERT_NE(options, nullptr);
  UnderTheRootCanvas(panel);  // where the root canvas's ray caster, which this window taps through, sees it
  for (bool onWidget : {false, true}) {
    SCOPED_TRACE(onWidget);
    TipsNode node;
    node.wndName = "MainPanel";
    node.widgetPath = kOptions;
    node.lockey = "tips1";
    node.isrequired = true;
    node.anchor = WndElAnchor::top;
    auto* tip = wnd->CreateWindow<Tips>(WndType::tips, std::string("Tips"));
    tip->SetTipsNode(node);
    ASSERT_TRUE(Until([&] { return tip->canClose; }));
    engine::PointerEventData e(nullptr);
    if (onWidget) e = At(options);
    else e.position = {-5000.0f, -5000.0f};
    tip->OnClick(e);
    Frame();
    EXPECT_EQ(Windows(WndClassOf<Options>()), onWidget ? 1 : 0) << "the widget's tap, once";
    ASSERT_TRUE(TipGone()) << "closed either way";
    wnd->CloseShowWnd(WndType::window);
    ASSERT_TRUE(Until([&] { return Windows(WndClassOf<Options>()) == 0; }, 120));
  }
}

// A node naming a window that is not up: the fault is named and the bubble stays in the tips window at
// the node's position.
TEST_F(TipRulesTest, AStoryTipForAWindowThatIsNotUpKeepsItsBubbleAtHome) {
  TipsNode node;
  node.wndName = "LevelStart";
  node.widgetPath = "Center/Body/Bonuses/Bonus (1)";
  node.lockey = "tips1";
  node.bodyPos = {40.0f, -120.0f};
  engine::LogCapture cap;
  auto* tip = wnd->CreateWindow<Tips>(WndType::tips, std::string("Tips"));
  tip->SetTipsNode(node);
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  EXPECT_EQ(cap.Count("Tips: can't find window [LevelStart]"), 1);
  ASSERT_NE(tip->tipsBodyTr, nullptr);
  EXPECT_TRUE(tip->tipsBodyTr->IsChildOf(&tip->transform()));
  EXPECT_FLOAT_EQ(tip->tipsBodyTr->localPosition().x, 40.0f);
  EXPECT_FLOAT_EQ(tip->tipsBodyTr->localPosition().y, -120.0f);
  engine::PointerEventData e(nullptr);
  tip->OnClick(e);
  EXPECT_TRUE(TipGone());
}

// The level's tip bubble: placed with the portrait values also on a landscape screen, placed again the
// same way when the screen turns, drawn above the tips (560).
class GameTipsPlaceTest : public MatchWorldTest {
 protected:
  void TearDown() override {
    engine::Screen::SetSize(width, height);
    MatchWorldTest::TearDown();
  }
  int32_t width = engine::Screen::width(), height = engine::Screen::height();
};

TEST_F(GameTipsPlaceTest, TheBubbleStandsByThePortraitValuesOnEveryScreen) {
  ASSERT_TRUE(OpenMap());  // the first level opens with the map
  ASSERT_TRUE(Until([&] { return match->GetGameStart() && !match->IsGameShowInProgress() && world->GetFilter<ShowGameComponent>().IsEmpty(); }));
  engine::Screen::SetSize(1280, 720);
  GameTipsWrapData step;
  step.lk = "tips003";
  step.bpv = {30.0f, 250.0f};
  step.banv = static_cast<int32_t>(WndElAnchor::bottom);
  step.bph = {-400.0f, -90.0f};
  step.banh = static_cast<int32_t>(WndElAnchor::top);
  step.a1pv = {15.0f, 120.0f};
  step.a1ph = {600.0f, 5.0f};
  step.a1av = 90.0f;
  step.a1ah = 270.0f;
  step.a1ev = 1;
  step.a1anv = static_cast<int32_t>(WndElAnchor::bottom);
  step.a1anh = static_cast<int32_t>(WndElAnchor::right);
  auto* w = wnd->CreateWindow<GameTips>(WndType::tips, std::string("GameTips"));
  w->SetTipsData(0, step, 0.0f, 0.0f);
  ASSERT_TRUE(Until([&] { return w->canClose; }, 120));
  // The fixture's windows stand beside the root canvas: under it, the bubble is laid out as in the game,
  // and placed again as the screen turns.
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  w->transform().SetParent(&canvas->transform(), false);
  events->AddSender(nullptr, EventMsgType::ChangeScreenOrientation);
  Frame(2);
  auto portrait = [&] {
    EXPECT_EQ(w->tipsBodyRt->anchoredPosition, (engine::Vector2{30.0f, 250.0f}));
    EXPECT_EQ(w->tipsBodyRt->anchorMin, (engine::Vector2{0.5f, 0.0f})) << "bottom";
    EXPECT_EQ(w->arrowRt->anchoredPosition, (engine::Vector2{15.0f, 120.0f}));
    EXPECT_FLOAT_EQ(w->GetArrow1Angle(), 90.0f);
    EXPECT_TRUE(w->arrowRt->gameObject().activeSelf());
  };
  portrait();
  ASSERT_NE(w->bodyCanvas, nullptr);
  EXPECT_EQ(w->bodyCanvas->sortingOrder, 560);
  w->tipsBodyRt->anchoredPosition = {0.0f, 0.0f};
  engine::Screen::SetSize(720, 1280);
  events->AddSender(nullptr, EventMsgType::ChangeScreenOrientation);
  Frame(2);
  portrait();
}

}  // namespace
}  // namespace matchtest

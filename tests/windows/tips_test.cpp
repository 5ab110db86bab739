// The tutorial tips: the built-in table, the in-game step's close rules, and a tip over a live window
// (lifting and restoring its widget, a required tip's taps, the self-close, the coin flight's end).
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "field/GameFieldInfo.h"
#include "framework/widgets/BaseButton.h"
#include "framework/widgets/UILocalization.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"
#include "engine/ui/Button.h"
#include "windows/ChestFunOpen.h"
#include "windows/ChestStarOpen.h"
#include "windows/CustomTips.h"
#include "windows/GameTips.h"
#include "windows/Tips.h"

namespace matchtest {
namespace {

TEST(CustomTipsDataTest, TheBuiltInTable) {
  for (int32_t id : {11, 12, 15, 17}) {
    auto d = CustomTipsData::GetTipsData(id);
    ASSERT_TRUE(d.has_value()) << id;
    EXPECT_EQ(d->id, 0) << id;
    EXPECT_TRUE(d->wndName.empty() && d->path_to_btn_obj.empty() && d->enable_arrow) << id;
  }
  for (int32_t id : {0, 13, 18, -1}) EXPECT_FALSE(CustomTipsData::GetTipsData(id).has_value()) << id;
  struct Row {
    int32_t id;
    const char* wnd;
    const char* key;
    bool required, fromRaycaster, arrow;
    float waitClose;
  };
  const Row rows[] = {{1, "MainPanel", "tips1", true, false, true, 0.0f},
                      {5, "LevelStart", "tips24", true, false, true, 0.0f},
                      {6, "MainPanel", "tips26", true, true, true, 0.0f},
                      {7, "MainPanel", "tips27", false, false, true, 0.0f},
                      {8, "MainPanel", "tips28", true, true, true, 0.0f},
                      {14, "MainPanel", "tips021", false, false, false, 3.0f},
                      {16, "ChalLobby", "tips022", false, false, true, 0.0f}};
  for (const Row& r : rows) {
    auto d = CustomTipsData::GetTipsData(r.id);
    ASSERT_TRUE(d.has_value()) << r.id;
    EXPECT_EQ(d->id, r.id);
    EXPECT_EQ(d->wndName, r.wnd) << r.id;
    EXPECT_EQ(d->lockey, r.key) << r.id;
    EXPECT_EQ(d->isrequired, r.required) << r.id;
    EXPECT_EQ(d->click_from_raycaster, r.fromRaycaster) << r.id;
    EXPECT_EQ(d->enable_arrow, r.arrow) << r.id;
    EXPECT_FLOAT_EQ(d->tm_wait_close, r.waitClose) << r.id;
  }
  auto t6 = *CustomTipsData::GetTipsData(6);
  EXPECT_EQ(t6.path_to_btn_obj, std::vector<std::string>{"TopLeft/Container/Grid/ButtonChestStar/Button"});
  EXPECT_FLOAT_EQ(t6.arrowAngle, 180.0f);
  EXPECT_EQ(t6.bodyPos, (engine::Vector2{332, -498}));
  EXPECT_FLOAT_EQ(CustomTipsData::GetTipsData(5)->tm_show, 0.5f);
  EXPECT_TRUE(CustomTipsData::GetTipsData(16)->path_to_canvas_obj.empty()) << "the lobby fills it";
}

// Over (gcb, rc, cards, pa): a tap closes unless the step waits for card taps or a booster button.
TEST(GameTipsTest, TheCloseRules) {
  struct Case {
    TipsGCBtnType gcb;
    int32_t rc;
    bool cards;
    int32_t pa;
    bool closes;
  };
  const Case cases[] = {
      {TipsGCBtnType::none, 0, false, 0, true},     {TipsGCBtnType::none, 0, true, 1, true},
      {TipsGCBtnType::none, 1, true, 0, false},     {TipsGCBtnType::none, 1, false, 1, false},
      {TipsGCBtnType::none, 1, false, 0, true},     {TipsGCBtnType::booster1, 0, false, 0, false},
      {TipsGCBtnType::booster2, 1, true, 0, false}, {TipsGCBtnType::booster3, 0, false, 1, false},
      {TipsGCBtnType::combo_1, 1, true, 0, true},   {TipsGCBtnType::streak, 1, false, 1, true},
      {TipsGCBtnType::none, 2, true, 0, true},  // only 1 counts as set
  };
  for (const Case& c : cases) {
    GameTipsWrapData step;
    step.gcb = static_cast<int32_t>(c.gcb);
    step.rc = c.rc;
    step.pa = c.pa;
    if (c.cards) step.cls.push_back({});
    EXPECT_EQ(GameTips::TapCloses(step), c.closes)
        << engine::EnumToString(c.gcb) << " rc=" << c.rc << " cards=" << c.cards << " pa=" << c.pa;
  }
}

constexpr const char* kPlay = "Bottom/Container/ButtonPlay";

class CustomTipsTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    // The idle map of a player past the first levels, its default windows closed.
    data->SetPlayerLevelIndex(4);
    ASSERT_TRUE(OpenMapIdle());
    panel = wnd->GetWindowObj<MainPanel>();
    ASSERT_NE(panel, nullptr);
    play = panel->GetWidget(kPlay);
    ASSERT_NE(play, nullptr);
  }
  CustomTips* Open(CustomTipsData d) {
    auto* t = wnd->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"));
    t->SetTipsData(std::move(d));
    return t;
  }
  static CustomTipsData OnPlay(bool required) {
    CustomTipsData d;
    d.id = 6;
    d.wndName = "MainPanel";
    d.path_to_canvas_obj = d.path_to_arrow_obj = d.path_to_btn_obj = {kPlay};
    d.isrequired = required;
    d.enable_dark_back = true;
    return d;
  }
  size_t Components() const { return play->gameObject().GetComponents<engine::Component>().size(); }
  MainPanel* panel = nullptr;
  engine::Transform* play = nullptr;
};

TEST_F(CustomTipsTest, LiftsTheButtonAndRestoresItAfterTheClose) {
  const size_t before = Components();
  auto* rect = dynamic_cast<engine::RectTransform*>(play);
  ASSERT_NE(rect, nullptr);
  // Its rectangle as laid out: the canvas the tip adds is a root here (no canvas above the panel),
  // which the engine stretches over the screen while it is there.
  auto layout = [&] {
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    return std::vector<float>{c[0].x, c[0].y, c[2].x, c[2].y, rect->pivot.x, rect->pivot.y, rect->sizeDelta.x,
                              rect->sizeDelta.y, rect->anchoredPosition.x, rect->anchoredPosition.y};
  };
  const std::vector<float> laidOut = layout();
  CustomTips* tip = Open(OnPlay(true));
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  auto* canvas = play->gameObject().GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingOrder, 410);
  EXPECT_NE(play->gameObject().GetComponent<CanvasSorter>(), nullptr);
  EXPECT_NE(play->gameObject().GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(Components(), before + 4) << "canvas, sorter, ray caster and trigger";
  EXPECT_EQ(tip->tipsBodyTr->parent(), play) << "the bubble stands under the arrow widget";

  // A tap beside the button: the required tip stays.
  engine::PointerEventData beside(nullptr);
  beside.position = {-500.0f, -500.0f};
  EXPECT_FALSE(tip->OnClickClose(tip->mainRaycaster.get(), beside, true));
  Frame(5);
  ASSERT_TRUE(wnd->IsWndExists<CustomTips>());
  tip->CloseWindow();
  ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }));
  Frame(2);
  EXPECT_EQ(Components(), before) << "all it added goes";
  EXPECT_EQ(play->gameObject().GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(layout(), laidOut) << "the button is back where it was, as large as it was";
  EXPECT_TRUE(data->IsCustomTipsComplete(6));
}

TEST_F(CustomTipsTest, AWidgetWithItsOwnCanvasGetsItsOrderBack) {
  auto* own = play->gameObject().AddComponent<engine::Canvas>();
  own->sortingOrder = 7;
  CustomTips* tip = Open(OnPlay(false));
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  EXPECT_EQ(own->sortingOrder, 410);
  tip->CloseWindow();
  ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }));
  ASSERT_EQ(play->gameObject().GetComponent<engine::Canvas>(), own);
  EXPECT_EQ(own->sortingOrder, 7);
  EXPECT_FALSE(own->overrideSorting);
}

TEST_F(CustomTipsTest, ARequiredTipWithoutItsButtonsClosesOnAnyTap) {
  CustomTipsData d = OnPlay(true);
  d.path_to_btn_obj = {"Bottom/Nothing"};
  CustomTips* tip = Open(d);
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  engine::PointerEventData e(nullptr);
  EXPECT_FALSE(tip->OnClickClose(tip->mainRaycaster.get(), e, true));
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }));
}

TEST_F(CustomTipsTest, TapsDuringTheShowFadeAreIgnored) {
  CustomTips* tip = Open(OnPlay(false));
  ASSERT_TRUE(Until([&] { return tip->acttype == WndActType::show; }));
  ASSERT_FALSE(tip->canClose);
  engine::PointerEventData e(nullptr);
  tip->OnClickClose(tip->mainRaycaster.get(), e, true);
  Frame();
  EXPECT_TRUE(wnd->IsWndExists<CustomTips>());
}

TEST_F(CustomTipsTest, Tip14ClosesItselfAfterThreeSeconds) {
  CustomTips* tip = Open(*CustomTipsData::GetTipsData(14));
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  Frame(static_cast<int>(2.8f / kDt));
  EXPECT_TRUE(wnd->IsWndExists<CustomTips>());
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }, 40));
}

TEST_F(CustomTipsTest, Tips1_7And9EndARunningCoinFlightAtItsFinalCount) {
  for (int32_t id : {1, 7, 9, 10}) {
    auto e = world->NewEntity();
    auto& c = *world->Add<CoinsMainPanelComponent>(e);
    c = CoinsMainPanelComponent{};
    c.tmcountmove = 1.5f;
    world->ProcessDelayedUpdates();
    CustomTips* tip = Open(*CustomTipsData::GetTipsData(id));
    ASSERT_TRUE(Until([&] { return tip->canClose; }));
    // The panel lets a finished flight go.
    auto* flight = world->TryGet<CoinsMainPanelComponent>(e);
    const bool ended = !flight || (flight->complete && flight->curtmmove == 1.5f);
    EXPECT_EQ(ended, id != 10) << id;
    if (flight) world->DelEntity(e);
    tip->CloseWindow();
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }));
  }
}

// A story tip's close marks the story tip (-1) complete; a built-in tip's close leaves that flag.
TEST_F(CustomTipsTest, AStoryTipsCloseMarksTheStoryTipComplete) {
  CustomTipsData d = OnPlay(false);
  d.id = -1;
  auto* tip = wnd->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"));
  tip->SetTipsData(d, 7);
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  EXPECT_EQ(tip->node_id, 7);
  engine::PointerEventData e(nullptr);
  tip->OnClickClose(tip->mainRaycaster.get(), e, true);  // a tap beside: not required, it closes
  ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }));
  EXPECT_TRUE(data->IsCustomTipsComplete(-1));
  EXPECT_FALSE(data->IsCustomTipsComplete(6));
}

// Tips 2 and 3 close only by dragging: a tap leaves them; a drag begun on their button reaches the
// scroll view above it and, at its end, closes the tip.
TEST_F(CustomTipsTest, ADragTipClosesAtTheEndOfADragBegunOnItsButton) {
  auto* scroll = play->parent()->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = dynamic_cast<engine::RectTransform*>(play);
  CustomTipsData d = OnPlay(true);
  d.id = 2;
  CustomTips* tip = Open(d);
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  engine::Canvas::ForceUpdateCanvases();
  engine::PointerEventData e(nullptr);
  const engine::Vector3 at = play->position();
  e.position = e.pressPosition = {at.x, at.y};
  EXPECT_FALSE(tip->OnClickClose(tip->mainRaycaster.get(), e, true));
  Frame(5);
  ASSERT_TRUE(wnd->IsWndExists<CustomTips>()) << "no tap closes it";
  tip->OnBeginDragTips(tip->mainRaycaster.get(), e);
  EXPECT_TRUE(scroll->isDragging()) << "the begin reached the scroll view";
  e.delta = {30.0f, 0.0f};
  tip->OnDragTips(tip->mainRaycaster.get(), e);
  EXPECT_TRUE(wnd->IsWndExists<CustomTips>()) << "not while the finger moves";
  tip->OnEndDragTips(tip->mainRaycaster.get(), e);
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }, 30));
}

// A tip at a widget nothing of which is drawn (the task header while its body is hidden, a button
// whose object is off) or that is missing keeps its bubble in the tips window and shows no arrow; at a
// shown widget both stand under it. Both tip windows follow the rule.
TEST_F(CustomTipsTest, ATipAtAHiddenWidgetShowsItsBubbleWithoutTheArrow) {
  engine::Transform* header = panel->GetWidget("Top/Container/Task");
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(header->gameObject().activeInHierarchy());
  ASSERT_FALSE(CustomTips::IsWidgetShown(header)) << "the header's body is hidden on the idle map";
  ASSERT_TRUE(CustomTips::IsWidgetShown(play));
  engine::Transform* options = panel->GetWidget("Bottom/Container/ButtonOptions");
  ASSERT_NE(options, nullptr);
  options->gameObject().SetActive(false);
  struct Case {
    const char* path;
    bool shown;
  };
  for (const Case& c : {Case{"Top/Container/Task", false}, Case{"Bottom/Container/ButtonOptions", false},
                        Case{"Top/Container/NoSuchWidget", false}, Case{kPlay, true}}) {
    engine::Transform* widget = panel->GetWidget(c.path);
    CustomTipsData d = OnPlay(false);
    d.id = -1;
    d.path_to_canvas_obj = d.path_to_arrow_obj = d.path_to_btn_obj = {c.path};
    CustomTips* tip = Open(d);
    ASSERT_TRUE(Until([&] { return tip->canClose; })) << c.path;
    EXPECT_EQ(tip->tipsBodyTr->parent() == widget, c.shown) << c.path;
    EXPECT_EQ(tip->tipsBodyTr->IsChildOf(&tip->transform()), !c.shown) << c.path;
    EXPECT_EQ(tip->arrowTr->gameObject().activeSelf(), c.shown) << c.path;
    tip->CloseWindow();
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); })) << c.path;

    TipsNode node;
    node.wndName = "MainPanel";
    node.widgetPath = c.path;
    node.lockey = "tips1";
    auto* story = wnd->CreateWindow<Tips>(WndType::tips, std::string("Tips"));
    story->SetTipsNode(node);
    ASSERT_TRUE(Until([&] { return story->canClose; })) << c.path;
    EXPECT_EQ(story->tipsBodyTr->parent() == widget, c.shown) << c.path;
    EXPECT_EQ(story->arrowTr->gameObject().activeSelf(), c.shown) << c.path;
    story->CloseWindow();
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<Tips>(); })) << c.path;
  }
  options->gameObject().SetActive(true);
}

// A full star chest: the map opens tip 6 over the chest button. A press of the button and the tip's
// entry in one frame (the tip holds the button's own click while it passes taps on): one chest window
// opens, the tip goes and the map does not offer the tip again while the chest window loads. Two taps
// on the level chest in one frame make one window as well.
TEST_F(CustomTipsTest, TipSixsTapOpensOneChestWindowAndTheTipDoesNotComeBack) {
  auto count = [&](WndClass cls) {
    int n = 0;
    auto& f = world->GetFilter<WndComponent>();
    for (int i = 0; i < f.Count(); ++i) n += f.Get<WndComponent>(i).stype == cls;
    auto& a = world->GetFilter<WndActComponent>();
    for (int i = 0; i < a.Count(); ++i) n += a.Get<WndActComponent>(i).stype == cls;
    return n;
  };
  panel->OnLevelChestClick();
  panel->OnLevelChestClick();
  Frame();
  EXPECT_EQ(count(WndClassOf<ChestFunOpen>()) + count(WndClassOf<ChestFunClose>()), 1);
  ASSERT_TRUE(Until([&] {
    wnd->CloseShowWnd(WndType::window);
    return count(WndClassOf<ChestFunOpen>()) + count(WndClassOf<ChestFunClose>()) == 0;
  }));

  data->SetStarChestCount(data->GetStarChestOpenCount());
  ASSERT_TRUE(Until([&] {
    auto* t = wnd->GetWindowObj<CustomTips>();
    return t && t->canClose;
  }));
  CustomTips* tip = wnd->GetWindowObj<CustomTips>();
  ASSERT_EQ(tip->GetTipsId(), 6);
  engine::Transform* chest = panel->GetWidget("TopLeft/Container/Grid/ButtonChestStar/Button");
  ASSERT_NE(chest, nullptr);
  engine::Canvas::ForceUpdateCanvases();
  engine::PointerEventData e(nullptr);
  const engine::Vector3 at = chest->position();
  e.position = e.pressPosition = {at.x, at.y};
  chest->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(tip->OnClickClose(chest->gameObject().GetComponent<engine::GraphicRaycaster>(), e, true));
  bool tipBack = false;
  for (int i = 0; i < 120; ++i) {
    Frame();
    if (auto* t = wnd->GetWindowObj<CustomTips>(); t && t != tip) tipBack = true;
  }
  EXPECT_FALSE(tipBack) << "the map opened tip 6 again while the chest window came";
  EXPECT_FALSE(wnd->IsWndExists<CustomTips>());
  EXPECT_EQ(count(WndClassOf<ChestStarOpen>()), 1);
  EXPECT_TRUE(data->IsCustomTipsComplete(6));

}

// A step no tap closes (it waits for card taps) goes once the field's tutorial has moved past it.
class GameTipsWindowTest : public MatchWorldTest {};

TEST_F(GameTipsWindowTest, AStepNoTapClosesGoesOnceTheTutorialMovedPastIt) {
  ASSERT_TRUE(OpenMap());  // the first level opens with the map
  ASSERT_TRUE(Until([&] { return match->GetGameStart() && !match->IsGameShowInProgress() && world->GetFilter<ShowGameComponent>().IsEmpty(); }));
  GameFieldInfo* field = match->GetFieldInfo();
  ASSERT_NE(field, nullptr);
  GameTipsWrapData step;
  step.lk = "tips003";
  step.rc = 1;
  step.cls.push_back({});
  ASSERT_FALSE(GameTips::TapCloses(step));
  field->user_tips_index = 0;
  auto* w = wnd->CreateWindow<GameTips>(WndType::tips, std::string("GameTips"));
  w->SetTipsData(0, step, 0.0f, 0.0f);
  ASSERT_TRUE(Until([&] { return w->canClose; }, 120));
  engine::PointerEventData e(nullptr);
  w->OnTap(e);
  Frame(20);
  ASSERT_TRUE(wnd->IsWndExists<GameTips>()) << "the tap does not close it";
  field->user_tips_index = 1;
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<GameTips>(); }, 30));
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

// A window operation a test button's fixed action calls by name, counted.
class ClickCounter : public BaseWindow {
 public:
  int clicks = 0;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override {
    if (op == "Count") return ++clicks, true;
    return BaseWindow::Invoke(op, arg);
  }
};

// One tap on a lifted button reaches every click handler on it, the button's own and the tip's entry:
// it clicks the button once. A tip that passes taps on (the chest tips) presses it itself while the
// button's own handling waits; any other tip leaves the tap to the button. Both kinds of button,
// both kinds of tip; after the tip the button takes its taps itself again.
TEST_F(CustomTipsTest, OneTapOnALiftedButtonClicksItOnce) {
  struct Case {
    const char* what;
    bool baseButton;  // a window button with a fixed action, else an engine button
    bool passOn;
  };
  const Case cases[] = {{"button, tip passes on", false, true},
                        {"button, tip leaves it", false, false},
                        {"window button, tip passes on", true, true},
                        {"window button, tip leaves it", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* go = engine::GameObject::Create("TapButton");
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(play->parent(), false);
    rt->sizeDelta = {120.0f, 120.0f};
    go->AddComponent<engine::Image>();
    int clicks = 0;
    ClickCounter* counter = nullptr;
    if (c.baseButton) {
      counter = go->AddComponent<ClickCounter>();
      auto* bb = go->AddComponent<BaseButton>();
      bb->clickActionType = ClickActionType::sendmes;
      bb->messName = "Count";
      bb->playSound = false;
      bb->SetParam(0, world, counter);
    } else {
      go->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    }
    Frame();  // the window button takes its trigger as it starts
    auto count = [&] { return counter ? counter->clicks : clicks; };
    auto tap = [&] {
      engine::Canvas::ForceUpdateCanvases();
      engine::Vector3 corner[4];
      rt->GetWorldCorners(corner);
      engine::PointerEventData e(nullptr);
      e.position = e.pressPosition = {(corner[0].x + corner[2].x) * 0.5f, (corner[0].y + corner[2].y) * 0.5f};
      engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(go, e);
    };

    CustomTipsData d = OnPlay(true);
    d.id = 8;
    d.path_to_canvas_obj = d.path_to_arrow_obj = d.path_to_btn_obj = {"Bottom/Container/TapButton"};
    d.click_from_raycaster = c.passOn;
    CustomTips* tip = Open(d);
    ASSERT_TRUE(Until([&] { return tip->canClose; }));
    tap();
    EXPECT_EQ(count(), 1) << "one tap, one click";
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); })) << "the tap on its button closes the tip";
    Frame(2);
    tap();
    EXPECT_EQ(count(), 2) << "the button takes its own taps again";
    engine::Object::DestroyImmediate(go);
  }
}

// Each built-in tip over the main panel stands its arrow beside its widget, turned to point at it. The
// arrow's sprite points down when unturned; the table's angle turns it about z, counterclockwise.
TEST_F(CustomTipsTest, EachTipsArrowPointsAtItsWidget) {
  data->SetFreeCoinsStarted();
  for (int32_t id : {1, 6, 7, 8, 9, 10}) {
    SCOPED_TRACE(id);
    const CustomTipsData d = *CustomTipsData::GetTipsData(id);
    auto* widget = dynamic_cast<engine::RectTransform*>(panel->GetWidget(d.path_to_arrow_obj.front()));
    ASSERT_NE(widget, nullptr);
    // The free coins' button shows once they are granted.
    for (engine::Transform* t = widget; t && t != &panel->transform(); t = t->parent()) t->gameObject().SetActive(true);
    const engine::Rect r = widget->rect();  // in the widget's own space, about its pivot
    const float a = d.arrowAngle * engine::Mathf::Deg2Rad;
    const engine::Vector2 points{engine::Mathf::Sin(a), -engine::Mathf::Cos(a)};
    const engine::Vector2 to = r.center() - d.arrowPos;
    EXPECT_GT(engine::Vector2::Dot(to.normalized(), points), engine::Mathf::Cos(30.0f * engine::Mathf::Deg2Rad))
        << "the arrow at (" << d.arrowPos.x << ", " << d.arrowPos.y << ") turned " << d.arrowAngle
        << " points away from the widget's middle";
    EXPECT_FALSE(r.Contains(d.arrowPos)) << "the arrow stands beside the widget, not on it";

    CustomTips* tip = Open(d);
    ASSERT_TRUE(Until([&] { return tip->canClose; }));
    ASSERT_EQ(tip->arrowTr->parent(), widget);
    EXPECT_TRUE(tip->arrowTr->gameObject().activeInHierarchy());
    // The turn as drawn: the sprite's down direction in the widget's space.
    const engine::Vector3 down = tip->arrowTr->localRotation() * engine::Vector3{0.0f, -1.0f, 0.0f};
    EXPECT_NEAR(down.x, points.x, 1e-4f);
    EXPECT_NEAR(down.y, points.y, 1e-4f);
    tip->CloseWindow();
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<CustomTips>(); }));
  }
}

// A tip unloaded without its close (the screen it served goes) gives its lifted button its clicks
// back: the button was held while a tip passing taps on lifted it.
TEST_F(CustomTipsTest, ATipGoneWithoutItsCloseGivesItsButtonBack) {
  engine::Transform* chest = panel->GetWidget("TopLeft/Container/Grid/ButtonChestStar/Button");
  ASSERT_NE(chest, nullptr);
  auto* button = chest->gameObject().GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  const size_t before = chest->gameObject().GetComponents<engine::Component>().size();
  CustomTips* tip = Open(*CustomTipsData::GetTipsData(6));
  ASSERT_TRUE(Until([&] { return tip->canClose; }));
  EXPECT_FALSE(button->enabled()) << "held while tip 6 lifts it";
  wnd->DestroyWindow(tip->wndId);
  engine::Object::Destroy(&tip->gameObject());
  Frame(2);
  EXPECT_TRUE(button->enabled());
  EXPECT_EQ(chest->gameObject().GetComponents<engine::Component>().size(), before);
  EXPECT_EQ(chest->gameObject().GetComponent<engine::Canvas>(), nullptr);
}

}  // namespace
}  // namespace matchtest

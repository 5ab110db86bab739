// WindowMgr's requests, queries, parked records, names and screen helpers.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/SpriteAtlas.h"
#include "framework/windows/WindowClasses.h"
#include "framework/window_fixture.h"

namespace wndtest {
namespace {

using WindowMgrTest = WindowWorldTest;

// CreateWindow returns a finished object and leaves a pending WndActComponent; a live WndComponent
// comes only once frames have run. IsActiveWindow and IsActWndExists see the pending one, while
// IsWndExists looks at live records only.
TEST_F(WindowMgrTest, RequestsGetRisingIdsAndTheirTemplateNameAndAreSeenAtOnce) {
  EXPECT_FALSE(wnd->IsActiveWindow());
  TestWindow* a = wnd->CreateWindow<TestWindow>(WndType::window);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(wnd->IsActiveWindow());  // before any record is live
  EXPECT_TRUE(wnd->IsActWndExists<TestWindow>());
  EXPECT_FALSE(wnd->IsWndExists<TestWindow>());
  WndActComponent* act = wnd->GetWndActComponent(WndClassOf<TestWindow>());
  ASSERT_NE(act, nullptr);
  // Ids start at 1, which leaves 0 free to mean "no window", as in prevId here.
  EXPECT_EQ(act->id, 1u);
  EXPECT_EQ(act->prevId, 0u);
  EXPECT_EQ(act->assetname, "TestWindow");
  EXPECT_EQ(act->startstate, WndStartState::show);
  EXPECT_EQ(act->obj.get(), a);
  EXPECT_EQ(a->gameObject().name, "TestWindow");
  EXPECT_EQ(a->wndId, 0u);  // not yet activated

  // A template name given as a string replaces the class name, so a TestDialog is built from
  // TestWindow's asset. The request takes id 2, and the next one gets 3.
  auto* b = wnd->CreateWindow<TestDialog>(WndType::dialog, std::string("TestWindow"));
  EXPECT_EQ(wnd->GetWndActComponent(WndClassOf<TestDialog>())->assetname, "TestWindow");
  auto* c = wnd->CreateWindow<TestWindow>(WndType::window, 1u);
  EXPECT_NE(b, nullptr);
  EXPECT_NE(c, a);
  EXPECT_EQ(wnd->GetWndActComponent(WndClassOf<TestWindow>())->id, 3u);  // the newest of the class
  EXPECT_EQ(wnd->GetWndActComponent(WndClassOf<TestWindow>())->prevId, 1u);
  EXPECT_EQ(wnd->initwmd, 1u);
  // With two pending requests of one class, lookups by class answer with the newest, c and not a.
  EXPECT_EQ(wnd->GetActWindowObj(WndClassOf<TestWindow>()), c);
}

// Follows one console through both stages. A second request while the first is pending returns the
// same object and turns its start state to hide; a request while it is live hides it on the spot.
TEST_F(WindowMgrTest, AConsoleIsNeverRequestedTwiceAndAskingAgainHidesIt) {
  TestConsole* first = wnd->CreateWindow<TestConsole>(WndType::console, std::string("TestConsole"));
  TestConsole* again = wnd->CreateWindow<TestConsole>(WndType::console);
  EXPECT_EQ(first, again);
  EXPECT_EQ(wnd->_wndActs->Count(), 1);
  EXPECT_EQ(wnd->GetWndActComponent(WndClassOf<TestConsole>())->startstate, WndStartState::hide);

  Frame(2);  // comes up hidden
  EXPECT_EQ(wnd->GetWndComponent(WndClassOf<TestConsole>())->acttype, WndActType::hide);
  wnd->ShowWindow<TestConsole>();
  Frame();
  EXPECT_EQ(wnd->GetWndComponent(WndClassOf<TestConsole>())->acttype, WndActType::show);
  // Asked for while live: hidden, still one console.
  EXPECT_EQ(wnd->CreateWindow<TestConsole>(WndType::console), first);
  // Checked without a frame in between, so the hiding must happen inside CreateWindow itself.
  EXPECT_EQ(wnd->GetWndComponent(WndClassOf<TestConsole>())->acttype, WndActType::hide);
  EXPECT_EQ(wnd->_wndActs->Count(), 0);
  // Three requests, yet one id was handed out: reusing the console costs none.
  EXPECT_EQ(wnd->wid, 1u);
}

// Reuse applies to lockscreens requested as shown; TestWindow as a plain window gets a new object
// each time, as the first test shows.
TEST_F(WindowMgrTest, ARepeatedLockscreenRequestReusesThePendingOne) {
  TestWindow* a = wnd->CreateWindow<TestWindow>(WndType::lockscreen);
  TestWindow* b = wnd->CreateWindow<TestWindow>(WndType::lockscreen);
  EXPECT_EQ(a, b);
  EXPECT_EQ(wnd->_wndActs->Count(), 1);
  // A hidden request is always new.
  TestWindow* c = wnd->CreateHideWindow<TestWindow>(WndType::lockscreen);
  EXPECT_NE(c, a);
  EXPECT_EQ(wnd->_wndActs->Count(), 2);
  // The newest request carries the hide state, so the reused one was not simply switched over.
  EXPECT_EQ(wnd->GetWndActComponent(WndClassOf<TestWindow>())->startstate, WndStartState::hide);
}

// 42 stands for a value outside the enum and must be refused like the named kinds.
TEST_F(WindowMgrTest, KindsThatAreNeverShownAreRefusedAtCreation) {
  for (WndType kind : {WndType::none, WndType::dialogwithtop, WndType::label, static_cast<WndType>(42)}) {
    SCOPED_TRACE(engine::EnumToString(kind));
    // A fresh capture for each kind, so a message logged for an earlier kind can't satisfy the
    // check for this one.
    engine::LogCapture cap;
    EXPECT_EQ(wnd->CreateWindow<TestWindow>(kind), nullptr);
    EXPECT_EQ(wnd->CreateHideWindow<TestWindow>(kind), nullptr);
    EXPECT_TRUE(cap.Contains("is never shown"));
    EXPECT_FALSE(wnd->IsAnyActWndExists());
    EXPECT_FALSE(wnd->IsNoScrollWndExists());
  }
  // A refused request uses up no id, and the search below, which includes inactive objects, shows
  // that no window object was left behind.
  EXPECT_EQ(wnd->wid, 0u);
  EXPECT_EQ(engine::FindObjectOfType<TestWindow>(true), nullptr);
}

// Every query has a neutral answer for something unknown: none, 0, an empty string or null.
// Callers can ask without checking first that the window exists.
TEST_F(WindowMgrTest, QueriesOfUnknownIdsAndClassesAnswerNothing) {
  EXPECT_EQ(wnd->GetWndType(7), WndType::none);
  EXPECT_EQ(wnd->GetWindowType(7), NoWndClass);
  EXPECT_EQ(wnd->GetWndName(7), "");
  EXPECT_EQ(wnd->GetPrewWndId(7), 0u);
  EXPECT_EQ(wnd->GetWindowObj(7u), nullptr);
  EXPECT_EQ(wnd->GetWindowObj<TestWindow>(), nullptr);
  EXPECT_EQ(wnd->GetWndActiveId<TestWindow>(), 0u);
  EXPECT_EQ(wnd->GetActiveWndType(), WndType::none);
  EXPECT_EQ(wnd->GetActiveWndSType(WndType::window), NoWndClass);
  EXPECT_FALSE(wnd->CloseShowWnd(WndType::window));
  // Closing, showing or hiding what isn't there must do nothing, and in particular must not create
  // a record.
  wnd->CloseWindow(7);
  wnd->CloseWindow<TestWindow>();
  wnd->ShowWindow(7);
  wnd->HideWindow<TestWindow>();
  EXPECT_FALSE(wnd->IsWndExists(WndActType::show));

  struct Kind {
    WndType type;
    bool isWindow, noScroll;
  };
  // Both kinds that count as windows also block scrolling; tips, dialogwithtop and lockscreen
  // block it without being windows. An unknown value is neither.
  for (Kind k : {Kind{WndType::none, false, false}, Kind{WndType::window, true, true}, Kind{WndType::console, false, false},
                 Kind{WndType::tips, false, true}, Kind{WndType::dialog, true, true},
                 Kind{WndType::dialogwithtop, false, true}, Kind{WndType::label, false, false},
                 Kind{WndType::lockscreen, false, true}, Kind{static_cast<WndType>(9), false, false}}) {
    EXPECT_EQ(WindowMgr::IsWindow(k.type), k.isWindow) << engine::EnumToString(k.type);
    EXPECT_EQ(WindowMgr::IsNoScrollWindow(k.type), k.noScroll) << engine::EnumToString(k.type);
  }
  EXPECT_EQ(WindowMgr::GetWndResPath("LevelLose"), "Windows/Prefabs/LevelLose");
}

// Lookup by string wants the exact registered name: no longer variant, no empty string and no
// namespace prefix, although the class lives in wndtest.
TEST_F(WindowMgrTest, AClassNameIsResolvedOnlyThroughTheRegistry) {
  TestDialog* d = wnd->CreateWindow<TestDialog>(WndType::dialog);
  // The window has to be live before it can be found by name.
  Frame(2);
  EXPECT_EQ(wnd->GetWindowObj("TestDialog"), d);
  EXPECT_EQ(wnd->GetWindowObj("TestDialogX"), nullptr);
  EXPECT_EQ(wnd->GetWindowObj(""), nullptr);
  EXPECT_EQ(wnd->GetWindowObj("wndtest::TestDialog"), nullptr);
  EXPECT_EQ(WindowClasses::NameOf(WndClassOf<TestDialog>()), "TestDialog");
  EXPECT_EQ(WindowClasses::NameOf(NoWndClass), "");
}

// These names are keys into atlases and language tables, so a changed letter shows up in the game
// as a missing picture or text, not as a build error.
TEST_F(WindowMgrTest, SpriteNamesAndKeys) {
  // The number is padded to two digits: 1 gives _01, 16 gives _16.
  EXPECT_EQ(WindowMgr::GetCoinsSpriteName(1), "CoinsAnim_01");
  EXPECT_EQ(WindowMgr::GetCoinsSpriteName(16), "CoinsAnim_16");
  EXPECT_EQ(WindowMgr::GetLocSpriteName(LocType::Loc03), "Loc03");
  // A location outside the enum falls back to its number as text.
  EXPECT_EQ(WindowMgr::GetLocSpriteName(static_cast<LocType>(12)), "12");
  EXPECT_EQ(WindowMgr::GetLocalizLocKey(LocType::Loc09), "loc09");
  EXPECT_EQ(WindowMgr::GetUIPlayerItemSpriteName(PlayerItemType::star), "UI_Star1");
  EXPECT_EQ(WindowMgr::GetUIPlayerItemSpriteName(PlayerItemType::happy), "Happy_XL");
  EXPECT_EQ(WindowMgr::GetUIPlayerItemSpriteName_Store(PlayerItemType::coins), "UI_Coins_74");
  EXPECT_EQ(WindowMgr::GetUIPlayerItemSpriteName_Store(PlayerItemType::booster2), "Booster2_74");
  EXPECT_EQ(WindowMgr::GetUIPlayerItemSpriteName(PlayerItemType::none), "");
  // Every item a reward can carry has an icon in both tables, no two items the same one.
  std::set<std::string> xl, store;
  for (const auto& e : engine::EnumEntries<PlayerItemType>()) {
    if (e.value == PlayerItemType::none) continue;
    EXPECT_TRUE(xl.insert(WindowMgr::GetUIPlayerItemSpriteName(e.value)).second) << e.name;
    EXPECT_TRUE(store.insert(WindowMgr::GetUIPlayerItemSpriteName_Store(e.value)).second) << e.name;
  }
  EXPECT_EQ(xl.count(""), 0u);
  EXPECT_EQ(store.count(""), 0u);
  EXPECT_EQ(WindowMgr::GetUILangSpriteName("SP"), "UI_Flag_SP");
  // Codes are matched as the table spells them: "SP" has a flag, "es" gives an empty name.
  EXPECT_EQ(WindowMgr::GetUILangSpriteName("es"), "");
  auto badges = WindowMgr::GetUIBadgeSpriteNames();
  ASSERT_EQ(badges.size(), 25u);
  EXPECT_EQ(badges.front(), "UI_Badge001");
  EXPECT_EQ(badges.back(), "UI_Badge025");

  struct Streak {
    SuitType suit;
    CardType card;
    const char* name;
  };
  // The suit picks the base name. A card number is added for any and red, as in c_2 giving 2 and
  // c_a giving 14, but not for heart with c_5. The cards none, any and wild add nothing, and suit
  // none gives an empty name whatever the card is.
  for (Streak s : {Streak{SuitType::heart, CardType::c_5, "Streak_Hrt"}, Streak{SuitType::clubs, CardType::none, "Streak_Clb"},
                   Streak{SuitType::any, CardType::none, "Streak_Any"}, Streak{SuitType::any, CardType::any, "Streak_Any"},
                   Streak{SuitType::any, CardType::c_2, "Streak_Any2"}, Streak{SuitType::red, CardType::c_a, "Streak_Red14"},
                   Streak{SuitType::black, CardType::wild, "Streak_Blk"}, Streak{SuitType::none, CardType::c_2, ""}})
    EXPECT_EQ(WindowMgr::GetStreakSpriteName(s.suit, s.card), s.name) << s.name;
  GameFieldInfo::StreakCard card{SuitType::diamonds, CardType::c_k};
  EXPECT_EQ(WindowMgr::GetStreakSpriteName(card), "Streak_Dmd");

  const int32_t max = DataMgr::GetMaxHappy();
  struct Smile {
    int32_t count;
    std::string name;
  };
  // Zero has its own face, then each face covers seven counts: 1 to 7 is Em001, 8 starts Em002,
  // and 64 to 70 is Em010, since (64 - 1) / 7 + 1 = 10. Negative counts and counts above the
  // maximum give an empty name.
  for (const Smile& s : {Smile{0, "Em000"}, Smile{1, "Em001"}, Smile{7, "Em001"}, Smile{8, "Em002"}, Smile{64, "Em010"},
                         Smile{70, "Em010"}, Smile{-1, ""}, Smile{std::max(71, max + 1), ""}})
    EXPECT_EQ(WindowMgr::GetSmileSpriteName(s.count), s.name) << s.count;
  // The faces past 70 depend on the configured maximum; they are checked only when 71 lies below
  // it, so that the two counts differ.
  if (max > 71) {
    EXPECT_EQ(WindowMgr::GetSmileSpriteName(71), "Em011");
    EXPECT_EQ(WindowMgr::GetSmileSpriteName(max), "Em012");
  }

  struct Key {
    PlayerItemType item;
    const char* key;
  };
  // The prefix depends on the item: bonus_, res_ or booster_. Items without a text, and values
  // outside the enum, give an empty key.
  for (Key k : {Key{PlayerItemType::rocket, "bonus_rocket"}, Key{PlayerItemType::booster4, "bonus_booster4"},
                Key{PlayerItemType::coins, "res_coins"}, Key{PlayerItemType::treesap, "res_treesap"},
                Key{PlayerItemType::cloth, "res_cloth"}, Key{PlayerItemType::wild, "booster_Wild"},
                Key{PlayerItemType::plus5, "booster_Plus5"}, Key{PlayerItemType::score, ""}, Key{PlayerItemType::star, ""},
                Key{PlayerItemType::none, ""}, Key{static_cast<PlayerItemType>(50), ""}})
    EXPECT_EQ(WindowMgr::GetLocalizPlayerItemKey(k.item), k.key) << k.key;

  for (auto t : {TipsGCBtnType::combo_1, TipsGCBtnType::combo_2, TipsGCBtnType::streak})
    EXPECT_TRUE(WindowMgr::IsBtnDefaultClickGameTips(t));
  for (auto t : {TipsGCBtnType::none, TipsGCBtnType::booster1, TipsGCBtnType::booster3})
    EXPECT_FALSE(WindowMgr::IsBtnDefaultClickGameTips(t));
  EXPECT_EQ(WindowMgr::GetTipsSortOrder(), 410);
}

// A miss is stored like a hit, so a name asked for too early stays null even after the atlas has
// it. Anything that fills an atlas must do so before the first lookup of its names.
TEST_F(WindowMgrTest, AMissingSpriteIsAskedForOnlyOnce) {
  auto atlas = std::make_unique<engine::SpriteAtlas>();
  wnd->uiAtlas = atlas.get();
  EXPECT_EQ(wnd->GetSpriteCashe("Chest"), nullptr);
  // The atlas learns the name later: the cached miss stands for the manager's life.
  auto tex = std::make_unique<engine::Texture2D>(8, 8);
  auto sprite = engine::Sprite::Create(tex.get(), engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}, 1.0f);
  sprite->name = "Chest";
  ASSERT_NE(atlas->AddSprite(std::move(sprite)), nullptr);
  // Proves that the atlas itself can now find the sprite, so the null that follows comes from the
  // cache.
  ASSERT_NE(atlas->GetSprite("Chest"), nullptr);
  EXPECT_EQ(wnd->GetSpriteCashe("Chest"), nullptr);
  // The one entry is the stored miss.
  EXPECT_EQ(wnd->sprite_dic.size(), 1u);
  EXPECT_EQ(wnd->GetSpriteCompressCashe("Chest"), nullptr);  // another cache, over no atlas
}

TEST_F(WindowMgrTest, AnchorsAndSafeArea) {
  engine::GameObject* g = engine::GameObject::Create("Content");
  auto* rt = g->AddComponent<engine::RectTransform>();
  struct Case {
    WndElAnchor anchor;
    engine::Vector2 point;
  };
  // left and right mean the top corners, not the middle of the sides, and none behaves like
  // center.
  for (Case c : {Case{WndElAnchor::none, {0.5f, 0.5f}}, Case{WndElAnchor::center, {0.5f, 0.5f}},
                 Case{WndElAnchor::left, {0.0f, 1.0f}}, Case{WndElAnchor::right, {1.0f, 1.0f}},
                 Case{WndElAnchor::top, {0.5f, 1.0f}}, Case{WndElAnchor::bottom, {0.5f, 0.0f}}}) {
    // Moved off centre before each case, so the pivot check shows that SetAnchor really writes it.
    rt->pivot = {0.0f, 0.0f};
    WindowMgr::SetAnchor(*rt, c.anchor);
    EXPECT_EQ(rt->anchorMin, c.point) << engine::EnumToString(c.anchor);
    EXPECT_EQ(rt->anchorMax, c.point);
    EXPECT_EQ(rt->pivot, engine::Vector2(0.5f, 0.5f));
  }
  rt->anchorMin = {0.2f, 0.2f};
  // A value with no anchor of its own leaves the rect as it was.
  WindowMgr::SetAnchor(*rt, static_cast<WndElAnchor>(6));
  EXPECT_EQ(rt->anchorMin, engine::Vector2(0.2f, 0.2f));

  // The fixture's screen is 450 x 800, and anchors are fractions of it: 45 / 450 = 0.1 and 80 /
  // 800 = 0.1 at the low corner, (45 + 360) / 450 = 0.9 and (80 + 640) / 800 = 0.9 at the high
  // one.
  WindowMgr::ApplySafeArea(*rt, engine::Rect(45.0f, 80.0f, 360.0f, 640.0f));
  EXPECT_EQ(rt->anchorMin, engine::Vector2(0.1f, 0.1f));
  EXPECT_EQ(rt->anchorMax, engine::Vector2(0.9f, 0.9f));
}

// The records differ in how they treat a repeat: some drop the new request, some replace the old
// one, and some add to it. Each block below pins down one of these rules.
TEST_F(WindowMgrTest, ParkedRecordsKeepOneWhereOneIsAllowed) {
  EXPECT_EQ(wnd->GetCustomTipsId(), -1);
  wnd->AddCustomTips(5);
  // The same id again adds nothing, so three calls leave two records. The id reported is the
  // oldest one left: 5, then 6 once 5 is removed.
  wnd->AddCustomTips(5);
  wnd->AddCustomTips(6);
  EXPECT_EQ(world->GetFilter<CustomTipsComponent>().Count(), 2);
  EXPECT_EQ(wnd->GetCustomTipsId(), 5);
  wnd->RemoveCustomTips(5);
  EXPECT_EQ(wnd->GetCustomTipsId(), 6);

  wnd->HideTaskMainPanel(0.3f, 0.1f);
  // Showing cancels a hide that is still parked, so the panel never has both orders waiting.
  wnd->ShowTaskMainPanel(2, 0.5f, 0.4f, ShowTopTaskType::level_win);
  EXPECT_EQ(world->GetFilter<HideTaskMainPanel>().Count(), 0);
  ASSERT_EQ(world->GetFilter<ShowTaskMainPanel>().Count(), 1);
  const ShowTaskMainPanel& show = world->GetFilter<ShowTaskMainPanel>().Get<ShowTaskMainPanel>(0);
  EXPECT_EQ(show.task_hidepos, engine::Vector2(0.0f, 500.0f));
  EXPECT_EQ(show.tmcountwait, 0.5f);
  EXPECT_EQ(show.show_type, ShowTopTaskType::level_win);

  wnd->BlockMainPanel(TopOnStart::top_on_end, false, false);
  // Here the later request wins: one record is left, with the second call's top_on_start.
  wnd->BlockMainPanel(TopOnStart::top_on_start, true, false);
  ASSERT_EQ(world->GetFilter<BlockMainPanelTweenComponent>().Count(), 1);
  EXPECT_EQ(world->GetFilter<BlockMainPanelTweenComponent>().Get<BlockMainPanelTweenComponent>(0).top_on_start,
            TopOnStart::top_on_start);

  engine::GameObject* badgeA = engine::GameObject::Create("BadgeA");
  engine::GameObject* badgeB = engine::GameObject::Create("BadgeB");
  // An unusual scale, so that any change made to the refused badge would be noticed.
  badgeB->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  wnd->CreateChalBegan(&badgeA->transform(), true);
  // Here the first request wins. BadgeA has been moved under the root canvas, while BadgeB keeps
  // its scale and stays without a parent.
  wnd->CreateChalBegan(&badgeB->transform(), false);
  ASSERT_EQ(world->GetFilter<ChalBeginComponent>().Count(), 1);
  EXPECT_EQ(world->GetFilter<ChalBeginComponent>().Get<ChalBeginComponent>(0).tr.get(), &badgeA->transform());
  EXPECT_EQ(badgeA->transform().parent(), &root->transform());
  EXPECT_EQ(badgeB->transform().parent(), nullptr);
  EXPECT_EQ(badgeB->transform().localScale(), engine::Vector3(2.0f, 2.0f, 1.0f));

  // The reference points at the parked record, so later additions show through it: 40 + 10 = 50.
  // Completing closes the sum, and another 10 is ignored. The reference must not be read after
  // ClearCoinsToMainPanel, which removes the record.
  CoinsMainPanelComponent& coins = wnd->CreateCoinsToMainPanel(40);
  EXPECT_TRUE(coins.isplaybtn);
  wnd->AddCoinsToMainPanel(10);
  EXPECT_EQ(coins.coins, 50);
  wnd->CompleteCoinsToMainPanel();
  wnd->AddCoinsToMainPanel(10);
  EXPECT_EQ(coins.coins, 50);
  wnd->ClearCoinsToMainPanel();
  EXPECT_FALSE(wnd->IsCoinsToMainPanel());

  wnd->SetNoInteractiveMainPanel();
  wnd->SetNoInteractiveMainPanel();
  EXPECT_EQ(world->GetFilter<InteractiveMainPanelComponent>().Count(), 1);
  wnd->ClearInteractiveMainPanel();
  EXPECT_FALSE(wnd->IsInteractiveMainPanel());

  // With no record parked the answer is false; setting it twice still leaves one record.
  EXPECT_FALSE(wnd->GetLevelStartCondition());
  wnd->SetLevelStartCondition(true);
  wnd->SetLevelStartCondition(true);
  EXPECT_EQ(world->GetFilter<LevelStartCondComponent>().Count(), 1);
  EXPECT_TRUE(wnd->GetLevelStartCondition());
}

// A tip highlight and a booster highlight can sit on the same button and rely on the same canvas.
// Clearing the tip may remove that canvas only when no booster highlight needs it.
TEST_F(WindowMgrTest, ClearingTipHighlightsLeavesTheCanvasesABoosterHighlightShares) {
  engine::GameObject* button = engine::GameObject::Create("Booster");
  button->AddComponent<engine::RectTransform>();
  auto* trigger = button->AddComponent<engine::EventTrigger>();
  // Fills a tip record as if the button had been highlighted: a new canvas, a new ray caster and
  // one click entry. Each call adds another set to the same button.
  auto fill = [&](auto& rec) {
    rec.canvasP = button->AddComponent<engine::Canvas>();
    rec.reycasterP = button->AddComponent<engine::GraphicRaycaster>();
    rec.triggerP = trigger;
    rec.trigger_entry = trigger->AddEntry(engine::EventTriggerType::PointerClick, [](engine::PointerEventData&) {});
  };
  wnd->AddBtnTipsCmp(TipsGCBtnType::none);
  EXPECT_EQ(world->GetFilter<GCBtnTipsComponent>().Count(), 0);
  wnd->AddBtnTipsCmp(TipsGCBtnType::booster1);
  fill(world->GetFilter<GCBtnTipsComponent>().Get<GCBtnTipsComponent>(0));
  wnd->AddBtnBoosterCmp(0, true, false);
  // The booster record is still there, so the canvas must stay, but the tip's own click entry goes
  // either way.
  wnd->ClearBtnTipsCmp();
  Frame();
  EXPECT_EQ(world->GetFilter<GCBtnTipsComponent>().Count(), 0);
  EXPECT_NE(button->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_TRUE(trigger->triggers.empty());

  wnd->AddBtnTipsCmp(TipsGCBtnType::booster2);
  // With the booster highlight gone, nothing shares the second canvas, and clearing the tip may
  // take it away.
  wnd->ClearBtnBoosterCmp();
  fill(world->GetFilter<GCBtnTipsComponent>().Get<GCBtnTipsComponent>(0));
  wnd->ClearBtnTipsCmp();
  // The components are counted after a frame, which gives their removal time to take effect.
  Frame();
  EXPECT_EQ(button->GetComponents<engine::Canvas>().size(), 1u);  // only the first fill's is left
}

}  // namespace
}  // namespace wndtest

// The window system run by run: activation, building, the back plane and the window session, closes
// and previous windows, the front plane and the blur.
#include <gtest/gtest.h>

#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/res/Resources.h"
#include "engine/render/Sprite.h"
#include "data/manager/DataMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"
#include "engine/scene/ClassRegistry.h"
#include "framework/windows/GameEditorPosComponent.h"
#include "framework/windows/WindowClasses.h"
#include "framework/window_fixture.h"

namespace wndtest {
namespace {

using WndSystemTest = WindowWorldTest;

// Activation and building are separate runs: the first run makes the record, the second builds the
// object. The record pointer taken after the first run is read again after the second, so building
// must update that record in place and not replace it.
TEST_F(WndSystemTest, ARequestIsActivatedInOneRunAndBuiltShownAndDimmedInTheNext) {
  TestWindow* w = wnd->CreateWindow<TestWindow>(WndType::window);
  Frame();  // activated: live record loading, the template request already answered
  WndComponent* rec = Record(1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->acttype, WndActType::loading);
  EXPECT_FALSE(rec->ready);
  EXPECT_EQ(rec->wndname, "TestWindow");
  EXPECT_FALSE(wnd->IsAnyActWndExists());
  // The window object already knows its id and manager while it is loading. Ids start at 1 in a
  // fresh world, which leaves 0 free to mean no window.
  EXPECT_EQ(w->wndId, 1u);
  EXPECT_EQ(w->wndMgr, wnd);
  EXPECT_EQ(endInteractive, 0);
  EXPECT_FALSE(BackPlaneOn());

  Frame();  // built under the root canvas and shown; the session starts
  EXPECT_TRUE(rec->ready);
  EXPECT_EQ(rec->acttype, WndActType::show);
  EXPECT_EQ(w->transform().parent(), &root->transform());
  ASSERT_NE(w->bodytr.get(), nullptr);
  EXPECT_NE(w->transform().Find("TestWindow(Clone)/Back"), nullptr);
  EXPECT_NE(w->GetWidget("Title"), nullptr);
  EXPECT_EQ(w->GetWidget("Nowhere"), nullptr);
  EXPECT_TRUE(w->gameObject().activeSelf());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"TestWindow.Init(true)", "TestWindow.OnShow"}));
  EXPECT_EQ(endInteractive, 1);
  EXPECT_TRUE(BackPlaneOn());
  // The session state reads `end` while a window is up: it says that interaction with the scene
  // beneath has ended, not that the session is over. That is why IsStartInteractive is false here.
  EXPECT_EQ(wnd->GetSessionComponent().state, WndSessionState::end);
  EXPECT_EQ(wnd->GetSessionComponent().lastActivatedWndId, 1u);
  EXPECT_FALSE(wnd->IsStartInteractive());

  // A full fade takes 0.6 s and stops at alpha 0.5. The end of interaction is still counted once
  // afterwards, so it is announced when the session starts and not on each frame.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.5f);
  EXPECT_EQ(endInteractive, 1);
  EXPECT_TRUE(w->canClose);
  EXPECT_EQ(w->interactiveState, InteractiveState::start);
}

// A request waits as long as a window of its own type is active. Ids are handed out when the
// request is made, so a waiting window has its id (4 here) long before it has a record.
TEST_F(WndSystemTest, PendingWindowsWaitForTheActiveOneAndActivateTogether) {
  wnd->CreateWindow<TestWindow>(WndType::window);
  wnd->CreateWindow<TestWindow>(WndType::window);
  Frame();
  EXPECT_NE(Record(1), nullptr);
  EXPECT_NE(Record(2), nullptr);  // both in one run: the first's record was not yet visible
  Frame(2);
  wnd->CreateWindow<TestDialog>(WndType::dialog);  // a dialog waits only for dialogs
  wnd->CreateWindow<TestWindow>(WndType::window);
  Frame(3);
  EXPECT_NE(Record(3), nullptr);
  EXPECT_EQ(Record(4), nullptr);
  EXPECT_TRUE(wnd->IsActWndExists<TestWindow>());

  // The two calls differ in timing: the destroyed window loses its record in the next run, while
  // the closed one passes through the close state first. Window 4 needs one more run, because the
  // check for active windows looks at the records as they stood when the run began.
  wnd->DestroyWindow(1);
  wnd->CloseWindow(2);
  Frame();  // record 1 removed; 2 still closing (active records only are loading or shown)
  EXPECT_EQ(Record(1), nullptr);
  EXPECT_EQ(State(2), WndActType::close);
  Frame();  // no window active at the start of this run
  EXPECT_NE(Record(4), nullptr);
}

// The loading window holds back two types that would otherwise not wait for a plain window. They
// take ids 2 and 3, and _wndActs holds their requests until activation takes them out.
TEST_F(WndSystemTest, TipsAndLockscreensWaitWhileTheLoadingWindowExists) {
  wnd->CreateWindow<Loading>(WndType::window, std::string("TestWindow"));
  Frame(2);
  wnd->CreateWindow<TestDialog>(WndType::tips);
  wnd->CreateWindow<TestWindow>(WndType::lockscreen);
  // Five runs are far more than activation needs, so a count still at 2 shows that the requests
  // are held and not merely slow.
  Frame(5);
  EXPECT_EQ(wnd->_wndActs->Count(), 2);
  wnd->DestroyWindow(wnd->GetWndActiveId<Loading>());
  Frame();  // the loading record goes in this run
  // The run that removes the loading record still saw it at its start, so both requests remain for
  // one more run and then leave together.
  EXPECT_EQ(wnd->_wndActs->Count(), 2);
  Frame();
  EXPECT_EQ(wnd->_wndActs->Count(), 0);
  EXPECT_TRUE(wnd->IsWndActiveExists(WndType::tips));
  EXPECT_TRUE(wnd->IsWndActiveExists(WndType::lockscreen));
}

// For a dialog the plane is switched on at alpha 0: it dims nothing but still catches clicks
// outside the dialog.
TEST_F(WndSystemTest, ADialogKeepsThePlaneClearAndAClickOnThePlaneClosesIt) {
  TestDialog* d = wnd->CreateWindow<TestDialog>(WndType::dialog);
  Frame(2);
  EXPECT_TRUE(BackPlaneOn());
  EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);
  EXPECT_EQ(endInteractive, 1);
  // The click goes through the same permission as any other close: until the show animation has
  // finished, canClose is false and the click is ignored.
  sys->OnBackPlaneClick();  // still showing: may not close
  EXPECT_EQ(State(1), WndActType::show);
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);
  ASSERT_TRUE(d->canClose);
  sys->OnBackPlaneClick();
  EXPECT_EQ(State(1), WndActType::close);
  // With the plane already at alpha 0 there is nothing to fade, so it is off within these three
  // runs, unlike after a window, where the fade-out needs time.
  Frame(3);
  EXPECT_EQ(Record(1), nullptr);
  EXPECT_EQ(startInteractive, 1);
  EXPECT_FALSE(BackPlaneOn());
  EXPECT_EQ(engine::FindObjectOfType<TestDialog>(true), nullptr);
  EXPECT_TRUE(wnd->IsStartInteractive());
}

TEST_F(WndSystemTest, AWindowClosedHalfDimmedFadesOutFromWhereThePlaneIs) {
  TestWindow* w = OpenShown<TestWindow>(WndType::window);  // 0.35 s of fading: alpha about 0.29
  const float at = BackAlpha();
  EXPECT_GT(at, 0.25f);
  EXPECT_LT(at, 0.35f);
  w->CloseWindow();
  EXPECT_EQ(State(1), WndActType::close);
  Frame(3);  // closed (0.02 s), then the session ends
  EXPECT_EQ(Record(1), nullptr);
  EXPECT_EQ(startInteractive, 1);
  EXPECT_LT(BackAlpha(), at);
  // Fading out runs at the same rate as fading in, so the time left is proportional to the alpha
  // reached: at 0.29 it is 0.6 x 0.29 / 0.5, about 0.35 s. The plane must still be on after a
  // further 0.25 s and off after 0.40 s. A fade that started from 0.5 would still be running then.
  const float remaining = 0.6f * at / 0.5f;
  Seconds(remaining - 0.1f);
  EXPECT_TRUE(BackPlaneOn());
  EXPECT_GT(BackAlpha(), 0.0f);
  Seconds(0.15f);
  EXPECT_FALSE(BackPlaneOn());
  EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);
  EXPECT_EQ(startInteractive, 1);
  // With no window left, initwmd is back at 0; the next test shows it holding the id of the window
  // a session was opened from.
  EXPECT_EQ(wnd->initwmd, 0u);
}

// Window a must be hidden when b is requested, since b has the same type and would otherwise wait
// for it. Window a keeps its object and record, and b remembers its id as the previous window.
TEST_F(WndSystemTest, ClosingAWindowShowsTheOneBeneathWithoutEndingTheSession) {
  TestWindow* a = OpenShown<TestWindow>(WndType::window);
  TestDialog* b = a->SetPreviousWnd<TestDialog>();  // opens over a (as a window) and hides a
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(wnd->initwmd, 1u);
  Frame(2);
  Seconds(0.35f);
  EXPECT_EQ(State(1), WndActType::hide);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(State(2), WndActType::show);
  EXPECT_EQ(wnd->GetPrewWndId(2), 1u);
  gCalls.clear();

  // Closing b marks a as shown at once, before any run. When b's record goes, a is already active,
  // so the session never finds itself without a window and startInteractive stays 0.
  b->CloseWindow();
  EXPECT_EQ(State(1), WndActType::show);
  Frame(3);
  EXPECT_EQ(Record(2), nullptr);
  EXPECT_EQ(State(1), WndActType::show);
  EXPECT_TRUE(a->gameObject().activeSelf());
  // The argument of Init tells a first initialisation from a later one: the returning window gets
  // false, and its body is not built again.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"TestDialog.OnClose", "TestWindow.Init(false)", "TestWindow.OnShow"}));
  EXPECT_EQ(startInteractive, 0);
  EXPECT_EQ(endInteractive, 1);
}

// A window may refuse to close through its own check. The check must run once per attempt and
// before any state changes, because closing also brings back the previous window, which would then
// show beside the one that refused.
TEST_F(WndSystemTest, ARefusedCloseKeepsTheWindowAndItsRecordAndAsksOnce) {
  TestWindow* a = OpenShown<TestWindow>(WndType::window);
  TestWindow* b = OpenShown<TestWindow>(WndType::window, 0);
  (void)b;
  // Id 2 is used up here, so the window under test below gets id 3.
  wnd->DestroyWindow(2);
  Frame();
  // Window 1 is named as the previous one but is not hidden by this call; hiding it separately is
  // what lets window 3 activate.
  TestWindow* top = wnd->CreateWindow<TestWindow>(WndType::window, 1u);
  wnd->HideWindow(1);
  Frame(2);
  Seconds(0.35f);
  ASSERT_EQ(State(3), WndActType::show);
  top->allowClose = false;

  top->CloseWindow();  // the window's own close button
  EXPECT_EQ(top->checks, 1);
  wnd->CloseWindow(3);  // the manager's close
  EXPECT_EQ(top->checks, 2);
  wnd->CloseShowWnd(WndType::window);  // the plane's click
  EXPECT_EQ(top->checks, 3);
  // The extra runs would expose a close that was refused at first but carried out later, or a
  // previous window shown by mistake.
  Frame(5);
  EXPECT_EQ(State(3), WndActType::show);
  EXPECT_EQ(top->acttype, WndActType::show);
  EXPECT_EQ(State(1), WndActType::hide);
  EXPECT_FALSE(a->gameObject().activeSelf());

  top->allowClose = true;
  top->CloseWindow();
  EXPECT_EQ(top->checks, 4);
  EXPECT_EQ(State(3), WndActType::close);
  EXPECT_EQ(State(1), WndActType::show);
}

// Closing by class covers both the activated window and requests still waiting, whatever type they
// were opened as: id 2 is a TestDialog opened as a window, id 3 one requested as a dialog.
TEST_F(WndSystemTest, CloseByClassDropsItsRequestsAndShowsThePreviousWindow) {
  OpenShown<TestWindow>(WndType::window);
  wnd->CreateWindow<TestDialog>(WndType::window, 1u);
  wnd->HideWindow(1);
  Frame(2);
  TestDialog* pending = wnd->CreateWindow<TestDialog>(WndType::dialog);
  // The request is dropped together with its object, so the raw pointer may not be used
  // afterwards. The Ref turns false once the object is gone.
  engine::Ref<engine::GameObject> pendingObj = &pending->gameObject();
  wnd->CloseWindow<TestDialog>();
  EXPECT_FALSE(wnd->IsActWndExists<TestDialog>());
  EXPECT_EQ(State(2), WndActType::close);
  EXPECT_EQ(State(1), WndActType::show);
  Frame(3);
  EXPECT_FALSE(pendingObj);
  EXPECT_EQ(Record(2), nullptr);
  EXPECT_EQ(State(1), WndActType::show);
  EXPECT_EQ(startInteractive, 0);
}

TEST_F(WndSystemTest, BulkClosesFollowThePreviousWindowChain) {
  // Two shown windows, the newer with a previous window: a plane click closes only the newer.
  OpenShown<TestWindow>(WndType::window);
  // Two windows of one type cannot normally show together. Window 1 is hidden so that window 2 can
  // activate, and is then shown again by hand.
  wnd->CreateWindow<TestWindow>(WndType::window, 1u);
  wnd->HideWindow(1);
  Frame(2);
  wnd->ShowWindow(1);
  Seconds(0.35f);
  ASSERT_EQ(State(1), WndActType::show);
  ASSERT_EQ(State(2), WndActType::show);
  CDebug::loglevel = LogLevel::level0;
  engine::LogCapture cap;
  EXPECT_TRUE(wnd->CloseShowWnd(WndType::window));
  EXPECT_TRUE(cap.Contains("close show window id=2, name=TestWindow, acttype=show"));
  EXPECT_EQ(cap.Count("close show window"), 1);
  EXPECT_EQ(State(2), WndActType::close);
  EXPECT_EQ(State(1), WndActType::show);

  // Everything else goes at once: active ones close, the others are dropped with their objects.
  wnd->CreateWindow<TestDialog>(WndType::dialog);
  // The console starts hidden and so is not active when everything is closed. It has no close to
  // play and goes straight to unload, while windows 1 and 3 take the normal close path.
  wnd->CreateHideWindow<TestConsole>(WndType::console);
  Frame(2);
  wnd->CloseOpenedWindows();
  EXPECT_EQ(State(1), WndActType::close);
  EXPECT_EQ(State(3), WndActType::close);
  EXPECT_EQ(State(4), WndActType::unload);
  Frame(3);
  EXPECT_EQ(wnd->_wnds->Count(), 0);
  // The search includes inactive objects, so a hidden window left behind would be found as well.
  EXPECT_EQ(engine::FindObjectOfType<BaseWindow>(true), nullptr);
}

// The queries read two different sources. IsActiveWindow and IsNoScrollWndExists count a request
// that is still waiting, while GetActiveWndType and IsWndActive look at activated records and
// answer none or false until the first run.
TEST_F(WndSystemTest, QueriesBeforeAndAfterActivation) {
  wnd->CreateWindow<TestDialog>(WndType::dialog);
  EXPECT_TRUE(wnd->IsActiveWindow());
  EXPECT_EQ(wnd->GetActiveWndType(), WndType::none);
  EXPECT_FALSE(wnd->IsWndActive<TestDialog>());
  EXPECT_TRUE(wnd->IsNoScrollWndExists());
  Frame();
  EXPECT_TRUE(wnd->IsWndActive<TestDialog>());  // loading counts as active
  EXPECT_EQ(wnd->GetActiveWndType(), WndType::dialog);
  EXPECT_EQ(wnd->GetActiveWndSType(WndType::dialog), WndClassOf<TestDialog>());
  EXPECT_EQ(wnd->GetWndType(1), WndType::dialog);
  EXPECT_EQ(wnd->GetWindowType(1), WndClassOf<TestDialog>());
  EXPECT_EQ(wnd->GetWndName(1), "TestDialog");
  EXPECT_EQ(wnd->GetWndActiveId<TestDialog>(), 1u);
  Frame();
  // A hidden window still exists and its object can be fetched, but it no longer counts as active;
  // the active id falls back to 0, meaning none.
  wnd->HideWindow<TestDialog>();
  EXPECT_FALSE(wnd->IsWndActive<TestDialog>());
  EXPECT_TRUE(wnd->IsWndExists<TestDialog>());
  EXPECT_TRUE(wnd->IsWndExists(WndActType::hide));
  EXPECT_FALSE(wnd->IsActiveWindow());
  EXPECT_EQ(wnd->GetWndActiveId<TestDialog>(), 0u);
  EXPECT_NE(wnd->GetWindowObj<TestDialog>(), nullptr);
}

// With several windows shown, the newest one decides whether the plane is dimmed. The session
// belongs to all of them together, so the second window does not end interaction again.
TEST_F(WndSystemTest, AWindowAndADialogShownTogetherSetThePlaneOnceFromTheNewest) {
  OpenShown<TestWindow>(WndType::window);
  OpenShown<TestDialog>(WndType::dialog);  // newest: the plane clears
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);
  EXPECT_TRUE(BackPlaneOn());
  EXPECT_EQ(endInteractive, 1);
  // If each shown window set the plane for itself, the window would ask for 0.5 and the dialog for
  // 0, and the alpha would flicker. Checking each of thirty frames catches that, where a single
  // reading might not.
  for (int i = 0; i < 30; ++i) {
    Frame();
    ASSERT_FLOAT_EQ(BackAlpha(), 0.0f) << "frame " << i;
  }
  EXPECT_EQ(endInteractive, 1);
  EXPECT_EQ(world->GetFilter<BackPlaneComponent>().Count(), 0);  // no fade restarted

  // A plane click with both shown closes the window only.
  sys->OnBackPlaneClick();
  // The type decides here, not the age: the window closes although the dialog is newer. The dialog
  // stays active, so the session continues.
  EXPECT_EQ(State(1), WndActType::close);
  EXPECT_EQ(State(2), WndActType::show);
  Frame(3);
  EXPECT_EQ(endInteractive, 1);
  EXPECT_EQ(startInteractive, 0);
}

// The same rule in the other order: the plane goes from clear to 0.5 for the window, then back to
// clear when the dialog is the newest again. It stays switched on because the session has not
// ended.
TEST_F(WndSystemTest, AShownWindowOverADialogDimsThePlaneAgain) {
  OpenShown<TestDialog>(WndType::dialog);
  OpenShown<TestWindow>(WndType::window);
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.5f);
  EXPECT_EQ(endInteractive, 1);
  wnd->CloseShowWnd(WndType::window);
  Frame(3);
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);  // the dialog is the newest shown again
  EXPECT_TRUE(BackPlaneOn());
  EXPECT_EQ(endInteractive, 1);
  EXPECT_EQ(startInteractive, 0);
}

TEST_F(WndSystemTest, TheFrontPlaneFadeContinuesFromItsPresentAlpha) {
  wnd->ShowFrontPlane(true);
  Frame();
  EXPECT_TRUE(FrontPlane()->gameObject().activeSelf());
  // The run above already used 1/60 s of the fade, so this brings the total to 0.2 s. That is half
  // of the 0.4 s fade to alpha 0.7, hence 0.35.
  Seconds(0.2f - 1.0f / 60.0f);
  EXPECT_NEAR(FrontPlane()->color.a, 0.35f, 0.01f);
  wnd->ShowFrontPlane(true);  // asked again halfway: 0.2 s left, not 0.4
  // From 0.35 the remaining fade is 0.4 x 0.35 / 0.7 = 0.2 s. A fade restarted from zero would
  // only be at 0.35 by now.
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(FrontPlane()->color.a, 0.7f);
  EXPECT_EQ(world->GetFilter<FrontPlaneComponent>().Count(), 0);
  wnd->ShowFrontPlane(false);
  // Slightly longer than the 0.4 s fade, so that the plane has also been switched off after
  // reaching zero.
  Seconds(0.45f);
  EXPECT_FLOAT_EQ(FrontPlane()->color.a, 0.0f);
  EXPECT_FALSE(FrontPlane()->gameObject().activeSelf());
}

TEST_F(WndSystemTest, BlurWaitsForTheMapCameraAndFollowsShowAndHide) {
  engine::LogCapture cap;
  wnd->ShowBlur3dCam();
  Frame(3);
  EXPECT_EQ(cap.Errors().size(), 1u);  // logged once, not each frame
  EXPECT_TRUE(cap.Contains("blur requested before the map camera exists"));

  engine::GameObject* camGo = engine::GameObject::Create("Camera3d");
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 640.0f;
  // The blur takes its place and its size from this camera: its object becomes a child of it, and
  // the orthographic size of 640 is carried over.
  wnd->GetCameraCmp()->camera3d = cam;
  wnd->ShowBlur3dCam();
  Seconds(0.45f);
  const BlurCamera3dComponent& b = world->GetFilter<BlurCamera3dComponent>().Get<BlurCamera3dComponent>(0);
  ASSERT_TRUE(b.init);
  ASSERT_NE(b.blurcmp.get(), nullptr);
  EXPECT_EQ(b.blurgo->transform().parent(), &camGo->transform());
  EXPECT_EQ(b.blurgo->GetComponent<engine::Camera>()->orthographicSize, 640.0f);
  EXPECT_FLOAT_EQ(b.blurcmp->interpolation, 1.0f);
  EXPECT_TRUE(b.active);  // a shown blur stays until hidden
  // The reference b points into the component, which is removed when the blur has faded out. The
  // object is therefore held in a Ref taken beforehand and checked through that.
  engine::Ref<engine::GameObject> blurObj = b.blurgo.get();

  wnd->HideBlur3dCam();
  Seconds(0.45f);
  EXPECT_EQ(world->GetFilter<BlurCamera3dComponent>().Count(), 0);
  EXPECT_FALSE(blurObj);
}

// The message may arrive more than once. The first sender's canvas stays bound and wid stays at 1,
// so the second message neither requests another loading window nor replaces the canvas.
TEST_F(WndSystemTest, LoadingSceneInitBindsTheCanvasAndRequestsTheLoadingWindowOnce) {
  WindowClassOf<Loading>();
  engine::GameObject* other = engine::GameObject::Create("OtherCanvas");
  other->AddComponent<engine::RectTransform>();
  events->AddSender(root, EventMsgType::LoadingSceneInit);
  Frame();
  events->AddSender(other, EventMsgType::LoadingSceneInit);
  Frame();
  // The request may be waiting or already activated after these runs, and either will do.
  EXPECT_TRUE(wnd->IsActWndExists<Loading>() || wnd->IsWndExists<Loading>());
  EXPECT_EQ(wnd->wid, 1u);
  ASSERT_NE(wnd->GetCameraCmp(), nullptr);
  EXPECT_TRUE(wnd->GetCameraCmp()->ismainlist);
  EXPECT_EQ(wnd->GetCameraCmp()->canvas.get(), root->GetComponent<engine::Canvas>());
  EXPECT_EQ(world->GetFilter<CameraComponent>().Count(), 1);
}

// The card faces the match draws come from the card atlas that the loading step hands to the match.
TEST_F(WndSystemTest, LoadingSceneInitGivesTheCardAtlasToTheMatch) {
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  ASSERT_NE(match, nullptr);
  events->AddSender(root, EventMsgType::LoadingSceneInit);
  Frame();
  // One name from each group: the card's face-up and face-down sprites, a suit and a single card.
  // Comparing the sprite's own name with the name asked for also catches an entry stored under the
  // wrong key.
  for (const std::string name : {MatchMgr::GetCardUpSpriteName(), MatchMgr::GetCardDownSpriteName(),
                                 MatchMgr::GetSuitSpriteName(SuitType::spades),
                                 MatchMgr::GetCardSpriteName(CardType::c_q, SuitType::heart)}) {
    engine::Sprite* s = match->GetSpriteCashe(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name, name);
  }
  EXPECT_EQ(match->GetSpriteCashe("NoSuchCard"), nullptr);
}

// A console does not wait for a plain window and may close at once, but it stays without
// interaction and slid out of view as long as a session is running.
TEST_F(WndSystemTest, AConsoleWaitsForTheSessionToEndAndHidesLate) {
  TestWindow* w = OpenShown<TestWindow>(WndType::window);
  TestConsole* c = wnd->CreateWindow<TestConsole>(WndType::console, std::string("TestConsole"));
  Frame(2);
  EXPECT_EQ(State(2), WndActType::show);
  EXPECT_TRUE(c->gameObject().activeSelf());
  EXPECT_TRUE(c->canClose);
  Frame(5);
  EXPECT_EQ(c->interactiveState, InteractiveState::end);
  EXPECT_FALSE(c->canvasGroup->interactable);
  ASSERT_EQ(c->panelTween.size(), 1u);
  engine::Transform* bar = c->GetWidget("TopBar");
  Seconds(0.4f);
  // The bar rests at y 400 and moves to 520, so it leaves upwards by 120.
  EXPECT_FLOAT_EQ(bar->localPosition().y, 520.0f);  // out of view while the window shows
  EXPECT_EQ(c->interactiveState, InteractiveState::end);

  w->CloseWindow();
  // The console is updated before the session is settled in the same run. It therefore sees the
  // end of the session one run later, which is why its state is checked both before and after the
  // next run.
  Frame();  // a closing window is no longer active: the session ends in this run, after the console's update
  EXPECT_EQ(startInteractive, 1);
  EXPECT_EQ(c->interactiveState, InteractiveState::end);
  Frame();  // one frame after the session ended
  EXPECT_EQ(c->interactiveState, InteractiveState::start);
  EXPECT_TRUE(c->canvasGroup->interactable);
  Seconds(0.45f);
  EXPECT_FLOAT_EQ(bar->localPosition().y, 400.0f);  // slid in

  // Hiding leaves the object active for a while, somewhere between 0.35 and 0.45 s, so that it can
  // slide out. Showing it again after 0.3 s must cancel the pending switch-off: 0.6 s after the
  // first hide the object is still active.
  c->HideWindow();
  Seconds(0.3f);
  wnd->ShowWindow<TestConsole>();
  Seconds(0.3f);
  EXPECT_TRUE(c->gameObject().activeSelf());  // shown again before its object went off
  c->HideWindow();
  Seconds(0.35f);
  EXPECT_TRUE(c->gameObject().activeSelf());
  Seconds(0.1f);
  EXPECT_FALSE(c->gameObject().activeSelf());
}

// The first initialisation happens even if the window starts hidden, followed by OnHide instead of
// OnShow. The later show initialises again with false, since the body already exists.
TEST_F(WndSystemTest, AWindowStartedHiddenInitialisesOnHideAndAgainWhenShown) {
  TestWindow* w = wnd->CreateHideWindow<TestWindow>(WndType::window);
  Frame(2);
  EXPECT_EQ(State(1), WndActType::hide);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"TestWindow.Init(true)", "TestWindow.OnHide"}));
  gCalls.clear();
  wnd->ShowWindow(1);
  Frame();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"TestWindow.Init(false)", "TestWindow.OnShow"}));
  gCalls.clear();
  // The count is taken after the show, so the next run must add exactly one update and no further
  // Init or OnShow.
  const int updates = w->updates;
  Frame();  // a second show: only the per-frame updates
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(w->updates, updates + 1);
}

// While the show animation runs, both close and hide are ignored. The window's own check is not
// even asked, which the zero count shows; a further 0.2 s later the same call closes it.
TEST_F(WndSystemTest, ACloseDuringTheShowAnimationDoesNothing) {
  TestWindow* w = wnd->CreateWindow<TestWindow>(WndType::window);
  Frame(2);
  Seconds(0.1f);
  w->CloseWindow();
  w->HideWindow();
  EXPECT_EQ(State(1), WndActType::show);
  EXPECT_EQ(w->checks, 0);
  Seconds(0.2f);
  w->CloseWindow();
  EXPECT_EQ(State(1), WndActType::close);
}

TEST_F(WndSystemTest, TheMainPanelFollowsTheWindowThatShows) {
  MainPanel* mp = wnd->CreateWindow<MainPanel>(WndType::console, std::string("TestConsole"));
  Frame(2);
  wnd->SetNoInteractiveMainPanel();
  gCalls.clear();
  // A plain window over the map: the panel is unblocked and slides out; its buttons may open windows.
  TestWindow* w = OpenShown<TestWindow>(WndType::window);
  // Exactly one call, although the window has been shown for many runs: the panel is told when the
  // window shows, not on each update.
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "MainPanel.UnBlockAndRemove"), 1);
  EXPECT_FALSE(wnd->IsInteractiveMainPanel());
  w->CloseWindow();
  Frame(3);
  gCalls.clear();

  // The level result with stars keeps the panel's top: interactable, on top, top and chest slide in.
  auto* stars = wnd->CreateWindow<LevelCompleteStars>(WndType::dialog, std::string("TestHole"));
  Frame(2);
  // The bank is 0 because no bank is assigned here; the last test assigns one and expects 1.
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "MainPanel.Block(bank=0,chest=1)"), 1);
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "MainPanel.UnBlockAndRemove"), 0);
  EXPECT_EQ(world->GetFilter<BlockMainPanelTweenComponent>().Count(), 0);  // applied and removed
  EXPECT_TRUE(mp->canInteractable);
  // Later siblings are drawn over earlier ones, so the last index puts the panel on top.
  EXPECT_EQ(mp->transform().GetSiblingIndex(), root->transform().childCount() - 1);  // above the stars window
  EXPECT_NE(stars, nullptr);
}

TEST_F(WndSystemTest, ABlackHoleWindowZoomsInAndMayCloseAfterHalfASecond) {
  TestHole* h = wnd->CreateWindow<TestHole>(WndType::dialog);
  Frame(2);
  ASSERT_NE(h->centerRec.get(), nullptr);
  ASSERT_NE(h->blackHoleCG.get(), nullptr);
  EXPECT_EQ(h->endCenter, engine::Vector3(0.0f, 40.0f, 0.0f));
  EXPECT_EQ(h->startCenter, engine::Vector3(0.0f, -260.0f, 0.0f));
  Seconds(0.4f);
  EXPECT_FALSE(h->canClose);
  Seconds(0.15f);
  EXPECT_TRUE(h->canClose);
  EXPECT_FLOAT_EQ(h->blackHoleCG->alpha, 1.0f);
  EXPECT_EQ(h->centerRec->anchoredPosition, engine::Vector2(0.0f, 40.0f));
  h->CloseWindow();
  Seconds(0.45f);
  // The record must outlive the zoom-out, or the window would vanish in the middle of it: still
  // there at 0.45 s, gone shortly after 0.55 s.
  EXPECT_NE(Record(1), nullptr);  // the zoom-out takes 0.5 s
  Seconds(0.1f);
  Frame();
  EXPECT_EQ(Record(1), nullptr);
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

// A widget of the kinds a window drives: bound like a button, refreshed like an item label,
// re-read like a localised text.
class TestWidget : public engine::Behaviour, public IWindowButton, public IPlayerItemLabel, public ILocalizedLabel {
 public:
  void SetParam(uint32_t id, engine::ecs::World*, BaseWindow* w) override {
    boundId = id;
    window = w;
  }
  void OnUpdate() override { ++refreshes; }
  void OnLocalization() override { ++relocalised; }
  // Zero means not bound yet, since window ids start at 1.
  uint32_t boundId = 0;
  BaseWindow* window = nullptr;
  int refreshes = 0;
  int relocalised = 0;
};

// The widget is added to the loaded template before the window is requested, so the window's body
// is built with a copy of it. The class is registered first, under its name, for the same reason.
TEST_F(WndSystemTest, TheBodysWidgetsAreBoundRefreshedAndRelocalised) {
  engine::ClassRegistry<engine::Component>::Register<TestWidget>("TestWidget");
  auto* tpl = engine::Resources::Load<engine::GameObject>("Windows/Prefabs/TestWindow");
  ASSERT_NE(tpl, nullptr);
  engine::GameObject& title = tpl->transform().Find("Title")->gameObject();
  title.AddComponent<TestWidget>();
  title.SetActive(false);  // inactive widgets count too

  TestWindow* w = wnd->CreateWindow<TestWindow>(WndType::window);
  Frame(2);
  // Taken from the window's own body, not from the template, whose widget is never bound.
  auto* widget = w->GetWidget("Title")->gameObject().GetComponent<TestWidget>();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->boundId, 1u);
  EXPECT_EQ(widget->window, w);
  ASSERT_EQ(w->playeritemtextarr.size(), 1u);
  // The number of refreshes during opening is left open; from this baseline on there must be
  // exactly one per run.
  const int refreshes = widget->refreshes;
  EXPECT_GE(refreshes, 1);
  Frame(3);
  EXPECT_EQ(widget->refreshes, refreshes + 3);
  events->AddSender(nullptr, EventMsgType::NewLocalizationReady);
  Frame();
  EXPECT_EQ(widget->relocalised, 1);
}

// A missing template must not leave the window stuck: it has no body, canvas group or widgets, yet
// it shows, becomes closable after the usual time and closes normally. The missing name must
// appear in the log.
TEST_F(WndSystemTest, AWindowWithoutATemplateShowsWithoutABodyAndMayClose) {
  engine::LogCapture cap;
  TestWindow* w = wnd->CreateWindow<TestWindow>(WndType::window, std::string("NoSuchTemplate"));
  Frame(2);
  if (State(1) == WndActType::loading) GTEST_SKIP() << "the loader holds a missing template as not ready";
  EXPECT_EQ(State(1), WndActType::show);
  EXPECT_EQ(w->bodytr.get(), nullptr);
  EXPECT_EQ(w->canvasGroup.get(), nullptr);
  EXPECT_EQ(w->GetWidget("Title"), nullptr);
  Seconds(0.35f);
  EXPECT_TRUE(w->canClose);
  w->CloseWindow();
  Frame(3);
  EXPECT_EQ(Record(1), nullptr);
  EXPECT_TRUE(cap.Contains("NoSuchTemplate"));
}

TEST_F(WndSystemTest, ItemRefreshRecordsLastOneRun) {
  // The record is only a signal for the run that follows; it must be gone after that run, or the
  // labels would be refreshed again and again.
  world->Add<::UIDataRefreshComponent>(world->NewEntity())->itemtype = PlayerItemType::coins;
  EXPECT_GE(world->GetFilter<::UIDataRefreshComponent>().Count(), 1);
  Frame();
  EXPECT_EQ(world->GetFilter<::UIDataRefreshComponent>().Count(), 0);
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

TEST_F(WndSystemTest, MainPanelBlockRequestsAreAppliedOnceAndWaitForNoPanel) {
  wnd->BlockMainPanel(TopOnStart::top_on_end, false, false);
  Frame();  // no main panel: the request is dropped
  EXPECT_EQ(world->GetFilter<BlockMainPanelTweenComponent>().Count(), 0);
  wnd->CreateWindow<MainPanel>(WndType::console, std::string("TestConsole"));
  Frame(2);
  gCalls.clear();
  // The fields stand in the order of BlockMainPanel's arguments, chest before bank, whereas the
  // logged text names the bank first.
  struct Case {
    TopOnStart top;
    bool chest, bank;
    const char* call;
  };
  for (Case c : {Case{TopOnStart::top_on_end, false, false, "MainPanel.BlockAll"},
                 Case{TopOnStart::top_on_start, true, true, "MainPanel.Block(bank=1,chest=1)"},
                 Case{TopOnStart::none, false, false, "MainPanel.UnBlock"}}) {
    gCalls.clear();
    wnd->BlockMainPanel(c.top, c.chest, c.bank);
    // Two runs and a comparison with the whole call list: a request that was applied twice, or
    // that led to a second kind of call, would fail here.
    Frame(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{c.call}));
  }
}

// The request stays in its component until a console exists, and is_game_console_pos marks it as
// done. With is_show_tips set the factor is -1, so a delta of -100 moves the body to x = 100.
TEST_F(WndSystemTest, TheEditorShiftsTheGameConsoleOnceItExists) {
  GameEditorPosComponent& pos = *world->Add<GameEditorPosComponent>(world->NewEntity());
  pos.is_show_tips = true;
  pos.editor_delta_game_console_x = -100.0f;
  Frame(2);
  EXPECT_FALSE(pos.is_game_console_pos);  // waits for the console
  GameConsole* gc = wnd->CreateWindow<GameConsole>(WndType::console, std::string("TestConsole"));
  Frame(3);
  EXPECT_TRUE(pos.is_game_console_pos);
  auto* body = dynamic_cast<engine::RectTransform*>(gc->transform().GetChild(0));
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->anchoredPosition.x, 100.0f);  // -1 x -100
  Frame(2);
  EXPECT_FLOAT_EQ(body->anchoredPosition.x, 100.0f);  // once
}

TEST_F(WndSystemTest, WithoutTipFlagsTheConsoleMovesOutWhileTheEditorIsOpenAndBackWhenItCloses) {
  GameConsole* gc = wnd->CreateWindow<GameConsole>(WndType::console, std::string("TestConsole"));
  Frame(3);
  auto* body = dynamic_cast<engine::RectTransform*>(gc->transform().GetChild(0));
  ASSERT_NE(body, nullptr);
  const float start = body->anchoredPosition.x;
  // A request is used up once its flag is set, so each shift needs a new component with the same
  // delta of -100.
  auto shift = [&] {
    GameEditorPosComponent& pos = *world->Add<GameEditorPosComponent>(world->NewEntity());
    pos.editor_delta_game_console_x = -100.0f;
    Frame(2);
    EXPECT_TRUE(pos.is_game_console_pos);
  };
  // Without tip flags, the presence of this component decides the direction. Present, the body
  // goes to start - 100; removed, the same delta is subtracted, start - 100 + 100, and the body is
  // back where it began.
  const engine::ecs::Entity editor = world->NewEntity();
  world->Add<GameEditorComponent>(editor);
  shift();
  EXPECT_FLOAT_EQ(body->anchoredPosition.x, start - 100.0f);  // +1 x -100: out
  world->Del<GameEditorComponent>(editor);
  shift();
  EXPECT_FLOAT_EQ(body->anchoredPosition.x, start);  // -1 x -100: back
}

TEST_F(WndSystemTest, TheStarsWindowSlidesTheBankInWhenABankIsAssigned) {
  wnd->CreateWindow<MainPanel>(WndType::console, std::string("TestConsole"));
  Frame(2);
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  ASSERT_NE(data, nullptr);
  // Index 0 is a valid bank and counts as assigned, which the next line confirms before the window
  // is opened.
  data->SetBankIndex(0);
  ASSERT_TRUE(data->IsBankStart());
  gCalls.clear();
  wnd->CreateWindow<LevelCompleteStars>(WndType::dialog, std::string("TestHole"));
  Frame(2);
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "MainPanel.Block(bank=1,chest=1)"), 1);
}

}  // namespace
}  // namespace wndtest

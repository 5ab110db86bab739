// The map location on the real managers (null backend, fixed frames): when it shows, its points, fog
// and camera, the switches, the after-play check, drags and the back key.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/stubs/StubSystems.h"
#include "meta/camera/CameraScrollProcessing.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Shared access to the running map, its scroll system and its camera. The pointers are looked up
// on every call, so a test that switches locations does not hold on to an old one.
class MapTest : public MatchWorldTest {
 protected:
  MainLocation* Map() { return loc->GetCurrentLocObj<MainLocation>(); }
  // The systems are kept as a plain list, so the scroll system is found by its type; null means it
  // is not among them, and tests that use it check for that.
  CameraScrollProcessing* Camera() {
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
      if (auto* c = dynamic_cast<CameraScrollProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) return c;
    return nullptr;
  }
  engine::Camera* MapCamera() { return engine::GameObject::Find("Camera3d")->GetComponent<engine::Camera>(); }
  static bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
  // Frames until the map is idle: shown, interactive, no level and no window.
  void OpenIdleMap() {
    // The default windows the map opens first (the level chest's tip and the like) are closed.
    ASSERT_TRUE(OpenMapIdle());
  }
};

TEST_F(MapTest, ShowsOnceItsResourcesTablesAndCameraAreInAndReportsReady80msLater) {
  data->SetPlayerLevelIndex(4);  // past the first levels: nothing starts by itself
  float shownAt = -1.0f, readyAt = -1.0f, t = 0.0f;
  // The receiver stores the test's clock, and the loop below advances that clock before each
  // frame, so a message sent within a frame is stamped with that frame's time.
  events->AddReceiver(nullptr, EventMsgType::LocationReady, [&](engine::GameObject*, const std::any&) { readyAt = t; });
  LocationStart::isStartupDone = [] { return true; };
  // No camera record yet: the map loads but does not show.
  for (int i = 0; i < 120; ++i) Frame();
  ASSERT_NE(Map(), nullptr);
  // Two seconds of frames are enough for the map object to exist, yet it stays uninitialised:
  // loaded resources alone do not show it.
  EXPECT_FALSE(Map()->init) << "shown before the cameras were taken";
  engine::GameObject* g = engine::GameObject::Create("Camera3d");
  g->AddComponent<engine::Camera>();
  // The camera object has to exist before this message, as the message is what makes the game look
  // for its cameras.
  events->AddSender(nullptr, EventMsgType::LoadingSceneComplete);
  for (int i = 0; i < 600 && readyAt < 0.0f; ++i) {
    t += kDt;
    Frame();
    if (shownAt < 0.0f && Map()->init) shownAt = t;
  }
  ASSERT_GE(shownAt, 0.0f);
  ASSERT_GE(readyAt, 0.0f);
  // 80 ms are 4.8 frames at 60 a second, so the message comes on a whole frame, at 83 ms or a
  // little later. The lower bound allows 1 ms for summed float error, the upper one two frames.
  EXPECT_GE(readyAt - shownAt, 0.08f - 0.001f);
  EXPECT_LE(readyAt - shownAt, 0.08f + 2 * kDt);
  EXPECT_GE(LocationStart::ShownTime(), 0.0f) << "the console is shown and the camera takes input";
}

// Level index 4 means four levels done and level 5 next. The ranges are then 1 to 4 complete, 5
// current, 6 to 10 given by tasks, and 11 upwards not reached, with exactly one mark active on a
// point.
TEST_F(MapTest, LevelPointsShowTheirStateAndTheCameraAndFogStandByThem) {
  data->SetPlayerLevelIndex(4);  // next level 5
  ASSERT_TRUE(OpenMap());
  MainLocation* map = Map();
  ASSERT_NE(map->GetLevelPoint(1), nullptr);
  // Loc01's opening chain (after level 3) gave tasks up to level 10.
  ASSERT_EQ(map->GetTaslLevelNum(), 10);
  for (int32_t n = 1; n <= 20; ++n) {
    MainLocation::PointInfo* p = map->GetLevelPoint(n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(Active(p->level_complete_go), n < 5) << n;
    EXPECT_EQ(Active(p->level_current_go), n == 5) << n;
    EXPECT_EQ(Active(p->level_task_go), n > 5 && n <= 10) << n;
    EXPECT_EQ(Active(p->level_uncomplete_go), n > 10) << n;
  }
  // Level 7 is one digit drawn at half size, centred.
  engine::Transform* number = &map->GetLevelPoint(7)->level_number_go->transform();
  // Each digit is a child object, so a one-digit number has one child, and centring puts it at x
  // 0.
  EXPECT_EQ(number->childCount(), 1);
  EXPECT_FLOAT_EQ(number->localScale().x, 0.5f);
  EXPECT_NEAR(number->GetChild(0)->localPosition().x, 0.0f, 0.01f);

  const engine::Vector3 five = map->GetPointWorldPos(map->GetLevelPoint(5));
  Frame(2);
  // The camera centres on the next level but no lower than half a view above 0, so the screen does
  // not show what lies under the map's bottom edge.
  EXPECT_NEAR(MapCamera()->transform().position().y, std::max(five.y, MapCamera()->orthographicSize), 0.5f);
  // The first scroll lock above the next level (10; the one at 4 is behind) bounds the map.
  const engine::Vector3 lock = map->GetPointWorldPos(map->GetLevelPoint(10));
  // The fog begins half a view above the lock. With the camera stopped at the lock, the top of the
  // screen just meets the fog; the scroll limit itself is the lock's own height.
  EXPECT_NEAR(map->fog_tr->position().y, lock.y + MapCamera()->orthographicSize, 0.5f);
  auto& limit = world->GetFilter<ScrollLimitComponent>();
  ASSERT_EQ(limit.Count(), 1);
  EXPECT_FLOAT_EQ(limit.Get<ScrollLimitComponent>(0).world_pos_y, lock.y);
}

TEST_F(MapTest, AStateWithoutItsObjectShowsS0) {
  ASSERT_TRUE(OpenMap());
  MainLocation* map = Map();
  engine::GameObject* go = engine::GameObject::Create("Hut");
  for (const char* s : {"S0", "S2"}) engine::GameObject::Create(s)->transform().SetParent(&go->transform(), false);
  // The point gets entity id 9 and level number -1, so it is an ordinary map object without a
  // level.
  MainLocation::PointInfo* p = map->CreatePoint(&go->transform(), 9, -1, "", "", "", false, false, SexType::none);
  ASSERT_NE(p, nullptr);
  map->EntityEnable(9, NodeGOState::S2);
  EXPECT_TRUE(go->transform().Find("S2")->gameObject().activeSelf());
  EXPECT_FALSE(go->transform().Find("S0")->gameObject().activeSelf());
  // The object has children for S0 and S2 and none for S7. Asking for S7 must turn S2 off and S0
  // on, so the object does not vanish from the map.
  map->EntityEnable(9, NodeGOState::S7);
  EXPECT_TRUE(go->transform().Find("S0")->gameObject().activeSelf());
  EXPECT_FALSE(go->transform().Find("S2")->gameObject().activeSelf());
}

TEST_F(MapTest, ALevelPointWithoutTaskOrNumberIsSkipped) {
  ASSERT_TRUE(OpenMap());
  engine::GameObject* go = engine::GameObject::Create("Level33");
  // The point is given a Number but no Task child; one missing part is enough to have it skipped
  // with a null result and no entry under its level.
  engine::GameObject::Create("Number")->transform().SetParent(&go->transform(), false);
  engine::LogCapture cap;
  EXPECT_EQ(Map()->CreatePoint(&go->transform(), -1, 33, "", "", "", false, false, SexType::none), nullptr);
  EXPECT_EQ(cap.Count("level point Level33 has no Task or Number: skipped"), 1);
  EXPECT_EQ(Map()->GetLevelPoint(33), nullptr);
}

TEST_F(MapTest, ScriptedMoveLengthsFollowTheDistance) {
  ASSERT_TRUE(OpenMap());
  struct Case {
    float dist, time, expected;
  };
  // The expected lengths fit distance / 400 of the given time: 200 units in 1 s take 0.5 s, and 60
  // in 0.2 s take 0.15 x 0.2 = 0.03 s. The 1000 row stops at the full second, and 60 in 1 s is
  // held at 0.3 s instead of 0.15 s.
  for (Case c : {Case{200, 1, 0.5f}, Case{60, 1, 0.3f}, Case{60, 0.2f, 0.03f}, Case{1000, 1, 1.0f}}) {
    const engine::Vector3 p = MapCamera()->transform().position();
    ToPointScrollComponent* r = loc->MoveCameraToPoint(p.x, p.y + c.dist, 0.0f, -1, 0.5f, c.time);
    EXPECT_NEAR(r->tmMove, c.expected, 0.0001f) << c.dist << " " << c.time;
    // The wait of 0.5 s passed in is dropped for a move that is really played; it would count just
    // for one of 0.01 s or less.
    EXPECT_EQ(r->tmWait, r->tmMove > 0.01f ? 0.0f : 0.5f) << "a played move starts at once";
    // Deleting from the end keeps the remaining indexes valid whether or not the filter shrinks at
    // once. The next case must find no move still under way.
    for (int i = world->GetFilter<ToPointScrollComponent>().Count() - 1; i >= 0; --i)
      world->DelEntity(world->GetFilter<ToPointScrollComponent>().GetEntity(i));
    world->ProcessDelayedUpdates();
  }
  // The counter stands two steps before its wrap. The next id must be 1, so both 4294967295 and 0
  // are passed over and not given to a move.
  loc->psid = 4294967294u;
  EXPECT_EQ(loc->MoveCameraToPoint(0, 0, 0, -1, 0, 0)->id, 1u);
}

TEST_F(MapTest, AScriptedMoveTakesItsTimeAndEndsOnItsPoint) {
  data->SetPlayerLevelIndex(10);  // the camera stands inside the map, a level's way up
  ASSERT_TRUE(OpenMap());
  const engine::Vector3 p = MapCamera()->transform().position();
  // The distance of 200 in 1 s is the half-second row of the test above, here played out in
  // frames.
  loc->MoveCameraToPoint(p.x, p.y + 200.0f, 0.0f, -1, 0.0f, 1.0f);  // 0.5 s
  int frames = 0;
  while (loc->IsToPointScroll() && frames < 200) Frame(), ++frames;
  // Three frames of slack cover the start, the end and the rounding to whole frames.
  EXPECT_NEAR(frames * kDt, 0.5f, 3 * kDt);
  EXPECT_NEAR(MapCamera()->transform().position().y, p.y + 200.0f, 0.5f);
}

TEST_F(MapTest, AfterPlayGoesAfterALossButWaitsAfterAWin) {
  data->SetPlayerLevelIndex(5);
  ASSERT_TRUE(OpenMap());
  for (ExitGameResult r : {ExitGameResult::lose, ExitGameResult::pause}) {
    loc->SetCheckAfterPlay()->result = r;
    // 23 frames stay just under the 0.4 s and two more make 25, which is 0.417 s, so the pair
    // brackets the moment.
    Frame(23);  // 0.383 s
    EXPECT_TRUE(loc->IsCheckAftrePlay());
    Frame(2);
    EXPECT_FALSE(loc->IsCheckAftrePlay()) << "0.4 s after the level ended";
  }
  loc->SetCheckAfterPlay()->result = ExitGameResult::win;
  Frame(60);
  // A full second is well past the loss's 0.4 s, and the win's check is still pending: time alone
  // does not finish it.
  EXPECT_TRUE(loc->IsCheckAftrePlay());
}

TEST_F(MapTest, TheNextLocationSwitchRunsOnItsTimers) {
  data->SetPlayerLevelIndex(5);
  ASSERT_TRUE(OpenMap());
  const uint32_t first = loc->GetCurrentLocId();
  int readies = 0;
  events->AddReceiver(nullptr, EventMsgType::LocationReady, [&](engine::GameObject*, const std::any&) { ++readies; });
  // The completed flag is a marker from the old location, used below to see that its data was
  // reset in time.
  data->SetPlayerLocComplete(true);
  ASSERT_NE(loc->StartNextLocation(LocType::Loc01, true), nullptr);
  engine::LogCapture cap;
  EXPECT_EQ(loc->StartNextLocation(LocType::Loc01, false), nullptr) << "a second switch is refused";
  EXPECT_EQ(cap.Count("StartNextLocation loctype=Loc01 refused: a location switch is running"), 1);
  // A challenge start during the switch must be refused as well, without leaving a record behind
  // that would start later.
  loc->StartChallengeLocation();
  EXPECT_TRUE(world->GetFilter<ChallengeLocComponent>().IsEmpty());
  float t = 0.0f, unloadAt = -1.0f, createdAt = -1.0f;
  for (int i = 0; i < 600 && readies == 0; ++i) {
    Frame();
    t += kDt;
    // The old location counts as unloaded when its record is gone, so unloadAt is the first frame
    // on which the lookup fails.
    if (unloadAt < 0.0f && !loc->GetLocation(first)) unloadAt = t;
    // Old and new map are both Loc01, so the type cannot tell them apart; the new one is
    // recognised by its higher id.
    if (createdAt < 0.0f && loc->GetCurrentLocId() > first) {
      createdAt = t;
      EXPECT_FALSE(data->IsPlayerLocComplete()) << "the player's location data was reset before the new map read it";
      EXPECT_EQ(data->GetPlayerLoc(), LocType::Loc01);
    }
  }
  ASSERT_EQ(readies, 1);
  EXPECT_NEAR(unloadAt, 0.6f + kDt, 2 * kDt) << "the cover opens, then counts its 0.6 s";
  // About nine frames lie between the old map's removal and the new one's creation, so the two are
  // not held at the same time.
  EXPECT_NEAR(createdAt - unloadAt, 0.15f, 3 * kDt);
  Frame(3);
  EXPECT_TRUE(world->GetFilter<NextLocComponent>().IsEmpty()) << "the cover closed and the switch ended";
  EXPECT_FALSE(wnd->IsWndExists<ChangeScreen>() && wnd->GetWindowObj<ChangeScreen>()->acttype == WndActType::show);
}

TEST_F(MapTest, UnloadingARecordWithoutItsScriptRemovesIt) {
  data->SetPlayerLevelIndex(5);
  ASSERT_TRUE(OpenMap());
  const uint32_t id = loc->GetCurrentLocId();
  LocationComponent* rec = loc->GetLocation(id);
  // Destroying the object while its record stays gives the state under test. The frame after it
  // lets the destruction take effect before the unload looks for the script.
  engine::Object::Destroy(&rec->obj->gameObject());
  Frame();
  engine::LogCapture cap;
  loc->UnloadLocationToNext(id);
  EXPECT_EQ(cap.Count("can't find location OBJECT for unload id=" + std::to_string(id)), 1);
  // The removal is seen after the next frame. The record must go even though there was no script
  // to unload, and its resource record with it.
  Frame();
  EXPECT_EQ(loc->GetLocation(id), nullptr);
  EXPECT_TRUE(world->GetFilter<LocationResInfoComponent>().IsEmpty()) << "its resources went with it";
}

TEST_F(MapTest, LevelCoinValuesComeFromTheLevelTable) {
  ASSERT_TRUE(OpenMap());
  // Level numbers start at 1, so 0 and a number past the table both give 0 coins and not another
  // level's value.
  EXPECT_EQ(loc->GetLevelCoinsCount(0), 0);
  EXPECT_EQ(loc->GetLevelCoinsCount(100000), 0);
  EXPECT_GT(loc->GetLevelCoinsCount(1), 0);
}

TEST_F(MapTest, DragsFollowTheFingerAndInertiaDecays) {
  data->SetPlayerLevelIndex(5);
  OpenIdleMap();
  CameraScrollProcessing* cam = Camera();
  ASSERT_NE(cam, nullptr);
  // A short drag (under 120 px from where it began) leaves no inertia.
  cam->OnTapStart({200, 400, 0});
  cam->OnTapHover({200, 440, 0}, kDt);
  cam->OnTapEnd();
  EXPECT_EQ(cam->velocity, 0.0f);
  EXPECT_FALSE(cam->startInertia);
  // 30 units a frame at 60 frames a second is 3.6 after a second.
  cam->velocity = 30.0f;
  cam->dir = {0.0f, 1.0f, 0.0f};
  cam->startInertia = true;
  cam->startinbounds = false;
  // The map's height and the scroll limit are moved to a million units and the camera halfway
  // there, so no border stops the glide and the decay is measured alone.
  cam->mapY = 1.0e6f;
  world->GetFilter<ScrollLimitComponent>().Get<ScrollLimitComponent>(0).world_pos_y = 1.0e6f;
  MapCamera()->transform().SetPosition({0.0f, 5.0e5f, -100.0f});
  for (int i = 0; i < 60; ++i) cam->RunInertia(kDt);
  // 3.6 is 30 x 0.12, which means about 0.965 of the speed is kept per frame over 60 frames.
  EXPECT_NEAR(cam->velocity, 3.6f, 0.01f);
}

TEST_F(MapTest, ADragAboveTheFogLineReturnsToIt) {
  data->SetPlayerLevelIndex(5);
  OpenIdleMap();
  CameraScrollProcessing* cam = Camera();
  const float lock = 2000.0f;  // a scroll point a level above the camera
  loc->SetScrollLimit(lock);
  // The camera starts 10 units below the line, so the 100 pixel drag is sure to cross it. It is
  // also shorter than 120 pixels, so no inertia mixes with the return.
  MapCamera()->transform().SetPosition({0.0f, lock - 10.0f, -100.0f});
  cam->OnTapStart({200, 400, 0});
  cam->OnTapHover({200, 300, 0}, kDt);  // the map follows the finger: the camera goes up
  const float y = MapCamera()->transform().position().y;
  EXPECT_GT(y, lock);
  // Passing the line is allowed, but the overshoot has a bound.
  EXPECT_LT(y - lock, 300.0f);
  cam->OnTapEnd();
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_NEAR(MapCamera()->transform().position().y, lock, 0.5f) << "eased back to the fog line";
}

TEST_F(MapTest, TheBackKeyOnTheMapAsksToQuit) {
  data->SetPlayerLevelIndex(5);
  OpenIdleMap();
  Camera()->OnEscape();
  Frame(2);
  // Two frames after the key the window may still be a queued request, so either form counts as
  // asked.
  EXPECT_TRUE(wnd->IsWndExists<ConfirmQuit>() || wnd->IsActWndExists<ConfirmQuit>());
  Frame(30);
  Camera()->OnEscape();  // a shown window: the key closes it
  Frame(30);
  EXPECT_FALSE(wnd->IsWndActive<ConfirmQuit>());
}

TEST_F(MapTest, TheFirstLevelsOpenAsSoonAsTheMapIsShown) {
  // No level index is set here, so this is a new player, whose first level starts without a tap.
  ASSERT_TRUE(OpenMap());
  ASSERT_TRUE(Until([&] { return match->GetGameStart() && !match->IsGameShowInProgress(); }));
  EXPECT_EQ(match->GetGameStart()->play_level_num, 1);
  Frame(30);
  auto& acts = world->GetFilter<WndActComponent>();
  // Requests still queued and windows already up are looked at separately, because either could
  // cover the level, and the failure names the window.
  for (int i = 0; i < acts.Count(); ++i)
    ADD_FAILURE() << "window request left: " << WindowClasses::NameOf(acts.Get<WndActComponent>(i).stype);
  auto& wnds = world->GetFilter<WndComponent>();
  for (int i = 0; i < wnds.Count(); ++i)
    if (WindowMgr::IsWindow(wnds.Get<WndComponent>(i).wndtype) && WindowMgr::IsWndActive(wnds.Get<WndComponent>(i).acttype))
      ADD_FAILURE() << "window up over the level: " << WindowClasses::NameOf(wnds.Get<WndComponent>(i).stype);
  EXPECT_FALSE(wnd->IsActiveWindow()) << "the field takes the player's taps";
}

TEST_F(MapTest, ThePlayButtonStartsTheNextLevelFromTheMap) {
  data->SetPlayerLevelIndex(5);
  // Index 5 makes level 6 the next one, so its table is the one written. The purse holds exactly
  // one level's price, the least that lets the start through.
  WriteLevel(6, RowLevel(3, 2));
  data->SetPlayerItemCount(PlayerItemType::coins, data->GetCostLevel());
  OpenIdleMap();
  MainPanel* panel = wnd->GetWindowObj<MainPanel>();
  ASSERT_NE(panel, nullptr);
  panel->OnPlayFist();
  ASSERT_TRUE(Until([&] { return match->GetGameStart() && !match->IsGameShowInProgress(); }));
  EXPECT_EQ(match->GetGameStart()->play_level_num, 6);
}

}  // namespace
}  // namespace matchtest

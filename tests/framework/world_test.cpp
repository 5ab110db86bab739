/*
 * Checks how WorldMgr and WorldModelLocator bring up the managers and systems, run them frame by
 * frame and tear them down. The fixture clears the static state that these classes share before
 * and after each test. The first four tests start from WorldMgr::Init() and, where order matters,
 * record names through a trace hook and compare the list with the expected one. The last two leave
 * Init() out and drive the singleton lookup and the manager registry directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/events/EventProcessing.h"
#include "framework/log/CDebug.h"
#include "game/stubs/StubManagers.h"
#include "game/stubs/StubSystems.h"

using namespace Velk::Utilites;
using Names = std::vector<std::string>;

namespace {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    // Init() changes this static level, so it is put back for whichever test runs next.
    CDebug::loglevel = LogLevel::level0;
  }
  // The hooks go first: they hold lambdas that capture a test's local vectors by reference, and by
  // TearDown() those are gone. Systems report their Destroy through StubTrace, so a hook left in
  // place while the world is torn down would write to a dead vector.
  static void Reset() {
    WorldModelLocator::SetTraceHook(nullptr);
    StubTrace::Hook() = nullptr;
    WorldMgr::ResetForTests();
    engine::SceneSystem::Reset();
  }
};

TEST_F(WorldTest, ManagersComeIntoBeingInTheirOrder) {
  Names created, afterInit;
  WorldModelLocator::SetTraceHook([&](std::string_view step, const std::string& name) {
    (step == "create" ? created : afterInit).push_back(name);
  });
  WorldMgr::Init();
  EXPECT_EQ(created, (Names{"LoadMgr", "EventMgr", "WindowMgr", "TweenMgr", "LocationMgr", "DataMgr",
                            "LocalizationMgr", "SoundMgr", "MatchMgr"}));
  // Set-up nests, so managers finish in another order than they start. LocationMgr is created
  // fifth but finishes eighth, after DataMgr, LocalizationMgr and SoundMgr, which are created
  // later and complete first.
  EXPECT_EQ(afterInit, (Names{"LoadMgr", "EventMgr", "WindowMgr", "TweenMgr", "LocalizationMgr", "DataMgr",
                              "SoundMgr", "LocationMgr", "MatchMgr"}));

  // Peers were wired to the registered instances.
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  ASSERT_NE(loc, nullptr);
  // A manager that looks up its own type gets itself, not a second copy.
  EXPECT_EQ(loc->locMgr, loc);
  EXPECT_EQ(loc->dataMgr, WorldModelLocator::GetModelInstance<DataMgr>());
  EXPECT_EQ(WorldMgr::Instance()->dataMgr, loc->dataMgr);
  EXPECT_EQ(WorldMgr::Instance()->wndMgr, WorldModelLocator::GetModelInstance<WindowMgr>());

  // A second Init creates nothing.
  engine::ecs::World* world = WorldMgr::GetWorld();
  // The hook is still installed, so a list that stays empty shows that the second Init() traced no
  // create step.
  created.clear();
  WorldMgr::Init();
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(WorldMgr::GetWorld(), world);
  EXPECT_TRUE(WorldMgr::IsInit());
}

TEST_F(WorldTest, InitSilencesTracesAndSetsTheFrameRate) {
  // Both settings start away from what Init() leaves behind (30 against 60 for the frame rate), so
  // the checks cannot pass on leftover values.
  CDebug::loglevel = LogLevel::level0;
  engine::Application::SetTargetFrameRate(30);
  WorldMgr::Init();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  engine::LogCapture cap;
  CDebug::Log(LogLevel::level3, "trace");
  EXPECT_TRUE(cap.Lines().empty());
  // Energy saving leaves the frame rate at 60.
  WorldMgr::SetEnergySave(true);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(WorldTest, SystemsRunOncePerFrameInOrder) {
  WorldMgr::Init();
  WorldMgr* mgr = WorldMgr::Instance();
  engine::ecs::Systems* systems = mgr->GetSystems();
  ASSERT_NE(systems, nullptr);
  // Stops the test here on a wrong count, since the lookups below go up to index 11.
  ASSERT_EQ(systems->Count(), 12);
  EXPECT_NE(dynamic_cast<LocationProcessing*>(systems->GetSystem(0)), nullptr);
  EXPECT_NE(dynamic_cast<LocalizationProcessing*>(systems->GetSystem(5)), nullptr);
  EXPECT_NE(dynamic_cast<SoundProcessing*>(systems->GetSystem(7)), nullptr);
  EXPECT_NE(dynamic_cast<DataProcessing*>(systems->GetSystem(10)), nullptr);
  EXPECT_NE(dynamic_cast<EventProcessing*>(systems->GetSystem(11)), nullptr);

  Names ran;
  StubTrace::Hook() = [&](const std::string& n) { ran.push_back(n); };
  mgr->Update();
  // Only these two stubs report an update, so the list shows that each ran once and in this order.
  EXPECT_EQ(ran, (Names{"LocationProcessing", "CameraScrollProcessing"}));
  EXPECT_NE(dynamic_cast<ShowFieldProcessing*>(systems->GetSystem(2)), nullptr);
  EXPECT_NE(dynamic_cast<GameProcessing*>(systems->GetSystem(3)), nullptr);
  EXPECT_NE(dynamic_cast<HideFieldProcessing*>(systems->GetSystem(4)), nullptr);

  // The event system is last: a message queued by any earlier step arrives in the same frame.
  auto* events = WorldModelLocator::GetModelInstance<EventMgr>();
  int got = 0;
  events->AddReceiver(nullptr, EventMsgType::LocationReady, [&](engine::GameObject*, const std::any&) { ++got; });
  // Replaces the recording hook with one that queues a message in the middle of the frame.
  // EventProcessing, at index 11, delivers it within the same Update(), so got is 1; if it ran
  // before CameraScrollProcessing, got would still be 0 here.
  StubTrace::Hook() = [&](const std::string& n) {
    if (n == "CameraScrollProcessing") events->AddSender(nullptr, EventMsgType::LocationReady, {});
  };
  mgr->Update();
  EXPECT_EQ(got, 1);
}

TEST_F(WorldTest, DestroyingTheSingletonDisposesSystemsAndStopsTheInstance) {
  WorldMgr::Init();
  WorldMgr* mgr = WorldMgr::Instance();
  EXPECT_EQ(mgr->gameObject().name, "(singleton) WorldMgr");
  EXPECT_EQ(mgr->gameObject().scene(), engine::SceneManager::dontDestroyOnLoadScene());
  EXPECT_EQ(WorldMgr::Instance(), mgr);

  Names ran;
  StubTrace::Hook() = [&](const std::string& n) { ran.push_back(n); };
  // Disposal happens inside this call, so the Destroy names can be compared right after it.
  engine::Object::DestroyImmediate(&mgr->gameObject());
  EXPECT_EQ(ran, (Names{"LocationProcessing.Destroy", "CameraScrollProcessing.Destroy"}));

  engine::LogCapture cap;
  // Once destroyed, the singleton is not made again on request: the call logs and returns null,
  // and the search below confirms that no new object appeared.
  EXPECT_EQ(WorldMgr::Instance(), nullptr);
  EXPECT_TRUE(cap.Contains("[Singleton] Instance 'WorldMgr' already destroyed on application quit. Won't create "
                           "again - returning null."));
  EXPECT_EQ(engine::FindObjectOfType<WorldMgr>(), nullptr);
  // Managers keep a live world for scripts that are torn down later.
  auto* events = WorldModelLocator::GetModelInstance<EventMgr>();
  ASSERT_NE(events, nullptr);
  auto* late = engine::GameObject::Create("LateScript");
  // Nothing is asserted about these two calls; they only have to run through after the WorldMgr
  // object is gone.
  events->AddReceiver(late, EventMsgType::GamePause, [](engine::GameObject*, const std::any&) {});
  events->RemoveReceiver(late);
}

TEST_F(WorldTest, SingletonFindsAnExistingObjectAndReportsDuplicates) {
  auto* a = engine::GameObject::Create("Existing");
  WorldMgr* first = a->AddComponent<WorldMgr>();
  engine::LogCapture cap;
  EXPECT_EQ(WorldMgr::Instance(), first);
  EXPECT_TRUE(cap.Contains("[Singleton] Using instance already created: Existing"));

  // Makes the next Instance() search again, so that it comes across the second component. It still
  // returns the first one and reports the duplicate as an error.
  WorldMgr::ResetSingletonState();
  engine::GameObject::Create("Second")->AddComponent<WorldMgr>();
  cap.Clear();
  EXPECT_EQ(WorldMgr::Instance(), first);
  EXPECT_EQ(cap.Errors(), (std::vector<std::string>{"[Singleton] Something went really wrong  - there should never "
                                                    "be more than 1 singleton! Reopening the scene might fix it."}));
}

// Managers for the registry's own rules.
class SelfAskingMgr : public BaseMgr {
 public:
  explicit SelfAskingMgr(engine::ecs::World* w) : BaseMgr(w) { ++constructed; }
  // Runs while this manager is still being set up. The registry must already hold it by then, or
  // this call would construct another one, which would ask again without end.
  void GetBroadCastMgr() override { self = WorldModelLocator::InitModelInstance<SelfAskingMgr>(_world); }
  void AfterInit() override { peerSeen = WorldModelLocator::GetModelInstance<MatchMgr>(); }
  static inline int constructed = 0;
  SelfAskingMgr* self = nullptr;
  // Starts as a non-null marker that is never dereferenced, so a null afterwards proves that
  // AfterInit() ran and its lookup found nothing.
  MatchMgr* peerSeen = reinterpret_cast<MatchMgr*>(1);
};

TEST_F(WorldTest, RegistryGetOrCreate) {
  // Managers made below are given a pointer to this local world, so Cleanup() empties the registry
  // before the world goes out of scope.
  engine::ecs::World world;
  engine::LogCapture cap;

  // GetModelInstance() does not create: a missing manager gives null and a log line.
  EXPECT_EQ(WorldModelLocator::GetModelInstance<MatchMgr>(), nullptr);
  EXPECT_TRUE(cap.Contains("WorldModel Manager:MatchMgr not init"));

  // Asking for itself during its own set-up finds it; a peer not yet made is reported missing.
  SelfAskingMgr::constructed = 0;
  auto* m = WorldModelLocator::InitModelInstance<SelfAskingMgr>(&world);
  EXPECT_EQ(SelfAskingMgr::constructed, 1);
  EXPECT_EQ(m->self, m);
  EXPECT_EQ(m->peerSeen, nullptr);
  // A repeated request returns the registered manager.
  EXPECT_EQ(WorldModelLocator::InitModelInstance<SelfAskingMgr>(&world), m);
  EXPECT_EQ(WorldModelLocator::GetModelInstance<SelfAskingMgr>(), m);
  EXPECT_EQ(m->GetWorld(), &world);

  // Without a world nothing is created.
  cap.Clear();
  // The null world is refused with an error naming the type, and nothing is left in the registry.
  EXPECT_EQ(WorldModelLocator::InitModelInstance<TweenMgr>(nullptr), nullptr);
  EXPECT_EQ(cap.Errors(), (std::vector<std::string>{"world is null for TweenMgr"}));
  EXPECT_EQ(WorldModelLocator::GetInstance<TweenMgr>(), nullptr);

  WorldModelLocator::Cleanup();
  EXPECT_TRUE(cap.Contains("ModelLocator::cleanup"));
  EXPECT_EQ(WorldModelLocator::GetInstance<SelfAskingMgr>(), nullptr);
}

}  // namespace

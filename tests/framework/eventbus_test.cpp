/*
 * Runs the event bus through a small world and compares a journal of handler calls with the exact
 * expected order. A test subscribes receivers and queues messages on EventMgr, then Frame runs
 * EventProcessing, which delivers what was queued and removes it. Messages and receivers are both
 * walked from the newest to the oldest, and that explains the expected lists below. The remaining
 * tests cover the sender and data passed to a handler, the removal of finished editor position
 * requests by the same system, and the fixed numbering of EventMsgType.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/events/EventProcessing.h"
#include "framework/windows/GameEditorPosComponent.h"

using namespace Velk::Utilites;
using Journal = std::vector<std::string>;

namespace {

constexpr EventMsgType X = EventMsgType::LoadingSceneComplete;
constexpr EventMsgType Y = EventMsgType::LocationReady;
constexpr EventMsgType Z = EventMsgType::GamePause;

// One world with the event manager and the event system; frames are runs of the system list.
struct Bus {
  // Members are destroyed in reverse order, so systems goes away before the world it was built on.
  engine::ecs::World world;
  EventMgr* mgr = nullptr;
  std::unique_ptr<engine::ecs::Systems> systems;
  Journal journal;
  // Raised before the systems run, so handlers in the first frame see 1.
  int frame = 0;

  Bus() {
    mgr = WorldModelLocator::InitModelInstance<EventMgr>(&world);
    systems = std::make_unique<engine::ecs::Systems>(world);
    systems->Add<EventProcessing>();
    systems->Init();
  }
  void Frame() {
    ++frame;
    systems->Run();
  }
  // A handler that notes "label:data" (data an int, or "-" when none).
  EventAction Note(std::string label) {
    // The handler keeps a pointer to this Bus, so the Bus must stay in place while the handler is
    // subscribed. Data that is present but not an int makes any_cast throw.
    return [this, label](engine::GameObject*, const std::any& data) {
      std::string d = data.has_value() ? std::to_string(std::any_cast<int>(data)) : "-";
      journal.push_back(label + ":" + d);
    };
  }
  engine::GameObject* Obj(const char* name) { return engine::GameObject::Create(name); }
};

// The scene and the model locator are global state, so both are cleared on each side of a test to
// keep objects and managers from leaking into the next one.
class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneSystem::Reset();
    WorldModelLocator::Cleanup();
  }
  void TearDown() override {
    WorldModelLocator::Cleanup();
    engine::SceneSystem::Reset();
  }
};

// One delivery rule as data: setup fills a new Bus, the given number of frames is run, and the
// whole journal must equal expected, order included.
struct Case {
  const char* name;
  std::function<void(Bus&)> setup;  // subscribes and queues before the first frame
  int frames;
  Journal expected;
};

TEST_F(EventBusTest, DeliveryRules) {
  const std::vector<Case> cases = {
      {"two messages of one type arrive in the opposite order of queueing",
       [](Bus& b) {
         b.mgr->AddReceiver(nullptr, X, b.Note("R"));
         b.mgr->AddSender(nullptr, X, 1);
         // Queued second, delivered first.
         b.mgr->AddSender(nullptr, X, 2);
       },
       1, {"R:2", "R:1"}},
      {"an object subscribing twice is called once, with the second handler",
       [](Bus& b) {
         auto* a = b.Obj("A");
         b.mgr->AddReceiver(a, X, b.Note("first"));
         // The second subscription replaces the handler instead of adding a receiver; otherwise
         // the journal would also hold "first:1".
         b.mgr->AddReceiver(a, X, b.Note("second"));
         b.mgr->AddSender(nullptr, X, 1);
       },
       1, {"second:1"}},
      {"receivers without objects are all called, the later first",
       [](Bus& b) {
         b.mgr->AddReceiver(nullptr, X, b.Note("S1"));
         b.mgr->AddReceiver(nullptr, X, b.Note("S2"));
         b.mgr->AddReceiver(nullptr, Y, b.Note("other"));
         b.mgr->AddSender(nullptr, X, 1);
       },
       1, {"S2:1", "S1:1"}},
      {"a targeted message reaches only its target's receiver",
       [](Bus& b) {
         auto* a = b.Obj("A");
         auto* c = b.Obj("C");
         b.mgr->AddReceiver(a, X, b.Note("A"));
         b.mgr->AddReceiver(c, X, b.Note("C"));
         b.mgr->AddReceiver(nullptr, X, b.Note("S"));
         // The second argument is the target. The receiver without an object is passed over as
         // well, not just C.
         b.mgr->AddSender(nullptr, a, X, 1);
       },
       1, {"A:1"}},
      {"targeted at a live object without a subscription it reaches nobody",
       [](Bus& b) {
         auto* a = b.Obj("A");
         auto* t = b.Obj("T");
         b.mgr->AddReceiver(a, X, b.Note("A"));
         b.mgr->AddReceiver(nullptr, X, b.Note("S"));
         // A live target without a receiver does not turn the message into a broadcast, so neither
         // A nor S hears it.
         b.mgr->AddSender(nullptr, t, X, 1);
       },
       1, {}},
      {"targeted at an object destroyed before delivery it reaches every receiver",
       [](Bus& b) {
         auto* a = b.Obj("A");
         auto* t = b.Obj("T");
         b.mgr->AddReceiver(a, X, b.Note("A"));
         b.mgr->AddReceiver(nullptr, X, b.Note("S"));
         b.mgr->AddSender(nullptr, t, X, 1);
         // With its target gone, the message is treated as one sent to nobody in particular. S
         // subscribed after A and is therefore called first.
         engine::Object::DestroyImmediate(t);
       },
       1, {"S:1", "A:1"}},
      {"a message sent by a handler arrives one frame later",
       [](Bus& b) {
         b.mgr->AddReceiver(nullptr, X, [&b](engine::GameObject*, const std::any&) {
           b.journal.push_back("X@" + std::to_string(b.frame));
           // Queued while frame 1 is being delivered, so it waits for frame 2. The third frame
           // shows that neither message is delivered again.
           b.mgr->AddSender(nullptr, Y, {});
         });
         b.mgr->AddReceiver(nullptr, Y, [&b](engine::GameObject*, const std::any&) {
           b.journal.push_back("Y@" + std::to_string(b.frame));
         });
         b.mgr->AddSender(nullptr, X, {});
       },
       3, {"X@1", "Y@2"}},
      {"a handler removing a receiver not yet walked keeps it from being called",
       [](Bus& b) {
         auto* r1 = b.mgr->AddReceiver(nullptr, X, b.Note("R1"));
         // The id is copied out now so that the handler does not depend on the returned pointer
         // later.
         uint32_t id1 = r1->id;
         b.mgr->AddReceiver(nullptr, X, [&b, id1](engine::GameObject*, const std::any&) {
           b.journal.push_back("R2");
           // R2 subscribed later and runs first, so R1 is removed before the walk gets to it.
           b.mgr->RemoveReceiver(id1);
         });
         b.mgr->AddSender(nullptr, X, 1);
       },
       1, {"R2"}},
      {"a handler removing its own subscription is called once",
       [](Bus& b) {
         auto* a = b.Obj("A");
         // The label lives in the handler: using it after the removal must be safe.
         b.mgr->AddReceiver(a, X, [&b, a, label = std::string("A removes its own subscription")](
                                      engine::GameObject*, const std::any&) {
           // Drops the subscription whose handler is running right now. The second message then
           // finds no receiver, so the label is noted once although two messages and two frames
           // are used.
           b.mgr->RemoveReceiver(a);
           b.journal.push_back(label);
         });
         b.mgr->AddSender(nullptr, X, 1);
         b.mgr->AddSender(nullptr, X, 2);
       },
       2, {"A removes its own subscription"}},
      {"a receiver added during delivery gets the later messages of the step only",
       [](Bus& b) {
         b.mgr->AddReceiver(nullptr, X, [&b](engine::GameObject*, const std::any& d) {
           int v = std::any_cast<int>(d);
           b.journal.push_back("R:" + std::to_string(v));
           // Message 2 is delivered first, and N, added during it, does not get it. For message 1
           // both are subscribed and N is the newer, which gives R:2, N:1, R:1.
           if (v == 2) b.mgr->AddReceiver(nullptr, X, b.Note("N"));
         });
         b.mgr->AddSender(nullptr, X, 1);
         b.mgr->AddSender(nullptr, X, 2);
       },
       1, {"R:2", "N:1", "R:1"}},
      {"removal keeps the order of the other receivers",
       [](Bus& b) {
         auto* r1 = b.mgr->AddReceiver(nullptr, X, b.Note("R1"));
         b.mgr->AddReceiver(nullptr, X, b.Note("R2"));
         b.mgr->AddReceiver(nullptr, X, b.Note("R3"));
         b.mgr->AddReceiver(nullptr, X, b.Note("R4"));
         // Filling the gap with the last receiver would give R3, R2, R4 here. The expected R4, R3,
         // R2 requires the others to keep their places.
         b.mgr->RemoveReceiver(*r1);
         b.mgr->AddSender(nullptr, X, 1);
       },
       1, {"R4:1", "R3:1", "R2:1"}},
      {"removing all of an object's subscriptions; stale ids do nothing",
       [](Bus& b) {
         auto* a = b.Obj("A");
         // The id is kept after its receiver is removed and used again below, once newer receivers
         // exist. If ids were handed out again, that second removal could take S away.
         uint32_t stale = b.mgr->AddReceiver(nullptr, Z, b.Note("gone"))->id;
         b.mgr->RemoveReceiver(stale);
         b.mgr->AddReceiver(nullptr, X, b.Note("S"));
         for (EventMsgType t : {X, Y, Z}) b.mgr->AddReceiver(a, t, b.Note("A"));
         b.mgr->RemoveReceiver(a);
         b.mgr->RemoveReceiver(stale);
         // Nothing of A is left for X, and the call must not fall back to S, which has the same
         // type but no object.
         b.mgr->RemoveReceiver(a, X);
         for (EventMsgType t : {X, Y, Z}) b.mgr->AddSender(nullptr, t, 1);
       },
       1, {"S:1"}},
      {"removing by object and type without an object takes the last such receiver",
       [](Bus& b) {
         b.mgr->AddReceiver(nullptr, X, b.Note("S1"));
         b.mgr->AddReceiver(nullptr, X, b.Note("S2"));
         // Only one receiver goes, the newest without an object, so S1 still answers.
         b.mgr->RemoveReceiver(nullptr, X);
         b.mgr->AddSender(nullptr, X, 1);
       },
       1, {"S1:1"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The locator can still hold the manager of the previous case, whose world is already
    // destroyed, so it is cleared before the next Bus registers its own.
    WorldModelLocator::Cleanup();
    engine::SceneSystem::Reset();
    Bus bus;
    c.setup(bus);
    for (int i = 0; i < c.frames; ++i) bus.Frame();
    EXPECT_EQ(bus.journal, c.expected);
    // Messages are used up by delivery even when nobody received them, as in the case with the
    // unsubscribed target.
    EXPECT_EQ(bus.world.GetFilter<SenderEventComponent>().Count(), 0);
  }
}

TEST_F(EventBusTest, SenderObjectAndDataReachTheHandler) {
  Bus b;
  auto* from = b.Obj("From");
  engine::GameObject* seen = nullptr;
  std::string text;
  b.mgr->AddReceiver(nullptr, EventMsgType::LocalSaveComplete, [&](engine::GameObject* go, const std::any& d) {
    seen = go;
    text = std::any_cast<std::string>(d);
  });
  // The data must be a std::string and not a literal: any_cast in the handler needs the exact
  // stored type and would throw for a const char*.
  b.mgr->AddSender(from, EventMsgType::LocalSaveComplete, std::string("/data/player.data"));
  b.Frame();
  EXPECT_EQ(seen, from);
  EXPECT_EQ(text, "/data/player.data");
}

TEST_F(EventBusTest, FinishedEditorPositionRequestsAreRemoved) {
  Bus b;
  auto e1 = b.world.NewEntity();
  auto& done = *b.world.Add<GameEditorPosComponent>(e1);
  // A request counts as finished only when both flags are set. The second entity has just one and
  // must survive the frame.
  done.is_field_pos = done.is_game_console_pos = true;
  auto e2 = b.world.NewEntity();
  b.world.Add<GameEditorPosComponent>(e2)->is_field_pos = true;
  b.Frame();
  EXPECT_FALSE(b.world.Has<GameEditorPosComponent>(e1));
  EXPECT_TRUE(b.world.Has<GameEditorPosComponent>(e2));
}

TEST(EventMsgType, AllValuesInOrderByName) {
  auto entries = engine::EnumEntries<EventMsgType>();
  ASSERT_EQ(entries.size(), 78u);
  // Values run from 0 to 77 without gaps, so a value inserted in the middle shifts the later ones
  // and breaks the fixed numbers below.
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(static_cast<int32_t>(entries[i].value), static_cast<int>(i));
  EXPECT_EQ(engine::EnumToString(EventMsgType::none), "none");
  EXPECT_EQ(engine::EnumToString(EventMsgType::TableCSVReady), "TableCSVReady");
  EXPECT_EQ(static_cast<int32_t>(EventMsgType::TableCSVReady), 23);
  EXPECT_EQ(static_cast<int32_t>(EventMsgType::MimicSwitch), 64);
  EXPECT_EQ(static_cast<int32_t>(EventMsgType::GamePause), 77);
  // Lookup goes by the exact identifier, spelling included, so renaming the enumerator changes
  // which text is accepted.
  EXPECT_EQ(engine::EnumFromName<EventMsgType>("ChatUserDissmis"), EventMsgType::ChatUserDissmis);
}

}  // namespace

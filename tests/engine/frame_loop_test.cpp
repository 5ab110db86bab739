/*
 * Drives the engine frame by frame and checks hook order, hook changes during a frame, and the
 * time values each step leaves behind. The frame tests share the one Engine instance, so their
 * fixture resets it before and after each test. The clock test works on SystemClock alone and has
 * to clear its fake time itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"

namespace engine {
namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Instance().Reset(); }
  void TearDown() override { Engine::Instance().Reset(); }
};

// Hooks are added out of order on purpose. The lower number runs first within a phase, and
// update-b and update-c, both at 10, keep the order in which they were added.
TEST_F(FrameLoopTest, PhasesRunInFixedOrderAndByOrderWithinAPhase) {
  Engine& e = Engine::Instance();
  std::vector<std::string> seen;
  e.AddHook(FramePhase::Render, [&] { seen.push_back("render"); });
  e.AddHook(FramePhase::Update, [&] { seen.push_back("update-b"); }, 10);
  e.AddHook(FramePhase::Update, [&] { seen.push_back("update-first"); }, -10);
  e.AddHook(FramePhase::Update, [&] { seen.push_back("update-c"); }, 10);
  e.AddHook(FramePhase::UIEvents, [&] { seen.push_back("ui"); });
  e.AddHook(FramePhase::Destroy, [&] { seen.push_back("destroy"); });
  e.Step(1.0f / 60.0f);
  EXPECT_EQ(seen, (std::vector<std::string>{"ui", "update-first", "update-b", "update-c", "destroy", "render"}));
}

TEST_F(FrameLoopTest, HooksAddedOrRemovedDuringAFrame) {
  Engine& e = Engine::Instance();
  int added = 0, victim = 0;
  // Captured by reference, because the id is known only after the first hook, which removes the
  // victim, has been added.
  int victimId = 0;
  e.AddHook(FramePhase::Update, [&] {
    if (Time::frameCount() == 1) e.AddHook(FramePhase::Update, [&] { ++added; }, -100);
    e.RemoveHook(victimId);
  });
  victimId = e.AddHook(FramePhase::Update, [&] { ++victim; });
  e.Step(0.016f);
  EXPECT_EQ(added, 0) << "a hook added mid-frame waits for the next frame";
  EXPECT_EQ(victim, 0) << "a hook removed before its turn does not run";
  e.Step(0.016f);
  EXPECT_EQ(added, 1);
}

TEST_F(FrameLoopTest, TimeClampsLongFramesAndCountsFrames) {
  Engine& e = Engine::Instance();
  e.Step(0.5f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxDeltaTime);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::deltaTime());
  e.Step(0.02f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  EXPECT_EQ(Time::frameCount(), 2);
  // The steps add up to 0.5 + 0.02, although the first one's delta was clamped.
  EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 0.52, 1e-6) << "real time is the manual clock, unclamped";
  EXPECT_GT(Time::smoothDeltaTime(), 0.02f);
  EXPECT_LT(Time::smoothDeltaTime(), Time::kMaxDeltaTime);
}

TEST(SystemClockTest, FakeClockMovesWallAndBootTimeTogether) {
  SystemClock::SetFake(1700000000123, 3 * 3600, 50.0);
  EXPECT_EQ(SystemClock::NowUtcSeconds(), 1700000000);
  EXPECT_EQ(SystemClock::NowLocalSeconds(), 1700000000 + 3 * 3600);
  SystemClock::AdvanceFake(10.5);
  // The start of 1700000000123 ms plus 10.5 s, with the milliseconds kept.
  EXPECT_EQ(SystemClock::NowUtcMilliseconds(), 1700000010623);
  EXPECT_DOUBLE_EQ(SystemClock::UptimeSeconds(), 60.5);
  SystemClock::ClearFake();
  EXPECT_GT(SystemClock::UptimeSeconds(), 0.0);
  EXPECT_GT(SystemClock::NowUtcSeconds(), 1700000000);
}

}  // namespace
}  // namespace engine

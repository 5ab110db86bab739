/*
 * Drives the keyframe animator by hand: a fixture puts an Animator with a sample controller on a
 * chest that has a lid as its child, and the tests advance time with AnimationSystem::Step.
 * Triggers, Play and the enabled flag are set between steps. The results are read back afterwards
 * from the current state name, the lid's transform and the event strings collected by a listener
 * on the chest. A separate table writes malformed controller documents to a file and matches the
 * reason that loading logs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

// Records the chest clip's events with the animation time at which they arrive.
class ChestListener : public Behaviour {
 public:
  std::vector<std::string> calls;
  void OnChestEvent(std::string_view text) { calls.emplace_back(text); }
  bool Invoke(std::string_view op, const MsgArg& arg) override {
    static const OpTable<ChestListener> ops{{"OnChestEvent", &ChestListener::OnChestEvent}};
    // The component's own table is tried first, and what it does not take goes on to the base
    // class.
    return ops.Call(*this, op, arg) || Behaviour::Invoke(op, arg);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneSystem::Reset();
    Engine::Instance().Reset();
    RegisterAnimTypes();
    chest = GameObject::Create("Chest");
    lid = GameObject::Create("Lid");
    // The Animator sits on the chest but its curves move the lid, so the lid is hung below the
    // chest before anything plays.
    lid->transform().SetParent(&chest->transform(), false);
    listener = chest->AddComponent<ChestListener>();
    animator = chest->AddComponent<Animator>();
    animator->controller = Resources::Load<RuntimeAnimatorController>("Samples/AnimChest");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // controller.
    ASSERT_NE(animator->controller.get(), nullptr);
  }
  void TearDown() override { SceneSystem::Reset(); }

  GameObject* chest = nullptr;
  GameObject* lid = nullptr;
  ChestListener* listener = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerAndExitTimeTransitions) {
  // "+X" sets trigger X, "-X" resets it, then one step of dt; the state afterwards.
  struct Step {
    // Actions are separated by single spaces; an empty string touches no trigger and just lets
    // time pass.
    const char* actions;
    float dt;
    const char* state;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // In the exit-time row the steps add up to 0, 0.25, 0.45 and 0.55 s against a clip of 0.5 s, so
  // the last step is the first to pass its end. In the last row the second Open is set while that
  // state already plays. It stays pending through Opened and opens the chest again from Idle, with
  // no new action.
  const Case cases[] = {
      {"a trigger switches in the frame it is seen and is consumed once",
       {{"+Open", 0.1f, "Open"}, {"", 0.1f, "Open"}}},
      {"a reset before the animation step cancels the trigger", {{"+Open -Open", 0.1f, "Idle"}, {"", 0.1f, "Idle"}}},
      {"exit time 1 leaves the clip when it has played once",
       {{"+Open", 0.0f, "Open"}, {"", 0.25f, "Open"}, {"", 0.2f, "Open"}, {"", 0.1f, "Opened"}}},
      {"an any-state transition leaves any state", {{"+Open", 0.0f, "Open"}, {"+Reset", 0.1f, "Idle"}}},
      {"a trigger no transition of the state uses waits until one does",
       {{"+Open", 0.0f, "Open"}, {"+Open", 0.1f, "Open"}, {"", 0.5f, "Opened"}, {"+Reset", 0.1f, "Idle"},
        {"", 0.1f, "Open"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one animator, so a trigger left pending by the previous case would fire in
    // this one.
    animator->ResetTrigger("Open");
    animator->ResetTrigger("Reset");
    animator->Play("Idle");
    // The first step after Play samples the entry point; giving it zero length keeps the times in
    // the table exact.
    AnimationSystem::Step(0.0f);
    for (const Step& s : c.steps) {
      std::string actions = s.actions;
      // For "+Open -Open" the first pass takes characters 0 to 4 and moves on to 6; the second
      // finds no space, takes the rest and ends the loop.
      for (size_t at = 0; at < actions.size();) {
        size_t end = actions.find(' ', at);
        if (end == std::string::npos) end = actions.size();
        std::string a = actions.substr(at, end - at);
        if (a[0] == '+') animator->SetTrigger(a.substr(1));
        if (a[0] == '-') animator->ResetTrigger(a.substr(1));
        at = end + 1;
      }
      AnimationSystem::Step(s.dt);
      EXPECT_EQ(animator->currentStateName(), s.state) << "after \"" << s.actions << "\"";
    }
  }
  // The trigger left over in the last case was used up by its final move from Idle to Open.
  EXPECT_FALSE(animator->IsTriggerSet("Open"));
}

TEST_F(AnimatorTest, CurvesWriteTheirPropertiesAndEventsFireOnceWhenSteppedOver) {
  animator->Play("Open");
  std::vector<std::vector<std::string>> seen;
  // 0.125 s steps land exactly on the event at 0.25 s: it fires in that step, not in the next.
  for (int i = 0; i < 6; ++i) {
    // Step i samples at i * 0.125 s, so i = 2 is 0.25 s, half of the 0.5 s clip, where the lid has
    // turned 45 of its 90 degrees.
    AnimationSystem::Step(i == 0 ? 0.0f : 0.125f);
    // Each snapshot copies all calls so far, so an event firing twice would show up as a longer
    // list in the next one.
    seen.push_back(listener->calls);
    if (i == 2) {
      EXPECT_FLOAT_EQ(lid->transform().localEulerAngles().z, 45.0f);
      EXPECT_FLOAT_EQ(lid->transform().localPosition().y, 1.0f);
    }
  }
  EXPECT_TRUE(seen[1].empty());
  EXPECT_EQ(seen[2], (std::vector<std::string>{"creak"}));
  EXPECT_EQ(seen[3], (std::vector<std::string>{"creak"}));
  EXPECT_EQ(seen[4], (std::vector<std::string>{"creak", "opened"}));
  EXPECT_EQ(animator->currentStateName(), "Opened");
  EXPECT_EQ(listener->calls.size(), 2u);
  EXPECT_NEAR(lid->transform().localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, PlayFromANormalisedTimeSamplesThereAndDisabledAnimatorsHold) {
  // The time is a fraction of the clip: 0.5 of 0.5 s is 0.25 s. The 0.1 s of the following step is
  // not added, because that step samples the entry time itself.
  animator->Play("Open", -1, 0.5f);
  AnimationSystem::Step(0.1f);
  EXPECT_FLOAT_EQ(lid->transform().localEulerAngles().z, 45.0f);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"creak"}));  // the event at the entry time fires
  animator->SetEnabled(false);
  AnimationSystem::Step(0.1f);
  EXPECT_FLOAT_EQ(lid->transform().localEulerAngles().z, 45.0f);
  EXPECT_FLOAT_EQ(animator->ClipLength("ChestOpen"), 0.5f);
  LogCapture log;
  // An unknown state is logged and leaves the current one in place; an unknown clip name has
  // length 0.
  animator->Play("Missing");
  EXPECT_FLOAT_EQ(animator->ClipLength("Missing"), 0.0f);
  EXPECT_TRUE(log.Contains("no state \"Missing\""));
  EXPECT_EQ(animator->currentStateName(), "Open");
}

TEST(AnimatorContentTest, BrokenControllersAreRefusedWithTheReason) {
  struct Case {
    const char* doc;
    // A part of the logged message, not its full text.
    const char* reason;
  };
  const Case cases[] = {
      {R"({"format":"animator/1","layers":[{"states":[{"name":"A"}],
          "transitions":[{"from":"A","to":"B","exitTime":1}]}]})",
       "unknown states"},
      {R"({"format":"animator/1","layers":[{"states":[{"name":"A"}],"transitions":[{"from":"*","to":"A"}]}]})",
       "needs a trigger or an exit time"},
      {R"({"format":"animator/1","layers":[{"states":[{"name":"A"}],"transitions":[{"from":"*","to":"A","trigger":"Go"}]}]})",
       "is not a parameter"},
      {R"({"format":"animator/1","parameters":[{"name":"Speed","type":"float"}],"layers":[{"states":[{"name":"A"}]}]})",
       "only triggers"},
      {R"({"format":"animator/1","clips":{"C":{"curves":[{"component":"Transform","property":"size","keys":[[0,1]]}]}},
          "layers":[{"states":[{"name":"A","clip":"C"}]}]})",
       "no animatable property \"size\""},
      {R"({"format":"animator/1","parameters":{"Go":"trigger"},"layers":[{"states":[{"name":"A"}]}]})",
       "parameters: expected a list"},
      {R"({"format":"animator/1","parameters":[{"name":"Go"},{"name":"Go"}],"layers":[{"states":[{"name":"A"}]}]})",
       "parameters[1]: parameter \"Go\" declared twice"},
      {R"({"format":"animator/1","clips":{"C":{"events":{"time":0}}},"layers":[{"states":[{"name":"A","clip":"C"}]}]})",
       "C/events: expected a list"},
  };
  RegisterAnimTypes();
  std::string file = (std::filesystem::temp_directory_path() / "anim_broken.controller.json").string();
  for (const Case& c : cases) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile opens the file. Opening truncates, which lets all cases share one path.
    std::ofstream(file) << c.doc;
    LogCapture log;
    EXPECT_EQ(RuntimeAnimatorController::LoadFile(file, "Broken"), nullptr) << c.reason;
    EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
  }
  std::remove(file.c_str());
}

}  // namespace
}  // namespace engine

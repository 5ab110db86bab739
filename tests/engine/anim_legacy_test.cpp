/*
 * Checks the Animation component, which plays clips by name and can queue them, and the
 * ParticleSystem component, both advanced by explicit calls to AnimationSystem::Step. The clips
 * are built in code and move one coordinate, so the object's position shows how far a clip has
 * played. The particle test runs two systems with equal settings and seed, one stepped and one
 * simulated in a single call, and compares their particles.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

// The two keys make the coordinate equal to time / length: 0.25 s into a 0.5 s clip gives 0.5.
std::unique_ptr<AnimationClip> MakeClip(const char* name, float length, bool loop, const char* property) {
  auto c = std::make_unique<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  ClipCurve curve;
  curve.component = "Transform";
  curve.property = property;
  curve.curve.keys = {{0.0f, 0.0f}, {length, 1.0f}};
  c->curves.push_back(curve);
  return c;
}

class LegacyAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneSystem::Reset();
    Engine::Instance().Reset();
    RegisterAnimTypes();
    jump = MakeClip("Jump", 0.5f, false, "localPosition.x");
    idle = MakeClip("Idle", 1.0f, true, "localPosition.y");
    go = GameObject::Create("Pig");
    anim = go->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->clips = {jump.get(), idle.get()};
  }
  void TearDown() override { SceneSystem::Reset(); }
  Vector3 pos() const { return go->transform().localPosition(); }

  // The component holds raw pointers to these clips, so they must outlive its use of them;
  // TearDown resets the scene before the fixture frees them.
  std::unique_ptr<AnimationClip> jump, idle;
  GameObject* go = nullptr;
  Animation* anim = nullptr;
};

TEST_F(LegacyAnimationTest, QueuedClipPlaysWhenTheFirstEnds) {
  anim->Play("Jump");
  anim->PlayQueued("Idle");
  AnimationSystem::Step(0.25f);  // entry: sampled at 0
  AnimationSystem::Step(0.25f);
  EXPECT_TRUE(anim->IsPlaying("Jump"));
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(pos().x, 0.5f);
  AnimationSystem::Step(0.25f);  // Jump reaches its end: last frame, then Idle starts at 0
  EXPECT_FALSE(anim->IsPlaying("Jump"));
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(pos().x, 1.0f);
  // The finished clip is rewound to 0, while the object keeps the last frame's position.
  EXPECT_FLOAT_EQ((*anim)["Jump"]->time, 0.0f);
  // Six steps make 1.5 s on a 1 s loop, which wraps to 0.5.
  for (int i = 0; i < 6; ++i) AnimationSystem::Step(0.25f);  // a looping clip keeps playing
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(pos().y, 0.5f);
  anim->Stop("Idle");
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ((*anim)["Idle"]->time, 0.0f);
}

TEST_F(LegacyAnimationTest, PlayStartsFromATimeSetBeforeAndStopsOthers) {
  anim->Play("Idle");
  AnimationSystem::Step(0.1f);
  (*anim)["Jump"]->time = 0.4f;
  EXPECT_TRUE(anim->Play("Jump"));
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  AnimationSystem::Step(0.05f);
  // The first step samples the time that was set: 0.4 / 0.5 = 0.8. Adding the 0.05 s would have
  // given 0.9.
  EXPECT_FLOAT_EQ(pos().x, 0.8f);
  EXPECT_EQ(anim->GetState("Nope"), nullptr);
  EXPECT_FALSE(anim->Play("Nope"));
  anim->PlayQueued("Idle");
  anim->Stop();  // also forgets the queue
  AnimationSystem::Step(0.2f);
  EXPECT_FALSE(anim->isPlaying());
}

TEST(ParticleSystemTest, BurstsRateAndSeedsAreDeterministic) {
  SceneSystem::Reset();
  RegisterAnimTypes();
  auto make = [](const char* name) {
    GameObject* go = GameObject::Create(name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime = 2.0f;
    ps->rateOverTime = 0.0f;
    // Each burst is a time and a count: 5 particles at 0 s and 3 more at 0.5 s. With the rate at
    // zero nothing else is emitted.
    ps->bursts = {{0.0f, 5}, {0.5f, 3}};
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 1234;
    ps->Stop();  // it played on being added, with a seed of its own
    ps->Clear();
    return ps;
  };
  ParticleSystem* a = make("A");
  ParticleSystem* b = make("B");
  a->Play();
  AnimationSystem::Step(0.1f);
  EXPECT_EQ(a->particleCount(), 5);
  // 0.6 s in total passes the second burst, and with a lifetime of 2 s none of the first five has
  // died.
  AnimationSystem::Step(0.5f);
  EXPECT_EQ(a->particleCount(), 8);
  b->Simulate(0.6f);
  // The loop below indexes eight particles, so a wrong count has to end the test here.
  ASSERT_EQ(b->particleCount(), 8);
  EXPECT_FALSE(b->isPlaying());  // simulated systems stay paused
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(a->particles()[i].velocity.x, b->particles()[i].velocity.x);
  // Three more seconds bring the total to 3.6 s, past 2.5 s, when the particles of the second
  // burst run out.
  for (int i = 0; i < 30; ++i) AnimationSystem::Step(0.1f);
  EXPECT_TRUE(a->isStopped());  // no emission after its one cycle, and every particle has died
  SceneSystem::Reset();
}

}  // namespace
}  // namespace engine

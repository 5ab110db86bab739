/*
 * Tests the effect components on scene objects built in code, with time advanced by hand.
 * FXSpriteShiny writes its settings into the extra UV channels of a sprite renderer, and
 * FXEffectPlayer turns elapsed time into the progress that moves the shine. The other tests cover
 * material fading, messages and sounds requested by animation events, the random animation start
 * and shared particle seeds. Several components read their fields on activation, so those tests
 * add them to an inactive object, fill the fields and then switch it on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/ecs/Ecs.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/fx/AnimationHelper.h"
#include "framework/fx/AnimationPlay.h"
#include "framework/fx/FXSpriteShiny.h"
#include "framework/fx/MatColor.h"
#include "framework/fx/SmallBehaviours.h"
#if __has_include("framework/sound/SoundMgr.h")
#include "framework/sound/SoundMgr.h"
#endif

using engine::GameObject;
using engine::Vector2;

class FxEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneSystem::Reset();
    WorldModelLocator::Cleanup();
    engine::Time::Reset();
    engine::RegisterRenderTypes();
    engine::RegisterAnimTypes();
    texture = std::make_unique<engine::Texture2D>(256, 256);
    sprite = engine::Sprite::Create(texture.get(), engine::Rect(64, 0, 128, 64), {0.5f, 0.5f}, 1.0f);
  }
  void TearDown() override {
    WorldModelLocator::Cleanup();
    engine::SceneSystem::Reset();
  }
  // The renderer only borrows the sprite. The fixture owns it, and TearDown resets the scene
  // before the fixture's members are destroyed.
  engine::SpriteRenderer* SpriteObject(const char* name) {
    auto* sr = GameObject::Create(name)->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite.get();
    return sr;
  }

  // Declared before the sprite made from it, and therefore destroyed after it.
  std::unique_ptr<engine::Texture2D> texture;
  std::unique_ptr<engine::Sprite> sprite;
};

TEST_F(FxEffectsTest, ShineTakesTheDefaultMaterialAndWritesItsChannels) {
  engine::SpriteRenderer* sr = SpriteObject("card");
  // Adding the component is enough to set the material and fill the channels; no further call is
  // made before the checks.
  auto* shiny = sr->gameObject().AddComponent<FXSpriteShiny>();
  ASSERT_NE(sr->sharedMaterial(), nullptr);
  EXPECT_EQ(sr->sharedMaterial()->shaderName, engine::Material::kShineShader);
  EXPECT_EQ(shiny->sprite.get(), sprite.get());
  // Corners lower-left, upper-left, upper-right, lower-right; the place counts down from the top.
  EXPECT_EQ(sr->GetExtraUV(1), (std::vector<Vector2>{{0, 1}, {0, 0}, {1, 0}, {1, 1}}));
  // Channel 2 carries width and power, channel 3 the location in x, channel 4 the X and Y values.
  // Each pair is repeated for the four corners.
  EXPECT_EQ(sr->GetExtraUV(2), std::vector<Vector2>(4, Vector2(0.2f, 0.5f)));
  EXPECT_EQ(sr->GetExtraUV(3), std::vector<Vector2>(4, Vector2(0.0f, 0.0f)));
  EXPECT_EQ(sr->GetExtraUV(4), std::vector<Vector2>(4, Vector2(-1.0f, -1.0f)));
  // The sprite's rectangle within its texture: 64/256 = 0.25 to (64+128)/256 = 0.75 across, and 0
  // to 64/256 = 0.25 upwards.
  EXPECT_EQ(shiny->min, Vector2(0.25f, 0.0f));
  EXPECT_EQ(shiny->max, Vector2(0.75f, 0.25f));
}

TEST_F(FxEffectsTest, ShineSettersClampAndSkipUnchangedValues) {
  engine::SpriteRenderer* sr = SpriteObject("card");
  auto* shiny = sr->gameObject().AddComponent<FXSpriteShiny>();
  // Emptied by hand so that a rewrite would be noticed: the channel stays empty as long as the
  // setter skips.
  sr->SetExtraUV(3, {});
  shiny->SetShineLocation(0.5f);  // about the old value: nothing rewritten
  EXPECT_TRUE(sr->GetExtraUV(3).empty());
  shiny->SetShineLocation(1.5f);
  EXPECT_EQ(shiny->ShineLocation(), 1.0f);
  // The location 0..1 is stored as 2 * location - 1. 1.5 is clamped to 1 and stored as 1; the
  // default 0.5 was stored as 0.
  EXPECT_EQ(sr->GetExtraUV(3), std::vector<Vector2>(4, Vector2(1.0f, 0.0f)));
  shiny->SetX(-3.0f);  // already -1
  shiny->SetY(0.25f);
  EXPECT_EQ(sr->GetExtraUV(4), std::vector<Vector2>(4, Vector2(-1.0f, 0.25f)));
  shiny->SetShinePower(2.0f);
  shiny->SetShineWidth(-1.0f);
  // Width -1 is clamped to 0 and power 2 to 1.
  EXPECT_EQ(sr->GetExtraUV(2), std::vector<Vector2>(4, Vector2(0.0f, 1.0f)));
}

TEST_F(FxEffectsTest, ShineKeepsACustomMaterialAndSkipsWithoutRenderer) {
  engine::SpriteRenderer* sr = SpriteObject("card");
  engine::Material custom("Custom/Glow");
  // Set before the component is added, which must then leave it alone instead of putting the shine
  // material in its place.
  sr->SetSharedMaterial(&custom);
  sr->gameObject().AddComponent<FXSpriteShiny>();
  EXPECT_EQ(sr->sharedMaterial(), &custom);
  // Without a SpriteRenderer on the object the reference stays empty and adding the component
  // still works.
  auto* bare = GameObject::Create("bare")->AddComponent<FXSpriteShiny>();
  EXPECT_FALSE(bare->spriteRenderer);
}

TEST_F(FxEffectsTest, EffectPlayerReportsProgressOnceAndWithLoopDelays) {
  struct Case {
    const char* name;
    bool loop;
    std::vector<float> progress;
  };
  // Each step is 0.5 of a duration of 2, so progress grows by 0.25. When looping, time restarts at
  // minus the loop delay: -1 + 0.5 = -0.5, which is -0.25 of the duration, then 0, then 0.25.
  const std::vector<Case> cases = {
      {"once: stops after reaching its end", false, {0.25f, 0.5f, 0.75f, 1.0f}},
      {"looping: negative progress during the loop delay", true, {0.25f, 0.5f, 0.75f, 1.0f, -0.25f, 0.0f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXEffectPlayer p;
    p.duration = 2.0f;
    p.loop = c.loop;
    p.loopDelay = 1.0f;
    std::vector<float> got;
    p.OnEnable([&](float v) { got.push_back(v); });
    EXPECT_EQ(p.updateActions.size(), 1u);
    p.Play(true);
    // The player that runs once gets three extra steps, which must report nothing.
    for (size_t i = 0; i < c.progress.size() + (c.loop ? 0 : 3); ++i) p.Step(0.5f);
    EXPECT_EQ(got, c.progress);
    // A finished single run clears play; a looping one keeps it set.
    EXPECT_EQ(p.play, c.loop);
    p.OnDisable();
    EXPECT_TRUE(p.updateActions.empty());
  }
}

TEST_F(FxEffectsTest, EffectPlayerWaitsItsInitialDelayAndStopsToZero) {
  FXEffectPlayer p;
  p.play = true;
  p.initialPlayDelay = 1.0f;
  std::vector<float> got;
  p.OnEnable([&](float v) { got.push_back(v); });
  p.OnEnable([&](float v) { got.push_back(v); });  // enabled again: still one step listed
  EXPECT_EQ(p.updateActions.size(), 1u);
  p.Step(0.5f);
  // Reports 0 at once, and the step after it adds nothing, so got ends with two values.
  p.Stop(true);
  p.Step(0.5f);
  // The delay of 1 counts as negative time: after a step of 0.5 the progress is -0.5.
  EXPECT_EQ(got, (std::vector<float>{-0.5f, 0.0f}));
  p.duration = 0.0f;  // no division by zero
  p.Play(false);
  p.Step(0.1f);
  // With no duration the first step goes straight to the end.
  EXPECT_EQ(got.back(), 1.0f);
}

TEST_F(FxEffectsTest, ShineMovesWithItsPlayer) {
  engine::SpriteRenderer* sr = SpriteObject("card");
  auto* shiny = sr->gameObject().AddComponent<FXSpriteShiny>();
  shiny->Play(true);
  // Sets the frame's delta time to 0.25, which Update passes on to the player.
  engine::Time::BeginFrame(0.25f, 0.0);
  shiny->Update();
  EXPECT_EQ(shiny->ShineLocation(), 0.25f);
  // 2 * 0.25 - 1 = -0.5.
  EXPECT_EQ(sr->GetExtraUV(3)[0], Vector2(-0.5f, 0.0f));
  shiny->Stop(true);
  EXPECT_EQ(shiny->ShineLocation(), 0.0f);
}

TEST_F(FxEffectsTest, MatColorFadesItsOwnMaterialCopyOnly) {
  engine::Material shared;
  engine::SpriteRenderer* a = SpriteObject("a");
  engine::SpriteRenderer* b = SpriteObject("b");
  a->SetSharedMaterial(&shared);
  b->SetSharedMaterial(&shared);
  auto* fade = a->gameObject().AddComponent<MatColor>();
  fade->alpha = 0.3f;
  fade->Update();
  // The fade must not write to the material both renderers share, or b would fade as well. The
  // renderer of a gets its own copy, and the shared one keeps alpha 1.
  EXPECT_NE(a->sharedMaterial(), &shared);
  EXPECT_FLOAT_EQ(a->sharedMaterial()->color.a, 0.3f);
  EXPECT_EQ(shared.color.a, 1.0f);
  EXPECT_EQ(b->sharedMaterial(), &shared);
}

TEST_F(FxEffectsTest, AnimationEventsSendOnlyAllowedMessages) {
  engine::ecs::World world;
  // The helper is handed no manager, so this one has to be registered before the helper sends.
  auto* events = WorldModelLocator::InitModelInstance<Velk::Utilites::EventMgr>(&world);
  ASSERT_NE(events, nullptr);
  auto& senders = world.GetFilter<SenderEventComponent>();
  auto* helper = GameObject::Create("anim")->AddComponent<AnimationHelper>();
  engine::LogCapture cap;
  // Called by method name with a text argument. No event system runs in this test, so sent
  // messages stay in the world and can be counted.
  EXPECT_TRUE(helper->Invoke("SendEvent", std::string_view("MainPanelUpdateStarChest")));
  ASSERT_EQ(senders.Count(), 1);
  EXPECT_EQ(senders.Get<SenderEventComponent>(0).eventType, Velk::Utilites::EventMsgType::MainPanelUpdateStarChest);
  EXPECT_EQ(senders.Get<SenderEventComponent>(0).fromgo.get(), &helper->gameObject());
  // An empty target makes the message a broadcast.
  EXPECT_FALSE(senders.Get<SenderEventComponent>(0).togo);
  helper->SendEvent("GameComplete");  // drives the match: refused
  helper->SendEvent("NoSuchEvent");
  EXPECT_EQ(senders.Count(), 1);
  EXPECT_TRUE(cap.Contains("event GameComplete may not be sent by an animation"));
  EXPECT_TRUE(cap.Contains("can't find event name NoSuchEvent"));
  helper->PlaySound("no_such_sound");
  EXPECT_TRUE(cap.Contains("can't find sound name no_such_sound"));
#if __has_include("framework/sound/SoundMgr.h")
  auto* sound = WorldModelLocator::InitModelInstance<Velk::Utilites::SoundMgr>(&world);
  ASSERT_NE(sound, nullptr);
  auto& requests = world.GetFilter<Velk::Utilites::SoundActComponent>();
  // Requests may exist already, so the count is taken first; it is also the index of the request
  // added next.
  const int before = requests.Count();
  helper->PlaySound("coins");
  ASSERT_EQ(requests.Count(), before + 1);
  EXPECT_EQ(requests.Get<Velk::Utilites::SoundActComponent>(before).name, Velk::Utilites::SoundName::coins);
#endif
}

TEST_F(FxEffectsTest, AnimationPlayDrawsItsRandomStartOnce) {
  engine::LogCapture quiet;  // the bare animator has no states
  GameObject* go = GameObject::Create("crowd");
  go->AddComponent<engine::Animator>();
  // Kept inactive until the fields are set, since the start is drawn on activation.
  go->SetActive(false);
  auto* play = go->AddComponent<AnimationPlay>();
  play->randomTime = true;
  // Outside 0..1, so a value inside that range proves that the draw took place.
  play->startTime = -1.0f;
  go->SetActive(true);
  EXPECT_TRUE(play->init);
  EXPECT_TRUE(play->anim);
  const float first = play->startTime;
  EXPECT_GE(first, 0.0f);
  EXPECT_LE(first, 1.0f);
  go->SetActive(false);
  // Switching on again must keep the first draw instead of making a new one.
  go->SetActive(true);
  EXPECT_EQ(play->startTime, first);
}

TEST_F(FxEffectsTest, ParticleSystemsOfOneObjectShareASeed) {
  GameObject* go = GameObject::Create("sparks");
  go->SetActive(false);
  auto* a = GameObject::Create("a")->AddComponent<engine::ParticleSystem>();
  auto* seed = go->AddComponent<ParticleRandomSeed>();
  seed->p1 = a;
  go->SetActive(true);  // the second system is missing: skipped
  // Automatic seeding has to be off for the assigned seed to hold, and the system must be playing
  // afterwards.
  EXPECT_FALSE(a->useAutoRandomSeed);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_LT(a->randomSeed, 11111111u);
}

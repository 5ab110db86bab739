#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/GameObject.h"
#include "sound_fixture.h"

using namespace Velk::Utilites;
using soundtest::SoundTest;
namespace fs = std::filesystem;

namespace {

float Volume(const SoundPlayComponent* p) { return p && p->source ? p->source->volume : -1.0f; }

TEST_F(SoundTest, SoundReadyOnceAfterThePreload) {
  StartSound();
  int* ready = Count(EventMsgType::SoundReady);
  events->AddSender(nullptr, EventMsgType::GDPRConfirm);
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(*ready, 1);
  int clips = 0;
  for (SoundName n : SoundProcessing::PreloadList()) {
    const SoundType t = n == SoundName::loc01 || n == SoundName::loc01gp ? SoundType::music : SoundType::sound;
    auto* c = sound->GetSoundComponent(t, n).second;
    clips += c && c->ready && c->clip && c->clipLength > 0.0f;
  }
  EXPECT_EQ(clips, 36);
  events->AddSender(nullptr, EventMsgType::GDPRConfirm);  // the receiver is gone: no second preload
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world->GetFilter<SoundComponent>().Count(), 36);
  EXPECT_EQ(*ready, 1);
}

// A missing file must not hold start-up: its clip counts as loaded, its requests are dropped.
TEST_F(SoundTest, SoundReadyOnceWithOneSoundFileMissing) {
  const std::string res = CopyResources();
  fs::remove(fs::path(res) / "Audio/Common/Coins.ogg");
  StartSound(res);
  engine::LogCapture cap;
  int* ready = Count(EventMsgType::SoundReady);
  events->AddSender(nullptr, EventMsgType::GDPRConfirm);
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(*ready, 1);
  auto* coins = sound->GetSoundComponent(SoundType::sound, SoundName::coins).second;
  ASSERT_NE(coins, nullptr);
  EXPECT_TRUE(coins->failed);
  EXPECT_FALSE(coins->ready);
  EXPECT_EQ(cap.Count("sound coins can't be loaded"), 1);

  sound->PlaySound(SoundName::coins);
  sound->PlaySound(SoundName::gemput);  // a name without a file
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(world->GetFilter<SoundActComponent>().IsEmpty());
  EXPECT_TRUE(Playing(SoundType::sound).empty());
  EXPECT_EQ(cap.Count("sound coins can't be loaded"), 1) << "logged once";
  EXPECT_EQ(cap.Count("sound gemput has no file"), 1);
  sound->PlaySound(SoundName::gemput);
  Frame();
  EXPECT_EQ(cap.Count("sound gemput has no file"), 1);
}

TEST_F(SoundTest, MusicCrossFadesOverFrames) {
  StartSound();
  ASSERT_TRUE(Loaded(SoundType::music, SoundName::loc01gp)->ready);
  for (auto* p : Playing(SoundType::music)) p->soundState = SoundState::remove;  // the load's own play
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_TRUE(Playing(SoundType::music).empty());

  sound->PlayMusic(SoundName::loc01);
  ASSERT_TRUE(FramesUntil([&] { return Music(SoundName::loc01) != nullptr; }));
  SoundPlayComponent* a = Music(SoundName::loc01);
  EXPECT_EQ(a->soundState, SoundState::addition);
  EXPECT_FLOAT_EQ(Volume(a), 0.0f);
  EXPECT_TRUE(a->source->loop);
  EXPECT_EQ(a->source->gameObject().transform().parent(), proc->servicetr.get());
  float last = 0.0f;
  for (int i = 0; i < 13; ++i) {  // 0.2 s and a frame
    Frame();
    EXPECT_GE(Volume(a), last);
    last = Volume(a);
  }
  EXPECT_NEAR(Volume(a), 0.75f, 1e-4f);
  EXPECT_EQ(a->soundState, SoundState::play);

  // A new track: the old one fades out and goes, the new one rises.
  engine::Ref<engine::GameObject> oldSource = &a->source->gameObject();
  sound->PlayMusic(SoundName::loc01gp);
  Frame();
  SoundPlayComponent* b = Music(SoundName::loc01gp);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Music(SoundName::loc01)->soundState, SoundState::remove);
  for (int i = 0; i < 13; ++i) Frame();
  EXPECT_EQ(Music(SoundName::loc01), nullptr);
  engine::SceneSystem::RunDestroy();  // the frame's destroy phase
  EXPECT_FALSE(oldSource) << "the old track's source object is destroyed";
  EXPECT_NEAR(Volume(b), 0.75f, 1e-4f);

  // Asked for again while it fades out for a switch, a track comes back.
  sound->PlayMusic(SoundName::loc01);
  ASSERT_TRUE(FramesUntil([&] { return Music(SoundName::loc01) != nullptr; }));
  Frame();
  EXPECT_EQ(Music(SoundName::loc01gp)->soundState, SoundState::remove);
  sound->PlayMusic(SoundName::loc01gp);
  for (int i = 0; i < 16; ++i) Frame();
  EXPECT_NEAR(Volume(Music(SoundName::loc01gp)), 0.75f, 1e-4f);
  EXPECT_EQ(Music(SoundName::loc01gp)->soundState, SoundState::play);
  EXPECT_EQ(Music(SoundName::loc01), nullptr);

  // Music off: silence, the source keeps looping; on again: back to 0.75.
  sound->SetMusicEnable(false);
  for (int i = 0; i < 14; ++i) Frame();
  SoundPlayComponent* m = Music(SoundName::loc01gp);
  EXPECT_EQ(m->soundState, SoundState::paused);
  EXPECT_FLOAT_EQ(Volume(m), 0.0f);
  EXPECT_TRUE(m->source->isPlaying());
  sound->SetMusicEnable(true);
  for (int i = 0; i < 16; ++i) Frame();
  EXPECT_EQ(m->soundState, SoundState::play);
  EXPECT_NEAR(Volume(m), 0.75f, 1e-4f);
}

TEST_F(SoundTest, TheTwentySixthEffectGoesToMedium) {
  StartSound();
  int* ready = Count(EventMsgType::SoundReady);
  events->AddSender(nullptr, EventMsgType::GDPRConfirm);
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  for (int i = 0; i < 60; ++i) Frame();
  int asked = 0;
  for (SoundName n : SoundProcessing::PreloadList()) {
    if (n == SoundName::loc01 || n == SoundName::loc01gp || asked == 26) continue;
    sound->PlaySound(n);
    ++asked;
  }
  Frame();
  EXPECT_EQ(proc->SourceCount(SoundSourceType::higth), 25);
  EXPECT_EQ(proc->SourceCount(SoundSourceType::medium), 1);
  EXPECT_EQ(proc->SourceCount(SoundSourceType::low), 0);
  // Once their clips end, the counts go back to 0.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(proc->SourceCount(SoundSourceType::higth), 0);
  EXPECT_EQ(proc->SourceCount(SoundSourceType::medium), 0);
}

// Ambient areas: full within the inner radius, a zoomed falloff to the outer one, stopped beyond.
TEST_F(SoundTest, AreaVolumeFollowsTheListener) {
  const std::string res = CopyResources();
  // The shipped forest loop; a copy of a music loop stands in where the content has none.
  fs::create_directories(fs::path(res) / "Audio/Loop");
  if (!fs::exists(fs::path(res) / "Audio/Loop/Forest.ogg"))
    fs::copy_file(fs::path(res) / "Audio/Music/Loc01_loc.ogg", fs::path(res) / "Audio/Loop/Forest.ogg");
  StartSound(res);
  engine::GameObject* go = engine::GameObject::Create("Area");
  auto* area = go->AddComponent<SoundArea>();
  area->soundName = "Forest";
  area->radiusHigth = 10.0f;
  area->radiusLow = 20.0f;
  SoundAreaComponent* rec = sound->CreateSoundArea(area);
  ASSERT_TRUE(FramesUntil([&] { return static_cast<bool>(rec->source); }));
  EXPECT_EQ(rec->source->priority, 50);
  EXPECT_FALSE(rec->source->isPlaying());
  sound->EnableSoundArea(area, true);
  for (int i = 0; i < 62; ++i) Frame();
  ASSERT_TRUE(rec->enable);

  auto listen = [&](float x, float y, float zoom) {
    auto& d = *world->Add<DeltaSoundComponent>(world->NewEntity());
    d.pos = engine::Vector3(x, y, 0.0f);
    d.zoomk = zoom;
    Frame();
  };
  struct Case {
    float x, y, zoom;
    float volume;
    bool playing;
  };
  const Case cases[] = {
      {5.0f, 0.0f, 1.0f, 0.75f, true},   {3.0f, 4.0f, 0.5f, 0.75f, true},   // within the full radius
      {15.0f, 0.0f, 1.0f, 0.375f, true}, {0.0f, 15.0f, 0.5f, 0.1875f, true},  // half-way, zoomed
      {20.0f, 0.0f, 1.0f, 0.0f, false},  {12.0f, 16.0f, 1.0f, 0.0f, false},  // at the outer radius
      {10.0f, 0.0f, 1.0f, 0.75f, true},
  };
  for (const Case& c : cases) {
    listen(c.x, c.y, c.zoom);
    EXPECT_NEAR(rec->source->volume, c.volume, 1e-5f) << c.x << "," << c.y;
    EXPECT_EQ(rec->isplaying, c.playing);
    EXPECT_EQ(rec->source->isPlaying(), c.playing);
    EXPECT_TRUE(world->GetFilter<DeltaSoundComponent>().IsEmpty()) << "the listener point is used once";
  }

  // Sound off fades the loop to 0 over 1 s; on again it stays silent until the next listener step,
  // which the end of the fade asks for.
  sound->SetSoundEnable(false);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(rec->source->volume, 0.375f, 0.02f);
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_FLOAT_EQ(rec->source->volume, 0.0f);
  EXPECT_FALSE(world->GetFilter<AreaSoundCheckComponent>().IsEmpty());
  sound->SetSoundEnable(true);
  for (int i = 0; i < 62; ++i) Frame();
  EXPECT_FLOAT_EQ(rec->source->volume, 0.0f);
  listen(5.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(rec->source->volume, 0.75f);

  sound->ClearSoundArea();
  Frame();
  EXPECT_TRUE(world->GetFilter<SoundAreaComponent>().IsEmpty());
}

}  // namespace

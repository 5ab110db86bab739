/*
 * Plays clips through AudioSource components into a recording device whose voices and call log the
 * tests inspect. Play, PlayOneShot and Stop show on the device at once, while changes to fields
 * such as volume and mute are carried over by the next audio step. The Frame helper runs that step
 * with a chosen amount of time, which is also how clips reach their end. A separate test covers
 * reading Ogg headers and refusing other data.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

using Kind = RecordingAudioDevice::Kind;

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneSystem::Reset();
    Engine::Instance().Reset();
    RegisterAudioTypes();
    auto dev = std::make_unique<RecordingAudioDevice>();
    // The raw pointer is taken before the move because AudioDevice::Set receives the ownership;
    // the fixture uses it until TearDown replaces the device.
    device = dev.get();
    AudioDevice::Set(std::move(dev));
    AudioListener::SetVolume(1.0f);
    beep = Resources::Load<AudioClip>("Samples/AudioBeep");
    ASSERT_NE(beep, nullptr);
    source = GameObject::Create("Higth")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    // The scene goes first, so sources are torn down while their device is still set.
    SceneSystem::Reset();
    AudioDevice::Set(nullptr);
  }
  // One frame of the audio sync with `seconds` of real time.
  void Frame(float seconds) { AudioSystem::Step(seconds); }
  int Count(Kind k) const {
    int n = 0;
    // The comparison adds 0 or 1. The device is new for each test, so the count runs from SetUp
    // on.
    for (auto& c : device->calls()) n += c.kind == k;
    return n;
  }

  RecordingAudioDevice* device = nullptr;
  AudioClip* beep = nullptr;
  AudioSource* source = nullptr;
};

TEST(AudioClipTest, OggHeadersGiveTheLengthAndBrokenFilesAreRefused) {
  RegisterAudioTypes();
  auto* clip = Resources::Load<AudioClip>("Samples/AudioBeep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "AudioBeep");
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 0.25f, 0.001f);
  // An Ogg page whose packet is Opus, not Vorbis.
  std::string opus = std::string("OggS") + std::string(22, '\0') + "\x01\x13" + "OpusHead" + std::string(16, '\0');
  // Empty input, another container format and an Ogg stream with another codec must each give null
  // together with an error text.
  for (const std::string& bytes : {std::string(), std::string("RIFF....WAVEfmt "), opus}) {
    std::string error;
    EXPECT_EQ(AudioClip::FromOggVorbis(bytes, "x", error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(AudioSourceTest, PlayStopVolumeAndLoop) {
  source->clip = beep;
  source->volume = 0.5f;
  source->Play();
  ASSERT_TRUE(source->isPlaying());
  ASSERT_EQ(device->voices().size(), 1u);
  EXPECT_FLOAT_EQ(device->voices()[0].volume, 0.5f);
  EXPECT_FALSE(device->voices()[0].loop);

  source->volume = 0.25f;  // a fade writes the field every frame; the device hears it once per frame
  Frame(0.1f);
  EXPECT_FLOAT_EQ(device->voices()[0].volume, 0.25f);
  // The volume has not changed since the last frame, so the device gets no second Volume call.
  Frame(0.1f);
  EXPECT_EQ(Count(Kind::Volume), 1);
  Frame(0.1f);  // 0.3 s: the clip has ended
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  // Ten frames make 1 s, four times the clip's 0.25 s, so a voice that did not loop would have
  // ended.
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(device->voices()[0].loop);
  source->mute = true;
  // A frame of zero seconds still carries field changes to the device; mute arrives there as
  // volume 0.
  Frame(0.0f);
  EXPECT_FLOAT_EQ(device->voices()[0].volume, 0.0f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device->voices().empty());
}

TEST_F(AudioSourceTest, OneShotsShareTheSourceAndEndWithTheirClips) {
  source->volume = 0.8f;
  source->PlayOneShot(beep);
  source->PlayOneShot(beep, 0.5f);
  EXPECT_EQ(source->oneShotCount(), 2);
  EXPECT_FALSE(source->isPlaying());  // one-shots are not the source's own clip
  // The one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(device->voices()[1].volume, 0.4f);
  Frame(0.2f);
  source->PlayOneShot(beep);
  Frame(0.1f);  // the first two end at 0.25 s
  EXPECT_EQ(source->oneShotCount(), 1);
  // The third one-shot began at 0.2 s and ends at 0.45 s, so it survives the frame at 0.3 s and is
  // gone at 0.5 s.
  Frame(0.2f);
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_EQ(Count(Kind::End), 3);
}

TEST_F(AudioSourceTest, DisablingStopsEverythingAndDisabledSourcesStaySilent) {
  source->clip = beep;
  source->loop = true;
  source->Play();
  source->PlayOneShot(beep);
  source->SetEnabled(false);
  EXPECT_TRUE(device->voices().empty());
  LogCapture log;
  source->Play();
  EXPECT_TRUE(device->voices().empty());
  EXPECT_TRUE(log.Contains("can't play while disabled"));
  // A source made with a clip and playOnAwake starts when it wakes (area loops are made this way).
  GameObject* music = GameObject::Create("music");
  // The object stays inactive while clip, loop and priority are set, so the source wakes with its
  // settings complete.
  music->SetActive(false);
  auto* loop = music->AddComponent<AudioSource>();
  loop->clip = beep;
  loop->loop = true;
  loop->priority = 50;
  music->SetActive(true);
  ASSERT_EQ(device->voices().size(), 1u);
  EXPECT_EQ(device->voices()[0].priority, 50);
  // The voice loops and would not end by itself; destroying the object has to stop it.
  Object::DestroyImmediate(music);
  EXPECT_TRUE(device->voices().empty());
}

}  // namespace
}  // namespace engine

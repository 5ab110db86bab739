/*
 * Checks how requests to the sound service become state in the world: clip paths by name, the
 * repeat guard, the sound and music switches, loaded settings and ambient area records. The
 * fixture tests first make a world with StartSound, then call the service and read the components
 * it left through world filters or the service's own getters. Nothing listens to audio; a clip's
 * start time or a component count stands as proof. Where a call only queues its effect, a test
 * runs Frame() or ProcessDelayedUpdates() before it looks.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/records/SettingsData.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundName.h"
#include "sound_fixture.h"

using namespace Velk::Utilites;
using soundtest::SoundTest;

namespace {

TEST(SoundNameTest, PathsFollowTheFoldersAndThirteenNamesHaveNone) {
  struct Case {
    SoundName name;
    const char* path;
  };
  // A path can't be built from the enumerator's spelling: pair maps to Pair1.ogg and bomb_blast to
  // BombExplode.ogg. A name without a clip gives an empty path, not an error.
  const Case cases[] = {
      {SoundName::coins, "Audio/Common/Coins.ogg"},
      {SoundName::pair, "Audio/Cards/Pair1.ogg"},
      {SoundName::jackpotapper, "Audio/Cards/JackpotAppear.ogg"},
      {SoundName::bomb_blast, "Audio/Cards/BombExplode.ogg"},
      {SoundName::card_match_1, "Audio/Cards/CardMatch/CardMatch_1.ogg"},
      {SoundName::card_match_33, "Audio/Cards/CardMatch/CardMatch_33.ogg"},
      {SoundName::loc01, "Audio/Music/Loc01_loc.ogg"},
      {SoundName::loc01gp, "Audio/Music/Loc01_gp.ogg"},
      {SoundName::gemput, ""},
      {SoundName::bomb_timer, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundMgr::GetSoundPath(c.name), c.path) << engine::EnumToString(c.name);

  int withoutFile = 0;
  // The bool from empty() adds 1 for each name without a path.
  for (const auto& e : engine::EnumEntries<SoundName>()) withoutFile += SoundMgr::GetSoundPath(e.value).empty();
  EXPECT_EQ(engine::EnumEntries<SoundName>().size(), 98u);
  // These values pin the numbering. A name inserted before card_match_1 would move it off 57 and
  // every later implicit value with it.
  EXPECT_EQ(static_cast<int>(SoundName::card_match_1), 57);
  EXPECT_EQ(static_cast<int>(SoundName::streak_complete), 97);
  EXPECT_EQ(withoutFile, 13);
}

// The repeat guard per name: a second one-shot within the guard is dropped, not delayed.
TEST_F(SoundTest, RepeatGuardPerName) {
  StartSound();
  struct Case {
    SoundName name;
    float gap;  // seconds since the name last started
    bool plays;
  };
  // The pairs bracket each guard: coins must refuse at 0.05 s and accept at 0.15 s, so its limit
  // lies between. place1 and place2 differ, since 0.05 s is enough for the first and too soon for
  // the second.
  const Case cases[] = {
      {SoundName::coins, 0.05f, false},   {SoundName::coins, 0.15f, true},
      {SoundName::nono, 0.3f, false},     {SoundName::nono, 0.5f, true},
      {SoundName::place1, 0.01f, false},  {SoundName::place1, 0.05f, true},
      {SoundName::place3, 0.01f, false},  {SoundName::place2, 0.05f, false},
      {SoundName::card_open, 0.08f, false}, {SoundName::card_open, 0.12f, true},
  };
  for (const Case& c : cases) {
    SoundComponent* clip = Loaded(SoundType::sound, c.name);
    ASSERT_TRUE(clip && clip->ready) << engine::EnumToString(c.name);
    // The request is handled in the next frame, so the gap is counted back from that frame's time.
    // Counted from the current time, a 0.01 s gap would really be about 0.027 s, one 60 Hz frame
    // longer.
    const float last = NextNow() - c.gap;
    // Back-dating the last start sets the gap exactly, with no need to wait for it in frames.
    clip->startPlayTime = last;
    sound->PlaySound(c.name);
    Frame();
    // The start time is rewritten only when the clip plays, so an unchanged value means the
    // request was dropped.
    EXPECT_EQ(clip->startPlayTime != last, c.plays) << engine::EnumToString(c.name) << " after " << c.gap;
    EXPECT_TRUE(world->GetFilter<SoundActComponent>().IsEmpty()) << "requests are dropped, not kept";
  }

  // Two requests of one name in one frame play once.
  SoundComponent* coins = Loaded(SoundType::sound, SoundName::coins);
  // Counted first because effects from the cases above may still be sounding; only the increase
  // matters.
  const auto before = Playing(SoundType::sound).size();
  sound->PlaySound(SoundName::coins);
  sound->PlaySound(SoundName::coins);
  Frame();
  EXPECT_EQ(Playing(SoundType::sound).size(), before + 1);
  EXPECT_FLOAT_EQ(coins->startPlayTime, static_cast<float>(frameTime));
}

TEST_F(SoundTest, SwitchesKeepOneFlagAndPauseTheAreasOnlyForSound) {
  StartSound();
  // Counts the pause flags of one sound type. One flag means that type is switched off, none that
  // it is on.
  auto flags = [&](SoundType t) {
    int n = 0;
    auto& f = world->GetFilter<SoundPauseComponent>();
    for (int i = 0; i < f.Count(); ++i) n += world->Get<SoundPauseComponent>(f.GetEntity(i))->soundType == t;
    return n;
  };
  engine::GameObject* go = engine::GameObject::Create("Area");
  auto* area = go->AddComponent<SoundArea>();
  area->soundName = "Forest";
  SoundAreaComponent* rec = sound->CreateSoundArea(area);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(sound->CreateSoundArea(area), rec) << "one record per behaviour";
  EXPECT_EQ(world->GetFilter<SoundAreaComponent>().Count(), 1);
  // The filter is held by reference and follows the world, so the same variable is read again
  // after each switch.
  auto& pauses = world->GetFilter<SoundAreaComponent, AreaPauseComponent>();

  sound->SetSoundEnable(false);
  // Switching off twice must leave one flag, not two.
  sound->SetSoundEnable(false);
  EXPECT_EQ(flags(SoundType::sound), 1);
  EXPECT_FALSE(sound->IsSoundEnable());
  EXPECT_TRUE(sound->IsMusicEnable());
  ASSERT_EQ(pauses.Count(), 1);
  EXPECT_TRUE(world->Get<AreaPauseComponent>(pauses.GetEntity(0))->pause);

  sound->SetSoundEnable(true);
  EXPECT_EQ(flags(SoundType::sound), 0);
  EXPECT_TRUE(sound->IsSoundEnable());
  // Switching on does not just drop the pause record: one record remains, now with pause false and
  // its timer at 0 of 1 s, which starts the fade back in.
  ASSERT_EQ(pauses.Count(), 1);
  const auto& resume = *world->Get<AreaPauseComponent>(pauses.GetEntity(0));
  EXPECT_FALSE(resume.pause);
  EXPECT_FLOAT_EQ(resume.tmCur, 0.0f);
  EXPECT_FLOAT_EQ(resume.tmMove, 1.0f);

  // Clears the record left by the sound switch, so that the empty filter checked below speaks for
  // the music switch alone. Don't read resume after this line, as it refers to the deleted
  // component.
  world->Del<AreaPauseComponent>(pauses.GetEntity(0));
  sound->SetMusicEnable(false);
  sound->SetMusicEnable(false);
  EXPECT_EQ(flags(SoundType::music), 1);
  EXPECT_FALSE(sound->IsMusicEnable());
  EXPECT_TRUE(pauses.IsEmpty()) << "music leaves the areas alone";
  sound->SetMusicEnable(true);
  EXPECT_TRUE(sound->IsMusicEnable());

  // Enabling with the value the area has adds no fade; a change does.
  sound->EnableSoundArea(area, false);
  EXPECT_TRUE(world->GetFilter<EnableDeltaSoundComponent>().IsEmpty());
  sound->EnableSoundArea(area, true);
  // Applies the queued changes before the filter is counted.
  world->ProcessDelayedUpdates();
  EXPECT_EQ(world->GetFilter<EnableDeltaSoundComponent>().Count(), 1);
  sound->EnableSoundArea(nullptr, true);  // a missing behaviour is ignored
  EXPECT_EQ(sound->CreateSoundArea(nullptr), nullptr);

  sound->ClearSoundArea();
  world->ProcessDelayedUpdates();
  EXPECT_TRUE(world->GetFilter<SoundAreaComponent>().IsEmpty());
}

// The settings read at start-up switch sound and music and ask for the dictionary of their language.
TEST_F(SoundTest, LoadedSettingsApplySoundMusicAndLanguage) {
  StartSound();
  auto settings = std::make_shared<SettingsData>();
  settings->set_soundEnable(false);
  settings->set_musicEnable(false);
  settings->set_selectedLang("KO");
  data->OnLoadSettings(settings, 4, true);
  EXPECT_FALSE(sound->IsSoundEnable());
  EXPECT_FALSE(sound->IsMusicEnable());
  world->ProcessDelayedUpdates();
  auto& requests = world->GetFilter<LocalizationActComponent>();
  ASSERT_EQ(requests.Count(), 1);
  EXPECT_EQ(world->Get<LocalizationActComponent>(requests.GetEntity(0))->selLang, "KO");

  // The same settings object is changed and loaded again, so the switches must follow a later load
  // back to on and not just the first one.
  settings->set_soundEnable(true);
  settings->set_musicEnable(true);
  data->OnLoadSettings(settings, 5, true);
  EXPECT_TRUE(sound->IsSoundEnable());
  EXPECT_TRUE(sound->IsMusicEnable());
}

// A loop name must be a bare file name. One with folders in it still gets its area record, so the
// caller receives a valid pointer, but no load request is attached and the refusal is logged.
TEST_F(SoundTest, AnAreaLoopNameThatIsAPathIsRefused) {
  StartSound();
  engine::GameObject* go = engine::GameObject::Create("Area");
  auto* area = go->AddComponent<SoundArea>();
  area->soundName = "../../Settings/CipherSettings";
  // The capture has to exist before CreateSoundArea, which logs the refusal during the call.
  engine::LogCapture cap;
  ASSERT_NE(sound->CreateSoundArea(area), nullptr);
  EXPECT_TRUE(cap.Contains("is not a file name"));
  auto& areas = world->GetFilter<SoundAreaComponent>();
  ASSERT_EQ(areas.Count(), 1);
  EXPECT_FALSE(world->Has<LoadActComponent>(areas.GetEntity(0))) << "nothing is read";
}

}  // namespace

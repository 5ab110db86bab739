#pragma once
// A whole world with its sound service made (LoadingSceneInit sent), stepped frame by frame, and
// helpers to load clips and to make a content folder of the test's own (a copy of the project's).
#include <filesystem>
#include <string>
#include <vector>

#include "data/world_fixture.h"
#include "engine/device/Application.h"
#include "framework/sound/SoundMgr.h"
#include "framework/sound/SoundProcessing.h"
#include "game/startup/StartupTypes.h"

namespace soundtest {

namespace fs = std::filesystem;
using namespace Velk::Utilites;

class SoundTest : public datatest::WorldTest {
 protected:
  void TearDown() override {
    engine::Application::SetResourcesPath(datatest::SourceResources());
    datatest::WorldTest::TearDown();
  }

  // A copy of the project's content under the test's folder, to change.
  std::string CopyResources() {
    const fs::path copy = dir / "resources";
    fs::copy(datatest::SourceResources(), copy, fs::copy_options::recursive);
    return copy.string();
  }

  void StartSound(const std::string& resources = datatest::SourceResources()) {
    RegisterStartupTypes();  // the clip decoder among them
    engine::Application::SetResourcesPath(resources);
    StartWorld(resources);
    sound = WorldModelLocator::GetModelInstance<SoundMgr>();
    proc = dynamic_cast<SoundProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(7));
    ASSERT_NE(proc, nullptr);
    events->AddSender(nullptr, EventMsgType::LoadingSceneInit);
    Frame();
    ASSERT_TRUE(proc->sorceH);
  }

  // The clip record of a name, once its load has finished (null when it never does).
  SoundComponent* Loaded(SoundType type, SoundName name) {
    if (!sound->GetSoundComponent(type, name).second) sound->Play(type, name, 1.0f);
    FramesUntil([&] {
      auto* c = sound->GetSoundComponent(type, name).second;
      return c && (c->ready || c->failed);
    });
    // Let the first request play and its effect end, so that tests start from silence.
    for (int i = 0; i < 40; ++i) Frame();
    return sound->GetSoundComponent(type, name).second;
  }

  // The real time the next frame will see.
  float NextNow() const { return static_cast<float>(frameTime + 1.0 / 60.0); }

  std::vector<SoundPlayComponent*> Playing(SoundType type) {
    std::vector<SoundPlayComponent*> out;
    auto& f = world->GetFilter<SoundPlayComponent>();
    for (int i = 0; i < f.Count(); ++i)
      if (auto* p = world->TryGet<SoundPlayComponent>(f.GetEntity(i)); p && p->soundType == type) out.push_back(p);
    return out;
  }
  SoundPlayComponent* Music(SoundName name) {
    for (auto* p : Playing(SoundType::music))
      if (p->soundName == name) return p;
    return nullptr;
  }

  SoundMgr* sound = nullptr;
  SoundProcessing* proc = nullptr;
};

}  // namespace soundtest

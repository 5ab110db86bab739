/*
 * Runs the splash from the first scene to its own unloading. Start registers for the end of
 * loading and requests the main scene; the message then sets up a fade, which Update carries
 * through a wait and a falling alpha. When the fade ends the scene is unloaded, and its
 * destruction tells the others that the splash is gone.
 */
#include "game/startup/Splash.h"

#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"

using namespace Velk::Utilites;

void Splash::Start() {
  WorldMgr::Init();
  // Registered before the main scene is requested, so the end of loading cannot pass unheard.
  if (auto* eventMgr = WorldModelLocator::GetModelInstance<EventMgr>())
    eventMgr->AddReceiver(&gameObject(), EventMsgType::LoadingSceneComplete,
                          [this](engine::GameObject*, const std::any&) { OnLoadingSceneComplete(); });
  engine::SceneManager::LoadSceneAsync("MainScene", true);
  if (engine::GameObject* cam = engine::GameObject::Find("SplashCamera2d")) splash_cam = cam->GetComponent<engine::Camera>();
  time_start = engine::Time::realtimeSinceStartup();
}

void Splash::OnLoadingSceneComplete() {
  const float e = engine::Time::realtimeSinceStartup() - time_start;
  // A fade asked for again takes over the running one.
  engine::Transform* loading = transform().Find("Loading");
  fadeGroup_ = loading ? loading->gameObject().GetComponent<engine::CanvasGroup>() : nullptr;
  if (engine::CanvasGroup* g = fadeGroup_.get()) g->alpha = 1.0f;
  // After 0.4 s on the splash the fade waits another 0.4 s; after 2.5 s it waits only 0.3 s.
  fadeWait_ = FadeDelay(e);
  fadeTime_ = 0.0f;
  fading_ = true;
  if (engine::Camera* cam = splash_cam.get()) {
    CDebug::Log("set camera floag on hide");
    // The main scene shows through while the splash fades.
    cam->clearFlags = engine::CameraClearFlags::Nothing;
  }
}

void Splash::Update() {
  if (!fading_) return;
  const float dt = engine::Time::deltaTime();
  // The frame in which the wait runs out goes straight on to the fade, so no frame is lost between
  // the two.
  if (fadeWait_ > 0.0f) {
    fadeWait_ -= dt;
    if (fadeWait_ > 0.0f) return;
  }
  fadeTime_ += dt;
  // Halfway, at 0.15 s of 0.3 s, the alpha is 0.5. Without a canvas group the timing still runs,
  // so the scene is unloaded all the same.
  if (engine::CanvasGroup* g = fadeGroup_.get()) g->alpha = engine::Mathf::Lerp(1.0f, 0.0f, fadeTime_ / kFadeTime);
  if (fadeTime_ >= kFadeTime) {
    fading_ = false;
    // A fade started again while the scene is unloading must not request the unload twice.
    if (!unloading_) {
      unloading_ = true;
      engine::SceneManager::UnloadSceneAsync("Splash");
    }
  }
}

void Splash::OnDestroy() {
  auto* eventMgr = WorldModelLocator::GetInstance<EventMgr>();
  if (!eventMgr) return;
  eventMgr->AddSender(nullptr, EventMsgType::SplashSceneDestroy);
  eventMgr->RemoveReceiver(&gameObject());
}

/*
 * Carries the main scene through start-up by events. It prepares the still picture, initialises
 * the world and starts the settings load, then waits for the localization before asking for the
 * loading scene. When loading completes it stops listening, and sends the end of the splash only
 * if no splash scene came first. Each handler looks up the event manager again and does nothing
 * without it.
 */
#include "game/startup/Main.h"

#include <locale>

#include "data/manager/DataMgr.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"

using namespace Velk::Utilites;

void Main::Awake() {
  // The still picture shown until the loading window: a square as high as the canvas.
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  engine::Transform* image = canvas ? canvas->transform().Find("LoadingImage/Image") : nullptr;
  // A scene without this canvas or picture is accepted; only the picture's set-up is skipped.
  if (!image) return;
  image->gameObject().SetActive(true);
  auto* rt = dynamic_cast<engine::RectTransform*>(image);
  auto* canvasRt = dynamic_cast<engine::RectTransform*>(&canvas->transform());
  if (rt && canvasRt) {
    // The canvas height is used for both sides: a canvas of 1920 by 1080 gives a picture of 1080
    // by 1080.
    const float side = canvasRt->rect().height;
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, side);
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, side);
  }
}

void Main::Start() {
  // Number and date texts never follow the device's language.
  std::locale::global(std::locale::classic());
  // Has to be read before Init, after which the world exists in either case and the two ways of
  // starting could no longer be told apart.
  isSplash = WorldMgr::IsInit();
  WorldMgr::Init();
  auto* eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  if (!eventMgr) return;
  CDebug::Log("send LoadingSceneInit");
  // The receiver is in place before the settings load starts, so the message cannot be missed. Its
  // id is kept so that this one receiver can be removed by itself.
  localizationR = eventMgr->AddReceiver(&gameObject(), EventMsgType::NewLocalizationReady,
                                        [this](engine::GameObject*, const std::any&) { OnNewLocalizationReady(); })
                      ->id;
  if (auto* data = WorldModelLocator::GetModelInstance<DataMgr>()) data->StartLoadSettings();
  eventMgr->AddReceiver(&gameObject(), EventMsgType::LoadingSceneComplete,
                        [this](engine::GameObject*, const std::any&) { OnLoadingSceneComplete(); });
}

void Main::OnNewLocalizationReady() {
  auto* eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  if (!eventMgr) return;
  eventMgr->AddSender(&gameObject(), EventMsgType::LoadingSceneInit);
  // Later language changes do not start the loading screen again.
  eventMgr->RemoveReceiver(localizationR);
}

void Main::OnLoadingSceneComplete() {
  auto* eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  if (!eventMgr) return;
  CDebug::LogFormat(LogColor::green, LogLevel::level0, "{0} start loading", "Main");
  // Removed at the first message, so a repeated one cannot send SplashSceneDestroy again.
  eventMgr->RemoveReceiver(&gameObject(), EventMsgType::LoadingSceneComplete);
  if (!isSplash) eventMgr->AddSender(&gameObject(), EventMsgType::SplashSceneDestroy);
}

void Main::OnDestroy() {
  // The registry may be gone already when the whole program shuts down.
  if (auto* eventMgr = WorldModelLocator::GetInstance<EventMgr>()) eventMgr->RemoveReceiver(&gameObject());
}

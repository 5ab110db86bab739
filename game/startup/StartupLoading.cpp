/*
 * Tracks the start-up steps and marks the moment when all of them are done. Messages set one flag
 * each, and the settings are watched in Update because their end is polled. The tables have to
 * arrive before the local data load is started. Sound and local data then check whether everything
 * is complete.
 */
#include "game/startup/StartupLoading.h"

#include "data/manager/DataMgr.h"
#include "engine/device/Application.h"
#include "engine/device/Time.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"

using namespace Velk::Utilites;

void StartupLoading::Start() {
  auto* events = WorldModelLocator::GetModelInstance<EventMgr>();
  if (!events) return;
  engine::GameObject* go = &gameObject();
  events->AddReceiver(go, EventMsgType::LoadingSceneInit, [this, events, go](engine::GameObject*, const std::any&) {
    // Only the first message is answered, so LoadingSceneComplete is sent once.
    if (sceneInit) return;
    sceneInit = true;
    events->AddSender(go, EventMsgType::LoadingSceneComplete);
  });
  events->AddReceiver(go, EventMsgType::SoundReady, [this](engine::GameObject*, const std::any&) {
    CDebug::Log("Loading: SoundReady");
    soundReady = true;
    CheckReady();
  });
  events->AddReceiver(go, EventMsgType::TableCSVReady, [this](engine::GameObject*, const std::any&) {
    CDebug::Log("Loading: TableCSVReady");
    tablesReady = true;
    // No readiness check is needed here: the local data requested now reports later and makes the
    // check itself.
    if (auto* data = WorldModelLocator::GetModelInstance<DataMgr>()) data->StartLoadLocalData();
  });
  events->AddReceiver(go, EventMsgType::LoadLocalData, [this](engine::GameObject*, const std::any&) {
    CDebug::Log("Loading: LoadLocalData");
    localData = true;
    CheckReady();
  });
}

void StartupLoading::Update() {
  // Waits for the loading scene and the loaded settings, so the confirmation is written into
  // settings already read. The flag then keeps this from running in later frames.
  if (!sceneInit || gdprConfirm) return;
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  if (!data || !data->IsLoadSettingsComplete()) return;
  gdprConfirm = true;
  data->SetGdprConfirm(true);
  data->SaveSettings();
  if (auto* events = WorldModelLocator::GetModelInstance<EventMgr>())
    events->AddSender(&gameObject(), EventMsgType::GDPRConfirm);
}

void StartupLoading::CheckReady() {
  // The time is negative until marked, so later messages neither move the mark nor quit again.
  if (StartupReady::Time() >= 0.0f || !(gdprConfirm && soundReady && tablesReady && localData)) return;
  StartupReady::Mark(engine::Time::realtimeSinceStartup());
  CDebug::LogFormat(LogColor::cyan, "[Loading] main scene ready: time={0}", StartupReady::Time());
  if (quitWhenReady) engine::Application::Quit();
}

void StartupLoading::OnDestroy() {
  // The handlers capture this object, so they have to be removed before it is gone.
  if (auto* events = WorldModelLocator::GetInstance<EventMgr>()) events->RemoveReceiver(&gameObject());
}

/*
 * Asks for a progress save on Yes and quits when that save is reported written or the wait runs
 * out. OnYesClick starts the save and the clock, OnSaveComplete recognises the matching report,
 * and OnUpdate combines the two and calls Quit. The window has to stay open and updating until
 * then, since the quit is issued from OnUpdate.
 */
#include "windows/ConfirmQuit.h"

#include <any>

#include "data/local/LocalFileJobs.h"
#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Time.h"
#include "engine/scene/Messages.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"

using namespace Velk::Utilites;

bool ConfirmQuit::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ConfirmQuit> ops{{"OnYesClick", &ConfirmQuit::OnYesClick},
                                                {"OnNoClick", &ConfirmQuit::OnNoClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void ConfirmQuit::Init(bool) {
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  if (eventMgr)
    eventMgr->AddReceiver(&gameObject(), EventMsgType::LocalSaveComplete, [this](engine::GameObject* s, const std::any& d) {
      // The pointer form of any_cast yields null for another payload type instead of throwing, so
      // a foreign message is ignored.
      if (const auto* r = std::any_cast<LocalSaveResult>(&d)) OnSaveComplete(s, *r);
    });
  canQuit = true;
}

void ConfirmQuit::OnYesClick() {
  if (!canQuit || quitting) return;
  canQuit = false;
  quitting = true;
  quitTime = 0.0f;
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  if (data && data->canLocalSaveData) {
    data->SaveData();
    saveIteration = data->savedataiter;
  } else {
    saveWritten = true;  // nothing to write: the progress was never read, so nothing is saved
  }
}

void ConfirmQuit::OnNoClick() { CloseWindow(); }

void ConfirmQuit::OnSaveComplete(engine::GameObject*, const LocalSaveResult& result) {
  canQuit = true;
  // Only the player file counts, and only from the requested save on: with saveIteration 7, a
  // report for 6 that was still in progress is ignored, while 7 or a later 8 is accepted.
  if (quitting && result.path == DataMgr::GetDataLocalPath() && result.iteration >= saveIteration) saveWritten = true;
}

void ConfirmQuit::OnUpdate() {
  if (!quitting || quits > 0) return;
  // Unscaled time, so a paused or slowed game does not hold up the quit.
  quitTime += engine::Time::unscaledDeltaTime();
  if (quitTime < kQuitDelay) return;
  // A save written at 0.1 s still quits at 0.3 s, one written at 1.1 s quits on the next update,
  // and one that is never reported quits after 2 s with an error.
  if (!saveWritten) {
    if (quitTime < kSaveWaitLimit) return;
    engine::Log::Error("ConfirmQuit: the progress save did not complete within 2 s; quitting anyway");
  }
  Quit();
}

void ConfirmQuit::Quit() {
  if (quits++ > 0) return;
  CDebug::Log("ConfirmQuit: quit");
  engine::Application::Quit();
}

void ConfirmQuit::OnClose() {
  // The receiver's lambda holds this and must not outlive the window.
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  BaseWindow::OnClose();
}

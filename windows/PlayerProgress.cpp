/*
 * Lets the player pick between the progress in use and the comparison record held by the data
 * manager. Init fills one column for each. Keeping the local side just drops the record, while
 * taking the cloud side replaces the current data and restarts the location from it. OnShow sets
 * canClose to false, and both choices set it to true before they call CloseWindow.
 */
#include "windows/PlayerProgress.h"

#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/scene/Messages.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationMgr.h"
#include "windows/WindowWidgets.h"

using namespace Velk::Utilites;

bool PlayerProgress::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<PlayerProgress> ops{{"OnLocalSelect", &PlayerProgress::OnLocalSelect},
                                                   {"OnCloudSelect", &PlayerProgress::OnCloudSelect}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void PlayerProgress::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  // The figures come from the data manager; without it the texts stay as the template has them.
  if (!dataMgr) return;
  engine::Transform* b = bodytr.get();
  // Both columns count levels from one: equal progress reads equal.
  wndw::SetText(b, "SelectProgress/Local/Grid/Cups/Text", std::to_string(dataMgr->GetPlayerLevelIndex() + 1));
  wndw::SetText(b, "SelectProgress/Local/Grid/Coins/Text",
                std::to_string(dataMgr->GetPlayerItemCount(PlayerItemType::coins)));
  wndw::SetText(b, "SelectProgress/Cloud/Grid/Cups/Text",
                std::to_string(dataMgr->GetCompareDtataPlayerLevelIndex() + 1));
  wndw::SetText(b, "SelectProgress/Cloud/Grid/Coins/Text",
                std::to_string(dataMgr->GetCompareDtataPlayerItemCount(PlayerItemType::coins)));
}

// Input is off while the window fades and grows in; the ready callback turns it on again after
// tmShow.
void PlayerProgress::OnShow() {
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  // Without tweens there is no completion callback, so input has to be enabled here or the window
  // would stay locked.
  if (!tweenMgr) {
    StartInteractive(true);
    return;
  }
  if (engine::CanvasGroup* cg = canvasGroup.get()) tweenMgr->CGAlpha(cg, 0.9f, 1.0f, tmShow, true);
  auto ready = [this] { StartInteractive(true); };
  if (engine::Transform* body = bodytr.get()) {
    auto* scale = tweenMgr->Scale(body, {0.9f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f}, tmShow, true);
    TweenMgrExtension::OnComplete(TweenMgrExtension::SetEase(scale, Easing::Ease::EaseOutBack), &gameObject(), ready);
  } else {
    // With no body there is no scale tween to report its end, so a plain wait of the same length
    // does it.
    tweenMgr->Wait(tmShow, &gameObject(), ready);
  }
}

void PlayerProgress::OnLocalSelect() {
  CDebug::Log("PlayerProgress: OnLocalSelect");
  canClose = true;
  if (dataMgr) dataMgr->ClearCompareCmp();
  CloseWindow();
}

void PlayerProgress::OnCloudSelect() {
  CDebug::Log("PlayerProgress: OnCloudSelect");
  canClose = true;
  if (matchMgr && matchMgr->IsGameStarted()) matchMgr->ExitGame(ExitGameResult::pause);
  if (dataMgr) {
    // The copy may be refused (an older format): the player's own progress comes back then, not the
    // cleared defaults.
    const auto own = dataMgr->GetCurrentWrapData();
    dataMgr->ClearPlayerData();
    // The current data is already cleared here, so a refusal has to put the kept copy back. The
    // early return skips SaveData, the location restart and the star chest event.
    if (!dataMgr->SetComparedToCurrentData()) {
      engine::Log::Error("PlayerProgress: the cloud progress was refused; the progress on this device stays");
      if (own) dataMgr->SetCurrentWrapData(*own);
      dataMgr->ClearCompareCmp();
      CloseWindow();
      return;
    }
    dataMgr->SaveData();
    // Read after the copy, the location is the one in the cloud record.
    if (locMgr) locMgr->StartNextLocation(dataMgr->GetPlayerLoc(), false);
  }
  if (matchMgr) matchMgr->PrepareLastGameData();
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::MainPanelUpdateStarChest);
  CloseWindow();
}

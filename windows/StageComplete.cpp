/*
 * Drives a window with two states, shown one at a time: the first carries the location's picture,
 * name and star count, the second leads to the treasures window. Init looks up the managers,
 * registers for the top-place message, then lets Stage1Init send the request and fill the texts.
 * The answer arrives through OnGetTop, and SetTopText writes the place and ends the subscription.
 * Clicks come in by name through Invoke.
 */
#include "windows/StageComplete.h"

#include "data/manager/DataMgr.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationMgr.h"
#include "windows/Treasures.h"
#include "windows/WndParts.h"

using namespace Velk::Utilites;
using namespace wndparts;

bool StageComplete::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<StageComplete> ops{{"OnState1Click", &StageComplete::OnState1Click},
                                                  {"OnNextLocClick", &StageComplete::OnNextLocClick},
                                                  {"OnPlayClick", &StageComplete::OnPlayClick}};
  // A click name goes on to BaseWindow only when this table has not handled it.
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void StageComplete::Init(bool fistTime) {
  if (!fistTime) return;
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  nextloc = dataMgr ? LocationMgr::GetNextLoc(dataMgr->GetPlayerLoc()) : LocType::none;
  // The receiver is added before Stage1Init calls StartGetTop, so an answer sent during that call
  // is not missed.
  if (eventMgr)
    eventMgr->AddReceiver(&gameObject(), EventMsgType::GetPlayerTop,
                          [this](engine::GameObject* from, const std::any& data) { OnGetTop(from, data); });
  stage1_go = GoAt(*this, "State1");
  stage2_go = GoAt(*this, "State2");
  globalIndexText = CompAt<engine::Text>(*this, "State1/Stat2/TextRate");
  Show(stage1_go.get(), true);
  Show(stage2_go.get(), false);
  Stage1Init();
}

std::string StageComplete::UndoubleQuotes(std::string text) {
  // Erasing one mark leaves its twin at `at`, and the search resumes just past it, so a kept mark
  // does not pair with the next one: four marks in a row become two, not one.
  for (size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1)) text.erase(at, 1);
  return text;
}

void StageComplete::Stage1Init() {
  if (dataMgr) dataMgr->StartGetTop();
  const LocType loc = dataMgr ? dataMgr->GetPlayerLoc() : LocType::none;
  engine::SpriteAtlas* atlas = wndMgr ? wndMgr->GetLocAtlas() : nullptr;
  if (atlas) SetSprite(CompAt<engine::Image>(*this, "State1/Stat/IconStage"), atlas->GetSprite(WindowMgr::GetLocSpriteName(loc)));
  const std::string name = LocalizationUtility::Get(WindowMgr::GetLocalizLocKey(loc));
  // Undoubled after formatting, so a doubled mark in the location's name shows single too.
  SetText(CompAt<engine::Text>(*this, "State1/Stat/Text1"),
          UndoubleQuotes(engine::Format(LocalizationUtility::Get("stageCompl_t1"), name)));
  const int32_t stars = dataMgr ? dataMgr->GetPlayerItemCount(PlayerItemType::star) : 0;
  SetText(CompAt<engine::Text>(*this, "State1/Stat2/ScoreContainer/TextScore"), engine::Format("{0}", stars));
  Show(GoAt(*this, "State1/Stat2/Text2"), false);
  Show(GoOf(globalIndexText ? &globalIndexText->transform() : nullptr), false);
  SetTopText();
}

// A place of 0 counts as not known yet: the text is emptied and the receiver stays for a later
// message. A nonzero place is final for this window, so the subscription is dropped.
void StageComplete::SetTopText() {
  const uint32_t place = dataMgr ? dataMgr->GetPlayerGlobalTopPlace() : 0u;
  if (place == 0) {
    SetText(globalIndexText.get(), "");
    return;
  }
  SetText(globalIndexText.get(), engine::Format("{0}", place));
  RemoveReceivers();
}

void StageComplete::OnGetTop(engine::GameObject*, const std::any&) { SetTopText(); }

void StageComplete::OnState1Click() {
  // When the next stage is ready, the second state is skipped altogether.
  if (locMgr && locMgr->IsNextStageReady()) {
    OnNextLocClick();
    return;
  }
  Show(stage1_go.get(), false);
  Show(stage2_go.get(), true);
}

void StageComplete::OnNextLocClick() {
  if (locMgr) locMgr->StartNextLocation(nextloc, true);
  CloseWindow();
}

void StageComplete::OnPlayClick() {
  if (wndMgr) wndMgr->CreateWindow<Treasures>(WndType::window);
  CloseWindow();
}

void StageComplete::RemoveReceivers() {
  // Runs both when a place is known and from OnClose; the flag lets a later call return without
  // removing the receiver again.
  if (receiversGone_) return;
  receiversGone_ = true;
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
}

void StageComplete::OnClose() {
  RemoveReceivers();
  BaseWindow::OnClose();
}

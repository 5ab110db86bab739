/*
 * Asks for confirmation before a running level is given up. Init takes the field from the running
 * match and moves the cards down; OnGameExit has the field create the loss, and OnClose moves the
 * cards back up whichever button was pressed.
 */
#include "windows/LevelQuit.h"

#include "engine/scene/Messages.h"
#include "field/GameFieldInfo.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "match/MatchMgr.h"

using namespace Velk::Utilites;

bool LevelQuit::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<LevelQuit> ops{{"OnGameExit", &LevelQuit::OnGameExit},
                                              {"OnBtnClose", &LevelQuit::OnBtnClose}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void LevelQuit::Init(bool fistTime) {
  if (!fistTime) return;
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  GameComponent* gs = matchMgr ? matchMgr->GetGameStart() : nullptr;
  if (gs) fieldinfo = gs->fieldinfo;
  if (fieldinfo) fieldinfo->MoveHandDeckCardDown();
}

void LevelQuit::OnGameExit() {
  if (fieldinfo) fieldinfo->CreateGameLose();
  CloseWindow();
}

void LevelQuit::OnClose() {
  // A repeated close must not send the message or move the cards a second time.
  if (closed_) return;
  closed_ = true;
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::GameConsoleHideOptions);
  BaseWindow::OnClose();
  if (fieldinfo) fieldinfo->MoveHandDeckCardUp();
}

/*
 * Ties the level-end sequence to the running game by copying match fields out of the game record
 * and back, and by passing host requests to managers or bound hooks. The copy has to be made
 * before the sequence runs and stored afterwards, or the result stars never reach the game record.
 * A request whose manager or hook is absent does nothing, apart from the two exits, which log it,
 * and the price and reward queries, which return 0.
 */
#include "match/levelend/LevelEndWorld.h"

#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/ILocationMgr.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

// The spent coins come in as an argument because the game record has no single field for them.
LevelEndMatch LevelEndMatchOf(const GameComponent& g, int32_t level_coins_spend) {
  LevelEndMatch m;
  m.ch_set_id = g.ch_set_id;
  m.ch_row_num = g.ch_row_num;
  m.ch_row_lv_index = g.ch_row_lv_index;
  m.trlevelindex = g.trlevelindex;
  m.starteditonly = g.starteditonly;
  m.play_level_num = g.play_level_num;
  m.loc = g.loc;
  m.level_sale_percent_count = g.level_sale_percent_count;
  m.level_coins_spend = level_coins_spend;
  // The results are copied in as well, so storing the copy after a frame that booked nothing
  // writes back the same stars instead of zeros.
  m.chest_star = g.chest_star;
  m.level_complete_star = g.level_complete_star;
  return m;
}

// Only the two result fields go back; a change to any other field of the copy is lost.
void StoreLevelEndMatch(const LevelEndMatch& m, GameComponent& g) {
  g.chest_star = m.chest_star;
  g.level_complete_star = m.level_complete_star;
}

WorldLevelEndHost::WorldLevelEndHost() {
  // These two managers are looked up once. If one is absent at construction its pointer stays null
  // and its requests are skipped for the life of this host, while the event and match managers are
  // looked up on each call.
  wnd_ = WorldModelLocator::GetModelInstance<WindowMgr>();
  sound_ = WorldModelLocator::GetModelInstance<SoundMgr>();
}

void WorldLevelEndHost::PlaySound(SoundName name) {
  if (sound_) sound_->PlaySound(name);
}
void WorldLevelEndHost::Send(EventMsgType type, std::any data) {
  if (auto* ev = WorldModelLocator::GetModelInstance<EventMgr>()) ev->AddSender(nullptr, type, std::move(data));
}
void WorldLevelEndHost::ShowTooltip(bool show) {
  if (showTooltip) showTooltip(show);
}
void WorldLevelEndHost::ShowSavedCard(const MoveToScoreView& v) {
  if (showSavedCard) showSavedCard(v);
}
void WorldLevelEndHost::MoveHandCardDown() {
  if (moveHandCardDown) moveHandCardDown();
}
void WorldLevelEndHost::HideConsole() {
  if (wnd_) wnd_->HideWindow<GameConsole>();
}
void WorldLevelEndHost::ShowFrontPlane(bool show) {
  if (wnd_) wnd_->ShowFrontPlane(show);
}
void WorldLevelEndHost::OnLocationWin(int32_t level) {
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!match) return;
  // The location manager and the map location are checked separately, so the win is still marked
  // when there is no map location to update.
  if (match->locMgr) match->locMgr->SetCompleteByWin();
  if (IMatchLocation* loc = match->GetMapLocation()) {
    loc->PrepareLevelGraph(level, 2);
    loc->SetPers0LevelPos(ExitGameResult::win);
  }
}
void WorldLevelEndHost::ShowTaskMainPanel(int32_t node) {
  if (wnd_) wnd_->ShowTaskMainPanel(node, 0.1f, 0.45f, ShowTopTaskType::level_win);
}
void WorldLevelEndHost::ExitGame(bool win) {
  // An unbound exit is logged because the sequence is already in closegame by then and will not
  // ask again.
  if (exitGame)
    exitGame(win);
  else
    CDebug::Log("level end: no match exit bound");
}
void WorldLevelEndHost::ExitChalGame(bool win) {
  if (exitChalGame)
    exitChalGame(win);
  else
    CDebug::Log("level end: no challenge exit bound");
}
void WorldLevelEndHost::PrepareLastGameData() {
  if (prepareLastGameData) prepareLastGameData();
}
void WorldLevelEndHost::OpenLevelLose(int32_t star_coins, int32_t game_coins, int32_t level_coins, int32_t level) {
  if (openLevelLose) openLevelLose(star_coins, game_coins, level_coins, level);
}
void WorldLevelEndHost::OpenChalLose(int32_t full, int32_t replay, int32_t reward, bool cards_done, bool streak_done,
                                     const std::vector<GameFieldInfo::StreakCard>& streak_arr) {
  if (openChalLose) openChalLose(full, replay, reward, cards_done, streak_done, streak_arr);
}

int32_t WorldLevelEndHost::ChalLevelCost(int32_t set, int32_t row, int32_t replay) {
  // Without the hook, the full and the replay price both reach the challenge lose window as 0.
  return chalLevelCost ? chalLevelCost(set, row, replay) : 0;
}
// A reward of 0 does not stop SetChalLevelWin: it still asks for the completion window and adds 0
// coins.
int32_t WorldLevelEndHost::ChalRowReward(int32_t set, int32_t row) { return chalRowReward ? chalRowReward(set, row) : 0; }
// SetChalLevelWin calls this, like the set version below, before it credits the reward, so a hook
// that reads the player's coins sees the balance without it.
void WorldLevelEndHost::CreateChalRowComplete(int32_t set, int32_t row, int32_t reward) {
  if (createChalRowComplete) createChalRowComplete(set, row, reward);
}
void WorldLevelEndHost::CreateChalSetComplete(int32_t set, int32_t reward) {
  if (createChalSetComplete) createChalSetComplete(set, reward);
}

}  // namespace Velk::Utilites

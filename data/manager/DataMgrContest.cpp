// DataMgr: contest rows and the leaderboard answer. Nothing in this build asks the server for either;
// the operations work on whatever they are handed.
#include <algorithm>

#include "data/backend/ServerReplies.h"
#include "data/manager/DataMgr.h"

namespace Velk::Utilites {

// Turns a leaderboard answer into the stored places of the player and the team, and looks up or
// removes contest rows. Reply text enters through OnGetTopReply, which parses it and passes the
// entries on here. Both places are written on each pass: a side without an entry is set to 0, so
// an old place does not linger. If a side has several entries, the last one stays.
void DataMgr::OnGetTop(const std::vector<WrapServerTop>& entries) {
  bool user = false, team = false;
  for (const WrapServerTop& e : entries) {
    if (e.IsTopUser()) {
      CDebug::LogFormat("SERVER: GetTop user={0}", e.spot);
      SetPlayerGlobalTopPlace(e.spot);
      user = true;
    } else if (e.IsTopTeam()) {
      CDebug::LogFormat("SERVER: GetTop team={0}", e.spot);
      SetTeamGlobalTopPlace(e.spot);
      team = true;
    }
  }
  if (!user) {
    CDebug::Log("SERVER: GetTop reset user");
    SetPlayerGlobalTopPlace(0);
  }
  if (!team) {
    CDebug::Log("SERVER: GetTop reset team");
    SetTeamGlobalTopPlace(0);
  }
}

bool DataMgr::OnGetTopReply(std::string_view text) {
  std::vector<WrapServerTop> entries;
  // A refused reply returns before OnGetTop, so the stored places stay as they are. A reply that
  // parses to no entries does reach it and resets both to 0.
  if (ServerReplyResult r = ReadServerTops(text, entries); !r) {
    engine::Log::Error("SERVER: GetTop reply refused: " + r.error);
    return false;
  }
  OnGetTop(entries);
  return true;
}

void DataMgr::OnContestStartCallback(const std::vector<StageRow>&) {}

// Matches a row of any stage; the overload below also asks for the stage.
bool DataMgr::IsCurrentContestExists(uint32_t contestId) const {
  return std::any_of(current_contest_data.begin(), current_contest_data.end(),
                     [&](const StageRow& r) { return r.contest_id == contestId; });
}

bool DataMgr::IsCurrentContestExists(uint32_t contestId, uint32_t stage) const {
  return std::any_of(current_contest_data.begin(), current_contest_data.end(),
                     [&](const StageRow& r) { return r.contest_id == contestId && r.stage == stage; });
}

// Drops the rows of all stages of this contest; an id that is not present changes nothing.
void DataMgr::RemoveContestData(uint32_t contestId) {
  CDebug::LogFormat("RemoveContestData contest_id={0}", contestId);
  std::erase_if(current_contest_data, [&](const StageRow& r) { return r.contest_id == contestId; });
}

void DataMgr::StartChestTopById(uint32_t contestId) {
  CDebug::LogFormat("PlayerTeamChest: StartGetCurrentChestTop cur_id={0}, data={1}", contestId,
                    current_contest_data.size());
}

}  // namespace Velk::Utilites

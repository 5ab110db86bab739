#pragma once
// The challenge location on the real managers: the test's own challenge tables in the test's resource
// folder, a player at level index 14 on an idle map, and the switch into the challenge location.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "meta/challenge/ChalLobby.h"
#include "meta/challenge/ChallengeLocation.h"
#include "meta/location/LocationMgr.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"
#include "windows/ChalWindows.h"

namespace matchtest {

class ChallengeWorldTest : public MatchWorldTest {
 protected:
  static constexpr const char* kHeader =
      "set,cost1,cost2,cost3,cost4,cost5,reward1,reward2,reward3,reward4,reward5,card_plus5_1,card_plus5_2,"
      "card_plus5_3,wild,undo1,undo2,undo3,jackpot1,jackpot2,complete,limit,chest\n";
  static constexpr const char* kSetHeader = "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n";

  void SetUp() override {
    MatchWorldTest::SetUp();
    WindowClassOf<ChangeScreenToChallenge>();
    RegisterChalWindows();
    WindowClassOf<CustomTips>();
  }
  void WriteTable(const std::string& name, const std::string& text) {
    std::ofstream(dir / "res" / "Tables" / "Challenge" / (name + ".csv")) << text;
    engine::Resources::Rescan();
  }
  void RemoveTable(const std::string& name) {
    fs::remove(dir / "res" / "Tables" / "Challenge" / (name + ".csv"));
    engine::Resources::Rescan();
  }
  // A set row: price factors 1 (row 1) to 2 (row 5), row rewards 1 to 5, the given limit and chest.
  static std::string SetRow(int set, int limit, int chest = 1) {
    return std::to_string(set) + ",1,1.25,1.5,1.75,2,1,2,3,4,5,1,1.5,2,1,1,1.5,2,1,1.5,1," + std::to_string(limit) + "," +
           std::to_string(chest) + "\n";
  }
  // `per_row[r]` levels in row r + 1 (levels numbered 100 * set + 10 * row + index).
  void WriteSet(int set, std::initializer_list<int> per_row) {
    std::string text = kSetHeader;
    int row = 1;
    for (int n : per_row) {
      for (int i = 0; i < n; ++i)
        text += std::to_string(row) + "," + std::to_string(100 * set + 10 * row + i) + ",1,1," +
                std::to_string(std::min(row, 5)) + ",3,5,2\n";
      ++row;
    }
    WriteTable("Set" + std::to_string(set), text);
  }
  // Challenge 1: sets 1 and 2 open (limit 0), set 3 from level index 20; five rows each.
  void WriteDefaultChallenge() {
    WriteTable("Challenge1", std::string(kHeader) + SetRow(1, 0, 1) + SetRow(2, 0, 2) + SetRow(3, 20, 3));
    for (int s : {1, 2, 3}) WriteSet(s, {5, 4, 3, 2, 1});
  }
  ChallengeLocation* Chal() { return loc->GetCurrentLocObj<ChallengeLocation>(); }
  ChalLobby* Lobby() { return wnd->GetWindowObj<ChalLobby>(); }
  // The map shown and idle, its default windows closed.
  void OpenIdleMap(int32_t level_index) {
    data->SetPlayerLevelIndex(level_index);
    data->SetChallengeStartWndShow(true);
    data->SetCustomTipsActive(16);  // the lobby's first-visit tip: a test about it clears this
    ASSERT_TRUE(OpenMapIdle());
  }
  // The switch into the challenge location, until it has ended (the lobby is shown) or the location
  // waits for its tables no more.
  void OpenChallenge(int32_t level_index = 14, int32_t chal_id = 1) {
    OpenIdleMap(level_index);
    data->GetPlayerChallengeInfo().set_chal_id(chal_id);
    loc->StartChallengeLocation();
    ASSERT_TRUE(Until([&] {
      ChallengeLocation* c = Chal();
      return c && !c->is_wait_load && world->GetFilter<ChallengeLocComponent>().IsEmpty();
    }));
    Frame(30);  // the lobby's fade-in and page placement
  }
  // The cell of a set, row and index within the row.
  ChalLobby::UIInfo* Cell(int set, int row, int index) {
    for (ChalLobby::UIInfo& c : Lobby()->ui_info_arr)
      if (c.set_id == set && c.row == row && c.row_lv_index == index) return &c;
    return nullptr;
  }
  static bool On(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
};

}  // namespace matchtest

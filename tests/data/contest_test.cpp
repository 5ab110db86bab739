// Contest rows, the leaderboard answer (as records and as the server's JSON text) and the contest
// records the player file carries without any operation touching them.
#include <gtest/gtest.h>

#include "data/backend/ServerReplies.h"
#include "engine/core/Log.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// Only the board name and the spot are set; the other fields keep their defaults, because the
// place cases differ in these two alone.
WrapServerTop Top(const std::string& board, uint32_t spot) {
  WrapServerTop t;
  t.leaderboard = board;
  t.spot = spot;
  return t;
}

// An id may be used again with another stage, which the lookup and removal test relies on.
StageRow Stage(uint32_t id, uint32_t stage) {
  StageRow r;
  r.contest_id = id;
  r.stage = stage;
  return r;
}

// Adds short readers and one setter for the two global places, so that each case can start from
// known values and compare both after an answer.
class ContestTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StartWorld();
    CDebug::loglevel = LogLevel::level0;  // the traces are part of what is checked
  }
  uint32_t Gtp() { return data->GetPlayerGlobalTopPlace(); }
  uint32_t Gtt() { return data->GetTeamGlobalTopPlace(); }
  void SetPlaces(uint32_t user, uint32_t team) {
    data->SetPlayerGlobalTopPlace(user);
    data->SetTeamGlobalTopPlace(team);
  }
};

// Each place is judged on its own: an answer that names one board sets that place and resets the
// other to 0.
TEST_F(ContestTest, GetTopSetsOrResetsBothPlaces) {
  struct Case {
    const char* name;
    std::vector<WrapServerTop> entries;
    uint32_t user, team;
    bool resetUser, resetTeam;
  };
  const std::vector<Case> cases = {
      {"empty answer", {}, 0, 0, true, true},
      {"player only", {Top("top_users", 14)}, 14, 0, false, true},
      {"team only", {Top("top_rooms", 3)}, 0, 3, true, false},
      {"both", {Top("top_rooms", 3), Top("top_users", 14)}, 14, 3, false, false},
      {"later entry wins", {Top("top_users", 14), Top("top_users", 2)}, 2, 0, false, true},
      {"other boards are neither", {Top("top_user", 5), Top("TOP_USERS", 6), Top("", 7)}, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 99 or 98, so a place that OnGetTop merely left alone shows up as a mismatch
    // instead of passing for a reset.
    SetPlaces(99, 98);
    // The capture lives for one case, so a trace from the case before cannot satisfy the checks
    // below.
    engine::LogCapture cap;
    data->OnGetTop(c.entries);
    EXPECT_EQ(Gtp(), c.user);
    EXPECT_EQ(Gtt(), c.team);
    // Comparing with the flag checks both directions: the reset trace must be there when no entry
    // named the board, and must be absent when one did.
    EXPECT_EQ(cap.Contains("SERVER: GetTop reset user"), c.resetUser);
    EXPECT_EQ(cap.Contains("SERVER: GetTop reset team"), c.resetTeam);
    if (!c.resetUser) {
      EXPECT_TRUE(cap.Contains("SERVER: GetTop user=" + std::to_string(c.user)));
    }
    if (!c.resetTeam) {
      EXPECT_TRUE(cap.Contains("SERVER: GetTop team=" + std::to_string(c.team)));
    }
  }
}

// A refused reply is all or nothing: the answer is false, both places stay, and exactly one error
// is logged.
TEST_F(ContestTest, GetTopReplyThatDoesNotReadKeepsThePlaces) {
  std::string huge = "[";
  // The <= makes one row more than the limit. Each row is well formed, so only the row count can
  // be the ground for refusing this text.
  for (size_t i = 0; i <= kMaxServerReplyRows; ++i) huge += std::string(i ? "," : "") + R"({"leaderboard":"top_users","spot":1})";
  huge += "]";
  // The row that is no object comes after a good top_rooms row with spot 2. The team place must
  // still be 9 afterwards, so no row may be applied before the whole reply has been read.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"empty", ""},
      {"not JSON", "top_users:3"},
      {"an object", R"({"leaderboard":"top_users","spot":3})"},
      {"a row that is no object", R"([{"leaderboard":"top_rooms","spot":2}, 5])"},
      {"no leaderboard", R"([{"id":1,"spot":3}])"},
      {"no spot", R"([{"id":1,"leaderboard":"top_users"}])"},
      {"null spot", R"([{"leaderboard":"top_users","spot":null}])"},
      {"spot as text", R"([{"leaderboard":"top_users","spot":"3"}])"},
      {"negative spot", R"([{"leaderboard":"top_users","spot":-3}])"},
      {"spot beyond 32 bits", R"([{"leaderboard":"top_users","spot":4294967296}])"},
      {"leaderboard as number", R"([{"leaderboard":7,"spot":3}])"},
      {"id as text", R"([{"id":"x","leaderboard":"top_users","spot":3}])"},
      {"too many rows", huge},
      {"nested too deep", std::string(600, '[') + std::string(600, ']')},
  };
  for (const auto& [name, text] : bad) {
    SCOPED_TRACE(name);
    SetPlaces(7, 9);
    engine::LogCapture cap;
    EXPECT_FALSE(data->OnGetTopReply(text));
    EXPECT_EQ(Gtp(), 7u);
    EXPECT_EQ(Gtt(), 9u);
    // This has to be an ASSERT, since the next check indexes the first error.
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_NE(cap.Errors()[0].find("SERVER: GetTop reply refused: "), std::string::npos);
    // A refusal must not look like an answer without places: that one resets, this one leaves
    // things as they were.
    EXPECT_FALSE(cap.Contains("GetTop reset"));
  }
}

TEST_F(ContestTest, GetTopReplyThatReadsIsTaken) {
  SetPlaces(7, 9);
  // Unknown keys are ignored and the id may be left out.
  EXPECT_TRUE(data->OnGetTopReply(R"([{"id":4,"leaderboard":"top_users","spot":12,"extra":true},
                                      {"leaderboard":"top_weekly","spot":1}])"));
  // The user place comes from the first row. No row names top_rooms, so the team place drops from
  // 9 to 0 even though the reply had a second row.
  EXPECT_EQ(Gtp(), 12u);
  EXPECT_EQ(Gtt(), 0u);
  // An empty array is a valid answer with no places and resets them, unlike an empty text, which
  // is refused.
  EXPECT_TRUE(data->OnGetTopReply("[]"));
  EXPECT_EQ(Gtp(), 0u);
}

TEST_F(ContestTest, ContestRowsLookupAndRemoval) {
  // Id 5 is held in two stages and id 6 in one. The lookup by id alone matches whatever the stage;
  // the one with a stage needs both to agree, so (6, 2) is not found.
  data->current_contest_data = {Stage(5, 1), Stage(6, 1), Stage(5, 2)};
  EXPECT_TRUE(data->IsCurrentContestExists(5));
  EXPECT_TRUE(data->IsCurrentContestExists(6, 1));
  EXPECT_FALSE(data->IsCurrentContestExists(6, 2));
  EXPECT_FALSE(data->IsCurrentContestExists(7));

  // Contest rows are not taken from an answer in this build.
  data->OnContestStartCallback({Stage(8, 1)});
  EXPECT_FALSE(data->IsCurrentContestExists(8));

  {
    // The block ends this capture before the removal starts its own.
    engine::LogCapture cap;
    // The data=3 in the expected trace agrees with the three rows held at this point, so this call
    // has to come before the removal.
    data->StartChestTopById(5);
    EXPECT_TRUE(cap.Contains("PlayerTeamChest: StartGetCurrentChestTop cur_id=5, data=3"));
  }
  engine::LogCapture cap;
  data->RemoveContestData(5);  // present twice: both go
  EXPECT_TRUE(cap.Contains("RemoveContestData contest_id=5"));
  EXPECT_FALSE(data->IsCurrentContestExists(5));
  // The size is asserted first because the next line reads element 0.
  ASSERT_EQ(data->current_contest_data.size(), 1u);
  EXPECT_EQ(data->current_contest_data[0].contest_id, 6u);
  data->RemoveContestData(42);  // absent: nothing changes
  EXPECT_EQ(data->current_contest_data.size(), 1u);
}

TEST(StageRowReply, ReadsEveryFieldAndRefusesRowsWithoutKey) {
  std::vector<StageRow> rows;
  ASSERT_TRUE(ReadStageRows(R"([{"contest_id":3,"stage":2,"completed":1,"title":"Spring","begin_at":1700000000000,
                                "end_at":1700086400000,"range":50},{"contest_id":4,"stage":1}])",
                            rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].row_id(), 3u);
  EXPECT_TRUE(rows[0].completed);
  EXPECT_EQ(rows[0].title, "Spring");
  // Both times are beyond 32 bits (4294967295 is the largest unsigned value there), so the row
  // must carry them in 64 bits.
  EXPECT_EQ(rows[0].begin_at, 1700000000000);
  EXPECT_EQ(rows[0].end_at, 1700086400000);
  EXPECT_EQ(rows[0].range, 50u);
  // The second row gives only contest_id and stage; a title left out reads as empty and does not
  // refuse the row.
  EXPECT_EQ(rows[1].title, "");

  const std::vector<StageRow> before = rows;
  // The texts lack the stage, lack the contest id, and give the title as an array. A field that
  // may be left out still refuses the reply when its type is wrong.
  for (const char* text : {R"([{"contest_id":3}])", R"([{"stage":1}])", R"([{"contest_id":3,"stage":1,"title":[]}])"}) {
    SCOPED_TRACE(text);
    // The vector still holds the two rows read above. Each text here has one row, so a reply that
    // was taken after all would change the size.
    ServerReplyResult r = ReadStageRows(text, rows);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(rows.size(), before.size());  // a refused reply leaves the output alone
  }
}

TEST_F(ContestTest, ContestRecordsOfAPlayerFileAreWrittenBackUnchanged) {
  // The comparison is by text, so key order and spacing must be just what ToJson writes. The cid
  // of 4000000000 is above the signed 32-bit limit of 2147483647 and would come back changed from
  // a signed field.
  const std::string info = R"({"tid":17,"cid":4000000000,"sc":250,"iss":1})";
  const std::string reward = R"({"cid":12,"st":3,"dn":1})";
  WrapData body;
  body.v = WrapData::kVersion;
  body.pci.resize(1);
  body.pcr.resize(1);
  ASSERT_TRUE(body.pci[0].FromJson(info));
  ASSERT_TRUE(body.pcr[0].FromJson(reward));
  data->SetCurrentWrapData(body);
  const auto saved = data->GetCurrentWrapData();
  ASSERT_EQ(saved->pci.size(), 1u);
  ASSERT_EQ(saved->pcr.size(), 1u);
  EXPECT_EQ(saved->pci[0].ToJson(), info);
  EXPECT_EQ(saved->pcr[0].ToJson(), reward);
}

}  // namespace

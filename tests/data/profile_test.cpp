// Counters, profile, tips, assists, rate-us, achievements and the in-memory location statistics.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

class ProfileTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The clock is set in milliseconds and before the world starts, so start-up sees the fixed
    // time as well. The product is 1.8 million million, too large for 32 bits, hence the cast.
    engine::SystemClock::SetFake(int64_t(1'800'000'000) * 1000, 0, 1000.0);
    StartWorld();
    CDebug::loglevel = LogLevel::level0;  // the traces are part of what is checked
  }
};

TEST_F(ProfileTest, CountersAndStartOfARun) {
  data->AddProgressWin();
  data->AddProgressWin();
  data->AddProgressLose();
  data->AddProgressExit();
  data->AddProgressPay(0.99);
  data->AddProgressPay(1.01);
  EXPECT_EQ(data->GetProgressWin(), 2);
  EXPECT_EQ(data->GetProgressLose(), 1);
  EXPECT_EQ(data->GetProgressExit(), 1);
  // The sum of 0.99 and 1.01 may be off in the last digits, so the comparison allows for rounding.
  EXPECT_DOUBLE_EQ(data->GetProgressPay(), 2.0);

  data->SetApplicationFistStartTime();
  // Five seconds pass so that a second call that overwrote the time would give 1800000005 and be
  // caught.
  engine::SystemClock::AdvanceFake(5000);
  data->SetApplicationFistStartTime();
  EXPECT_EQ(data->GetApplicationFistStartTime(), 1'800'000'000);  // the first time stays

  data->AddApplicationStartCount();
  EXPECT_EQ(data->GetApplicationStartCount(), 1);
  // This value lies 9 below the largest 32-bit signed number. The next start does not count on
  // towards the overflow but restarts the count at 10.
  data->GetPlayerGeneralInfo().set_appstartcount(0x7FFFFFF6);
  data->AddApplicationStartCount();
  EXPECT_EQ(data->GetApplicationStartCount(), 10);

  data->SetPlayerName("Zoë");
  // The name is kept as Base64 of its UTF-8 bytes: 5A 6F C3 gives Wm/D, and the remaining AB gives
  // qw==.
  EXPECT_EQ(data->GetPlayerGeneralInfo().playername(), "Wm/Dqw==");
  data->SetSex(1);
  // The number read back is one higher than the number set, so the two must not be compared
  // directly.
  EXPECT_EQ(DataMgr::GetSex(), 2);
  EXPECT_FALSE(data->IsFistTeamJoined());
  data->SetFistTeamJoined();
  data->SetChatStarted();
  data->SetFBLogined();
  EXPECT_TRUE(data->IsFistTeamJoined() && data->IsChatStarted() && data->IsFBLogined());
}

TEST_F(ProfileTest, TeamAndSocialStatistics) {
  engine::LogCapture cap;
  data->SetPlayerTeamId(77);
  EXPECT_TRUE(cap.Contains("PlayerTeam: SetPlayerTeamId=77"));
  data->AddPlayerHelpSend();
  data->AddPlayerHelpGet();
  data->AddPlayerHelpGet();
  data->AddPlayerMsgCount();
  data->SetPlayerSocialId("abc");
  data->SetPlayerSocialType(2);
  data->SetPlayerSocialInGameFriends(4);
  data->SetPlayerGlobalTopPlace(31);
  data->SetTeamGlobalTopPlace(9);
  EXPECT_EQ(data->GetPlayerTeamId(), 77u);
  EXPECT_EQ(data->GetPlayerHelpSend(), 1u);
  EXPECT_EQ(data->GetPlayerHelpGet(), 2u);
  EXPECT_EQ(data->GetPlayerMsgCount(), 1u);
  EXPECT_EQ(data->GetPlayerSocialId(), "abc");
  EXPECT_EQ(data->GetPlayerSocialType(), 2);
  EXPECT_EQ(data->GetPlayerSocialInGameFriends(), 4);
  EXPECT_EQ(data->GetPlayerGlobalTopPlace(), 31u);
  EXPECT_EQ(data->GetTeamGlobalTopPlace(), 9u);
  // All the setters above work on one shared record and do not add a row for each call.
  EXPECT_EQ(data->GetDataTable<PlayerStatisticInfo>().size(), 1u);
}

TEST_F(ProfileTest, TipsAndAssists) {
  EXPECT_FALSE(data->IsCustomTipsActive(5));
  data->SetCustomTipsActive(5);
  data->SetCustomTipsComplete(5);
  EXPECT_TRUE(data->IsCustomTipsActive(5));
  EXPECT_TRUE(data->IsCustomTipsComplete(5));
  EXPECT_FALSE(data->IsCustomTipsActive(6));
  data->ActivateCustomTipsEditor(5);
  EXPECT_FALSE(data->IsCustomTipsActive(5));
  EXPECT_FALSE(data->IsCustomTipsComplete(5));
  // Tip 6 was only asked about, yet there are two records: a query adds the record it does not
  // find. The reset of tip 5 clears its flags and keeps its record.
  EXPECT_EQ(data->GetDataTable<PlayerCustomTipsInfo>().size(), 2u);

  struct Case {
    LocType location;
    bool das;
    bool started;
    int32_t assist;
  };
  // The stored flag decides only in Loc01, where it moves the assist index from 2 to 4. In Loc02
  // the assist counts as started although the flag is false.
  const Case cases[] = {{LocType::Loc01, false, false, 2}, {LocType::Loc01, true, true, 4}, {LocType::Loc02, false, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.location) * 10 + c.das);
    data->SetPlayerPlayLoc(c.location);
    data->GetPlayerGeneralInfo().set_is_diff_assisten_started(c.das);
    EXPECT_EQ(data->IsDifficultAssistStarted(), c.started);
    EXPECT_EQ(data->GetDefaultAssistIndex(), c.assist);
  }
}

TEST_F(ProfileTest, RateUsThresholdsAreOneShotPrompts) {
  struct Step {
    int32_t li;
    bool prompt;  // SetRateUsShow after asking
    bool vote;
    bool shows;
  };
  // The steps share one profile, so their order matters. Level 12 is shown but not confirmed and
  // stays open; confirming at 45 uses up both 12 and 40, so 45 and 69 show nothing until 70 opens
  // the last threshold.
  const Step steps[] = {
      {11, false, false, false}, {12, false, false, true}, {45, true, false, true},  // both 12 and 40 reached
      {45, false, false, false}, {69, false, false, false}, {70, true, false, true},
      {90, false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.li);
    data->SetPlayerLevelIndex(s.li);
    // Asking changes nothing that would close a prompt; that takes SetRateUsShow, called twice in
    // the table, which is the count checked below.
    EXPECT_EQ(data->IsRateUsShow(), s.shows);
    if (s.prompt) data->SetRateUsShow();
  }
  const PlayerGeneralInfo& g = data->GetPlayerGeneralInfo();
  EXPECT_TRUE(g.is_rateus_level_1() && g.is_rateus_level_2() && g.is_rateus_level_3());
  EXPECT_EQ(data->GatRateUsShowCount(), 2);
  // The day is stored as whole days since the epoch: 1800000000 divided by 86400 is 20833 after
  // rounding down.
  EXPECT_EQ(g.rateusdayshow(), 1'800'000'000 / 86400);
  // A vote ends every prompt.
  data->ClearPlayerData();
  // The thresholds used up above were cleared with the player data, so level 45 would prompt again
  // if it were not for the vote.
  data->SetPlayerLevelIndex(45);
  data->SetRateUsVote();
  EXPECT_FALSE(data->IsRateUsShow());
}

TEST_F(ProfileTest, AchievementsAndTheirIds) {
  data->SetPlayerAchiev(AchievType::none);
  EXPECT_TRUE(data->GetDataTable<PlayerAchievInfo>().empty());
  EXPECT_FALSE(data->IsPlayerAchievExists(AchievType::achLoc02));
  data->SetPlayerAchiev(AchievType::achLoc02);
  // Granting the same achievement again must not add a second record.
  data->SetPlayerAchiev(AchievType::achLoc02);
  EXPECT_TRUE(data->IsPlayerAchievExists(AchievType::achLoc02));
  EXPECT_EQ(data->GetDataTable<PlayerAchievInfo>().size(), 1u);

  engine::LogCapture cap;
  EXPECT_FALSE(data->GetAchiewId(AchievType::achLoc02));  // the table is never loaded
  EXPECT_TRUE(cap.Contains("GAME_SERVICE: ChackAllPlayerAchievSended GetAchiewId table=0 achievType=achLoc02"));
  // Two rows share achLoc02 and the first one, a2, is the answer; a type without a row gives no
  // id.
  data->AddCSVTable<CSVAchievementData>(
      {{AchievType::achLoc01, "a1", "i1"}, {AchievType::achLoc02, "a2", "i2"}, {AchievType::achLoc02, "a2b", "i2b"}});
  EXPECT_EQ(data->GetAchiewId(AchievType::achLoc02), "a2");
  EXPECT_FALSE(data->GetAchiewId(AchievType::achLoc09));
}

TEST_F(ProfileTest, LocationStatisticsStayInMemory) {
  data->GetPlayerTotalStat(LocType::Loc01).set_wincount(3);
  EXPECT_EQ(data->GetPlayerTotalStat(LocType::Loc01).wincount(), 3);
  EXPECT_FALSE(data->IsPlayerLevelStatExists(LocType::Loc01, 2, 5));
  // The first call creates the record with these names, whereas the existence query before it
  // created nothing. On later calls the names are ignored, as the call with other names shows.
  PlayerLevelStat& s = data->GetPlayerLevelStat(LocType::Loc01, 2, "bear", 5, "gl_0005");
  EXPECT_EQ(s.entityname(), "bear");
  EXPECT_EQ(s.levelname(), "gl_0005");
  data->GetPlayerLevelStat(LocType::Loc02, 1, "fox", 1, "gl_0001");
  EXPECT_TRUE(data->IsPlayerLevelStatExists(LocType::Loc01, 2, 5));
  EXPECT_EQ(data->GetPlayerLevelStat(LocType::Loc01, 2, "other", 5, "other").entityname(), "bear");
  // Two records exist by now, but the one for Loc02 is filtered out.
  const auto table = data->GetLevelStatTable();  // current location Loc01
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].entity(), 2);
  // Not part of the player file.
  const auto body = data->GetCurrentWrapData();
  // The entity name serves as a search mark: if the statistics were saved, it would turn up in the
  // text of the player file.
  EXPECT_EQ(body->ToJson().find("bear"), std::string::npos);
}

}  // namespace

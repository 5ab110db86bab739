/*
 * Turns short CSV texts into typed rows and compares single fields, so that a column bound to the
 * wrong member or a changed rule for bad cells is noticed. Each text carries its own header and
 * goes through CSVUtillity::GetCSVArray; the row count is asserted first, because the checks after
 * it index into the result. Row helpers that parse bonus lists, pick a store id or write JSON are
 * called directly on rows built by hand. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/csv/CSVUtillity.h"
#include "data/tables/CSVTOJSONRecords.h"
#include "data/tables/CSVTables.h"
#include "engine/core/Log.h"

namespace {

using Velk::Utilites::PlayerItemType;

// Each global table's row class from a small sample with the table's own header.
TEST(Tables, GlobalTableRows) {
  // Covers every table of this test up to the last line: the malformed cells below must fall back
  // to a default without logging an error.
  engine::LogCapture cap;

  // A bad cell never drops its row. The amount "x" becomes 0, and the unknown id "bogus" becomes
  // levelCompleteStar0 while its row still counts as the third.
  auto consts = CSVUtillity::GetCSVArray<CSVConstData>("id,amount\nchestStarAmount,30\ncombo10Coins,x\nbogus,5\n");
  ASSERT_EQ(consts.size(), 3u);
  EXPECT_EQ(consts[0].id, ConstType::chestStarAmount);
  EXPECT_EQ(consts[0].amount, 30);
  EXPECT_EQ(consts[1].amount, 0);
  EXPECT_EQ(consts[2].id, ConstType::levelCompleteStar0);

  // From the third column on, the first row counts up from 1, so a shifted column gives a wrong
  // number: jackpot_1500 is column 16 and holds 14. In the second row the empty cells keep their
  // places, which puts 99 in the last column, challenge.
  auto costs = CSVUtillity::GetCSVArray<CSVCostsData>(
      "level,cost_level,card_plus5_1,card_plus5_2,card_plus5_3,wild,reward_level,free_coins,undo1,undo2,undo3,"
      "jackpot1,jackpot2,jackpot_500,jackpot_1000,jackpot_1500,chest_star_coins,chest_fun_coins,challenge\n"
      "10,100,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n20,200,,,,,,,,,,,,,,,,,99\n");
  ASSERT_EQ(costs.size(), 2u);
  EXPECT_EQ(costs[0].jackpot_1500, 14);
  EXPECT_EQ(costs[0].challenge, 17);
  EXPECT_EQ(costs[1].level, 20);
  EXPECT_EQ(costs[1].challenge, 99);

  auto store = CSVUtillity::GetCSVArray<CSVStoreData>(
      "pack,coins,texture,label,currency,realcount,sale,usd,androidstorid,iosstorid,amazonstorid\n"
      "1,500,Coins1,$0.99,USD,0.99,0,0.99,coins_1,ios_1,amz_1\n");
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store[0].coins, 500);
  EXPECT_DOUBLE_EQ(store[0].realcount, 0.99);
  EXPECT_EQ(store[0].androidstorid, "coins_1");
  // The id stays empty here although all three store columns are filled; the bundle and offer rows
  // below behave alike.
  EXPECT_EQ(store[0].id(), "");

  auto bundles = CSVUtillity::GetCSVArray<CSVStoreBundleData>(
      "pack,one_off,text_title,texture,text_flag,color_back,color_back2,label,currency,realcount,usd,coins,undo,"
      "wild,free,plus5,androidstorid,iosstorid,amazonstorid\n"
      "2,true,KEY_T,Tex,KEY_F,#ff0000,#00ff00,$4.99,USD,4.99,4.99,2000,2,3,1,4,b_2,ib_2,ab_2\n");
  ASSERT_EQ(bundles.size(), 1u);
  // Flags are read from words as well as digits: "true" here, "1" for a stage's ready, and both
  // "1" and "false" for a chest's cycle.
  EXPECT_TRUE(bundles[0].one_off);
  EXPECT_EQ(bundles[0].plus5, 4);
  EXPECT_EQ(bundles[0].color_back2, "#00ff00");
  EXPECT_EQ(bundles[0].id(), "");

  auto daily = CSVUtillity::GetCSVArray<CSVDailyBonusData>("id,bonus,amount\n1,coins,100\n2,wild,1\n");
  ASSERT_EQ(daily.size(), 2u);
  EXPECT_EQ(daily[1].bonus, PlayerItemType::wild);

  // The quoted cell holds commas. It must stay one cell, without its quotes but with its inner
  // spaces, or secrets would no longer be the seventh column.
  auto stages = CSVUtillity::GetCSVArray<CSVStageData>(
      "stage,ready,stageNextPers,stageUncompletePers,finalText,startText,secrets\n"
      "Loc02,1,\"Pers/Next, 10, -20, 1.5\",Pers/Wait,KEY_FIN,KEY_START,3\n");
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].stage, LocType::Loc02);
  EXPECT_TRUE(stages[0].ready);
  EXPECT_EQ(stages[0].stageNextPers, "Pers/Next, 10, -20, 1.5");
  EXPECT_EQ(stages[0].secrets, 3);

  auto treasures = CSVUtillity::GetCSVArray<CSVTreasuresData>("id,bonus,amount\n1,undo,2\n");
  ASSERT_EQ(treasures.size(), 1u);
  EXPECT_EQ(treasures[0].bonus, PlayerItemType::undo);

  auto trLevels = CSVUtillity::GetCSVArray<CSVTreasuresLevel>("levelnum,levelname,diff\n1,gl_0101,2.5\n");
  ASSERT_EQ(trLevels.size(), 1u);
  EXPECT_EQ(trLevels[0].levelname, "gl_0101");
  // A fraction in this column isn't cut to 2: the whole cell counts as unreadable and gives 0.
  EXPECT_EQ(trLevels[0].diff, 0);  // lenient

  // The columns come in two sets that differ only in the final 1 or 2. The values differ as well
  // (undo1 is 4, undo2 is 5), so a mix-up of the sets is seen.
  auto offers = CSVUtillity::GetCSVArray<CSVOffer>(
      "pack,active,playercategory,timeduration,timedelay,titletextkey,coins1,free1,wild1,plus1,undo1,sale1,usd1,"
      "label1,realcount1,androidstorid1,iosstorid1,amazonstorid1,coins2,free2,wild2,plus2,undo2,sale2,usd2,label2,"
      "realcount2,androidstorid2,iosstorid2,amazonstorid2,currency\n"
      "1,1,0,86400,3600,KEY_OFFER,1000,1,2,3,4,50,1.99,$1.99,1.99,o1,io1,ao1,3000,2,3,4,5,60,4.99,$4.99,4.99,o2,io2,"
      "ao2,USD\n");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].timeduration, 86400);
  EXPECT_EQ(offers[0].undo2, 5);
  EXPECT_EQ(offers[0].amazonstorid2, "ao2");
  EXPECT_EQ(offers[0].currency, "USD");
  EXPECT_EQ(offers[0].id1(), "");

  // Both chest tables have the same columns but separate row classes, so each is parsed once.
  const std::string chestHeader = "id,bonus1,amount1,bonus2,amount2,bonus3,amount3,cycle\n";
  auto starChest = CSVUtillity::GetCSVArray<CVSStarChestData>(chestHeader + "1,Coins,100,wild,1,none,0,1\n");
  ASSERT_EQ(starChest.size(), 1u);
  EXPECT_EQ(starChest[0].bonus1, PlayerItemType::none);  // capital C is no value name
  // The unknown bonus name affects only its own cell; the amount beside it is still read.
  EXPECT_EQ(starChest[0].amount1, 100);
  EXPECT_EQ(starChest[0].bonus2, PlayerItemType::wild);
  EXPECT_TRUE(starChest[0].cycle);
  auto levelChest = CSVUtillity::GetCSVArray<CSVLevelChestData>(chestHeader + "1,coins,50,plus5,2,undo,1,false\n");
  ASSERT_EQ(levelChest.size(), 1u);
  EXPECT_EQ(levelChest[0].bonus3, PlayerItemType::undo);
  EXPECT_FALSE(levelChest[0].cycle);

  // After the two enum columns the values run from 1 to 12, so the last column must hold 12.
  auto ads = CSVUtillity::GetCSVArray<CSVAdsSettings>(
      "os,region,enable_dalybonus_rv,dalybonus_reward_count,enable_chest_rv,enable_coins_rv,enable_interstitial,"
      "enable_banner,coins_reward_count,chest_reward_count,interstitial_delta_time,base_delta_time,"
      "coins_reward_delta_time,interstitial_level_start\nios,germany,1,2,3,4,5,6,7,8,9,10,11,12\n");
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].os, Velk::Utilites::OsArea::ios);
  EXPECT_EQ(ads[0].region, Velk::Utilites::LocationArea::germany);
  EXPECT_EQ(ads[0].interstitial_level_start, 12);

  EXPECT_EQ(cap.Errors().size(), 0u);
}

TEST(Tables, LocationAndChallengeRows) {
  auto structure = CSVUtillity::GetCSVArray<CSVLocStructure>(
      "pathtoview,tablename,en_name_key,en_task_key,delockey,createui,issurprice,sex,label,win_pos,lose1_pos,"
      "lose2_pos,lose3_pos,persselect_xysos\nEnt/House,House,K_N,K_T,K_D,1,0,2,L,\"1,2\",a,b,c,xy\n");
  ASSERT_EQ(structure.size(), 1u);
  EXPECT_TRUE(structure[0].createui);
  EXPECT_EQ(structure[0].sex, 2);
  // Position cells are kept as text; splitting "1,2" isn't the table reader's work.
  EXPECT_EQ(structure[0].win_pos, "1,2");

  auto levels = CSVUtillity::GetCSVArray<CSVLocLevels>("id,cost\n1,250\n");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].cost, 250);

  auto total = CSVUtillity::GetCSVArray<CSVChallengeTotal>(
      "set,cost1,cost2,cost3,cost4,cost5,reward1,reward2,reward3,reward4,reward5,card_plus5_1,card_plus5_2,"
      "card_plus5_3,wild,undo1,undo2,undo3,jackpot1,jackpot2,complete,limit,chest\n"
      "2,100,200,300,400,500,1,2,3,4,5,10,20,30,40,50,60,70,80,90,1000.5,3,1\n");
  ASSERT_EQ(total.size(), 1u);
  // The fraction is kept in this column, and the limit after it is still read as a whole number.
  EXPECT_FLOAT_EQ(total[0].complete, 1000.5f);
  EXPECT_EQ(total[0].limit, 3);

  auto set = CSVUtillity::GetCSVArray<CSVChallengeSet>(
      "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n1,5,12.5,2,3,4,6,8\n");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_FLOAT_EQ(set[0].wincost, 12.5f);
  EXPECT_EQ(set[0].streak_limit, 8);

  // Suits and cards alternate. The fourth pair is "none", yet the fifth is still read into its own
  // members.
  auto streak = CSVUtillity::GetCSVArray<CSVStreak>(
      "id,suit_1,card_1,suit_2,card_2,suit_3,card_3,suit_4,card_4,suit_5,card_5\n"
      "1,heart,c_a,red,any,black,c_10,none,none,clubs,wild\n");
  ASSERT_EQ(streak.size(), 1u);
  EXPECT_EQ(streak[0].suit_1, SuitType::heart);
  EXPECT_EQ(streak[0].card_1, CardType::c_a);
  EXPECT_EQ(streak[0].card_3, CardType::c_10);
  EXPECT_EQ(streak[0].card_5, CardType::wild);
}

TEST(Tables, RowOperations) {
  struct Case {
    std::string text;
    std::vector<std::pair<PlayerItemType, int32_t>> items;
  };
  // The text is a list of item and count pairs. Spaces are trimmed and empty parts dropped before
  // pairing: " wild ,2,,undo,x" leaves wild, 2, undo, x, so undo isn't shifted into a count. A
  // missing or unreadable count is 0. An item may be given by number, as 31 for happy, and an
  // unknown name gives none but keeps its count.
  const Case cases[] = {
      {"", {}},
      {"coins, 5, happy", {{PlayerItemType::coins, 5}, {PlayerItemType::happy, 0}}},
      {" wild ,2,,undo,x", {{PlayerItemType::wild, 2}, {PlayerItemType::undo, 0}}},
      {"31,4,Coins,1", {{PlayerItemType::happy, 4}, {PlayerItemType::none, 1}}},
  };
  for (const auto& c : cases) {
    auto got = CSVBankBonus::GetArr(c.text);
    // Stops the test on a length mismatch, since the loop below indexes both lists.
    ASSERT_EQ(got.size(), c.items.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].item, c.items[i].first) << c.text;
      EXPECT_EQ(got[i].count, c.items[i].second) << c.text;
    }
  }
  CSVBankBonus bonus;
  bonus.item4 = "coins,1";
  bonus.item5 = "wild,2";
  // The index counts from 0, so 3 gives item4. An index past the fifth list, such as 7, gives
  // item5.
  EXPECT_EQ(bonus.GetItem(3)[0].item, PlayerItemType::coins);
  EXPECT_EQ(bonus.GetItem(7)[0].item, PlayerItemType::wild);

  // Only the Android member is set, and both id helpers return it here.
  CSVBankData bank;
  bank.androidstorid_bonus = "b";
  EXPECT_EQ(bank.id_bonus(), "b");
  CSVAchievementData ach;
  ach.achivid_android = "ach1";
  EXPECT_EQ(ach.id(), "ach1");

  // A row that was never parsed must already hold usable defaults, because it is written out as it
  // stands below.
  CSVLocEntity entity;
  EXPECT_EQ(entity.res_start, PlayerItemType::none);
  EXPECT_EQ(entity.back, "");

  CSVTOJSONLocStructure conv;
  conv.structure.resize(1);
  conv.entities.push_back({"House", {entity}});
  // rfind from position 0 finds only a match at the very start, so this compares the beginning
  // alone. It fixes the order, with structure first and pathtoview as its first key, and shows
  // that an empty text is written rather than left out.
  EXPECT_EQ(conv.ToJson().rfind(R"({"structure":[{"pathtoview":"",)", 0), 0u);
}

}  // namespace

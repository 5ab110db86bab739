/*
 * Builds the game's balancing tables as CSV text in memory and writes each one through a small
 * writer that records failed paths instead of stopping. Prices come from one list of level bands,
 * which feeds the cost table, the coin value of each main level and the economy report, so the
 * three agree. Other rows are fixed literals or are computed from the location, challenge and
 * treasure ranges of the level plan. Cells are joined by hand in header order, so a changed column
 * has to be changed in the header and in the rows together.
 */
#include "tools/levelgen/Tables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/content/MapPlan.h"
#include "tools/levelgen/Plan.h"

namespace levelgen {
namespace {

// Pads to two digits for names such as Loc03: 3 gives "03", 12 gives "12".
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Default stream formatting keeps six significant digits and drops trailing zeros, so 2.0 becomes
// "2" and 1.4 * 1.1 becomes "1.54"; std::to_string would write "2.000000".
std::string Num(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// Carries the output root and the failures through one WriteTables call, so a table that can't be
// written doesn't keep the later ones from being tried.
struct Writer {
  std::string root;
  std::vector<std::string> failed;
  // Creates the parent folders first, so paths like "Challenge/Set1.csv" need no setup by the
  // caller. The error code is not examined: if the folder is missing, the open fails and the
  // stream state shows it. Binary mode keeps "\n" as it is on every platform.
  void Put(const std::string& rel, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(root) / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) failed.push_back(path.string());
  }
};

// Indexed by the number of stars. Const.csv and StarCoins both read it, so the report and the
// game's table can't drift apart.
const int kStarCoins[4] = {0, 10, 20, 40};

}  // namespace

// Clamping keeps the index inside the array: -1 stars pays 0, 5 stars pays 40.
int StarCoins(int stars) { return kStarCoins[std::clamp(stars, 0, 3)]; }

// Level prices tuned on the main-game coins run (`game --bot-run coins --main`): a player buying one
// pack a try keeps about 15 to 30 level starts in the purse over the whole game, one who never buys a
// pack levels off at 35 to 55, one who buys two runs short (resources/Levels/README.md, Economy).
const std::vector<CostBand>& CostBands() {
  // Each band's level is its inclusive upper end, and the bands must stay in ascending order
  // because BandFor takes the first match. The first row covers levels up to 5: price 60, reward
  // 100. The static lives until the program ends, so returned references stay valid.
  static const std::vector<CostBand> kBands = {
      {5, 60, 150, 250, 400, 200, 100},       {10, 120, 200, 350, 550, 250, 190},
      {20, 190, 250, 400, 650, 300, 280},     {40, 240, 300, 500, 800, 350, 370},
      {60, 300, 350, 600, 950, 400, 460},     {85, 400, 400, 700, 1100, 450, 560},
      {110, 450, 450, 800, 1250, 500, 660},   {140, 500, 500, 900, 1400, 550, 770},
      {170, 650, 550, 1000, 1550, 600, 880},  {200, 700, 600, 1100, 1700, 650, 1000},
  };
  return kBands;
}

// Picks the first band whose upper level is not below the given one: level 5 uses band 5, level 6
// already uses band 10 with price 120.
const CostBand& BandFor(int player_level) {
  for (const CostBand& b : CostBands())
    if (player_level <= b.level) return b;
  // Levels beyond the last band keep its prices. The report depends on this when it asks for the
  // price after level 200.
  return CostBands().back();
}

// Row order in `treasures` matters, since the ids of the treasure table are positions in it. The
// result lists the paths that failed; the generator counts each as a failure.
std::vector<std::string> WriteTables(const std::string& tables, const std::vector<TreasureRow>& treasures) {
  Writer w{tables, {}};

  {
    std::string t = "id,amount\n";
    const std::pair<const char*, int> rows[] = {
        {"levelCompleteStar0", kStarCoins[0]}, {"levelCompleteStar1", kStarCoins[1]},
        {"levelCompleteStar2", kStarCoins[2]}, {"levelCompleteStar3", kStarCoins[3]},
        {"costTeamCreate", 1000},              {"rewardTeamJoin", 100},
        {"teamCoinsLifeRequest", 50},          {"coinsForLevelBank", 20},
        {"chestStarAmount", 15},               {"chestFunAmount", 8},
        {"costSavedCard", 20},                 {"costSavedCardAdd", 10},
        {"costPileCard", 2},                   {"costPileCardAdd", 1},
        {"combo10Coins", 200},                 {"costLevelSaleProcent1", 15},
        {"costLevelSaleProcent2", 30},         {"rewardLevelLose", 10},
        {"freeCoinsButtonSeconds", 14400},     {"fbCoinsLogin", 0},
        {"adsVersion", 0},                     {"ruEnable", 0},
        {"ruRewardCoins", 0},                  {"ruMinStar", 3},
    };
    for (const auto& [id, amount] : rows) t += std::string(id) + "," + std::to_string(amount) + "\n";
    w.Put("Const.csv", t);
  }
  {
    std::string t =
        "level,cost_level,card_plus5_1,card_plus5_2,card_plus5_3,wild,reward_level,free_coins,undo1,undo2,undo3,"
        "jackpot1,jackpot2,jackpot_500,jackpot_1000,jackpot_1500,chest_star_coins,chest_fun_coins,challenge\n";
    // The columns not stored in a band are derived from its price and reward. For the first band
    // (price 60, reward 100): free_coins 130, undo 60, 120 and 180, jackpots 120 and 240, star
    // chest 200, fun chest 150, challenge 120.
    for (const CostBand& b : CostBands()) {
      const int undo = b.cost_level;
      t += std::to_string(b.level) + "," + std::to_string(b.cost_level) + "," + std::to_string(b.plus5_1) + "," +
           std::to_string(b.plus5_2) + "," + std::to_string(b.plus5_3) + "," + std::to_string(b.wild) + "," +
           std::to_string(b.reward_level) + "," + std::to_string(100 + b.cost_level / 2) + "," +
           std::to_string(undo) + "," + std::to_string(undo * 2) + "," + std::to_string(undo * 3) + "," +
           std::to_string(2 * b.cost_level) + "," + std::to_string(4 * b.cost_level) + ",500,1000,1500," +
           std::to_string(2 * b.reward_level) + "," + std::to_string(b.reward_level * 3 / 2) + "," +
           std::to_string(b.cost_level * 2) + "\n";
    }
    w.Put("Costs.csv", t);
  }
  w.Put("DailyBonus.csv",
        "id,bonus,amount\n1,coins,200\n2,undo,2\n3,coins,300\n4,wild,1\n5,coins,500\n6,plus5,1\n7,free,1\n");
  w.Put("ChestStar.csv",
        "id,bonus1,amount1,bonus2,amount2,bonus3,amount3,cycle\n"
        "1,coins,0,wild,1,none,0,false\n2,coins,0,undo,2,none,0,false\n3,coins,0,wild,1,undo,1,true\n"
        "4,coins,0,plus5,1,none,0,true\n5,coins,0,free,1,undo,2,true\n6,coins,0,wild,2,plus5,1,true\n");
  w.Put("ChestFun.csv",
        "id,bonus1,amount1,bonus2,amount2,bonus3,amount3,cycle\n"
        "1,coins,0,undo,1,none,0,false\n2,coins,0,wild,1,none,0,false\n3,coins,0,undo,2,none,0,true\n"
        "4,coins,0,plus5,1,none,0,true\n5,coins,0,wild,1,undo,1,true\n6,coins,0,free,1,none,0,true\n");
  w.Put("TreasuresReward.csv",
        "id,bonus,amount\n1,coins,500\n2,undo,2\n3,coins,1000\n4,wild,2\n5,plus5,2\n6,coins,2000\n7,free,2\n");
  {
    std::string t = "levelnum,levelname,diff\n";
    // The id is the position in the list, not the file number, so if a treasure level is left out
    // the ones after it move up by one.
    for (size_t i = 0; i < treasures.size(); ++i) {
      const double r = treasures[i].win_rate;
      // The rate is the measured one for a level built in this run and the planned one for a level
      // skipped by --level. 0.9 gives 0, 0.6 gives 2, 0.5 gives 3; the value 1 is not written.
      const int diff = r >= 0.75 ? 0 : (r >= 0.55 ? 2 : 3);
      t += std::to_string(i + 1) + "," + LevelName(treasures[i].number) + "," + std::to_string(diff) + "\n";
    }
    w.Put("TreasuresLevel.csv", t);
  }
  {
    // The Pers cells hold commas and so are quoted. The last column rises by one every three
    // locations: 3 for Loc01 to Loc03, 4 for Loc04 to Loc06, 5 for Loc07 to Loc09.
    std::string t = "stage,ready,stageNextPers,stageUncompletePers,finalText,startText,secrets\n";
    for (int l = 1; l <= kLocations; ++l)
      t += "Loc" + Two(l) + ",true,\"Pers/Next" + Two(l) + ", 0, -120, 1\",\"Pers/Wait" + Two(l) +
           ", 0, -120, 1\",loc" + Two(l) + "_final,loc" + Two(l) + "_start," + std::to_string(3 + (l - 1) / 3) + "\n";
    w.Put("Stages.csv", t);
  }
  w.Put("Store.csv",
        "pack,coins,texture,label,currency,realcount,sale,usd,androidstorid,iosstorid,amazonstorid\n"
        "1,1000,store_coins_1,1000,USD,0.99,0,0.99,coins_1,coins_1,coins_1\n"
        "2,5500,store_coins_2,5500,USD,4.99,10,4.99,coins_2,coins_2,coins_2\n"
        "3,12000,store_coins_3,12000,USD,9.99,20,9.99,coins_3,coins_3,coins_3\n"
        "4,26000,store_coins_4,26000,USD,19.99,30,19.99,coins_4,coins_4,coins_4\n"
        "5,70000,store_coins_5,70000,USD,49.99,40,49.99,coins_5,coins_5,coins_5\n"
        "6,150000,store_coins_6,150000,USD,99.99,50,99.99,coins_6,coins_6,coins_6\n");
  // Adjacent literals join without a break, so a row may span two source lines and ends only at
  // its "\n".
  w.Put("StoreBundle.csv",
        "pack,one_off,text_title,texture,text_flag,color_back,color_back2,label,currency,realcount,usd,coins,undo,"
        "wild,free,plus5,androidstorid,iosstorid,amazonstorid\n"
        "1,true,bundle_starter,bundle_1,flag_best,#3a7bd5,#00d2ff,Starter,USD,2.99,2.99,3000,3,3,1,2,bundle_1,"
        "bundle_1,bundle_1\n"
        "2,false,bundle_big,bundle_2,flag_value,#ff512f,#f09819,Big,USD,9.99,9.99,12000,10,10,5,8,bundle_2,"
        "bundle_2,bundle_2\n"
        "3,false,bundle_huge,bundle_3,flag_value,#8e2de2,#4a00e0,Huge,USD,24.99,24.99,35000,25,25,12,20,bundle_3,"
        "bundle_3,bundle_3\n");
  // The twelve columns from coins to the store ids come twice, with suffix 1 and then 2; each row
  // must fill both halves before the currency.
  w.Put("Offer1.csv",
        "pack,active,playercategory,timeduration,timedelay,titletextkey,coins1,free1,wild1,plus1,undo1,sale1,usd1,"
        "label1,realcount1,androidstorid1,iosstorid1,amazonstorid1,coins2,free2,wild2,plus2,undo2,sale2,usd2,label2,"
        "realcount2,androidstorid2,iosstorid2,amazonstorid2,currency\n"
        "1,1,0,86400,172800,offer_title_1,2000,1,2,1,2,30,1.99,2000,1.99,offer_1a,offer_1a,offer_1a,6000,3,5,3,5,"
        "50,4.99,6000,4.99,offer_1b,offer_1b,offer_1b,USD\n"
        "2,1,1,86400,172800,offer_title_2,3000,2,3,2,3,30,2.99,3000,2.99,offer_2a,offer_2a,offer_2a,9000,5,8,5,8,"
        "50,6.99,9000,6.99,offer_2b,offer_2b,offer_2b,USD\n"
        "3,1,2,86400,259200,offer_title_3,5000,3,5,3,5,40,4.99,5000,4.99,offer_3a,offer_3a,offer_3a,15000,8,12,8,"
        "12,60,9.99,15000,9.99,offer_3b,offer_3b,offer_3b,USD\n");

  // Locations: map entities and the levels with their coin value. Row i is map entity i: row 0 stays
  // empty (entity 0 is "none"), row 1 is the walking character, then the buildings of the map plan, each
  // at its object under the map back's "Entity" (tools/content/MapPlan.h, the same list the map bundles
  // are drawn from). A building's label is the designer's name; its name and task texts are
  // "locNN_eMM_name" and "locNN_eMM_task" in Localization/Localization.
  for (int l = 0; l < kLocations; ++l) {
    const std::string loc = "Loc" + Two(l + 1);
    std::string s =
        "pathtoview,tablename,en_name_key,en_task_key,delockey,createui,issurprice,sex,label,win_pos,lose1_pos,"
        "lose2_pos,lose3_pos,persselect_xysos\n";
    // The empty row still has all 14 cells and its line must stay, or every later entity index
    // would shift by one.
    s += ",,,,,false,false,0,,,,,,\n";
    s += std::string("Entity/") + mapplan::kPersObject + ",,,,,false,false,1,pers,\"0, -60\",\"-80, -40\",\"80, -40\","
         "\"0, 40\",\"0, 0, 1\"\n";
    // Indexed by the 0-based location, so the map plan needs an entry for each of the kLocations
    // locations.
    const auto& labels = mapplan::EntityLabels()[static_cast<size_t>(l)];
    for (size_t b = 0; b < labels.size(); ++b) {
      // Building numbers start at 1, which puts building e in row e + 1, after the empty row and
      // the character.
      const int e = static_cast<int>(b) + 1;
      const std::string key = "loc" + Two(l + 1) + "_e" + Two(e);
      // Every fourth building gets issurprice true, and sex alternates, 1 for odd numbers and 0
      // for even. The label goes in unquoted, so it must not contain a comma.
      s += "Entity/" + mapplan::ObjectName(labels[b]) + ",," + key + "_name," + key + "_task,,true," +
           (e % 4 == 0 ? "true" : "false") + "," + std::to_string(e % 2) + "," + labels[b] + "," +
           "\"0, -60\",\"-80, -40\",\"80, -40\",\"0, 40\",\"0, 0, 1\"\n";
    }
    w.Put(loc + "/Structure.csv", s);
    std::string lv = "id,cost\n";
    // Ids are level numbers of the whole main game, not positions in the location: Loc02 starts at
    // 21. The cost is the reward of that level's band, 370 for level 21.
    const int first = FirstLevelOf(l);
    for (int n = first; n < first + kLocSize[l]; ++n)
      lv += std::to_string(n) + "," + std::to_string(BandFor(n).reward_level) + "\n";
    w.Put(loc + "/_Level.csv", lv);
  }

  // Challenges: seven, two sets each, five rows of two levels a set.
  constexpr int kChallenges = 7, kStreaks = 12;
  for (int c = 1; c <= kChallenges; ++c) {
    std::string t =
        "set,cost1,cost2,cost3,cost4,cost5,reward1,reward2,reward3,reward4,reward5,card_plus5_1,card_plus5_2,"
        "card_plus5_3,wild,undo1,undo2,undo3,jackpot1,jackpot2,complete,limit,chest\n";
    for (int k = 0; k < 2; ++k) {
      // Scales the five costs and five rewards of the set: 1.0 for the first set of challenge 1,
      // 1.8 for the second set of challenge 7. The other columns don't use it.
      const double f = 1.0 + 0.1 * (c - 1) + 0.2 * k;
      // Challenge c owns sets 2c - 1 and 2c, so challenge 3 has sets 5 and 6. These numbers must
      // match the SetN.csv files written below.
      t += std::to_string(2 * c - 1 + k) + "," + Num(1 * f) + "," + Num(1.2 * f) + "," + Num(1.4 * f) + "," +
           Num(1.6 * f) + "," + Num(2 * f) + "," + Num(2 * f) + "," + Num(2.5 * f) + "," + Num(3 * f) + "," +
           Num(3.5 * f) + "," + Num(5 * f) + ",1,1.5,2,1,1,1.5,2,1,1.5,1," + std::to_string(12 + c) + "," +
           std::to_string(1 + k) + "\n";
    }
    w.Put("Challenge/Challenge" + std::to_string(c) + ".csv", t);
  }
  for (int s = 1; s <= 2 * kChallenges; ++s) {
    std::string t = "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n";
    for (int row = 1; row <= 5; ++row)
      for (int j = 0; j < 2; ++j) {
        // Row r draws from the r-th fifth of the challenge levels, which grow harder.
        const int band = kChallengeCount / 5;
        // With 40 levels a band is 8. Set 6, row 3 gives 16 + 10 % 8 = 18 and then 19, so levels
        // 1019 and 1020. Each set moves on by two levels, so the choice repeats every four sets:
        // set 5 has the levels of set 1.
        const int index = (row - 1) * band + ((s - 1) * 2 + j) % band;
        // The streak id stays within 1 to kStreaks, and the two levels of a row get neighbouring
        // ids: 6 and 7 in set 1, row 1. Integer division makes the streak bounds grow in steps:
        // streak_min is 3 in row 1, 4 in rows 2 and 3, 5 in rows 4 and 5.
        t += std::to_string(row) + "," + std::to_string(kChallengeFirst + index) + "," + Num(1 + 0.25 * (row - 1)) +
             "," + std::to_string(1 + (s * 3 + row * 2 + j) % kStreaks) + "," + std::to_string(row) + "," +
             std::to_string(3 + row / 2) + "," + std::to_string(5 + row / 2) + "," + std::to_string(2 + row / 3) + "\n";
      }
    w.Put("Challenge/Set" + std::to_string(s) + ".csv", t);
  }
  // Must keep ids 1 to kStreaks, since the set files refer to them. Each row has five suit and
  // card pairs; shorter streaks fill the rest with "none".
  w.Put("Challenge/Streak.csv",
        "id,suit_1,card_1,suit_2,card_2,suit_3,card_3,suit_4,card_4,suit_5,card_5\n"
        "1,heart,c_5,heart,c_6,heart,c_7,none,none,none,none\n"
        "2,any,c_j,any,c_q,any,c_k,any,c_a,none,none\n"
        "3,red,any,black,any,red,any,none,none,none,none\n"
        "4,spades,any,spades,any,spades,any,none,none,none,none\n"
        "5,any,c_2,any,c_3,any,c_4,any,c_5,none,none\n"
        "6,black,c_10,red,c_j,black,c_q,none,none,none,none\n"
        "7,diamonds,any,diamonds,any,diamonds,any,diamonds,any,none,none\n"
        "8,any,c_a,any,c_2,any,c_3,none,none,none,none\n"
        "9,red,any,red,any,red,any,red,any,red,any\n"
        "10,clubs,c_7,any,c_8,clubs,c_9,none,none,none,none\n"
        "11,any,any,any,any,any,any,any,any,none,none\n"
        "12,black,any,black,any,black,any,black,any,none,none\n");
  return w.failed;
}

}  // namespace levelgen

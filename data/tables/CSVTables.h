#pragma once
// Row classes of the balancing tables. Field names are the tables' column names (matched ignoring
// case); a field flagged CSVLenient turns a bad cell into 0 / empty, an unflagged int, float or double
// logs the conversion error and keeps its default (see CSVCell.h).
#include <cstdint>
#include <string>
#include <vector>

#include "data/csv/CSVCell.h"
#include "framework/core/DataEnums.h"
#include "framework/core/FieldEnums.h"

using Velk::Utilites::AchievType;
using Velk::Utilites::ConstType;
using Velk::Utilites::LocationArea;
using Velk::Utilites::LocType;
using Velk::Utilites::OsArea;
using Velk::Utilites::PlayerItemType;

#define LF(member) F(member).Flags(CSVLenient)

// "Tables/Const": one row per tuning constant.
struct CSVConstData {
  ConstType id{};
  int32_t amount = 0;
};
FIELDS(CSVConstData, F(id), LF(amount));

// "Tables/Costs": one row per band of player levels.
struct CSVCostsData {
  int32_t level = 0;
  int32_t cost_level = 0;
  int32_t card_plus5_1 = 0;
  int32_t card_plus5_2 = 0;
  int32_t card_plus5_3 = 0;
  int32_t wild = 0;
  int32_t reward_level = 0;
  int32_t free_coins = 0;
  int32_t undo1 = 0;
  int32_t undo2 = 0;
  int32_t undo3 = 0;
  int32_t jackpot1 = 0;
  int32_t jackpot2 = 0;
  int32_t jackpot_500 = 0;
  int32_t jackpot_1000 = 0;
  int32_t jackpot_1500 = 0;
  int32_t chest_star_coins = 0;
  int32_t chest_fun_coins = 0;
  int32_t challenge = 0;
};
FIELDS(CSVCostsData, LF(level), LF(cost_level), LF(card_plus5_1), LF(card_plus5_2), LF(card_plus5_3), LF(wild),
       LF(reward_level), LF(free_coins), LF(undo1), LF(undo2), LF(undo3), LF(jackpot1), LF(jackpot2),
       LF(jackpot_500), LF(jackpot_1000), LF(jackpot_1500), LF(chest_star_coins), LF(chest_fun_coins),
       LF(challenge));

// "Tables/Store": coin packs of the shop.
struct CSVStoreData {
  int32_t pack = 0;
  int32_t coins = 0;
  std::string texture;
  std::string label;
  std::string currency;
  double realcount = 0;
  int32_t sale = 0;
  double usd = 0;
  std::string androidstorid;
  std::string iosstorid;
  std::string amazonstorid;

  std::string id() const { return std::string(); }
};
FIELDS(CSVStoreData, F(pack), LF(coins), F(texture), F(label), F(currency), F(realcount), F(sale), F(usd),
       LF(androidstorid), LF(iosstorid), LF(amazonstorid));

// "Tables/StoreBundle": bundles of the shop.
struct CSVStoreBundleData {
  int32_t pack = 0;
  bool one_off = false;
  std::string text_title;
  std::string texture;
  std::string text_flag;
  std::string color_back;
  std::string color_back2;
  std::string label;
  std::string currency;
  double realcount = 0;
  double usd = 0;
  int32_t coins = 0;
  int32_t undo = 0;
  int32_t wild = 0;
  int32_t free = 0;
  int32_t plus5 = 0;
  std::string androidstorid;
  std::string iosstorid;
  std::string amazonstorid;

  std::string id() const { return std::string(); }
};
FIELDS(CSVStoreBundleData, F(pack), F(one_off), F(text_title), F(texture), F(text_flag), F(color_back),
       F(color_back2), F(label), F(currency), F(realcount), F(usd), LF(coins), LF(undo), LF(wild), LF(free),
       LF(plus5), LF(androidstorid), LF(iosstorid), LF(amazonstorid));

// "Tables/Offer1": the special offer, two packs per row.
struct CSVOffer {
  int32_t pack = 0;
  int32_t active = 0;
  int32_t playercategory = 0;
  int32_t timeduration = 0;  // seconds an offer stays active from its start
  int32_t timedelay = 0;
  std::string titletextkey;
  int32_t coins1 = 0;
  int32_t free1 = 0;
  int32_t wild1 = 0;
  int32_t plus1 = 0;
  int32_t undo1 = 0;
  int32_t sale1 = 0;
  double usd1 = 0;
  std::string label1;
  double realcount1 = 0;
  std::string androidstorid1;
  std::string iosstorid1;
  std::string amazonstorid1;
  int32_t coins2 = 0;
  int32_t free2 = 0;
  int32_t wild2 = 0;
  int32_t plus2 = 0;
  int32_t undo2 = 0;
  int32_t sale2 = 0;
  double usd2 = 0;
  std::string label2;
  double realcount2 = 0;
  std::string androidstorid2;
  std::string iosstorid2;
  std::string amazonstorid2;
  std::string currency;

  std::string id1() const { return std::string(); }
  std::string id2() const { return std::string(); }
};
FIELDS(CSVOffer, F(pack), F(active), F(playercategory), F(timeduration), F(timedelay), F(titletextkey),
       LF(coins1), LF(free1), LF(wild1), LF(plus1), LF(undo1), F(sale1), F(usd1), F(label1), F(realcount1),
       F(androidstorid1), F(iosstorid1), F(amazonstorid1), LF(coins2), LF(free2), LF(wild2), LF(plus2),
       LF(undo2), F(sale2), F(usd2), F(label2), F(realcount2), F(androidstorid2), F(iosstorid2),
       F(amazonstorid2), F(currency));

// "Tables/DailyBonus".
struct CSVDailyBonusData {
  int32_t id = 0;
  PlayerItemType bonus{};
  int32_t amount = 0;
};
FIELDS(CSVDailyBonusData, F(id), F(bonus), LF(amount));

// "Tables/TreasuresReward": rewards of treasure levels.
struct CSVTreasuresData {
  int32_t id = 0;
  PlayerItemType bonus{};
  int32_t amount = 0;
};
FIELDS(CSVTreasuresData, F(id), F(bonus), LF(amount));

// "Tables/TreasuresLevel": the levels treasure play picks from.
struct CSVTreasuresLevel {
  int32_t levelnum = 0;
  std::string levelname;  // for "Levels/{0}"
  int32_t diff = 0;
};
FIELDS(CSVTreasuresLevel, F(levelnum), F(levelname), LF(diff));

// "Tables/ChestStar" (the star chest's rewards; the class name is spelt so).
struct CVSStarChestData {
  int32_t id = 0;
  PlayerItemType bonus1{};
  int32_t amount1 = 0;
  PlayerItemType bonus2{};
  int32_t amount2 = 0;
  PlayerItemType bonus3{};
  int32_t amount3 = 0;
  bool cycle = false;  // the row takes part in the repeating cycle of rewards
};
FIELDS(CVSStarChestData, F(id), F(bonus1), LF(amount1), F(bonus2), LF(amount2), F(bonus3), LF(amount3), F(cycle));

// "Tables/ChestFun": the level chest's rewards.
struct CSVLevelChestData {
  int32_t id = 0;
  PlayerItemType bonus1{};
  int32_t amount1 = 0;
  PlayerItemType bonus2{};
  int32_t amount2 = 0;
  PlayerItemType bonus3{};
  int32_t amount3 = 0;
  bool cycle = false;
};
FIELDS(CSVLevelChestData, F(id), F(bonus1), LF(amount1), F(bonus2), LF(amount2), F(bonus3), LF(amount3), F(cycle));

// "Tables/Stages": one row per location stage.
struct CSVStageData {
  // A picture path and its place, read from stageNextPers / stageUncompletePers by the data manager.
  struct PersInfo {
    std::string path;
    float x = 0;
    float y = 0;
    float scale = 0;
  };

  LocType stage{};
  bool ready = false;
  std::string stageNextPers;
  std::string stageUncompletePers;
  std::string finalText;
  std::string startText;
  int32_t secrets = 0;
};
FIELDS(CSVStageData, F(stage), F(ready), F(stageNextPers), F(stageUncompletePers), F(finalText), F(startText),
       F(secrets));

// "Tables/AdsSettings": loaded with the others; nothing reads its rows.
struct CSVAdsSettings {
  OsArea os{};
  LocationArea region{};
  int32_t enable_dalybonus_rv = 0;
  int32_t dalybonus_reward_count = 0;
  int32_t enable_chest_rv = 0;
  int32_t enable_coins_rv = 0;
  int32_t enable_interstitial = 0;
  int32_t enable_banner = 0;
  int32_t coins_reward_count = 0;
  int32_t chest_reward_count = 0;
  int32_t interstitial_delta_time = 0;
  int32_t base_delta_time = 0;
  int32_t coins_reward_delta_time = 0;
  int32_t interstitial_level_start = 0;
};
FIELDS(CSVAdsSettings, F(os), F(region), LF(enable_dalybonus_rv), LF(dalybonus_reward_count), LF(enable_chest_rv),
       LF(enable_coins_rv), LF(enable_interstitial), LF(enable_banner), LF(coins_reward_count),
       LF(chest_reward_count), LF(interstitial_delta_time), LF(base_delta_time), LF(coins_reward_delta_time),
       LF(interstitial_level_start));

// "Tables/{loc}/Structure": one row per map entity; the row index is the entity number.
struct CSVLocStructure {
  std::string pathtoview;
  std::string tablename;
  std::string en_name_key;
  std::string en_task_key;
  std::string delockey;
  bool createui = false;
  bool issurprice = false;
  int32_t sex = 0;
  std::string label;
  std::string win_pos;
  std::string lose1_pos;
  std::string lose2_pos;
  std::string lose3_pos;
  std::string persselect_xysos;
};
FIELDS(CSVLocStructure, F(pathtoview), F(tablename), F(en_name_key), F(en_task_key), F(delockey), F(createui),
       F(issurprice), F(sex), F(label), F(win_pos), F(lose1_pos), F(lose2_pos), F(lose3_pos), F(persselect_xysos));

// "Tables/{loc}/_Level": levels of a location.
struct CSVLocLevels {
  int32_t id = 0;
  int32_t cost = 0;  // the level's coin value
};
FIELDS(CSVLocLevels, F(id), F(cost));

// "Tables/Challenge/Challenge{0}": one challenge.
struct CSVChallengeTotal {
  int32_t set = 0;
  float cost1 = 0, cost2 = 0, cost3 = 0, cost4 = 0, cost5 = 0;
  float reward1 = 0, reward2 = 0, reward3 = 0, reward4 = 0, reward5 = 0;
  float card_plus5_1 = 0;
  float card_plus5_2 = 0;
  float card_plus5_3 = 0;
  float wild = 0;
  float undo1 = 0;
  float undo2 = 0;
  float undo3 = 0;
  float jackpot1 = 0;
  float jackpot2 = 0;
  float complete = 0;
  int32_t limit = 0;
  int32_t chest = 0;
};
FIELDS(CSVChallengeTotal, F(set), F(cost1), F(cost2), F(cost3), F(cost4), F(cost5), F(reward1), F(reward2),
       F(reward3), F(reward4), F(reward5), F(card_plus5_1), F(card_plus5_2), F(card_plus5_3), F(wild), F(undo1),
       F(undo2), F(undo3), F(jackpot1), F(jackpot2), F(complete), F(limit), F(chest));

// "Tables/Challenge/Set{0}": one level of a set.
struct CSVChallengeSet {
  int32_t row = 0;
  int32_t level = 0;
  float wincost = 0;
  int32_t streak = 0;
  int32_t diff = 0;
  int32_t streak_min = 0;
  int32_t streak_max = 0;
  int32_t streak_limit = 0;
};
FIELDS(CSVChallengeSet, F(row), F(level), F(wincost), F(streak), F(diff), F(streak_min), F(streak_max),
       F(streak_limit));

// "Tables/Challenge/Streak": the required card sequences of streak goals.
struct CSVStreak {
  int32_t id = 0;
  SuitType suit_1{};
  CardType card_1{};
  SuitType suit_2{};
  CardType card_2{};
  SuitType suit_3{};
  CardType card_3{};
  SuitType suit_4{};
  CardType card_4{};
  SuitType suit_5{};
  CardType card_5{};
};
FIELDS(CSVStreak, F(id), F(suit_1), F(card_1), F(suit_2), F(card_2), F(suit_3), F(card_3), F(suit_4), F(card_4),
       F(suit_5), F(card_5));

// Data of one map entity; no table file is loaded for it.
struct CSVLocEntity {
  int32_t id = 0;
  PlayerItemType res_start{};
  int32_t res_start_amount = 0;
  PlayerItemType res_complete{};
  int32_t res_complete_amount = 0;
  std::string back;
  std::string anim_win;
  int32_t fine_happy = 0;
};
FIELDS(CSVLocEntity, F(id), F(res_start), LF(res_start_amount), F(res_complete), LF(res_complete_amount), F(back),
       F(anim_win), LF(fine_happy));

// Tables that are never loaded.

struct CSVAchievementData {
  AchievType achiev{};
  std::string achivid_android;
  std::string achivid_ios;

  std::string id() const { return achivid_android; }
};
FIELDS(CSVAchievementData, F(achiev), F(achivid_android), F(achivid_ios));

// Piggy-bank packs.
struct CSVBankData {
  int32_t pack = 0;
  int32_t coins_permit = 0;
  int32_t coins_max = 0;
  int32_t time_limit = 0;
  int32_t time_cooldown = 0;
  double usd = 0;
  std::string androidstorid;
  std::string iosstorid;
  std::string label;
  std::string currency;
  double realcount = 0;
  int32_t bonus_amount = 0;
  int32_t time_bonus = 0;
  int32_t time_all = 0;
  std::string label_bonus;
  double realcount_bonus = 0;
  double usd_bonus = 0;
  std::string androidstorid_bonus;
  std::string iosstorid_bonus;
  std::string label_nobonus;
  double realcount_nobonus = 0;
  double usd_nobonus = 0;
  std::string androidstorid_nobonus;
  std::string iosstorid_nobonus;

  std::string id() const { return androidstorid; }
  std::string id_bonus() const { return androidstorid_bonus; }
  std::string id_nobonus() const { return androidstorid_nobonus; }
};
FIELDS(CSVBankData, F(pack), LF(coins_permit), LF(coins_max), LF(time_limit), LF(time_cooldown), F(usd),
       LF(androidstorid), LF(iosstorid), F(label), F(currency), F(realcount), LF(bonus_amount), F(time_bonus),
       F(time_all), F(label_bonus), F(realcount_bonus), F(usd_bonus), LF(androidstorid_bonus),
       LF(iosstorid_bonus), F(label_nobonus), F(realcount_nobonus), F(usd_nobonus), LF(androidstorid_nobonus),
       LF(iosstorid_nobonus));

struct CSVBankBonus {
  struct ItemInfo {
    PlayerItemType item{};
    int32_t count = 0;
  };

  LocType stage{};
  std::string item1;
  std::string item2;
  std::string item3;
  std::string item4;
  std::string item5;

  // item1 ... item4 for index 0 ... 3, item5 for any other index.
  std::vector<ItemInfo> GetItem(int32_t index) const;
  // "type, count, type, count ...": a type by name or number (none when neither), a count (0 when absent).
  static std::vector<ItemInfo> GetArr(const std::string& text);
};
FIELDS(CSVBankBonus, F(stage), F(item1), F(item2), F(item3), F(item4), F(item5));

struct CSVAllEntity {
  LocType loctype{};
  int32_t entity = 0;
  std::string tablename;
  std::string pers0_xyop;
  std::string pers0_zone;
  int32_t id = 0;
  std::string level;
  PlayerItemType res_start{};
  int32_t res_start_amount = 0;
  PlayerItemType res_complete{};
  int32_t res_complete_amount = 0;
  std::string back;
  std::string anim_win;
  int32_t diff = 0;
  int32_t fine_happy = 0;
};
FIELDS(CSVAllEntity, F(loctype), F(entity), F(tablename), F(pers0_xyop), F(pers0_zone), F(id), F(level),
       F(res_start), F(res_start_amount), F(res_complete), F(res_complete_amount), F(back), F(anim_win), F(diff),
       F(fine_happy));

#undef LF

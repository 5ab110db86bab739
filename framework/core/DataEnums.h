/*
 * Each enumeration is written once as a list macro and handed to ENGINE_ENUM, so the names and
 * numbers come from a single place. An entry without a number takes the previous one plus one.
 * Since the numbers end up in player records and the names in table cells, renaming, reordering or
 * inserting an entry changes how existing data is read.
 */
#pragma once
// Shared enumerations stored in player records and named in table cells (exact names parse). They sit
// in the framework, below the data layer, since the widgets and windows name them too.
#include <cstdint>

#include "engine/util/Enum.h"

namespace Velk::Utilites {

// Every item has an explicit number and the numbers leave gaps (12 to 20, 23 to 30, 49 to 100), so
// a new item can take a free number without moving the others.
#define PLAYER_ITEM_TYPE_VALUES(X)                                                                     \
  X(none, 0) X(rocket, 10) X(bomb, 11) X(lightning, 12) X(booster1, 20) X(booster2, 21) X(booster3, 22) \
  X(booster4, 23) X(coins, 30) X(happy, 31) X(food, 32) X(wood, 33) X(honey, 34) X(stone, 35)          \
  X(bamboo, 36) X(leaves, 37) X(bark, 38) X(carrot, 39) X(fish, 40) X(obsidian, 41) X(board, 42)        \
  X(rope, 43) X(fur, 44) X(cabbage, 45) X(cranberry, 46) X(oil, 47) X(treesap, 48) X(cloth, 49)         \
  X(score, 100) X(star, 101) X(wild, 102) X(undo, 103) X(free, 104) X(plus5, 105)
ENGINE_ENUM(PlayerItemType, int32_t, PLAYER_ITEM_TYPE_VALUES);

// Only the first entry is numbered; the rest count up from it, so costTeamCreate is 4 and
// ruMinStar is 23. An entry inserted in the middle shifts each one after it, while one added at
// the end shifts none.
#define CONST_TYPE_VALUES(X)                                                                            \
  X(levelCompleteStar0, 0) X(levelCompleteStar1) X(levelCompleteStar2) X(levelCompleteStar3)            \
  X(costTeamCreate) X(rewardTeamJoin) X(teamCoinsLifeRequest) X(coinsForLevelBank) X(chestStarAmount)   \
  X(chestFunAmount) X(costSavedCard) X(costSavedCardAdd) X(costPileCard) X(costPileCardAdd)             \
  X(combo10Coins) X(costLevelSaleProcent1) X(costLevelSaleProcent2) X(rewardLevelLose)                  \
  X(freeCoinsButtonSeconds) X(fbCoinsLogin) X(adsVersion) X(ruEnable) X(ruRewardCoins) X(ruMinStar)
ENGINE_ENUM(ConstType, int32_t, CONST_TYPE_VALUES);

#define LOC_TYPE_VALUES(X) \
  X(none, 0) X(Loc01) X(Loc02) X(Loc03) X(Loc04) X(Loc05) X(Loc06) X(Loc07) X(Loc08) X(Loc09)
ENGINE_ENUM(LocType, int32_t, LOC_TYPE_VALUES);

#define NODE_ENTITY_ACTION_VALUES(X) X(disable, 0) X(level) X(task) X(levellock)
ENGINE_ENUM(NodeEntityAction, int32_t, NODE_ENTITY_ACTION_VALUES);

#define NODE_GO_STATE_VALUES(X)                                                                          \
  X(S0, 0) X(S1) X(S2) X(S3) X(S4) X(S5) X(S6) X(S7) X(S8) X(S9) X(S10) X(S11) X(S12) X(S13) X(S14) X(S15) \
  X(S16) X(S17) X(S18) X(S19) X(S20)
ENGINE_ENUM(NodeGOState, int32_t, NODE_GO_STATE_VALUES);

#define PURCHASE_TYPE_VALUES(X) X(store, 0) X(bundle) X(bank)
ENGINE_ENUM(PurchaseType, int32_t, PURCHASE_TYPE_VALUES);

// Runs in step with LocType: achLoc01 and Loc01 are both 1, achLoc09 and Loc09 both 9. An entry
// added to one list alone breaks that match.
#define ACHIEV_TYPE_VALUES(X) \
  X(none, 0) X(achLoc01) X(achLoc02) X(achLoc03) X(achLoc04) X(achLoc05) X(achLoc06) X(achLoc07) X(achLoc08) X(achLoc09)
ENGINE_ENUM(AchievType, int32_t, ACHIEV_TYPE_VALUES);

#define SEX_TYPE_VALUES(X) X(none, 0) X(man) X(woman)
ENGINE_ENUM(SexType, int32_t, SEX_TYPE_VALUES);

#define OS_AREA_VALUES(X) X(android, 0) X(ios)
ENGINE_ENUM(OsArea, int32_t, OS_AREA_VALUES);

#define LOCATION_AREA_VALUES(X)                                                                           \
  X(none, 0) X(cis) X(india) X(germany) X(france) X(uk) X(usa) X(canada) X(brazil) X(mexico) X(turkey) \
  X(thailand) X(philippines)
ENGINE_ENUM(LocationArea, int32_t, LOCATION_AREA_VALUES);

}  // namespace Velk::Utilites

// The sign-in platform of the statistics record. The backend manager nests it (BackendMgr::SocialPlatform);
// it is declared here because the record that stores it comes first.
#define SOCIAL_PLATFORM_VALUES(X) X(FB, 1) X(VK) X(OK) X(GC) X(GPG)
// Counts from 1 (FB) to 5 (GPG), so a zero in a record matches no platform.
ENGINE_ENUM(SocialPlatform, int32_t, SOCIAL_PLATFORM_VALUES);

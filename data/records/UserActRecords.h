/*
 * Declares the value lists and the two record classes for a replay's log entries, one for an
 * action on a cell and one for a time step. WrapUserAction holds them as its two arrays. Both
 * classes start with every number at zero and every enum at none, so a fresh entry names no jem,
 * block or bonus.
 */
#pragma once
// Records of the user-action log kept in replay files. Nothing in this build fills or reads them;
// replay files hold them as empty arrays.
#include <cstdint>

#include "data/records/BaseData.h"
#include "engine/util/Enum.h"

// Only none is given a number and the later names count on from it, so createjem is 1 and tap is
// 4. A name put in the middle shifts the values after it.
#define USER_ACT_TYPE_VALUES(X) \
  X(none, 0) X(createjem) X(createbonus) X(startjem) X(tap) X(installbonus) X(usebuster) X(move) X(mushroomgrow) X(zelegrow)
ENGINE_ENUM(UserActType, int32_t, USER_ACT_TYPE_VALUES);

// Unlike the list for DataResult, these lists are not undefined after use, so their macro names
// stay taken in each file that includes this one.
#define BONUS_TYPE_VALUES(X) \
  X(none, 0) X(rocketh) X(rocketv) X(bomb) X(lightning1) X(lightning2) X(lightning3) X(lightning4) X(lightning5)
ENGINE_ENUM(BonusType, int32_t, BONUS_TYPE_VALUES);

#define JEM_TYPE_VALUES(X)                                                                                    \
  X(none, 0) X(jem1) X(jem2) X(jem3) X(jem4) X(jem5) X(berry) X(honey) X(fire) X(jemvirtual) X(fish) X(cactus) \
  X(bear) X(bear_2) X(bear_3) X(jemchild) X(bober_2) X(bober_3) X(croc_2) X(croc_3) X(rabbit_2) X(rabbit_3)      \
  X(bamboo) X(obsidian) X(mushroom) X(crab) X(evilflower_2) X(evilflower_3) X(water) X(owl_2) X(honeymove)       \
  X(honeymove_2) X(colorflower) X(crab_2) X(peach) X(purple)
ENGINE_ENUM(JemType, int32_t, JEM_TYPE_VALUES);

#define BLOCK_TYPE_VALUES(X)                                                                                    \
  X(none, 0) X(block0) X(block0_1) X(block0_2) X(block1) X(block1_1) X(block1_2) X(block2) X(block3)            \
  X(block_carrot) X(block_bark) X(block_bark_1) X(block_bark_2) X(block_leaves) X(block_leaves_1)                \
  X(block_leaves_2) X(block_stone) X(block_stone_1) X(block_stone_2) X(lianna) X(blockchild) X(flower_2)         \
  X(block3_1) X(block3_2) X(block3_3) X(block2_1) X(purple) X(zele) X(cactus_2) X(colorblock) X(stoneblock)      \
  X(booblegen_left) X(booblegen_right) X(chicken)
ENGINE_ENUM(BlockType, int32_t, BLOCK_TYPE_VALUES);

class CellActInfo : public BaseDataT<CellActInfo> {
 public:
  uint32_t numcycle = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t tox = 0;
  int32_t toy = 0;
  int32_t bornup = 0;
  UserActType acttype = UserActType::none;
  JemType jemtype = JemType::none;
  BlockType blocktype = BlockType::none;
  JemType blockjemrecipient = JemType::none;
  BonusType bonustype = BonusType::none;
  float cyclecount = 0;
  // Ties the members to the record's JSON code; a new member has to be listed here as well as
  // declared.
  FIELDS_FRIEND(CellActInfo, F(numcycle), F(x), F(y), F(tox), F(toy), F(bornup), F(acttype), F(jemtype),
                F(blocktype), F(blockjemrecipient), F(bonustype), F(cyclecount));
};

class TimeActInfo : public BaseDataT<TimeActInfo> {
 public:
  uint32_t cycle = 0;
  float dtTime = 0;
  FIELDS_FRIEND(TimeActInfo, F(cycle), F(dtTime));
};

RECORD_EXTERN(CellActInfo)
RECORD_EXTERN(TimeActInfo)

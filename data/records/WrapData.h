/*
 * Gathers the player's saved state into one JSON record. DataProcessing hands it to the file queue
 * as a whole, for saving through SaveDataComponent and for loading through LoadLocalDataComponent.
 */
#pragma once
// The player file body: a format version and one array per player record type.
#include <cstdint>
#include <vector>

#include "data/records/BaseData.h"
#include "data/records/GeneralRecords.h"
#include "data/records/ProgressRecords.h"
#include "data/records/RewardRecords.h"

class WrapData : public JsonRecord<WrapData> {
 public:
  static constexpr int32_t kVersion = 3;  // the format this build writes

  // Starts at 0, not at kVersion, so merely constructing the record does not mark it as being in
  // the current format.
  int32_t v = 0;
  std::vector<PlayerItemInfo> pi;
  std::vector<PlayerLevelInfo> li;
  std::vector<PlayerEntityInfo> ei;
  std::vector<PlayerLocInfo> ls;
  std::vector<PlayerLocScheme> lsh;
  std::vector<PlayerTaskInfo> ti;
  std::vector<PlayerLevelTaskInfo> lt;
  std::vector<PlayerFogInfo> fi;
  std::vector<PlayerPurchaseInfo> pp;
  std::vector<PlayerPurchasePackInfo> ppp;
  std::vector<PlayerGeneralInfo> pg;
  std::vector<PlayerAdsInfo> pads;
  std::vector<PlayerAttributionData> pafa;
  std::vector<PlayerLocSurpriceInfo> si;
  std::vector<PlayerBankItem> bi;
  std::vector<PlayerAchievInfo> ai;
  std::vector<PlayerCustomTipsInfo> ct;
  std::vector<PlayerStatisticInfo> psi;
  std::vector<PlayerContestInfo> pci;
  std::vector<PlayerContestReward> pcr;
  std::vector<PlayerStarChestInfo> psc;
  std::vector<PlayerLevelChestInfo> plc;
  std::vector<PlayerFreeCoinsInfo> pfc;
  std::vector<PlayerChallengeInfo> pcli;
  std::vector<PlayerChallengeSetLevel> pcll;

  // The short member names double as JSON keys, so renaming one would cut it off from data already
  // saved. A new array must be added to this list as well as declared above.
  FIELDS_FRIEND(WrapData, F(v), F(pi), F(li), F(ei), F(ls), F(lsh), F(ti), F(lt), F(fi), F(pp), F(ppp), F(pg),
                F(pads), F(pafa), F(si), F(bi), F(ai), F(ct), F(psi), F(pci), F(pcr), F(psc), F(plc), F(pfc),
                F(pcli), F(pcll));
};

RECORD_EXTERN_JSON(WrapData)

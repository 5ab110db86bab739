// The records' JSON code, compiled once here (see RECORD_EXTERN in data/records/BaseData.h).
#include "data/records/RewardRecords.h"

// Provides the single compiled copy of the JSON code for the reward, challenge, contest and
// statistics records; WrapLocalStat takes the _JSON form because it derives from JsonRecord, and
// each line answers a RECORD_EXTERN in the header.
RECORD_INSTANTIATE(PlayerStarChestInfo)
RECORD_INSTANTIATE(PlayerLevelChestInfo)
RECORD_INSTANTIATE(PlayerFreeCoinsInfo)
RECORD_INSTANTIATE(PlayerChallengeInfo)
RECORD_INSTANTIATE(PlayerChallengeSetLevel)
RECORD_INSTANTIATE(PlayerContestInfo)
RECORD_INSTANTIATE(PlayerContestReward)
RECORD_INSTANTIATE(PlayerTotalStat)
RECORD_INSTANTIATE(PlayerLevelStat)
RECORD_INSTANTIATE_JSON(WrapLocalStat)
RECORD_INSTANTIATE(PlayerEntityTaskInfo)
RECORD_INSTANTIATE(PlayerObstacleInfo)
RECORD_INSTANTIATE(PlayerPathTaskInfo)
RECORD_INSTANTIATE(PlayerResTaskInfo)

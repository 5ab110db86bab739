#pragma once
// What the match asks of the location manager, which sits above it and implements this: a level's
// coin budget and the after-play check that hands input back to the location when a match exits.
#include <cstdint>

#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

// The location's after-play check, made when a started match exits.
struct AfterPlayMoveComponent {
  bool wait_levelstart = false;
  float curtmmove = 0.0f;
  bool start_interactive = false;
  float curtmstart_interactive = 0.0f;
  ExitGameResult result = ExitGameResult::pause;
};

class ILocationMgr {
 public:
  virtual ~ILocationMgr() = default;
  // The coin budget of a level of the live location; 0 when the level is not one of its levels.
  virtual int32_t GetLevelCoinsCount(int32_t level) const = 0;
  virtual AfterPlayMoveComponent* SetCheckAfterPlay() = 0;
  virtual bool IsCheckAftrePlay() = 0;
  virtual void StartInteractiveAftrePlay(float time) = 0;
  virtual void ClearCheckAfterPlay() = 0;
};

}  // namespace Velk::Utilites

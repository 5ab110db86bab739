#pragma once
// What the match asks of the location manager, which sits above it and implements this: a level's
// coin budget and the after-play check that hands input back to the location when a match exits.
#include <cstdint>

#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

// The location's after-play check, made when a started match exits.
struct AfterPlayMoveComponent {
  ExitGameResult result = ExitGameResult::pause;
  bool wait_levelstart = false;
  float tmcountmove = 0.0f;
  float curtmmove = 0.0f;
  bool start_interactive = false;
  float tmstart_interactive = 0.0f;
  float curtmstart_interactive = 0.0f;
};

class ILocationMgr {
 public:
  virtual ~ILocationMgr() = default;
  // The coin budget of a level of the live location; 0 when the level is not one of its levels.
  virtual int32_t GetLevelCoinsCount(int32_t level) = 0;
  virtual AfterPlayMoveComponent* SetCheckAfterPlay() = 0;
  virtual bool IsCheckAftrePlay() = 0;
  virtual void StartInteractiveAftrePlay(float time) = 0;
  virtual void ClearCheckAfterPlay() = 0;
  // A won level completes the story step that waited for it.
  virtual void SetCompleteByWin() = 0;
  // Markers of a challenge row or set just completed and paid, for the lobby to show.
  virtual void CreateChalRowComplete(int32_t /*set_id*/, int32_t /*row_num*/, int32_t /*reward*/) {}
  virtual void CreateChalSetComplete(int32_t /*set_id*/, int32_t /*reward*/) {}
};

}  // namespace Velk::Utilites

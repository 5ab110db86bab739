#pragma once
// The match manager: a manager of the world (the last one made). For now its peers and its static
// card rules, level names and field geometry, which the field model, the level checker and the
// editor ask for; the match operations come with the match flow.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/CSVTables.h"
#include "engine/math/Vector2.h"
#include "field/GameFieldInfo.h"
#include "field/records/FieldEnums.h"
#include "framework/core/BaseMgr.h"

namespace Velk::Utilites {

class LoadMgr;
class WindowMgr;
class LocationMgr;
class DataMgr;
class EventMgr;

class MatchMgr : public BaseMgr {
 public:
  using BaseMgr::BaseMgr;
  // Asks for its peers in this order: LoadMgr, WindowMgr, LocationMgr, DataMgr, EventMgr.
  void GetBroadCastMgr() override;

  LoadMgr* loadMgr = nullptr;
  WindowMgr* wndMgr = nullptr;
  LocationMgr* locMgr = nullptr;
  DataMgr* dataMgr = nullptr;
  EventMgr* eventMgr = nullptr;

  // "gl_" and the number padded with zeros to four digits (7 -> gl_0007; 12345 stays whole).
  static std::string GetLevelName(int32_t number);
  // The number of a "gl_" name, or -1 (no "gl_", or the piece after the first '_' does not parse
  // once its leading zeros are trimmed, so gl_0000 gives -1).
  static int32_t GetLevelIndexByName(std::string_view filename);

  // Spades and clubs only.
  static bool IsBlack(SuitType type);
  // The kinds always shown face up: wild, jackpot and 17 to 24.
  static bool IsFaceUpCard(CardType card_type);
  static int32_t GetCoinsModCount(CardModifier mod_type);
  // Countdown start of a bomb: 17 minus the modifier (9, 8, 7); 0 for any other modifier.
  static int32_t GetBombModCoint(CardModifier mod);
  static int32_t GetPlusCardCount(CardType card_type);
  // The streak steps of a row in order, skipping pairs whose suit and card are both none.
  static std::vector<GameFieldInfo::StreakCard> GetStreackInfo(const CSVStreak& info);

  static float GetDefaultCamSize() { return 800.0f; }
  static engine::Vector2 GetDefaultCardSize() { return {120.0f, 182.0f}; }
};

}  // namespace Velk::Utilites

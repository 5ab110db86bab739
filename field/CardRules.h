#pragma once
// The pure card rules, level names and default sizes the field model reads. The match manager keeps
// the same names as thin forwards, so its callers read as before.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "field/GameFieldInfo.h"
#include "framework/core/FieldEnums.h"

struct CSVStreak;

struct CardRules {
  // "gl_" and the number padded with zeros to four digits (7 -> gl_0007; 12345 stays whole).
  static std::string GetLevelName(int32_t number);
  // The number of a "gl_" name, or -1 (no "gl_", or the piece after the first '_' does not parse
  // once its leading zeros are trimmed, so gl_0000 gives -1).
  static int32_t GetLevelIndexByName(std::string_view filename);
  // Spades and clubs only.
  static bool IsBlack(SuitType type) { return type == SuitType::spades || type == SuitType::clubs; }
  // The kinds always shown face up: wild, jackpot and 17 to 24.
  static bool IsFaceUpCard(CardType card_type);
  static int32_t GetCoinsModCount(CardModifier mod_type) { return mod_type == CardModifier::coins ? 50 : 0; }
  // Countdown start of a bomb: 17 minus the modifier (9, 8, 7); 0 for any other modifier.
  static int32_t GetBombModCoint(CardModifier mod);
  static int32_t GetPlusCardCount(CardType card_type);
  // The streak steps of a row in order, skipping pairs whose suit and card are both none.
  static std::vector<GameFieldInfo::StreakCard> GetStreackInfo(const CSVStreak& info);
  // A price less `percent` (clamped to 0..100), rounded up; 0 for a cost of 0 or less.
  static int32_t SalePrice(int32_t cost, int32_t percent);

  static float GetDefaultCamSize() { return 800.0f; }
  static engine::Vector2 GetDefaultCardSize() { return {120.0f, 182.0f}; }
};

/*
 * Holds stateless card and level rules: level names and their numbers, card groupings, bonus
 * amounts, streak lists and sale prices. Each function works from its arguments alone, so calls
 * need no order.
 */
#include "field/CardRules.h"

#include <algorithm>

#include "data/tables/CSVTables.h"
#include "engine/util/Strings.h"

std::string CardRules::GetLevelName(int32_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "gl_" + digits;
}

int32_t CardRules::GetLevelIndexByName(std::string_view filename) {
  if (filename.find("gl_") == std::string_view::npos) return -1;
  std::vector<std::string> pieces = engine::Split(filename, '_');
  if (pieces.size() < 2) return -1;
  std::string_view piece = pieces[1];
  // Strips the zero padding, so "gl_0012" gives 12. An all-zero number leaves nothing to parse and
  // returns -1.
  piece.remove_prefix(std::min(piece.find_first_not_of('0'), piece.size()));
  int32_t value = 0;
  if (!engine::TryParse(piece, value)) return -1;
  return value;
}

bool CardRules::IsFaceUpCard(CardType card_type) {
  int32_t v = static_cast<int32_t>(card_type);
  return card_type == CardType::wild || card_type == CardType::jackpot || (v >= 17 && v <= 24);
}

int32_t CardRules::GetBombModCoint(CardModifier mod) {
  switch (mod) {
    case CardModifier::bomb_9:
    case CardModifier::bomb_8:
    case CardModifier::bomb_7:
      // The amount falls by one as the modifier's enum value rises by one, so renumbering the enum
      // changes the payout.
      return 17 - static_cast<int32_t>(mod);
    default:
      return 0;
  }
}

int32_t CardRules::GetPlusCardCount(CardType card_type) {
  switch (card_type) {
    case CardType::plus_2: return 2;
    case CardType::plus_3: return 3;
    case CardType::plus_4: return 4;
    default: return 0;
  }
}

std::vector<GameFieldInfo::StreakCard> CardRules::GetStreackInfo(const CSVStreak& info) {
  const std::pair<SuitType, CardType> pairs[] = {{info.suit_1, info.card_1},
                                                 {info.suit_2, info.card_2},
                                                 {info.suit_3, info.card_3},
                                                 {info.suit_4, info.card_4},
                                                 {info.suit_5, info.card_5}};
  std::vector<GameFieldInfo::StreakCard> out;
  // A slot is skipped only when both halves are none; the rest keep their order but close up.
  for (const auto& [suit, card] : pairs)
    if (suit != SuitType::none || card != CardType::none) out.push_back({suit, card});
  return out;
}

int32_t CardRules::SalePrice(int32_t cost, int32_t percent) {
  if (cost <= 0) return 0;
  const int64_t p = std::clamp(percent, 0, 100);
  const int64_t num = (100 - p) * static_cast<int64_t>(cost);
  // Adding 99 rounds up: cost 99 at 30 percent gives 6930, then 7029 / 100 = 70. The 64-bit
  // product keeps large costs from overflowing.
  return static_cast<int32_t>((num + 99) / 100);
}

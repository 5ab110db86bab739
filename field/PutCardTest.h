#pragma once
// The playing rule (GameFieldInfo::IsPutCard) against one hand card. A scan over many cards builds
// it once, so the hand card's neighbours and colour are looked up once instead of per card.
#include "field/GameFieldInfo.h"
#include "field/CardRules.h"

class PutCardTest {
 public:
  PutCardTest(const GameFieldInfo& f, const Cell* hand_card) : hand_(hand_card != nullptr) {
    if (!hand_) return;
    wild_ = hand_card->card == CardType::wild;
    black_ = CardRules::IsBlack(hand_card->suit);
    f.GetNextChainCard(hand_card->card, prev_, next_);
  }
  // Kinds that are never played onto the hand, whatever it holds: the special cards except the two
  // coloured wild cards.
  static bool NeverPlayed(CardType card) {
    const int32_t kind = static_cast<int32_t>(card);
    return kind >= 14 && kind <= 26 && card != CardType::wild_black && card != CardType::wild_red;
  }
  bool operator()(const Cell* card) const {
    if (!hand_) return false;
    if (NeverPlayed(card->card)) return false;
    if (wild_) return true;
    switch (card->modifier) {
      case CardModifier::color_ice_black: return black_;
      case CardModifier::color_ice_red: return !black_;
      case CardModifier::color_ice: return true;
      default: return card->card == prev_ || card->card == next_;
    }
  }
  // For scans that sort cards by rank first: the two ranks a plain card must have, and the test for
  // a colour-ice card, whose rank does not matter.
  bool wild() const { return wild_; }
  CardType prev() const { return prev_; }
  CardType next() const { return next_; }
  bool ColourIcePlayed(CardModifier m) const {
    return m == CardModifier::color_ice || (m == CardModifier::color_ice_black ? black_ : !black_);
  }
  static bool IsColourIce(CardModifier m) {
    return m == CardModifier::color_ice_black || m == CardModifier::color_ice_red || m == CardModifier::color_ice;
  }

 private:
  bool hand_ = false, wild_ = false, black_ = false;
  CardType prev_ = CardType::none, next_ = CardType::none;
};

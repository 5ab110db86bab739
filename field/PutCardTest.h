#pragma once
// The playing rule (GameFieldInfo::IsPutCard) against one hand card. A scan over many cards builds
// it once, so the hand card's neighbours and colour are looked up once instead of per card.
#include "field/GameFieldInfo.h"
#include "match/MatchMgr.h"

class PutCardTest {
 public:
  PutCardTest(const GameFieldInfo& f, const Cell* hand_card) : hand_(hand_card != nullptr) {
    if (!hand_) return;
    wild_ = hand_card->card == CardType::wild;
    black_ = Velk::Utilites::MatchMgr::IsBlack(hand_card->suit);
    f.GetNextChainCard(hand_card->card, prev_, next_);
  }
  bool operator()(const Cell* card) const {
    if (!hand_) return false;
    const int32_t kind = static_cast<int32_t>(card->card);
    if (kind >= 14 && kind <= 26 && card->card != CardType::wild_black && card->card != CardType::wild_red)
      return false;
    if (wild_) return true;
    switch (card->modifier) {
      case CardModifier::color_ice_black: return black_;
      case CardModifier::color_ice_red: return !black_;
      case CardModifier::color_ice: return true;
      default: return card->card == prev_ || card->card == next_;
    }
  }

 private:
  bool hand_ = false, wild_ = false, black_ = false;
  CardType prev_ = CardType::none, next_ = CardType::none;
};

// Card-value generator: ranks and suits of the cards a level leaves open.
#include "field/GameFieldInfo.h"

// Not built yet: no plan; every dealt card counts as a chain card.
void GameFieldInfo::CreateGamePlan() {}
bool GameFieldInfo::IsChainCard() { return true; }

// Not built yet: the start deal only gives the open cards a random rank and suit.
void GameFieldInfo::InitCardChain() {
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!c->is_up) continue;
    if (c->card == CardType::none) {
      c->card = GetRandomCard();
      AddChainCardCount(c->card);
    }
    if (c->suit == SuitType::none) c->suit = GetRandomSuitType(c->card);
  }
}

void GameFieldInfo::InitStreak() {}

void GameFieldInfo::AddChainBreakCard(Cell* card) {
  if (!IsChainBreakCard(card)) chain_break_cardarr.AddItem(card);
}

bool GameFieldInfo::IsChainBreakCard(const Cell* card) const {
  for (int32_t i = 0; i < chain_break_cardarr.Count(); ++i)
    if (chain_break_cardarr.arr[i]->card_id == card->card_id) return true;
  return false;
}

void GameFieldInfo::RemoveRandomChainBreakCard() {
  if (chain_break_cardarr.Count() == 0) return;
  chain_break_cardarr.RemoveItem(random.Index(chain_break_cardarr.Count()));
}

void GameFieldInfo::AddChainCardCount(CardType card) {
  auto it = card_count_dict.find(card);
  if (it != card_count_dict.end()) it->second += 1;
}

int32_t GameFieldInfo::GetGameCardCount(CardType card) const {
  auto it = card_count_dict.find(card);
  return it != card_count_dict.end() ? it->second : 0;
}

void GameFieldInfo::AddDeckUseCard(Cell* card) {
  if (!IsDeckUseCardExists(card)) use_deck_cardarr.AddItem(card);
}

bool GameFieldInfo::IsDeckUseCardExists(const Cell* card) const {
  for (int32_t i = 0; i < use_deck_cardarr.Count(); ++i)
    if (use_deck_cardarr.arr[i]->card_id == card->card_id) return true;
  return false;
}

bool GameFieldInfo::IsFieldUseCardExists(const Cell* card) const {
  for (int32_t i = 0; i < use_field_cardarr.Count(); ++i)
    if (use_field_cardarr.arr[i]->card_id == card->card_id) return true;
  return false;
}

bool GameFieldInfo::IsCompleteDeckControl() const { return use_deck_count - use_deck_cardarr.Count() <= 0; }

// Not built yet: chain and break cards are uniform random ranks.
CardType GameFieldInfo::GetRandomNextChainCardField() { return GetRandomCard(); }
CardType GameFieldInfo::GetRandomNextChainCardDeck() { return GetRandomCard(); }
CardType GameFieldInfo::GetFieldAndHandBreakCardType() { return GetRandomCard(); }
CardType GameFieldInfo::GetRandomCard() { return cardorder[random.Index(static_cast<int32_t>(cardorder.size()))]; }
SuitType GameFieldInfo::GetRandomSuitType(CardType /*card*/) { return suitarr[random.Index(4)]; }

// Not built yet: no streak assistance.
bool GameFieldInfo::IsStreakCard() const { return false; }
bool GameFieldInfo::GetRandomNextCardStreak(StreakCard& card) {
  card = StreakCard{};
  return false;
}
bool GameFieldInfo::IsStreakWildBlock() const { return false; }
void GameFieldInfo::GetStreakBreakCard() { streak_block_cards.Clear(); }
bool GameFieldInfo::IsStreakFieldCardsReady() const { return false; }

// Uncovering: cards that a move left open turn face up, get their values and, if special, act.
#include <string>

#include "field/GameFieldInfo.h"
#include "framework/log/CDebug.h"
#include "field/CardRules.h"

using engine::Vector2;
using Velk::Utilites::CDebug;

namespace {

// Each kind listed here needs a case in GetJackpotCardCoins too, because a jackpot without one
// falls to its default and pays 0 coins.
bool IsJackpotKind(CardType c) {
  return c == CardType::jackpot || c == CardType::jackpot_500 || c == CardType::jackpot_1000 ||
         c == CardType::jackpot_1500;
}
bool IsPlusKind(CardType c) { return c == CardType::plus_2 || c == CardType::plus_3 || c == CardType::plus_4; }
// A carrot or rabbit counts here even if it has no partner yet. In that case
// CreateCarrotRabbitPair returns false and the card stays on the field, turned over.
bool LeavesOnUncover(CardType c) {
  return IsJackpotKind(c) || IsPlusKind(c) || c == CardType::wild || c == CardType::rabbit || c == CardType::carrot;
}

// An uncovered card that acts (and leaves the field): a few per level, out of the uncovering's loop.
// A special card leaves the list while it acts, and a card made meanwhile may take over its pooled
// record; its own face-up record is written from a copy then.
[[gnu::noinline]] void UncoverActingCard(GameFieldInfo& f, Cell* card) {
  Cell before(*card);
  f.ComboCardToDec(card, card->x, card->y, 0.35f);
  f.PairCardAct(card, 0.35f);
  // A changed id means the record now belongs to another card, so the suit and face-up entry go to
  // the copy. With the id unchanged the live card is written, which matters for a carrot or rabbit
  // that stays on the field and must keep its suit.
  Cell* rec = card->card_id != before.card_id ? &before : card;
  if (rec->suit == SuitType::none) rec->suit = f.GetRandomSuitType(rec->card);
  f.AddCardActInfo(rec, CardActType::face_up);
  if (!f.bot_no_editor_view) f.CreateCardChangeView(rec);  // the flip only plays
}

}  // namespace

// Recursive: an acting card is removed inside UncoverActingCard, and that removal calls this
// method again for whatever lay beneath it. The nested call works through the list from its own
// CheckFieldCardsUp and finishes before the outer loop goes on.
void GameFieldInfo::ActivateUpFieldCards() {
  CardList opened = CheckFieldCardsUp();
  for (int32_t i = 0; i < opened->Count(); ++i) {
    Cell* card = opened->arr[i];
    // Only the kinds that leave the field on uncovering act; a ranked card just turns over.
    if (LeavesOnUncover(card->card)) [[unlikely]] {
      UncoverActingCard(*this, card);
      continue;
    }
    // A card without a value gets one now, from the first source that applies: the streak, then
    // the running chain, then a card that breaks the chain. If GetRandomNextCardStreak fails, the
    // choice falls through to the chain test.
    if (card->card == CardType::none) {
      StreakCard streak_card;
      CardType kind;
      if (IsStreakCard() && GetRandomNextCardStreak(streak_card)) {
        streak_block_cards.Clear();
        // The first card of a streak also counts as a chain break; the later ones just advance
        // num_card_streak.
        if (num_card_streak == 0) AddChainBreakCard(card);
        card->suit = streak_card.suit;
        card->card = streak_card.card;
        kind = streak_card.card;
        num_card_streak += 1;
        // The streak has been dealt in full. With a streak_arr of 4, the fourth card brings the
        // counter to 4, which resets it to 0 and sets streak_delta_wait to 5 plus a random part.
        if (num_card_streak >= static_cast<int32_t>(streak_arr.size())) {
          streak_delta_wait = 5 + random.Index(3);
          num_card_streak = 0;
        }
        if (!is_assis_streak_no_wild && IsStreakFieldCardsReady()) GetStreakBreakCard();
        is_bot_assist_streak_last_card = true;
      } else if (IsChainCard()) {
        if (IsStreakWildBlock()) GetStreakBreakCard();
        kind = GetRandomNextChainCardField();
      } else {
        AddChainBreakCard(card);
        kind = GetFieldAndHandBreakCardType();
      }
      card->card = kind;
      AddChainCardCount(kind);
    }
    // The suit comes after the value because GetRandomSuitType depends on the kind. A streak card
    // normally brings its own suit and is left alone. The face-up entry below must follow both, or
    // it would be made from an unfinished card.
    if (card->suit == SuitType::none) card->suit = GetRandomSuitType(card->card);
    AddCardActInfo(card, CardActType::face_up);
    if (!bot_no_editor_view) CreateCardChangeView(card);  // the flip only plays
  }
  card_pool.Recycle(opened);
}

void GameFieldInfo::ComboCardToDec(Cell* card, float card_start_x, float card_start_y, float tmwait) {
  // Kind and id are copied first because the card's record may be reused once RemoveCardFromList
  // has run. In each branch the destroy entry is written before the removal, and the removal
  // precedes ActivateUpFieldCards so that the cards beneath count as uncovered. Kinds outside the
  // three branches, such as rabbit and carrot, pass through untouched.
  const CardType kind = card->card;
  const int32_t id = card->card_id;
  if (IsJackpotKind(kind)) {
    const int32_t coins = GetJackpotCardCoins(kind);
    // The coins are credited here at once; the record from CreateJackpotCombo carries the amount
    // for the show.
    ChangeUserCoinsCount(coins);
    AddCardActInfo(card, CardActType::destroy_from_field);
    AddCoinsActInfo(CoinsActType::jekpot_card, id, coins);
    CreateJackpotCombo(id, coins, card_start_x, card_start_y, false, tmwait);
    RemoveCardFromList(card);
    ActivateUpFieldCards();
    CreateCoinsAnalytic(coins, CoinsAnalyticType::card);
    CreateCoinsAnalytic(coins, CoinsAnalyticType::jackpot);
  } else if (IsPlusKind(kind)) {
    const int32_t n = CardRules::GetPlusCardCount(kind);
    // The ids are reserved before the cards exist, so the show record, the act entry and the later
    // deal by AddDecCard all name the same cards.
    std::vector<int32_t> ids = CreateNewCardIdArr(n);
    CreatePlusCardCombo(id, ids, card_start_x, card_start_y, false, tmwait);
    AddCardActInfo(card, CardActType::destroy_from_field);
    AddPlusCardActInfo(id, ids, PlusCardActType::card);
    RemoveCardFromList(card);
    ActivateUpFieldCards();
    CreateCardAnalytic(n, kind);
    bot_field_card_count += n;
  } else if (kind == CardType::wild) {
    AddCardActInfo(card, CardActType::destroy_from_field);
    // The new deck wild is created while the uncovered one is still in the list, so it cannot take
    // over that card's record.
    CreateWildCombo(id, card_start_x, card_start_y, false, tmwait);
    RemoveCardFromList(card);
    ActivateUpFieldCards();
    CreateCardAnalytic(1, CardType::wild);
    bot_field_wild_card_count += 1;
  }
}

void GameFieldInfo::PairCardAct(Cell* card, float tmwait) {
  if (card->card == CardType::rabbit || card->card == CardType::carrot) CreateCarrotRabbitPair(card, tmwait);
}

// Returns true once a carrot and a rabbit have been matched and the carrot's flight is recorded.
// It returns false, changing nothing, when the card is already in a pair or no partner is found,
// so a lone card can be matched later when its partner opens.
bool GameFieldInfo::CreateCarrotRabbitPair(Cell* card, float tmwait) {
  if (card->wait_act) return false;
  Cell* carrot = nullptr;
  Cell* rabbit = nullptr;
  if (card->card == CardType::carrot) {
    carrot = card;
    rabbit = GetCardPair(CardType::rabbit, card->x, card->y);
  } else if (card->card == CardType::rabbit) {
    rabbit = card;
    carrot = GetCardPair(CardType::carrot, card->x, card->y);
  }
  if (!carrot || !rabbit) return false;

  CDebug::Log("rabbit move: card=" + std::to_string(card->card_id) + ", rabbit=" + std::to_string(rabbit->card_id) +
              ", carrot=" + std::to_string(carrot->card_id));
  AddCardActInfo(carrot, CardActType::destroy_from_field);
  AddCardActInfo(rabbit, CardActType::destroy_from_field);

  // Both pooled records may be reused by what the carrot uncovers; keep what the flight needs.
  const int32_t carrot_id = carrot->card_id, rabbit_id = rabbit->card_id;
  const Vector2 carrot_pos(carrot->x, carrot->y), rabbit_pos(rabbit->x, rabbit->y);
  // The flag is set before the removal, while the record still belongs to the carrot. The rabbit
  // stays in the list as the target of the flight; its flag must be set before
  // ActivateUpFieldCards, so that a nested uncovering that reaches it cannot start a second pair.
  carrot->wait_act = true;
  RemoveCardFromList(carrot);
  rabbit->wait_act = true;
  ActivateUpFieldCards();

  MoveCarrotBreakView* v = AddView<MoveCarrotBreakView>(carrot_id);
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
  v->tmmove = 0.6f;
  v->curtmmove = 0.0f;
  v->stage = 0;
  v->from = carrot_pos;
  v->to = rabbit_pos;
  v->rabbit_card_id = rabbit_id;

  // Without a presentation the rabbit leaves right away. Otherwise this method leaves it waiting
  // in the list, and CreateRabbitBreakView has to be called for it later.
  if (bot_no_editor_view) CreateRabbitBreakView(rabbit_id, rabbit_pos.x, rabbit_pos.y);
  return true;
}

// The start position is passed in rather than read from the card, so the record can be made even
// if the rabbit is no longer in the list. Removing the rabbit may open further cards, hence the
// second uncovering.
void GameFieldInfo::CreateRabbitBreakView(int32_t card_id, float from_x, float from_y) {
  if (Cell* rabbit = GetCard(card_id)) RemoveCardFromList(rabbit);
  ActivateUpFieldCards();
  MoveRabbitBreakView* v = AddView<MoveRabbitBreakView>(card_id);
  v->from = Vector2(from_x, from_y);
  v->tmwait = 0.0f;
  v->curtmwait = 0.0f;
  v->tmmove = 0.6f;
  v->curtmmove = 0.0f;
}

// Carrot flights are keyed by the carrot's id, so finding one by its rabbit takes a scan of the
// table.
bool GameFieldInfo::IsMoveCarrotBreakViewExists(int32_t rabbit_card_id) const {
  const auto& table = GetViewTable<MoveCarrotBreakView>();
  for (int32_t i = 0; i < table.Count(); ++i)
    if (table.arr[i]->rabbit_card_id == rabbit_card_id) return true;
  return false;
}

int32_t GameFieldInfo::GetJackpotCardCoins(CardType card_type) const {
  switch (card_type) {
    case CardType::jackpot: return coins_combo_jackpot_gold;
    case CardType::jackpot_500: return coins_combo_jackpot_500_gold;
    case CardType::jackpot_1000: return coins_combo_jackpot_1000_gold;
    case CardType::jackpot_1500: return coins_combo_jackpot_1500_gold;
    default: return 0;
  }
}

void GameFieldInfo::CreateJackpotCombo(int32_t field_card_id, int32_t coins_count, float from_x, float from_y,
                                       bool move_from_top, float tmwait) {
  // The wait is measured before the new record is added, or the record would count itself. With
  // one untouched jackpot record waiting 0.35 s, GetWaitComboTime gives 0.35 + 1.5 = 1.85, and a
  // tmwait of 0.35 makes 2.2 s.
  const float wait = GetWaitComboTime() + tmwait;
  ShowJackpotCardView* v = AddView<ShowJackpotCardView>(-1);
  v->state = 0;
  v->tmwaitmove = wait;
  v->curtmwaitmove = 0.0f;
  v->tmmove = 0.0f;
  v->curtmmove = 0.0f;
  v->from = Vector2(from_x, from_y);
  v->coins_count = coins_count;
  v->move_from_top = move_from_top;
  v->field_card_id = field_card_id;
}

void GameFieldInfo::CreatePlusCardCombo(int32_t field_card_id, const std::vector<int32_t>& create_card_arr,
                                        float from_x, float from_y, bool move_from_top, float tmwait) {
  const float wait = GetWaitComboTime() + tmwait;
  ShowPlusCardView* v = AddView<ShowPlusCardView>(-1);
  v->state = 0;
  v->create_card_arr = create_card_arr;
  v->curcount = 0;
  v->tmwaitmove = wait;
  v->curtmwaitmove = 0.0f;
  v->tmmove = 0.0f;
  v->curtmmove = 0.0f;
  v->from = Vector2(from_x, from_y);
  v->field_card_id = field_card_id;
  v->move_from_top = move_from_top;
  v->disable_deck_card = false;
  // Without a presentation nobody reaches the deal of the record: deal at once, as the rabbit does.
  if (bot_no_editor_view) {
    // The deal uses the caller's id list, not the record's copy, so it still works after the
    // record is removed. The cards are dealt with no value and get one when it is needed.
    RemoveView(v);
    AddDecCard(field_card_id, create_card_arr, CardType::none, 0.0f);
  }
}

void GameFieldInfo::CreateWildCombo(int32_t field_card_id, float from_x, float from_y, bool move_from_top,
                                    float tmwait) {
  // Measured before the record below is added, as for the other combos. Unlike plus cards, the
  // wild joins the deck immediately; the record just shows its arrival later, using the position
  // and depth it received there.
  const float wait = GetWaitComboTime();
  Cell* card = AddDecWildCard(CardType::wild, tmwait);
  // A field_card_id of 0 or less means that no field card caused this, so the entry is marked as a
  // combo reward.
  AddWildCardActInfo(field_card_id, card->card_id,
                     field_card_id <= 0 ? PlusCardActType::combo : PlusCardActType::card);
  ShowWildCardView* v = AddView<ShowWildCardView>(card->card_id);
  v->state = 0;
  v->tmwaitmove = wait + tmwait;
  v->curtmwaitmove = 0.0f;
  v->tmmove = 0.0f;
  v->curtmmove = 0.0f;
  v->move_from_top = move_from_top;
  v->card = CardType::wild;
  v->from = Vector2(from_x, from_y);
  v->card_pos = Vector2(card->x, card->y);
  v->card_depth = card->depth;
  v->isdown = false;
  v->disable_deck_card = false;
  v->field_card_id = field_card_id;
}

// Ids are consecutive and used up at once: with last_card_id at 40, a count of 3 gives 41, 42, 43
// and leaves it at 43. A count of 0 gives an empty list.
std::vector<int32_t> GameFieldInfo::CreateNewCardIdArr(int32_t card_count) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < card_count; ++i) ids.push_back(++last_card_id);
  return ids;
}

// Added cards are never the next draw while others are left, and come within the first half.
int32_t GameFieldInfo::DeckInsertSlot(int32_t n) {
  if (n == 0) return 0;
  // Below 4 cards n / 2 - 1 is zero or negative and cannot serve as a random range, so the slot
  // right behind the next draw is used. For 10 cards the range is 4, giving slots 1 to 4 if Index
  // counts from 0.
  if (n <= 3) return 1;
  return 1 + random.Index(n / 2 - 1);
}

Cell* GameFieldInfo::AddDecWildCard(CardType card_type, float tmwait) {
  // The deck list is taken before the new card joins cardarr, so its indexes are the old slots and
  // MoveDeckOnAddCard shifts just the old cards.
  CardList deck = BorrowDeckSortDown();
  const int32_t slot = DeckInsertSlot(deck->Count());

  Cell* card = cardarr.AddItem();
  card->OnInit();
  card->card_id = ++last_card_id;
  Vector2 pos = GetDeckCardPos(slot);
  card->x = pos.x;
  card->y = pos.y;
  card->angle = 0.0f;
  card->card = card_type;
  card->place = StartCardPlace::add_deck;
  // Depth falls by one per slot. With slot 1 the new card gets max_deck_card, and the old card
  // from slot 1 moves to slot 2 with max_deck_card - 1.
  card->depth = max_deck_card - slot + 1;
  card->is_up = false;
  card->suit = SuitType::none;
  card->InitCornerPoints(card_width_half, card_heigth_half);

  PrepareCardView(card);
  PrepareModifierView(card);
  MoveDeckOnAddCard(*deck, 1, slot, tmwait);
  EnableBoosterView(PlayerItemType::plus5, false);
  card_pool.Recycle(deck);
  return card;
}

// Puts one card per id into neighbouring slots starting at a single insert slot, then moves the
// old cards behind them back by that number. Three ids at slot 1 fill slots 1 to 3, and the old
// slot 1 becomes slot 4.
void GameFieldInfo::AddDecCard(int32_t field_card_id, const std::vector<int32_t>& create_card_arr,
                               CardType card_type, float tmwait) {
  CardList deck = BorrowDeckSortDown();
  const int32_t slot = DeckInsertSlot(deck->Count());
  const int32_t n = static_cast<int32_t>(create_card_arr.size());
  for (int32_t i = 0; i < n; ++i) {
    Cell* card = cardarr.AddItem();
    card->OnInit();
    card->card_id = create_card_arr[i];
    Vector2 pos = GetDeckCardPos(slot + i);
    card->x = pos.x;
    card->y = pos.y;
    card->angle = 0.0f;
    card->card = card_type;
    card->place = StartCardPlace::add_deck;
    card->depth = max_deck_card - slot - i + 1;
    card->is_up = false;
    card->suit = SuitType::none;
    card->InitCornerPoints(card_width_half, card_heigth_half);
    PrepareCardView(card);
    PrepareModifierView(card);

    // The card already has its final place in the model; this record, keyed by the new card's id,
    // describes its arrival.
    AddComboDeckCardView* v = AddView<AddComboDeckCardView>(card->card_id);
    v->card = card_type;
    v->wait_action = true;
    v->from = Vector2(0.0f, 0.0f);
    v->card_pos = pos;
    v->to = Vector2(pos.x, pos.y + 2.3f * card_heigth_half);
    v->isdown = false;
    v->tmwait = 0.0f;
    v->curtmwait = 0.0f;
    v->tmmove = 0.8f;
    v->curtmmove = 0.0f;
    v->field_card_id = field_card_id;
    v->depth = card->depth;
  }
  MoveDeckOnAddCard(*deck, n, slot, tmwait);
  EnableBoosterView(PlayerItemType::plus5, false);
  card_pool.Recycle(deck);
}

void GameFieldInfo::MoveDeckOnAddCard(const cPoolInfo<Cell>& deck, int32_t card_count, int32_t start_add_num,
                                      float tmwait) {
  // Cards in front of the insert slot keep their place. If the slot equals the deck size, as with
  // slot 1 in a one-card deck, nothing moves.
  for (int32_t i = start_add_num; i < deck.Count(); ++i) {
    Cell* c = deck.arr[i];
    Vector2 to = GetDeckCardPos(i + card_count);
    // The model takes the new position and depth at once, and the corner points are rebuilt to
    // match. Code that reads the deck during the animation therefore sees the final layout.
    c->x = to.x;
    c->y = to.y;
    c->depth = max_deck_card - card_count - i + 1;
    c->InitCornerPoints(card_width_half, card_heigth_half);
    if (bot_no_editor_view) continue;  // the move only plays
    MoveCardView* v = AddView<MoveCardView>(c->card_id);
    v->from = GetDeckCardPos(i);
    v->to = to;
    v->card_type = c->card;
    v->tmwait = tmwait;
    v->curtmwait = 0.0f;
    v->tmmove = 0.3f;
    v->curtmmove = 0.0f;
    v->start_depth = c->depth;
  }
}

// Adds up the time still needed by the wild, plus and jackpot shows, so that a new one can wait
// for them. Each record contributes its remaining wait plus its flight.
float GameFieldInfo::GetWaitComboTime() const {
  float total = 0.0f;
  auto add = [&total](const auto& table, float unstarted_flight) {
    for (int32_t i = 0; i < table.Count(); ++i) {
      const auto* v = table.arr[i].get();
      if (v->tmwaitmove - v->curtmwaitmove > 0.0f) total += v->tmwaitmove - v->curtmwaitmove;
      // A new record has tmmove at 0, so a flight that has not begun is counted with a fixed
      // estimate per kind; once it runs, the real remainder is used.
      if (v->curtmmove < 0.001f)
        total += unstarted_flight;
      else if (v->tmmove - v->curtmmove > 0.0f)
        total += v->tmmove - v->curtmmove;
    }
  };
  add(GetViewTable<ShowWildCardView>(), 1.0f);
  add(GetViewTable<ShowPlusCardView>(), 2.0f);
  add(GetViewTable<ShowJackpotCardView>(), 1.5f);
  return total;
}

void GameFieldInfo::CheckDeckDepth(int32_t card_id, int32_t check_depth) {
  cPoolInfo<Cell>& deck = GetDeckArr();
  for (int32_t i = 0; i < deck.Count(); ++i) {
    Cell* c = deck.arr[i];
    if (c->card_id != card_id) continue;
    if (c->depth != check_depth) {
      // The move has no length or duration and serves to pass on the card's own depth. check_depth
      // is just compared and never written to the card; an id that is not in the deck does
      // nothing.
      MoveCardView* v = AddView<MoveCardView>(c->card_id);
      v->from = Vector2(c->x, c->y);
      v->to = Vector2(c->x, c->y);
      v->card_type = c->card;
      v->tmwait = 0.0f;
      v->curtmwait = 0.0f;
      v->tmmove = 0.0f;
      v->curtmmove = 0.0f;
      v->start_depth = c->depth;
    }
    return;
  }
}

// Moves the whole deck back one slot and leaves slot 0 free.
void GameFieldInfo::MoveCardDeckQueryBack() {
  CardList deck = BorrowDeckSortDown();
  for (int32_t i = 0; i < deck->Count(); ++i) {
    Cell* c = deck->arr[i];
    // A move still recorded for this card is dropped first, so that the new one, which starts from
    // the card's slot, replaces it.
    RemoveView<MoveCardView>(c->card_id);
    Vector2 from = GetDeckCardPos(i);
    Vector2 to = GetDeckCardPos(i + 1);
    c->x = to.x;
    c->y = to.y;
    // Same depth rule as in MoveDeckOnAddCard, with one card inserted at slot 0: the card from
    // slot 0 gets max_deck_card, the next one less.
    c->depth = max_deck_card - i;
    c->InitCornerPoints(card_width_half, card_heigth_half);
    MoveCardView* v = AddView<MoveCardView>(c->card_id);
    v->from = from;
    v->to = to;
    v->card_type = c->card;
    v->tmwait = 0.0f;
    v->curtmwait = 0.0f;
    v->tmmove = 0.3f;
    v->curtmmove = 0.0f;
    v->start_depth = c->depth;
  }
  card_pool.Recycle(deck);
}

// Returns null, with no record made, for kinds that IsFaceUpCard accepts, so a caller must check
// before using the result. The overload with a duration makes the record for any kind.
CardChangeView* GameFieldInfo::CreateCardChangeView(const Cell* card) {
  if (CardRules::IsFaceUpCard(card->card)) return nullptr;
  return CreateCardChangeView(card, 0.15f);
}

CardChangeView* GameFieldInfo::CreateCardChangeView(const Cell* card, float tmmove) {
  CardChangeView* v = AddView<CardChangeView>(card->card_id);
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->tmwait = 0.0f;
  v->curtmwait = 0.0f;
  // Value, suit and side are copied as they are now, so they must be settled on the card before
  // this call.
  v->init_card = card->card;
  v->init_suit = card->suit;
  v->is_up = card->is_up;
  v->is_sound = false;
  v->is_up_sound = false;
  return v;
}

CardChangeDownView* GameFieldInfo::CreateCardChangeDownView(const Cell* card, float tmmove) {
  CardChangeDownView* v = AddView<CardChangeDownView>(card->card_id);
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->is_up = card->is_up;
  return v;
}

// Counts just the records still in state 0, the one CreatePlusCardCombo starts them in; a show
// that has moved on to a later state gives false.
bool GameFieldInfo::IsPlusCardShow() const {
  const auto& table = GetViewTable<ShowPlusCardView>();
  for (int32_t i = 0; i < table.Count(); ++i)
    if (table.arr[i]->state == 0) return true;
  return false;
}

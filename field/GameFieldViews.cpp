// View records made when a field is built or a card is created, the level-start deal, and the
// emptying of every view table.
#include <bit>
#include <type_traits>

#include "field/GameFieldInfo.h"
#include "field/CardRules.h"

using engine::Vector2;

namespace {

// Works for any view type with these fields. It copies the card's state at the time of the call,
// so a card that moves or turns later does not change the record.
template <class V>
void SetCardObject(V* v, const Cell* card) {
  v->init_x = card->x;
  v->init_y = card->y;
  v->init_angle = card->angle;
  v->depth = card->depth;
  v->init_card = card->card;
  v->init_place = card->place;
  v->init_suit = card->suit;
  v->is_up = card->is_up;
}

// Kind, place and suit are left out. Where one view type serves several modifiers, the caller sets
// mod_type after this call.
template <class V>
void SetModifierObject(V* v, const Cell* card) {
  v->init_x = card->x;
  v->init_y = card->y;
  v->init_angle = card->angle;
  v->depth = card->depth;
  v->is_up = card->is_up;
}

}  // namespace

void GameFieldInfo::PrepareViews() {
  // Without views every record made here only plays: card and modifier objects, the bottom line.
  static_assert(kShownOnly<CardView> && kShownOnly<WildCardView> && kShownOnly<JackpotCardView> &&
                kShownOnly<PlusCardView> && kShownOnly<CardRabbitView> && kShownOnly<CardCarrotView> &&
                kShownOnly<CardIceModifierView> && kShownOnly<CardCoinsModifierView> &&
                kShownOnly<CardUpDownModifierView> && kShownOnly<CardColorIceModifierView> &&
                kShownOnly<CardBombModifierView> && kShownOnly<CorrectBottomView>);
  if (bot_no_editor_view) return;
  // Cards come before the bottom line, and each card gets its own record before its modifier's
  // record.
  for (int32_t i = 0; i < cardarr.Count(); ++i) PrepareViews(cardarr.arr[i].get());
  CreateBottomCorrect();
}

void GameFieldInfo::PrepareViews(const Cell* card) {
  PrepareCardView(card);
  PrepareModifierView(card);
}

void GameFieldInfo::PrepareCardView(const Cell* card) {
  // Tested here as well as in PrepareViews, because this method can also be reached for a single
  // card without passing the test there.
  if (bot_no_editor_view) return;
  switch (card->card) {
    case CardType::wild:
      SetCardObject(AddView<WildCardView>(card->card_id), card);
      break;
    case CardType::jackpot:
    case CardType::jackpot_500:
    case CardType::jackpot_1000:
    case CardType::jackpot_1500:
      SetCardObject(AddView<JackpotCardView>(card->card_id), card);
      break;
    case CardType::plus_2:
    case CardType::plus_3:
    case CardType::plus_4: {
      PlusCardView* v = AddView<PlusCardView>(card->card_id);
      SetCardObject(v, card);
      // The three plus kinds share one view type, so the number of cards is worked out from the
      // kind and kept in the record.
      v->cardcount = CardRules::GetPlusCardCount(card->card);
      break;
    }
    case CardType::rabbit:
      SetCardObject(AddView<CardRabbitView>(card->card_id), card);
      break;
    case CardType::carrot:
      SetCardObject(AddView<CardCarrotView>(card->card_id), card);
      break;
    // Kinds without a view type of their own land here, among them wild_black and wild_red, and
    // are told apart by init_card.
    default:
      SetCardObject(AddView<CardView>(card->card_id), card);
      break;
  }
}

void GameFieldInfo::PrepareModifierView(const Cell* card) {
  if (bot_no_editor_view) return;
  switch (card->modifier) {
    case CardModifier::ice:
      SetModifierObject(AddView<CardIceModifierView>(card->card_id), card);
      break;
    case CardModifier::coins:
      SetModifierObject(AddView<CardCoinsModifierView>(card->card_id), card);
      break;
    case CardModifier::c_up:
    case CardModifier::c_down: {
      CardUpDownModifierView* v = AddView<CardUpDownModifierView>(card->card_id);
      SetModifierObject(v, card);
      // c_up and c_down use the same view type; mod_type is what tells them apart. The colour-ice
      // and bomb cases below do the same.
      v->mod_type = card->modifier;
      break;
    }
    case CardModifier::color_ice_black:
    case CardModifier::color_ice_red:
    case CardModifier::color_ice: {
      CardColorIceModifierView* v = AddView<CardColorIceModifierView>(card->card_id);
      SetModifierObject(v, card);
      v->mod_type = card->modifier;
      break;
    }
    case CardModifier::bomb_9:
    case CardModifier::bomb_8:
    case CardModifier::bomb_7: {
      CardBombModifierView* v = AddView<CardBombModifierView>(card->card_id);
      SetModifierObject(v, card);
      v->mod_type = card->modifier;
      break;
    }
    // Other modifiers get no record, so a card without one has only its card view.
    default:
      break;
  }
}

void GameFieldInfo::CreateBottomCorrect() {
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    // A card is taken if it starts in the hand or the added deck, or if it is in the hand now;
    // failing all three tests skips it.
    if (c->place != StartCardPlace::hand && c->place != StartCardPlace::add_deck && !IsHandCard(c)) continue;
    CorrectBottomView* v = AddView<CorrectBottomView>(c->card_id);
    v->x = c->x;
    v->y = c->y;
  }
}

void GameFieldInfo::CreateFieldBoundView() {
  auto line = [this](Vector2 start, Vector2 end) {
    // A boundary line belongs to no card, hence the id -1, which all four lines share.
    FieldBoundsView* v = AddView<FieldBoundsView>(-1);
    v->start = start;
    v->end = end;
  };
  line({-horzExtent, vertExtent}, {-horzExtent, -vertExtent});
  line({horzExtent, vertExtent}, {horzExtent, -vertExtent});
  // The limits are distances inward from the edges. With vertExtent 500 and both limits 80, the
  // two horizontal lines lie at y 420 and y -420.
  line({-horzExtent, vertExtent - top_limit}, {horzExtent, vertExtent - top_limit});
  line({-horzExtent, bottom_limit - vertExtent}, {horzExtent, bottom_limit - vertExtent});
}

void GameFieldInfo::CreateModColorView() {
  for (int32_t i = 0; i < cardarr.Count(); ++i) PrepareEditModSuitColor(cardarr.arr[i].get());
}

void GameFieldInfo::PrepareEditModSuitColor(const Cell* card) {
  EditorModSuitColor* v = AddView<EditorModSuitColor>(card->card_id);
  v->card_type = card->card;
  v->mod_type = card->modifier;
}

// Returns the length of the deal without total_wait, so a caller chaining another step must add
// its own wait.
float GameFieldInfo::CreateShowFieldMoveView(float total_wait) {
  CardList cards = card_pool.Get();
  // The list is borrowed from the pool and must go back through Recycle before the return; the
  // views keep ids and positions, not the list.
  cards->Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == StartCardPlace::field) cards->AddItem(cardarr.arr[i].get());
  cards->Sort(SortCardPos);
  const Vector2 from(0.0f, correct_bottom_y - 350.0f);
  for (int32_t i = 0; i < cards->Count(); ++i) {
    const Cell* c = cards->arr[i];
    ShowFieldMoveView* v = AddView<ShowFieldMoveView>(c->card_id);
    v->from = from;
    v->to = Vector2(c->x, c->y);
    v->angle = c->angle;
    // Starts are staggered by 0.06 in sorted order, so changing the sort changes which card flies
    // first.
    v->tmwait = total_wait + 0.06f * static_cast<float>(i);
    v->curtmwait = 0.0f;
    v->tmmove = 0.25f;
    v->curtmmove = 0.0f;
    v->is_sound = false;
    v->card_type = c->card;
  }
  // One stagger step longer than the last landing. For 10 cards the last starts at 0.54 and lands
  // at 0.79, while 0.85 is returned; an empty field still gives 0.25.
  const float duration = 0.06f * static_cast<float>(cards->Count()) + 0.25f;
  card_pool.Recycle(cards);
  return duration;
}

float GameFieldInfo::CreateShowDeckMoveView(float total_wait) {
  Cell* hand = GetInitHandCard();
  // Without an initial hand card nothing is dealt, even if the added deck has cards, and the
  // length is zero.
  if (!hand) return 0.0f;
  CardList cards = card_pool.Get();
  cards->Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == StartCardPlace::add_deck) cards->AddItem(cardarr.arr[i].get());
  cards->Sort(SortCardDepthDown);
  // Appended after the sort so that it stays last whatever its depth. It therefore gets the
  // shortest wait, a single step of 0.06.
  cards->AddItem(hand);
  const int32_t n = cards->Count();
  const Vector2 from(0.0f, correct_bottom_y - 350.0f);
  for (int32_t i = 0; i < n; ++i) {
    const Cell* c = cards->arr[i];
    ShowDeckMoveView* v = AddView<ShowDeckMoveView>(c->card_id);
    v->from = from;
    v->card_type = c->card;
    v->to = GetDeckCardPos(i);
    // The last card of the list lands first.
    v->tmwait = total_wait + 0.06f * static_cast<float>(n - i);
    v->curtmwait = 0.0f;
    v->tmmove = 0.25f;
    v->curtmmove = 0.0f;
    // Depth falls by one per index, so the hand card at the end of the list has the lowest value.
    v->depth = max_deck_card + 1 - i;
    v->is_sound = false;
    v->max_y = 8.0f * card_heigth_half;
  }
  card_pool.Recycle(cards);
  // Exactly when the first card of the list lands: with 20 deck cards and the hand card, n is 21,
  // that card waits 1.26 and moves for 0.25, giving 1.51.
  return 0.06f * static_cast<float>(n) + 0.25f;
}

void GameFieldInfo::MoveInitHandCardToHand() {
  // A missing hand card skips only its own move; the deck step and the turning of the field cards
  // still run.
  if (Cell* hand = GetInitHandCard()) {
    Vector2 slot0 = GetDeckCardPos(0);
    MoveDeckCardToHand(hand, slot0.x, slot0.y, 0.4f);
  }
  MoveCardDeckQueryForward();
  ChangeFieldCardUp(0.3f);
}

void GameFieldInfo::ChangeFieldCardUp(float wait) {
  CardList cards = card_pool.Get();
  cards->Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (IsFieldCard(cardarr.arr[i].get())) cards->AddItem(cardarr.arr[i].get());
  cards->Sort(SortCardPos);
  int32_t k = 0;
  for (int32_t i = 0; i < cards->Count(); ++i) {
    const Cell* c = cards->arr[i];
    if (!c->is_up) continue;
    CardChangeView* v = CreateCardChangeView(c, 0.12f);
    v->is_up_sound = true;
    // k counts only the cards that turn, so a face-down card leaves no gap in the rhythm. For up,
    // down, up and a wait of 0.3, the turns start at 0.3 and 0.36.
    v->tmwait = wait + 0.06f * static_cast<float>(k++);
  }
  card_pool.Recycle(cards);
}

void GameFieldInfo::ClearViewTables() {
  using Tables = ViewTables;
  // Bit i of view_marks_ stands for table i of the tuple, 64 to a word, so the order of the tuple
  // is also the order of clearing.
  constexpr size_t kTables = std::tuple_size_v<Tables>;
  static_assert(kTables <= 128, "view_marks_ holds 128 tables");
  using ClearFn = void (*)(Tables&, bool);
  // std::get needs its index at compile time, while the marks give one at run time. This array
  // holds one captureless function per table, so a bit number can pick its table directly.
  static constexpr auto kClear = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<ClearFn, kTables>{+[](Tables& tables, bool keep_slot_order) {
      std::get<I>(tables).ClearAndRemoveViews(keep_slot_order);
    }...};
  }(std::make_index_sequence<kTables>{});
  // A presentation may read fields of a pooled record that the model did not set, so with views the
  // spares keep the order a clear gives them. Without views only the model reads its records, and
  // only fields their writers set: the records stay where they are instead of a rotation of the
  // whole backing array (the bot empties the tables before every move).
  const bool keep_slot_order = !bot_no_editor_view;
  // Registration order over the marked tables; a mark set again by a record's callback is visited
  // in this pass when its table comes later, as in a walk over every table.
  size_t i = 0;
  while (i < kTables) {
    const size_t w = i / 64;
    // Masks off the bits of tables already passed. At i = 70 this reads word 1 and keeps bits 6
    // and up. The word is read afresh on each turn, which is how marks set by callbacks are seen.
    const uint64_t m = view_marks_[w] & (~uint64_t{0} << (i % 64));
    if (m == 0) {
      i = (w + 1) * 64;
      continue;
    }
    // m is not zero here, so the bit found lies within this word.
    i = w * 64 + static_cast<size_t>(std::countr_zero(m));
    // The mark goes before the clear, not after it, so a mark that a callback sets on this same
    // table survives. It, like one on an earlier table, waits for the next call.
    view_marks_[w] &= ~(uint64_t{1} << (i % 64));
    kClear[i](table_view_dic, keep_slot_order);
    ++i;
  }
}

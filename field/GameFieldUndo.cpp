// The undo journal: CardPlayUndo takes back the last move from the records tagged with its index,
// newest first, table by table in a fixed order, and animates the reversal. Dealt ranks stay.
#include <string>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/util/Enum.h"
#include "field/GameFieldInfo.h"
#include "framework/log/CDebug.h"
#include "field/CardRules.h"

using engine::Vector2;
using Velk::Utilites::CDebug;

namespace {

// Walks a journal table newest first over the records of one move; `handle` answers whether the
// record is done with (and so removed).
template <class T, class Fn>
void ForMove(lPoolInfo<T>& table, int32_t move, Fn handle) {
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    // Count is read again on each turn, because a handler may have shortened the table below i.
    if (i >= table.Count()) continue;
    T* r = table.arr[i].get();
    if (r->move_index != move) continue;
    // A handler that answers false leaves its record for a later pass. UndoDestroyCardInfo relies
    // on this to pass records on to UndoCardInfo, which walks the same table.
    if (handle(*r)) table.RemoveItem(i);
  }
}

}  // namespace

// A new level's journal: every writer sets each field of the record it takes, so which spare serves
// next is never seen, and the pools' own Clear would rotate every slot to keep the order of removals.
void GameFieldInfo::ClearUndoTables() {
  // The fold reaches each table in the tuple, so a new kind of record is cleared as soon as its
  // table is part of table_undo_dic.
  std::apply([](auto&... t) { (t.DropItems(), ...); }, table_undo_dic);
}

bool GameFieldInfo::IsLastMoveDestroyFromHandExists() const {
  const auto& t = GetUndoTable<UserActCardInfo>();
  // The test uses the current user_move_index. CardPlayUndo calls this once before lowering the
  // index and once after, and so asks about two different moves.
  for (int32_t i = 0; i < t.Count(); ++i)
    if (t.arr[i]->move_index == user_move_index && t.arr[i]->act_type == CardActType::destroy_from_hand) return true;
  return false;
}

// Returns a copy of the card as the level data describes it, not its present state. The result is
// empty when no level is loaded or the id is not in it, as for a card made during play, so callers
// must check it.
std::optional<CellData> GameFieldInfo::GetOriginalCardData(int32_t card_id) const {
  if (!originaldata) {
    CDebug::Log("undo error original is null");
    return std::nullopt;
  }
  for (const CellData& d : originaldata->carr)
    if (d.id == card_id) return d;
  return std::nullopt;
}

void GameFieldInfo::CardPlayUndo() {
  if (IsGameComplete()) return;
  // A move that destroyed a hand card can be undone even with a short hand, since undoing it puts
  // a card back rather than taking one away. That is why this flag lifts both limits below.
  const bool destroyed_hand = IsLastMoveDestroyFromHandExists();
  if (hand_card_arr.Count() <= 1 && !destroyed_hand) return;
  // The barrier of a booster: the cards below it cannot be taken back.
  if (hand_card_arr.Count() <= disabled_hand_card_arr.Count() + 1 && !destroyed_hand) return;
  // Kept from before the reversal so that the step from an empty deck to a filled one can be seen
  // at the end.
  const int32_t deck_before = GetDeckCardCount();

  // Destroyed cards must exist again before the other steps run: UndoCardInfo and UndoModInfo find
  // cards by id and throw away a record whose card is gone.
  std::vector<Cell*> restored_hand = UndoDestroyCardInfo();
  UndoCardInfo();
  // A card put back under the pile takes its place's depth once the move's later cards are out.
  for (Cell* c : restored_hand) {
    c->depth = GetCardHandDepth(c);
    // The animation took its own copy of the depth when it was made, so it has to be corrected
    // along with the card.
    if (MoveDestroyCardToHandView* v = GetView<MoveDestroyCardToHandView>(c->card_id)) v->depth = c->depth;
  }
  UndoModInfo();
  UndoComboPointInfo();
  UndoPlusCardInfo();
  UndoWildCardInfo();
  UndoCoins();
  UndoScore();
  UndoUserChainCount();
  UndoUserAnalyticCoins();
  UndoStreak();

  // The index drops only after all tables are done, because ForMove picks records by it.
  user_move_index -= 1;
  if (user_move_index < 0) {
    engine::Log::Error("undo error: user_move_index < 0");
    user_move_index = 0;
  }
  undo_tips_enabled = false;
  // The deck has cards again, so the +5 booster is switched off.
  if (deck_before == 0 && GetDeckCardCount() > 0) EnableBoosterView(PlayerItemType::plus5, false);
  // The same limits as at the top, now asked for the next undo. With three cards under the
  // barrier, a hand of four turns the undo button off and a hand of five leaves it alone.
  if (hand_card_arr.Count() <= disabled_hand_card_arr.Count() + 1 && !IsLastMoveDestroyFromHandExists())
    EnableBoosterView(PlayerItemType::undo, false);
  // The lost card is handed to the analytics record first, then reset.
  AddView<UndoAnalyticView>(-1)->lose_card = user_card_lose;
  user_card_lose = 0;
  ClearViewTable<WildCardComboMove>();
}

std::vector<Cell*> GameFieldInfo::UndoDestroyCardInfo() {
  std::vector<Cell*> restored_hand;
  auto& table = GetUndoTable<UserActCardInfo>();
  if (table.Count() == 0) {
    engine::Log::Error("undo error: card arr info is empty");
    return restored_hand;
  }
  ForMove(table, user_move_index, [&](const UserActCardInfo& r) {
    if (r.act_type == CardActType::destroy_from_hand) {
      // A hand card is rebuilt from the journal record, which holds its rank, suit and place. A
      // field card, further down, is rebuilt from the level data instead.
      Cell* c = cardarr.AddItem();
      c->OnInit();
      c->card_id = r.card_id;
      const Vector2 hand = GetHandCardPos();
      c->x = hand.x;
      c->y = hand.y;
      c->card = r.card_type;
      c->suit = r.suit_type;
      c->place = r.card_place;
      hand_card_arr.AddItem(c);
      // A provisional depth, enough for the views built here. CardPlayUndo sets it again once
      // UndoCardInfo has taken the move's played cards out of the hand.
      c->depth = GetCardHandDepth(c);
      c->is_up = true;
      c->InitCornerPoints(card_width_half, card_heigth_half);
      PrepareCardView(c);
      PrepareModifierView(c);
      MoveDestroyCardToHandUndo(c, 0.35f);
      restored_hand.push_back(c);
      // With the deck empty and cards still on the field, the +5 offer comes back, unless a plus
      // card is being shown.
      if (GetDeckCardCount() == 0 && IsGameFieldCardExists() && !IsPlusCardShow())
        EnableBoosterView(PlayerItemType::plus5, true);
      return true;
    }
    if (r.act_type == CardActType::destroy_from_field) {
      std::optional<CellData> data = GetOriginalCardData(r.card_id);
      if (!data) {
        engine::Log::Error("undo error: can't find original data id=" + std::to_string(r.card_id));
        return false;  // the card step removes it
      }
      Cell* c = cardarr.AddItem();
      SetCardData(c, *data);
      // Set after SetCardData, so the card returns face up and with its recorded place whatever
      // the level data gave it.
      c->is_up = true;
      c->place = r.card_place;
      PrepareCardView(c);
      PrepareModifierView(c);
      MoveDestroyCardBackOnUndo(c, 0.25f);
      return true;
    }
    // Turned and played cards are not handled in this pass; their records stay for UndoCardInfo.
    return false;
  });
  return restored_hand;
}

void GameFieldInfo::UndoCardInfo() {
  auto& table = GetUndoTable<UserActCardInfo>();
  if (table.Count() == 0) {
    engine::Log::Error("undo error: card arr info is empty");
    return;
  }
  ForMove(table, user_move_index, [&](const UserActCardInfo& r) {
    Cell* c = GetCard(r.card_id);
    // With no card to act on, the record is still removed, so nothing of this move is left in the
    // journal. This also clears the field record that UndoDestroyCardInfo could not restore.
    if (!c) return true;
    if (r.act_type == CardActType::face_up) {
      c->is_up = r.is_up;
      // Cards for which IsFaceUpCard holds get the flag back but no turning animation.
      if (!CardRules::IsFaceUpCard(c->card)) {
        if (c->is_up)
          CreateCardChangeView(c, 0.15f);
        else
          CreateCardChangeDownView(c, 0.25f);
      }
    } else if (r.act_type == CardActType::to_hand) {
      if (c->place == StartCardPlace::field) {
        RemoveView<FlyComboSuitView>(c->card_id);
        RemoveView<ComboPointView>(c->card_id);
        // The position must be back on the card before MoveCardToHandUndo, which copies it as the
        // target of the flight. Without level data the card keeps the position it has.
        if (std::optional<CellData> data = GetOriginalCardData(c->card_id)) {
          c->x = data->x;
          c->y = data->y;
          c->angle = data->a;
          c->depth = data->d;
        }
        c->InitCornerPoints(card_width_half, card_heigth_half);
        MoveCardToHandUndo(c, 0.35f);
      } else if (c->place == StartCardPlace::add_deck) {
        // A card that came from the deck goes back face down. MoveDeckCardToHandUndo moves the
        // card itself to the first deck slot before animating it.
        c->is_up = false;
        MoveDeckCardToHandUndo(c, 0.35f);
        MoveCardDeckQueryBack();
      }
      // The card leaves the hand whatever its place was; a place other than these two simply gets
      // no animation.
      RemoveFromHand(c);
    }
    return true;
  });
}

void GameFieldInfo::UndoModInfo() {
  ForMove(GetUndoTable<UserActModInfo>(), user_move_index, [&](const UserActModInfo& r) {
    Cell* c = GetCard(r.card_id);
    if (!c) {
      engine::Log::Error("undo problem can't get card for UndoModInfo id=" + std::to_string(r.card_id));
      return true;
    }
    c->modifier = r.modifier;
    // The modifier was just written, so the remembered ticking state no longer holds and must be
    // worked out again.
    ticking_known_ = false;
    c->mod_count = r.mod_count;
    // For a change the modifier stayed on the card and only its count or rank moved, so rank and
    // suit are restored and the matching change view is rebuilt. The other records bring a
    // modifier back, so all its views are dropped and prepared anew.
    if (r.mod_act_type == CardActModType::change) {
      RemoveView<CardBombChangeCount>(c->card_id);
      RemoveView<CardUpDownChangeView>(c->card_id);
      c->card = r.card_type;
      c->suit = r.suit_type;
      if (c->modifier == CardModifier::c_up || c->modifier == CardModifier::c_down)
        CreateUpDownChangeView(c, c->card);
      else if (IsBomb(c->modifier))
        CreateBombChangeCount(c);
      return true;
    }
    // Views from breaking or changing the modifier may still be running. They are removed before
    // PrepareModifierView, or they would play on beside the restored one.
    RemoveView<CardUpDownModifierView>(c->card_id);
    RemoveView<CardBombModifierView>(c->card_id);
    RemoveView<CardBombModBreakView>(c->card_id);
    RemoveView<CardBombChangeCount>(c->card_id);
    RemoveView<CardIceModifierView>(c->card_id);
    RemoveView<CardColorIceModifierView>(c->card_id);
    RemoveView<CardUpDownChangeView>(c->card_id);
    PrepareModifierView(c);
    // The delay before the modifier fades in: 0.15 for the ice kinds, 0.8 for coins and 0.3 for
    // the rest. The fade itself then takes 0.2.
    float wait = 0.3f;
    switch (c->modifier) {
      case CardModifier::ice:
      case CardModifier::color_ice_black:
      case CardModifier::color_ice_red:
      case CardModifier::color_ice: wait = 0.15f; break;
      case CardModifier::coins: wait = 0.8f; break;
      default: break;
    }
    if (IsBomb(c->modifier)) CreateBombChangeCount(c);
    MoveCardModUndo(c, wait, 0.2f);
    return true;
  });
}

void GameFieldInfo::UndoComboPointInfo() {
  // Copied by value before anything is restored, because the undo views must show the combo as it
  // stood after the move, while GetComboInfo will soon answer for the earlier one.
  ComboInfo noted{};
  if (ComboInfo* c = GetComboInfo()) noted = *c;
  const int32_t noted_count = user_combo_card_count;
  // Wraps are unwound before the index is restored. If combo_wrap_count is 3 and the record says
  // 1, UnSwitchComboInfo runs twice; it must lower the count itself, or the loop would not end.
  ForMove(GetUndoTable<UserActComboInfo>(), user_move_index, [&](const UserActComboInfo& r) {
    // The wrap of the cycle toggled its second target; a move taken back takes that back too.
    while (combo_wrap_count > r.combo_wrap_count) UnSwitchComboInfo();
    user_combo_index = r.user_combo_index;
    user_combo_card_count = r.user_combo_card_count;
    user_combo_card_suit_table = r.suit_arr;
    // Read only after the index is back, so this is the combo the player returns to.
    ComboInfo* now = GetComboInfo();
    if (r.act_type == ComboActType::add_field_card) {
      const Cell* card = GetCard(r.card_id);
      const SuitType suit = card ? card->suit : SuitType::none;
      // With a count of zero there is no collected point to take back, so neither the point nor
      // the suit flight is created.
      if (noted_count >= 1) {
        ComboPointUndoView* p = AddView<ComboPointUndoView>(r.card_id);
        p->combo_id = noted.id;
        p->combo_type = noted.type;
        p->combo_count = noted.card_count;
        p->point_count = noted_count;
        p->suit_type = suit;
        p->tmwait = 0.0f;
        p->curtmwait = 0.0f;
        FlyComboSuitUndoView* f = AddView<FlyComboSuitUndoView>(r.card_id);
        f->suit_type = suit;
        // If the card cannot be found, the flight uses the origin and no suit instead of failing.
        f->field_pos = card ? Vector2(card->x, card->y) : Vector2(0.0f, 0.0f);
        f->combo_count = noted.card_count;
        f->point_count = noted_count;
        f->tmwait = 0.0f;
        f->curtmwait = 0.0f;
        f->tmmove = 0.35f;
        f->curtmmove = 0.0f;
        f->iswait_end = false;
      }
      // While the combo type is unchanged, the next combo display can stay. A different type means
      // the move had led into another combo, so the display is rebuilt; records other than a field
      // card rebuild it in any case.
      if (r.combo_type != noted.type) CreateViewNextComboUndo(now, r.suit_arr);
    } else {
      CreateViewNextComboUndo(now, r.suit_arr);
    }
    return true;
  });
}

void GameFieldInfo::UndoPlusCardInfo() {
  std::vector<Cell*> collected;
  // Stays false when the move added no cards, and then the deck is not laid out again.
  bool handled = false;
  int32_t slot = 0;
  bool slot_drawn = false;
  ForMove(GetUndoTable<UserActPlusCardInfo>(), user_move_index, [&](const UserActPlusCardInfo& r) {
    handled = true;
    ClearViewTable<ShowPlusCardView>();
    ClearViewTable<AddComboDeckCardView>();
    const auto n = static_cast<int32_t>(r.create_card_id_arr.size());
    for (int32_t k = n - 1; k >= 0; --k) {
      const int32_t id = r.create_card_id_arr[k];
      ClearViews(id);
      Cell* c = GetCard(id);
      if (!c) {
        // Never dealt: made for its exit animation only.
        if (!slot_drawn) {
          // The slot is drawn once and shared, so cards made here get neighbouring depths. With
          // ten cards in the deck and a random value of 1, the slot is 7, and five such cards get
          // depths 3 to 7.
          slot = GetDeckCardCount() - 2 - random.Index(2);
          slot_drawn = true;
        }
        c = cardarr.AddItem();
        c->OnInit();
        c->card_id = id;
        c->place = StartCardPlace::add_deck;
        c->depth = slot - k;
      }
      // An added card may already have been drawn from the deck, so it is taken out of the hand as
      // well.
      RemoveFromHand(c);
      PrepareCardView(c);
      PrepareModifierView(c);
      collected.push_back(c);
    }
    return true;
  });
  if (!handled) return;
  // The collected cards still belong to the card list here and are laid out with the deck. Their
  // exit animations copy these positions, so this must come before the loop that removes them.
  CardList deck = BorrowDeckSortDown();
  for (int32_t i = 0; i < deck->Count(); ++i) {
    Cell* c = deck->arr[i];
    const Vector2 pos = GetDeckCardPos(i);
    c->x = pos.x;
    c->y = pos.y;
    c->place = StartCardPlace::add_deck;
    c->angle = 0.0f;
    // The first slot gets max_deck_card + 1 and each later one is a step lower, the same depth
    // that MoveDeckCardToHandUndo gives a card returning to the first slot.
    c->depth = max_deck_card - i + 1;
    c->InitCornerPoints(card_width_half, card_heigth_half);
  }
  // A borrowed list goes back to the pool once it has been read; do not use it after this.
  card_pool.Recycle(deck);
  for (Cell* c : collected) {
    MoveDestroyCardFromDeckOnUndo(c, 0.35f);
    // Removal comes last for each card, since the animation reads its position and depth.
    RemoveCardFromList(c);
  }
  // With the added cards gone, the rest of the deck slides together from the positions set above.
  MoveDeckAfterUndo();
}

void GameFieldInfo::UndoWildCardInfo() {
  ForMove(GetUndoTable<UserActPlusWildCardInfo>(), user_move_index, [&](const UserActPlusWildCardInfo& r) {
    ClearViewTable<ShowWildCardView>();
    ClearViewTable<AddComboDeckCardView>();
    if (Cell* c = GetCard(r.create_card_id)) {
      ClearViews(c->card_id);
      PrepareCardView(c);
      PrepareModifierView(c);
      // The exit animation copies the card's position and depth, so it is made before the card
      // leaves the hand and the card list.
      MoveDestroyCardFromDeckOnUndo(c, 0.35f);
      RemoveFromHand(c);
      RemoveCardFromList(c);
    }
    // Runs even if the wild card was not found, so the deck is put in order either way.
    MoveDeckAfterUndo();
    return true;
  });
}

// Undone coins go through ChangeUserCoinsCount like every other change, so the console's
// direction and its resynchronisation records stay right.
void GameFieldInfo::UndoCoins() {
  ForMove(GetUndoTable<UserActCoinsInfo>(), user_move_index, [&](const UserActCoinsInfo& r) {
    ClearViewTable<ShowJackpotCardView>();
    ClearViewTable<ConsoleCoinsChainView>();
    ClearViewTable<ConsoleChestAnimView>();
    CreateConsoleCoinsUndoViewWnd(r.count, 0.0f);
    // This only reports the problem; the amount is still taken off below.
    if (user_coins_count - r.count < 0)
      engine::Log::Error("undo problem: user_coins_count<0 on " + engine::EnumToString(r.coins_source_type));
    ChangeUserCoinsCount(-r.count);
    // The card may be gone. Then the coin flight is skipped, but the counter and the chest are
    // still updated.
    const Cell* card = GetCard(r.card_id);
    switch (r.coins_source_type) {
      case CoinsActType::coins_mod:
        ClearViewTable<ConsoleCoinsChainView>();
        // The coins fly to a point 20 units inside the card's corner on both axes, while for the
        // jackpot card below the target is the card's centre.
        if (card)
          CreateComboCoinsUndoWnd(card->x + card_width_half - 20.0f, card->y - card_heigth_half + 20.0f, 0.0f);
        CreateConsoleChest(0.1f);
        break;
      case CoinsActType::jekpot_card:
        ClearViewTable<CoinsMoveComboWndView>();
        ClearViewTable<ConsoleChestAnimView>();
        if (card) CreateComboCoinsUndoWnd(card->x, card->y, 0.0f);
        CreateConsoleChest(0.1f);
        break;
      case CoinsActType::combo:
        CreateComboCoinsUndoView(0.1f, true, false, false, false);
        CreateConsoleChest(0.0f);
        break;
      case CoinsActType::star_1:
      case CoinsActType::star_2:
      case CoinsActType::star_3:
        // At most one star flag is true, chosen by the source of the coins, and it tells the
        // flight which star it belongs to. The combo case above sets the start flag instead.
        CreateComboCoinsUndoView(0.1f, false, r.coins_source_type == CoinsActType::star_1,
                                 r.coins_source_type == CoinsActType::star_2,
                                 r.coins_source_type == CoinsActType::star_3);
        CreateConsoleChest(0.0f);
        // Each star record stands for one star, so a move that earned two stars with two records
        // loses both here.
        user_star_count -= 1;
        break;
      default:
        break;
    }
    return true;
  });
}

void GameFieldInfo::UndoScore() {
  ForMove(GetUndoTable<UserActScoreInfo>(), user_move_index, [&](const UserActScoreInfo& r) {
    ChangeUserScoreCount(-r.count);
    // A negative record was a loss of score. For -200 the score rises by 200 and the ordinary
    // score view shows +200; a gain is taken back with the undo view.
    if (r.count > 0.0f)
      CreateConsoleScoreUndoView(r.count, 0.0f, r.card_id);
    else
      CreateConsoleScoreView(-r.count, 0.0f, r.card_id);
    return true;
  });
}

void GameFieldInfo::UndoUserChainCount() {
  ForMove(GetUndoTable<UserActChainCountInfo>(), user_move_index, [&](const UserActChainCountInfo& r) {
    // The value is set, not subtracted. If one move left several records, the walk from newest to
    // oldest leaves the oldest one's value in place.
    user_chain_count = r.user_chain_count;
    return true;
  });
}

void GameFieldInfo::UndoUserAnalyticCoins() {
  ForMove(GetUndoTable<UndoCoinsAnalyticView>(), user_move_index, [&](const UndoCoinsAnalyticView& r) {
    CreateUndoCoinsAnalytic(r.coins, r.coins_type);
    return true;
  });
}

void GameFieldInfo::UndoStreak() {
  ForMove(GetUndoTable<UserActStreakInfo>(), user_move_index, [&](const UserActStreakInfo& r) {
    const int32_t old_index = streak_index;
    // Taken before streak_index changes, so that the comparison at the end sees a real change of
    // state.
    const bool was_complete = IsStreakComplete();
    streak_index = r.streak_index;
    float w = 0.0f;
    // Only one of the two loops runs. Going from 5 back to 3 unchecks item 4 at once and item 3
    // after 0.1; going from 2 up to 4 checks items 2 and 3 in the same rhythm.
    for (int32_t i = old_index - 1; i >= streak_index; --i, w += 0.1f) SetStreakItemCheckView(i, false, w);
    for (int32_t i = old_index; i < streak_index; ++i, w += 0.1f) SetStreakItemCheckView(i, true, w);
    // The completed view is touched only when completion changed: it appears after 0.25 and
    // disappears without delay.
    if (was_complete != IsStreakComplete()) SetStreacCompleteView(IsStreakComplete(), IsStreakComplete() ? 0.25f : 0.0f);
    return true;
  });
}

// Works on the cards directly, without the journal: every face-up card with a bomb or a c_up or
// c_down modifier moves one step. Face-down cards are left as they are.
void GameFieldInfo::UndoCardMod() {
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!c->is_up) continue;
    if (IsBomb(c->modifier)) {
      // The count stops at zero: 3 becomes 2, and 0 stays 0.
      c->mod_count = c->mod_count > 0 ? c->mod_count - 1 : 0;
      CreateBombChangeCount(c);
    } else if (c->modifier == CardModifier::c_up || c->modifier == CardModifier::c_down) {
      CardType prev, next;
      GetNextChainCard(c->card, prev, next);
      // A c_down card takes the next rank and a c_up card the previous one, as GetNextChainCard
      // gives them.
      c->card = c->modifier == CardModifier::c_down ? next : prev;
      CreateUpDownChangeView(c, c->card);
    }
  }
}

// ---- View builders ----

void GameFieldInfo::MoveCardToHandUndo(const Cell* card, float tmmove) {
  // Takes a snapshot of the card, so the caller must have put its field position, angle and depth
  // back first. The flight runs from the hand to that position.
  MoveHandUndoView* v = AddView<MoveHandUndoView>(card->card_id);
  v->init_x = card->x;
  v->init_y = card->y;
  v->init_angle = card->angle;
  v->depth = card->depth;
  v->init_card = card->card;
  v->init_place = card->place;
  v->init_suit = card->suit;
  v->is_up = card->is_up;
  v->from_pos = GetHandCardPos();
  v->field_to_pos = Vector2(card->x, card->y);
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
}

void GameFieldInfo::MoveDeckCardToHandUndo(Cell* card, float tmmove) {
  // Unlike the other move builders, this one changes the card too: it is placed in the first deck
  // slot, above the cards already there.
  const Vector2 slot0 = GetDeckCardPos(0);
  card->x = slot0.x;
  card->y = slot0.y;
  card->depth = max_deck_card + 1;
  card->InitCornerPoints(card_width_half, card_heigth_half);
  MoveDeckHandUndoView* v = AddView<MoveDeckHandUndoView>(card->card_id);
  v->init_card = card->card;
  v->init_suit = card->suit;
  v->from_pos = GetHandCardPos();
  v->field_to_pos = slot0;
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  // The turn ends just before the middle of the flight: for 0.35 it takes 0.145, with the middle
  // at 0.175. A flight of 0.06 or less would leave no time for it.
  v->tmupdown = tmmove * 0.5f - 0.03f;
  v->curtmupdown = 0.0f;
  v->is_up = false;
  v->depth = card->depth;
}

void GameFieldInfo::MoveDestroyCardToHandUndo(const Cell* card, float tmmove) {
  MoveDestroyCardToHandView* v = AddView<MoveDestroyCardToHandView>(card->card_id);
  v->from_alpha = 0.0f;
  v->to_alpha = 1.0f;
  // The card fades in while it travels 2.3 half-heights to its place.
  // MoveDestroyCardFromDeckOnUndo is the mirror image, fading out over the same distance.
  v->from = Vector2(card->x, card->y + 2.3f * card_heigth_half);
  v->to = Vector2(card->x, card->y);
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->depth = card->depth;
}

void GameFieldInfo::MoveDestroyCardBackOnUndo(const Cell* card, float tmmove) {
  MoveDestroyCardBack* v = AddView<MoveDestroyCardBack>(card->card_id);
  v->card_angle = card->angle;
  v->from_alpha = 0.2f;
  v->to_alpha = 1.0f;
  // The card does not travel here: it appears on its spot, shrinking from slightly enlarged to
  // normal size as it becomes opaque.
  v->from_scale = 1.15f;
  v->to_scale = 1.0f;
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->depth = card->depth;
  v->card_depth = card->depth;
}

void GameFieldInfo::MoveDestroyCardFromDeckOnUndo(const Cell* card, float tmmove) {
  MoveDestroyCardFromDeck* v = AddView<MoveDestroyCardFromDeck>(card->card_id);
  v->from_alpha = 1.0f;
  v->to_alpha = 0.0f;
  v->from = Vector2(card->x, card->y);
  v->to = Vector2(card->x, card->y + 2.3f * card_heigth_half);
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->depth = card->depth;
}

void GameFieldInfo::MoveCardModUndo(const Cell* card, float tmwait, float tmmove) {
  CardModUndoView* v = AddView<CardModUndoView>(card->card_id);
  v->from_alpha = 0.0f;
  v->to_alpha = 1.0f;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
}

void GameFieldInfo::MoveDeckAfterUndo() {
  CardList deck = BorrowDeckSortDown();
  for (int32_t i = 0; i < deck->Count(); ++i) {
    Cell* c = deck->arr[i];
    // The card's data jumps to the new slot at once and only the view travels, so the old position
    // has to be saved before it is overwritten.
    const Vector2 from(c->x, c->y);
    const Vector2 to = GetDeckCardPos(i);
    c->x = to.x;
    c->y = to.y;
    c->depth = max_deck_card - i + 1;
    c->InitCornerPoints(card_width_half, card_heigth_half);
    // A move still running for this card is replaced, so that two moves do not pull it to
    // different places.
    RemoveView<MoveCardView>(c->card_id);
    MoveCardView* v = AddView<MoveCardView>(c->card_id);
    v->card_type = c->card;
    v->from = from;
    v->to = to;
    v->tmwait = 0.0f;
    v->curtmwait = 0.0f;
    v->tmmove = 0.25f;
    v->curtmmove = 0.0f;
    v->start_depth = c->depth;
  }
  card_pool.Recycle(deck);
}

void GameFieldInfo::CreateViewNextComboUndo(const ComboInfo* combo, const std::vector<SuitType>& suits) {
  // The old display is cleared even when there is no combo to show in its place.
  ClearViewTable<ComboNextView>();
  if (!combo) return;
  ComboNextUndoView* v = AddView<ComboNextUndoView>(-1);
  v->combo_id = combo->id;
  v->combo_count = combo->card_count;
  v->combo_type = combo->type;
  // Read from the live counter, so UndoComboPointInfo must restore it before calling this.
  v->point_count = user_combo_card_count;
  v->play_sound = false;
  v->combo_cell_show = false;
  v->tmwait = 0.0f;
  v->curtmwait = 0.0f;
  v->tmmove = 0.15f;
  v->curtmmove = 0.0f;
  v->suit_arr = suits;
}

void GameFieldInfo::CreateConsoleCoinsUndoViewWnd(int32_t value, float tmwait) {
  ConsoleCoinsChainUndoView* v = AddView<ConsoleCoinsChainUndoView>(-1);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateComboCoinsUndoWnd(float x, float y, float tm_delay) {
  for (int32_t k = 0; k < 5; ++k) {
    CoinsMoveUndoWndView* v = AddView<CoinsMoveUndoWndView>(-1);
    // Five coins start 0.1 apart. With no delay they wait 0 to 0.4, each with a move time of 0.8.
    v->tmwait = tm_delay + 0.1f * static_cast<float>(k);
    v->curtmwait = 0.0f;
    v->tmmove = 0.8f;
    v->curtmmove = 0.0f;
    v->tmscale = 0.25f;
    v->curtmscale = 0.0f;
    v->tmcoins = 0.04f;
    v->curtmcoins = 0.0f;
    v->coins_index = 1 + random.Index(15);
    // The random part varies the size of the coins, from 0.3 up to about 0.5.
    const float s = 0.3f + 0.2f * static_cast<float>(random.Value());
    v->start_scale = Vector2(s, s);
    v->to_pos = Vector2(x, y);
  }
}

void GameFieldInfo::CreateComboCoinsUndoView(float tmwait, bool is_start_move, bool is_star1_move,
                                             bool is_star2_move, bool is_star3_move) {
  for (int32_t k = 0; k < 5; ++k) {
    CoinsMoveComboUndoView* v = AddView<CoinsMoveComboUndoView>(-1);
    // The same rhythm as CreateComboCoinsUndoWnd, so a wait of 0.1 starts the coins between 0.1
    // and 0.5. These records carry flags for the place concerned, where the other kind carries a
    // position.
    v->tmwait = tmwait + 0.1f * static_cast<float>(k);
    v->curtmwait = 0.0f;
    v->tmmove = 0.8f;
    v->curtmmove = 0.0f;
    v->tmscale = 0.25f;
    v->curtmscale = 0.0f;
    v->tmcoins = 0.04f;
    v->curtmcoins = 0.0f;
    v->coins_index = 1 + random.Index(15);
    const float s = 0.3f + 0.2f * static_cast<float>(random.Value());
    v->start_scale = engine::Vector3(s, s, 1.0f);
    v->offset_pos = Vector2(0.0f, 0.0f);
    v->is_start_move = is_start_move;
    v->is_star1_move = is_star1_move;
    v->is_star2_move = is_star2_move;
    v->is_star3_move = is_star3_move;
  }
}

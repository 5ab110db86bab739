// Level end: the win check, deck cards turned into coins, the losses and the bomb's explosion.
// The end is kept in the model (end_state) as well as in its view record, so that a reader that
// runs after the view tables were emptied still knows the level is over and how it ended.
#include <string>

#include "field/GameFieldInfo.h"
#include "framework/log/CDebug.h"

using Velk::Utilites::CDebug;

void GameFieldInfo::CreateGameComplete() {
  if (IsGameFieldCardExists() || IsGameComplete()) return;
  // Cards still to be dealt to the deck, rewards still flying, a rabbit still to leave.
  if (GetViewTable<ShowPlusCardView>().Count() > 0 || GetViewTable<ShowWildCardView>().Count() > 0 ||
      GetViewTable<ShowJackpotCardView>().Count() > 0 || GetViewTable<AddComboDeckCardView>().Count() > 0 ||
      GetViewTable<MoveCarrotBreakView>().Count() > 0 || GetViewTable<MoveRabbitBreakView>().Count() > 0)
    return;
  GameCompleteView* v;
  if (!streak_arr.empty() && !IsStreakComplete()) {
    v = AddView<GameCompleteView>(-1);
    v->state = GameCompleteState::startlose;
    v->tmwait = 0.8f;
    end_state = EndState::lost;
  } else {
    CreateDeckToCoins();
    v = AddView<GameCompleteView>(-1);
    v->state = GameCompleteState::startwin;
    v->tmwait = 0.5f;
    end_state = EndState::won;
  }
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateDeckToCoins() {
  // The drawn cards are skipped before the (stable) sort rather than after: the few left to draw
  // keep their order among themselves, and the pile, most of the deck by now, is not sorted. The
  // kept deck list holds exactly those cards, in list order.
  CardList deck = card_pool.Get();
  deck->Clear();
  SyncLiveLists();
  for (Cell* c : live_deck_) deck->AddItem(c);
  deck->Sort(SortCardDepthUp);
  int32_t n = 0;
  for (int32_t k = deck->Count() - 1; k >= 0; --k) {
    Cell* c = deck->arr[k];
    if (IsMoveToScoreExists(c->card_id)) continue;
    const float wait = 2.8f + 0.08f * static_cast<float>(n);
    const int32_t coins = coins_deck_card + n * coins_deck_card_add;
    MoveToScoreView* v = AddView<MoveToScoreView>(c->card_id);
    v->card = c->card;
    v->x = c->x;
    v->y = c->y;
    v->tmwait = wait;
    v->curtmwait = 0.0f;
    v->tmmove = 1.0f;
    v->curtmmove = 0.0f;
    v->coins_count = coins;
    CreateConsoleCoinsView(coins, wait);
    ++n;
  }
  card_pool.Recycle(deck);
  if (n > 0) {
    // The level is over: no undo records.
    const int32_t sum = n * ((n - 1) * coins_deck_card_add + 2 * coins_deck_card) / 2;
    ChangeUserCoinsCount(sum);
    CoinsAnalyticView* a = AddView<CoinsAnalyticView>(-1);
    a->coins_type = CoinsAnalyticType::card_deck;
    a->coins = sum;
  }
}

void GameFieldInfo::CreateGameLose(float tmwait) {
  if (!IsGameFieldCardExists() || IsGameComplete()) return;
  GameCompleteView* v = AddView<GameCompleteView>(-1);
  v->state = GameCompleteState::startlose;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
  end_state = EndState::lost;
}

void GameFieldInfo::CreateCardFall() {
  if (!IsGameFieldCardExists() || IsGameComplete()) return;
  // Every later pass over the card list sees this order.
  cardarr.Sort(SortCardPosByY);
  float w = 0.0f;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!IsFieldCard(c)) {
      // Deck and pile stay above the falling cards.
      c->depth += 20;
      ViewCardDepth(c);
      continue;
    }
    if (c->card == CardType::none) c->card = GetRandomCard();
    if (c->suit == SuitType::none) c->suit = suitarr[random.Index(4)];
    CardFallView* v = AddView<CardFallView>(c->card_id);
    v->init_card = c->card;
    v->init_suit = c->suit;
    v->init_angle = c->angle;
    v->init_up = c->is_up;
    v->tmwait = w;
    v->curtmwait = 0.0f;
    v->curtmmove = 0.0f;
    v->x_axis = random.Index(100) < 50;
    v->y_axis = !v->x_axis;
    v->dir = random.Index(100) < 50 ? 1.0f : -1.0f;
    v->speed = 40.0f + random.Range(0.0f, 40.0f);
    v->angle_speed = random.Index(100) < 50 ? 3.0f : 6.0f;
    v->cur_angle = 0.0f;
    w += 0.05f;
  }
  CreateGameLose(2.0f);
}

void GameFieldInfo::ViewCardDepth(const Cell* card) {
  SetCardDepthView* v = AddView<SetCardDepthView>(card->card_id);
  v->depth = card->depth;
  v->card_type = card->card;
}

namespace {

template <class AddFn>
void ForDeckThenPile(GameFieldInfo& f, AddFn add) {
  cPoolInfo<Cell>& deck = f.GetDeckArr();
  std::vector<Cell*> cards(deck.arr.begin(), deck.arr.begin() + deck.Count());
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i) cards.push_back(f.hand_card_arr.arr[i]);
  const int32_t deck_count = deck.Count();
  for (int32_t i = 0; i < static_cast<int32_t>(cards.size()); ++i) add(cards[i], i >= deck_count);
}

}  // namespace

void GameFieldInfo::MoveHandDeckCardDown() {
  ForDeckThenPile(*this, [this](Cell* c, bool in_pile) {
    const engine::Vector2 pos = in_pile ? GetHandCardPos() : engine::Vector2(c->x, c->y);
    MoveHandDeckUpDown* v = AddView<MoveHandDeckUpDown>(c->card_id);
    v->from = pos;
    v->to = engine::Vector2(pos.x, pos.y - 500.0f);
    v->tmwait = 0.0f;
    v->curtmwait = 0.0f;
    v->tmmove = 0.3f;
    v->curtmmove = 0.0f;
    v->card_type = c->card;
    v->is_down = true;
    v->start_depth = c->depth;
  });
}

void GameFieldInfo::MoveHandDeckCardUp() {
  ForDeckThenPile(*this, [this](Cell* c, bool in_pile) {
    const engine::Vector2 pos = in_pile ? GetHandCardPos() : engine::Vector2(c->x, c->y);
    MoveHandDeckUpDown* v = AddView<MoveHandDeckUpDown>(c->card_id);
    v->from = engine::Vector2(pos.x, pos.y - 500.0f);
    v->to = pos;
    v->tmwait = 0.0f;
    v->curtmwait = 0.0f;
    v->tmmove = 0.3f;
    v->curtmmove = 0.0f;
    v->card_type = c->card;
    v->is_down = false;
    v->start_depth = c->depth;
  });
}

void GameFieldInfo::SetEditLevelComplete() {
  CardList field = card_pool.Get();
  field->Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (IsFieldCard(cardarr.arr[i].get())) field->AddItem(cardarr.arr[i].get());
  for (int32_t i = 0; i < field->Count(); ++i) {
    hand_card_arr.AddItem(field->arr[i]);
    MoveCardToHand(field->arr[i], 0.1f);
  }
  card_pool.Recycle(field);
  ClearViewTable<CardTipsView>();
  ClearViewTable<BaloonTipsView>();
  ClearViewTable<BaloonTipsMoveView>();
  ClearViewTable<ArrowTipsView>();
  ClearViewTable<CardIceModifierView>();
  ClearViewTable<CardCoinsModifierView>();
  ClearViewTable<CardUpDownModifierView>();
  ClearViewTable<CardColorIceModifierView>();
  ClearViewTable<CardBombModifierView>();
  ClearViewTable<TipsNoClickWaitView>();
  ClearViewTable<BackTipsView>();
  ClearViewTable<BackTipsAlphaMove>();
  streak_index = static_cast<int32_t>(streak_arr.size());
  SetStreacCompleteView(true, 0.1f);
  CreateGameComplete();
}

void GameFieldInfo::ShowCompleteLog() const {
  auto n = [this](auto tag) { return std::to_string(GetViewTable<decltype(tag)>().Count()); };
  CDebug::Log("complete problem: IsGameFieldCardExists=" + std::string(IsGameFieldCardExists() ? "True" : "False") +
              ", IsCompleteViewExists=" + std::string(IsCompleteViewExists() ? "True" : "False") +
              ", show_plus_card_table=" + n(ShowPlusCardView{}) + ", show_wild_card_table=" + n(ShowWildCardView{}) +
              ", show_jackpot_card_table=" + n(ShowJackpotCardView{}) +
              ", add_deck_card_table=" + n(AddComboDeckCardView{}) +
              ", move_carrot_break_table=" + n(MoveCarrotBreakView{}) +
              ", move_rabbit_break_table=" + n(MoveRabbitBreakView{}));
}

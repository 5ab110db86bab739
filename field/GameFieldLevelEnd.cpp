// Level end: the loss records and the bomb's explosion.
#include "field/GameFieldInfo.h"

// Not built yet (does nothing): the win check and the deck-to-coins conversion.
void GameFieldInfo::CreateGameComplete() {}

void GameFieldInfo::CreateGameLose(float tmwait) {
  if (!IsGameFieldCardExists() || IsCompleteViewExists()) return;
  GameCompleteView* v = AddView<GameCompleteView>(-1);
  v->state = GameCompleteState::startlose;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateCardFall() {
  if (!IsGameFieldCardExists() || IsCompleteViewExists()) return;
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

/*
 * The card field's vocabulary: suits, ranks, modifiers, places, modes, and the steps and results
 * of play. Each enumeration is a list macro passed to ENGINE_ENUM with every number written out,
 * which lets entries be added without shifting stored ones. Some lists have a none at 0 and others
 * start with a real value, so check what a zero-initialised field means before relying on it.
 */
#pragma once
// Enumerations of the card field. The numbers are what level files store. They sit in the framework,
// below the field model, since the tables and the windows name them too.
#include <cstdint>

#include "engine/util/Enum.h"

#define SUIT_TYPE_VALUES(X) \
  X(none, 0) X(heart, 1) X(diamonds, 2) X(spades, 3) X(clubs, 4) X(any, 5) X(red, 6) X(black, 7)
ENGINE_ENUM(SuitType, int32_t, SUIT_TYPE_VALUES);

// Ranks run from c_2 = 1 to c_a = 13, so a number card's value is its face less one: c_10 is 9.
// Neighbouring ranks differ by 1, but c_a and c_2 differ by 12, so a comparison that wraps round
// the ace needs its own case. Values from 14 up are not ranks and must be kept out of such
// arithmetic.
#define CARD_TYPE_VALUES(X)                                                                          \
  X(none, 0) X(c_2, 1) X(c_3, 2) X(c_4, 3) X(c_5, 4) X(c_6, 5) X(c_7, 6) X(c_8, 7) X(c_9, 8)         \
  X(c_10, 9) X(c_j, 10) X(c_q, 11) X(c_k, 12) X(c_a, 13) X(wild, 14) X(jackpot, 15) X(plus, 16)     \
  X(wild_black, 17) X(wild_red, 18) X(plus_2, 19) X(plus_3, 20) X(plus_4, 21) X(jackpot_500, 22)    \
  X(jackpot_1000, 23) X(jackpot_1500, 24) X(rabbit, 25) X(carrot, 26) X(any, 27)
ENGINE_ENUM(CardType, int32_t, CARD_TYPE_VALUES);

// The bomb numbers rise as the countdown start falls: bomb_9 is 8, bomb_8 is 9 and bomb_7 is 10.
// The start is therefore 17 minus the number, not the number itself.
#define CARD_MODIFIER_VALUES(X)                                                                      \
  X(none, 0) X(ice, 1) X(coins, 2) X(c_up, 3) X(c_down, 4) X(color_ice_black, 5) X(color_ice_red, 6) \
  X(color_ice, 7) X(bomb_9, 8) X(bomb_8, 9) X(bomb_7, 10)
ENGINE_ENUM(CardModifier, int32_t, CARD_MODIFIER_VALUES);

// The three bomb modifiers, one per countdown start.
inline bool IsBomb(CardModifier m) {
  // Compares by name rather than by range, so a new bomb modifier isn't recognised until it is
  // added here.
  return m == CardModifier::bomb_9 || m == CardModifier::bomb_8 || m == CardModifier::bomb_7;
}

#define START_CARD_PLACE_VALUES(X) X(field, 0) X(hand, 1) X(add_deck, 2) X(combo, 3)
ENGINE_ENUM(StartCardPlace, int32_t, START_CARD_PLACE_VALUES);

// There is no none: a zero value means edit, not play.
#define FIELD_MODE_VALUES(X) X(edit, 0) X(play, 1) X(undo, 2) X(redo, 3)
ENGINE_ENUM(FieldMode, int32_t, FIELD_MODE_VALUES);

// The console button a tutorial step points at.
#define TIPS_GC_BTN_TYPE_VALUES(X) \
  X(none, 0) X(booster1, 1) X(booster2, 2) X(booster3, 3) X(combo_1, 4) X(combo_2, 5) X(streak, 6)
ENGINE_ENUM(TipsGCBtnType, int32_t, TIPS_GC_BTN_TYPE_VALUES);

#define TIPS_SHOW_TYPE_VALUES(X) X(immediately, 0) X(waitmoveend, 1)
ENGINE_ENUM(TipsShowType, int32_t, TIPS_SHOW_TYPE_VALUES);

// Frame style of an editor selection.
#define SELECT_TYPE_VALUES(X) X(single, 0) X(multiply, 1)
ENGINE_ENUM(SelectType, int32_t, SELECT_TYPE_VALUES);

// Zero is already a real reward, add_gold_200, so absence of a reward can't be expressed by this
// type.
#define COMBO_TYPE_VALUES(X) X(add_gold_200, 0) X(add_card_2, 1) X(add_wild_card, 2) X(add_jackpot, 3)
ENGINE_ENUM(ComboType, int32_t, COMBO_TYPE_VALUES);

// Coin sources of the undo journal.
#define COINS_ACT_TYPE_VALUES(X) \
  X(card, 0) X(coins_mod, 1) X(jekpot_card, 2) X(combo, 3) X(star_1, 4) X(star_2, 5) X(star_3, 6) X(chain, 7)
ENGINE_ENUM(CoinsActType, int32_t, COINS_ACT_TYPE_VALUES);

// Coin sources reported to analytics.
#define COINS_ANALYTIC_TYPE_VALUES(X)                                                               \
  X(combo_200, 0) X(combo_jackpot, 1) X(combo_progress, 2) X(card, 3) X(stars, 4) X(jackpot, 5) \
  X(card_deck, 6) X(coins_mod_card, 7)
// Not interchangeable with CoinsActType, so convert by name and never by cast: card is 0 there and
// 3 here, where 3 in the journal is combo. The three journal values star_1 to star_3 also have
// just one counterpart here, stars.
ENGINE_ENUM(CoinsAnalyticType, int32_t, COINS_ANALYTIC_TYPE_VALUES);

#define CARD_ACT_TYPE_VALUES(X) X(face_up, 0) X(to_hand, 1) X(destroy_from_field, 2) X(destroy_from_hand, 3)
ENGINE_ENUM(CardActType, int32_t, CARD_ACT_TYPE_VALUES);

#define CARD_ACT_MOD_TYPE_VALUES(X) X(change, 0) X(destroy, 1)
ENGINE_ENUM(CardActModType, int32_t, CARD_ACT_MOD_TYPE_VALUES);

#define COMBO_ACT_TYPE_VALUES(X) X(add_field_card, 0) X(reset_by_deck, 1)
ENGINE_ENUM(ComboActType, int32_t, COMBO_ACT_TYPE_VALUES);

#define PLUS_CARD_ACT_TYPE_VALUES(X) X(card, 0) X(combo, 1)
ENGINE_ENUM(PlusCardActType, int32_t, PLUS_CARD_ACT_TYPE_VALUES);

// The winning sequence starts at 0 and the losing one at 9, so a zero-initialised state already
// reads as startwin.
#define GAME_COMPLETE_STATE_VALUES(X)                                                              \
  X(startwin, 0) X(starttooltips0, 1) X(showtooltips0, 2) X(showmovetoscore, 3)                  \
  X(starshowblackplane, 4) X(showfirewerk, 5) X(showtooltips1, 6) X(showpers, 7) X(closegame, 8) \
  X(startlose, 9) X(waitlose, 10) X(showleveloutofmoves, 11)
ENGINE_ENUM(GameCompleteState, int32_t, GAME_COMPLETE_STATE_VALUES);

// What one move of the streak bot did.
#define BOT_RESULT_VALUES(X)                                                                       \
  X(none, 0) X(cant_find_card, 1) X(wait_field_active, 2) X(default_tips_click, 3)               \
  X(card_field_click, 4) X(card_deck_click, 5) X(card_plus5_click, 6) X(card_bomb_wild_click, 7) \
  X(card_streak_wild_click, 8) X(tap_count_error, 9) X(game_complete, 10) X(game_lose, 11)
ENGINE_ENUM(BotResult, int32_t, BOT_RESULT_VALUES);

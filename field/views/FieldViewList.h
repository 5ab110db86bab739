/*
 * Names each view record type once, in macros that take another macro X and apply it to every
 * entry. The list is cut into three parts so that each can be expanded in its own source file, as
 * FieldViewPoolsB.cpp does with part B, while FIELD_VIEW_TYPES joins them for code that needs the
 * full list. A new record type needs its header reachable through FieldViews.h and one entry here.
 */
#pragma once
// The view record types of the field model, in registration order (the order every all-table
// operation walks). One list serves the table tuple and the explicit instantiations of its pools,
// so the pool code is compiled once instead of in every file that includes the field model.
#include "field/views/FieldViews.h"

// Each entry but the last needs its trailing backslash. A // comment inside the list would swallow
// the entries after it, because lines are joined before comments are removed.
#define FIELD_VIEW_TYPES_A(X) \
  X(CardView) \
  X(WildCardView) \
  X(JackpotCardView) \
  X(PlusCardView) \
  X(CardCarrotView) \
  X(CardRabbitView) \
  X(CardChangeView) \
  X(CardChangeDownView) \
  X(EmptyMoveView) \
  X(UndoCardEmptyMove) \
  X(CardToPosHoverView) \
  X(SetCardPosView) \
  X(CardSelectView) \
  X(CardSelectPosView) \
  X(BoxSelectView) \
  X(BoxSelectPosView) \
  X(CardDisabledDepthView) \
  X(MoveHandView) \
  X(MoveDeckHandView) \
  X(WildCardMoveView) \
  X(MoveDeckHandUndoView) \
  X(MoveDestroyCardFromDeck) \
  X(MoveDestroyCardToHandView) \
  X(MoveDestroyCardBack) \
  X(MoveHandUndoView) \
  X(FieldBoundsView) \
  X(GameBlurShow) \
  X(GameBlurHide) \
  X(MoveToScoreView) \
  X(FieldCoinsChainView) \
  X(ConsoleCoinsChainView) \
  X(ConsoleCoinsChainUndoView) \
  X(ConsoleCoinsChainSyncView) \
  X(ConsoleScoreChainSyncView) \
  X(ConsoleChestAnimView) \
  X(ConsoleScoreChainView)

// Part A has 36 entries, so ConsoleScoreChainUndoView is the 37th type overall. With
// FIELD_INSTANTIATE_VIEW_POOL as X, each entry becomes two explicit instantiations, lPoolInfo and
// lPoolInfoView; a type listed twice would instantiate its pools twice, which C++ forbids.
#define FIELD_VIEW_TYPES_B(X) \
  X(ConsoleScoreChainUndoView) \
  X(::EnableBoosterView) \
  X(CorrectBottomView) \
  X(ComboPointView) \
  X(ComboPointUndoView) \
  X(FlyComboSuitUndoView) \
  X(ComboNextView) \
  X(ComboNextUndoView) \
  X(AddJackpotComboView) \
  X(ShowCombo) \
  X(FlyComboSuitView) \
  X(CoinsMoveComboView) \
  X(CoinsMoveComboUndoView) \
  X(CoinsMoveComboWndView) \
  X(CoinsMoveUndoWndView) \
  X(EditorUpdateInfoView) \
  X(CardIceModifierView) \
  X(CardCoinsModifierView) \
  X(CardUpDownModifierView) \
  X(MoveCoinsBreakCard) \
  X(MoveIceBreakCard) \
  X(CardColorIceModifierView) \
  X(MoveColorIceBreakCard) \
  X(EditorModSuitColor) \
  X(CardBombModifierView) \
  X(CardModUndoView) \
  X(MoveHandDeckUpDown) \
  X(TipsBtnView) \
  X(TipsCellsView) \
  X(CardTipsDepthMove) \
  X(CardTipsDepthBackMove) \
  X(ArrowTipsMoveView) \
  X(SetCardDepthView) \
  X(CloseTipsBtnView) \
  X(ShowNextTipsView) \
  X(CardBombModBreakView)

#define FIELD_VIEW_TYPES_C(X) \
  X(CardFallView) \
  X(StreakStartView) \
  X(StreakCompleteView) \
  X(ShowFieldMoveView) \
  X(ShowDeckMoveView) \
  X(CoinsAnalyticView) \
  X(CardAnalyticView) \
  X(ComboAnalyticView) \
  X(ComboWildAnalyticView) \
  X(UndoAnalyticView) \
  X(BotCardTapView) \
  X(MoveCardView) \
  X(AddComboDeckCardView) \
  X(ShowWildCardView) \
  X(ShowPlusCardView) \
  X(ShowJackpotCardView) \
  X(GameCompleteView) \
  X(CardUpDownChangeView) \
  X(CardBombChangeCount) \
  X(CardTipsView) \
  X(BackTipsView) \
  X(BaloonTipsView) \
  X(ArrowTipsView) \
  X(BackTipsAlphaMove) \
  X(TipsTimerView) \
  X(TipsActWaitView) \
  X(TipsNoClickWaitView) \
  X(BaloonTipsMoveView) \
  X(MoveCarrotBreakView) \
  X(MoveRabbitBreakView) \
  X(Plus5AddMoveCardView) \
  X(WildCardComboMove) \
  X(BotTapWait) \
  X(StreakItemCheckView)

// Joining A, B and C in this order fixes the overall sequence, so moving an entry between parts
// also moves its place in it. Entries have no separator between them; X must supply any comma or
// semicolon it needs.
#define FIELD_VIEW_TYPES(X) FIELD_VIEW_TYPES_A(X) FIELD_VIEW_TYPES_B(X) FIELD_VIEW_TYPES_C(X)

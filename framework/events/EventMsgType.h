/*
 * Defines two enums through X-macro lists, each expanded by ENGINE_ENUM and then undefined.
 * EventMsgType is the key by which EventProcessing matches queued messages to receivers, and
 * AnimationHelper parses its entry names out of animation content, so renaming an entry also
 * changes the text that content must use. The none value serves the bus itself: a delivered record
 * is set to none, and a second pass deletes the records that hold it.
 */
#pragma once
// Message types of the event bus, values 0..77 in order; printable and parsable by name.
#include <cstdint>

#include "engine/util/Enum.h"

namespace Velk::Utilites {

// Only the first entry carries a number and the rest count up from it, so adding or removing one
// in the middle renumbers those after it: LoadingSceneInit is 2 because it follows none and
// SplashSceneDestroy.
#define VELK_EVENT_MSG_TYPE_VALUES(X)                                                              \
  X(none, 0) X(SplashSceneDestroy) X(LoadingSceneInit) X(LoadingSceneComplete)                    \
  X(LoadingSettingsComplete) X(LoadingCompleteGameRes) X(LoadingCompleteGameLevel)                 \
  X(InitCompleteStore) X(StartLoadAdsServerInfo) X(LocationReady) X(SoundReady) X(GDPRConfirm)     \
  X(IDFAConfirm) X(AddLoadingVal) X(EndLocationInteractive) X(StartLocationInteractive)            \
  X(EndCameraScroll) X(StartCameraScroll) X(StartLoadLocation) X(NewLocalizationReady)             \
  X(LoadLocalData) X(LoadCasheServerData) X(LoadServerData) X(TableCSVReady) X(LocalSaveComplete)  \
  X(ChangeScreenOrientation) X(GameChangeMoveCount) X(GameChangeScoreCount) X(GameChangeTask)      \
  X(EditChangeField) X(EditorShowTipsVert) X(EditorShowTipsHor) X(EditorShowLevelInfo)             \
  X(EditorUpdateLevelInfo) X(OnEditorEnable) X(OnEditorDisable) X(OnEditorSetOrientation)          \
  X(ChangeMove) X(BuyMove) X(ChangeTask) X(ChangeScore) X(GameComplete) X(GameStart)               \
  X(ClearActBooster) X(ShowGameTips) X(CloseGameTips) X(BotAdd5Moves) X(UnlockBooster)             \
  X(EscapeBooster) X(MainPanelShowResource) X(MainPanelStartResource) X(MainPanelSetSnapMainList)  \
  X(MainPanelSetSnapSecondList) X(MainPanelUpdateStarChest) X(ChangeHappy) X(GameCenterConnected)  \
  X(GameCenterDisconnected) X(ChatInit) X(ChatUserLeaveRoom) X(ChatUserJoinedRoom)                 \
  X(ChatUserDissmis) X(ChatMessage) X(ChatChangePlayerName) X(SexChange) X(MimicSwitch)            \
  X(MimicOnce) X(OnPTDelBtnEnable) X(GameConsoleShowReminder) X(EditorAddTipsCell)                 \
  X(MainPanelShowLevelChestFull) X(GetPlayerTop) X(AddEditDepth) X(SelectSingleCard)               \
  X(SelectVertIdent) X(SelectHorIdent) X(SelectDisable) X(GameConsoleHideOptions) X(GamePause)
ENGINE_ENUM(EventMsgType, int32_t, VELK_EVENT_MSG_TYPE_VALUES);
#undef VELK_EVENT_MSG_TYPE_VALUES

// Both numbers are spelled out, so reordering these entries keeps their values.
#define VELK_EVENT_ACT_TYPE_VALUES(X) X(used, 0) X(keep, 1)
ENGINE_ENUM(EventActType, int32_t, VELK_EVENT_ACT_TYPE_VALUES);
#undef VELK_EVENT_ACT_TYPE_VALUES

}  // namespace Velk::Utilites

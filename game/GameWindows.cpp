/*
 * Fills the window registry with the classes that can later be opened by name. Some groups are
 * entered by a function of their own layer, the rest one by one through WindowClassOf. A class
 * entered here also gets an "Open" action in the debug interface, unless its name is on the list
 * left out there.
 */
#include "game/GameWindows.h"

#include "editor/EditConsole.h"
#include "editor/EditorMenu.h"
#include "framework/windows/WindowClasses.h"
#include "match/console/GameConsole.h"
#include "match/flow/MatchWindows.h"
#include "windows/ChalWindows.h"
#include "meta/windows/LocationWindows.h"
#include "windows/ChangeScreen.h"
#include "windows/GameTips.h"
#include "windows/ConfirmQuit.h"
#include "windows/GameStatistic.h"
#include "windows/Jackpot.h"
#include "windows/LegacyWindows.h"
#include "windows/LevelComplete.h"
#include "windows/LevelCompleteStars.h"
#include "windows/LevelLose.h"
#include "windows/LevelQuit.h"
#include "windows/Tips.h"
#include "windows/Options.h"
#include "windows/PlayerProgress.h"
#include "windows/Stock.h"
#include "windows/TeamListItems.h"
#include "windows/Treasures.h"

// WorldMgr::CreateWorld calls this before it makes any manager, so the window manager never exists
// without these classes. A window class missing from the registry cannot be found by name, and
// DebugUiOpenWindow for one returns false.
void RegisterGameWindows() {
  Velk::Utilites::RegisterMatchWindows();
  RegisterGameConsole();
  RegisterChalWindows();
  WindowClassOf<LevelComplete>();
  WindowClassOf<LevelCompleteStars>();
  WindowClassOf<LevelLose>();
  WindowClassOf<LevelQuit>();
  WindowClassOf<Jackpot>();
  WindowClassOf<Tips>();
  WindowClassOf<GameTips>();
  WindowClassOf<LockScreen>();
  WindowClassOf<Options>();
  WindowClassOf<ConfirmQuit>();
  WindowClassOf<PlayerProgress>();
  WindowClassOf<Stock>();
  WindowClassOf<GameStatistic>();
  WindowClassOf<PlayerTeamFake>();
  WindowClassOf<LevelCompleteOld>();
  WindowClassOf<StageCompleteOld>();
  WindowClassOf<RateUsOld>();
  WindowClassOf<BankOld>();
  WindowClassOf<Offer1_Old>();
  RegisterWindowRowTypes();
  WindowClassOf<Treasures>();
  // The editor console: the match manager enters editor mode only with it.
  WindowClassOf<EditConsole>();
  RegisterEditorTypes();  // the card menu and the tips rows
  RegisterLocationWindows();  // the map's windows, known before a location is first made
}

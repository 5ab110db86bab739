#include "game/GameWindows.h"

#include "editor/EditConsole.h"
#include "editor/EditorMenu.h"
#include "framework/windows/WindowClasses.h"
#include "match/console/GameConsole.h"
#include "match/flow/MatchWindows.h"
#include "windows/Jackpot.h"
#include "windows/LevelComplete.h"
#include "windows/LevelCompleteStars.h"
#include "windows/LevelLose.h"
#include "windows/LevelQuit.h"

void RegisterGameWindows() {
  Velk::Utilites::RegisterMatchWindows();
  RegisterGameConsole();
  WindowClassOf<LevelComplete>();
  WindowClassOf<LevelCompleteStars>();
  WindowClassOf<LevelLose>();
  WindowClassOf<LevelQuit>();
  WindowClassOf<Jackpot>();
  // The editor console: the match manager enters editor mode only with it.
  WindowClassOf<EditConsole>();
  RegisterEditorTypes();  // the card menu and the tips rows
}

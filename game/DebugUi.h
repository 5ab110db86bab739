#pragma once
// The debug interface's host (game --debug-ui): opens the ImGui layer, makes the AIMGUI manager with its
// windows, containers and actions, steps it every frame, reads its hot keys and draws it after the scene.
// Without the flag nothing of this runs.
#include <string>
#include <vector>

namespace AIMGUI {
class AIMGUIManager;
}

// True once installed. `hookFrames` false: the caller runs the ImGui frames itself (tests).
bool InstallDebugUi(bool hookFrames = true);
void RemoveDebugUi();
bool DebugUiInstalled();

// The window classes the "Open {class}" actions cover, in registry order: every registered window,
// dialog and tips class but the consoles, the main panel and the location covers, which only their own
// flows may open.
std::vector<std::string> DebugUiWindowClasses();
// The action's name for a class.
std::string DebugUiOpenActionName(const std::string& cls);
// Opens the class as its action does (with the set-up it needs); false when it can't be opened now.
bool DebugUiOpenWindow(const std::string& cls);
// True when the interface drew a text holding `part` in its last frame (titles, buttons, labels).
bool DebugUiShows(const std::string& part);
// Fills the "Player Resources" window from the player's saved items.
void DebugUiFillResources();

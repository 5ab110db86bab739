#pragma once
// Enters every window class of the game in the window registry: the match flow's, the in-match
// console, the game's windows and the loading window. The match and the window system open them by
// name, so the classes of layers above the match are entered here. Safe to call more than once.
void RegisterGameWindows();

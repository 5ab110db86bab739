#pragma once
#include "app/Options.h"

// True when an X11 or Wayland display is reachable.
bool HasDisplay();
// Opens the game window and runs the frame loop until quit; returns the exit code.
int RunWindowed(const GameOptions& opt);

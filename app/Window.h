#pragma once
#include "app/Options.h"

// True when an X11 or Wayland display is reachable.
bool HasDisplay();
// Opens the game window and runs the frame loop until quit; returns the exit code. With a screenshot
// file it renders offscreen instead (no display needed), runs --frames frames (3 by default) on a fixed
// step and writes the last frame as PNG.
int RunWindowed(const GameOptions& opt);
// The same frame loop without a window or sound (fixed 1/60 s steps).
int RunHeadless(const GameOptions& opt);

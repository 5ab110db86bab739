#pragma once
// Registers the classes that the game's scenes carry (the start-up scripts, the ambient sound areas)
// and the engine's own content types, so that "Splash" and "MainScene" load. Idempotent.
void RegisterStartupTypes();

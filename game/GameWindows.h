#pragma once
// Enters the window classes the match opens by name in the window registry: the match flow's, the
// in-match console and the result windows. The classes of layers above the match are entered here,
// whenever a world is made. The start-up's loading window is entered by RegisterStartupTypes alone,
// so a world made without the start-up (tests, tools) opens none. Safe to call more than once.
void RegisterGameWindows();

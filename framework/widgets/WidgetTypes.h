#pragma once
// Registers the interface widgets with content (window templates name them by class).
void RegisterWidgetTypes();

#pragma once
// Registers the effect behaviours with content (templates and scenes name them); once is enough.
void RegisterFxTypes();

/*
 * Prepares the engine to run without a window, then steps it by fixed frames: 60 frames make one
 * second of game time.
 */
#include "engine/backend/null/NullBackend.h"

#include "engine/audio/AudioDevice.h"
#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"

namespace engine {

void NullBackend::Open() {
  AudioDevice::Set(nullptr);
  EngineSystems::Install();
  Engine::Instance().UseManualClock();
}

int NullBackend::Run(int frames) { return Engine::Instance().RunFrames(frames, 1.0f / 60.0f); }

}  // namespace engine

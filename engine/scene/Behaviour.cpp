/*
 * Forwards enable changes and routine calls to SceneSystem, passing this behaviour along. Setting
 * the enabled state it already has stops here, so SceneSystem hears only of real changes.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/SceneSystem.h"

namespace engine {

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  SceneSystem::OnEnabledChanged(*this);
}

RoutineId Behaviour::StartRoutine(Routine routine) { return SceneSystem::StartRoutine(*this, std::move(routine)); }

void Behaviour::StopRoutine(RoutineId id) { SceneSystem::StopRoutine(*this, id); }

void Behaviour::StopAllRoutines() { SceneSystem::StopRoutines(*this); }

bool Behaviour::Invoke(std::string_view, const MsgArg&) { return false; }

}  // namespace engine

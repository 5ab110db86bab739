/*
 * Holds the registry's storage as function-local statics, built on first use, and empties it in
 * Cleanup.
 */
#include "framework/core/WorldModelLocator.h"

std::unordered_map<std::type_index, std::unique_ptr<BaseMgr>>& WorldModelLocator::Instances() {
  static std::unordered_map<std::type_index, std::unique_ptr<BaseMgr>> instances;
  return instances;
}

std::unordered_map<std::type_index, void*>& WorldModelLocator::Declared() {
  static std::unordered_map<std::type_index, void*> declared;
  return declared;
}

WorldModelLocator::TraceHook& WorldModelLocator::Hook() {
  static TraceHook hook;
  return hook;
}

void WorldModelLocator::Cleanup() {
  engine::Log::Info("ModelLocator::cleanup");
  // Move out first: a manager's destructor must not find a half-emptied registry.
  auto taken = std::move(Instances());
  // A moved-from map has unspecified contents, so it is cleared explicitly. Managers die only at
  // taken.clear(), when lookups already give null.
  Instances().clear();
  Declared().clear();
  taken.clear();
}

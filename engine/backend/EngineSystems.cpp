/*
 * Installs and removes the engine's frame hooks as one set. The stored hook ids double as the
 * installed flag: Install does nothing while there are some, and Uninstall removes the hooks and
 * clears the ids so that Install can run again.
 */
#include "engine/backend/EngineSystems.h"

#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {
std::vector<int>& Hooks() {
  static std::vector<int> ids;
  return ids;
}
}  // namespace

void EngineSystems::Install() {
  if (!Hooks().empty()) return;
  RegisterUiTypes();
  RegisterAnimTypes();
  RegisterAudioTypes();
  // A braced list is evaluated left to right, so the hooks are added in the order written.
  Hooks() = {HttpClient::Install(), EventSystem::InstallHook(), AnimationSystem::Install(), AudioSystem::Install(),
             RenderSystem::Install()};
}

void EngineSystems::Uninstall() {
  for (int id : Hooks()) Engine::Instance().RemoveHook(id);
  Hooks().clear();
}

bool EngineSystems::installed() { return !Hooks().empty(); }

}  // namespace engine

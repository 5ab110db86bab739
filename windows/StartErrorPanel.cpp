/*
 * Logs a fatal start error and puts a quit panel on screen, or ends the program at once when it
 * cannot show one.
 */
#include "windows/StartErrorPanel.h"

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"

engine::GameObject* ShowStartErrorPanel(engine::Transform* parent, const std::string& line) {
  engine::Log::Error(line);
  // Headless skips the load, so a null template covers both that case and a missing one.
  const auto* tmpl = engine::Application::isHeadless() ? nullptr : engine::Resources::Load<engine::GameObject>("Windows/Prefabs/StartError");
  if (!tmpl || !parent) {
    engine::Application::QuitWithError(kExitStartStalled, line);
    return nullptr;
  }
  engine::GameObject* panel = engine::Instantiate(*tmpl, parent);
  panel->name = "StartError";
  panel->transform().SetAsLastSibling();
  // The listener copies `line`, since the click comes after this function has returned and the
  // caller's string may be gone.
  if (engine::Transform* b = panel->transform().Find("ButtonQuit"))
    if (auto* button = b->gameObject().GetComponent<engine::Button>())
      button->onClick.AddListener([line] { engine::Application::QuitWithError(kExitStartStalled, line); });
  return panel;
}

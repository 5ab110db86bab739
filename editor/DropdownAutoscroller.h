#pragma once
// Keeps the chosen item of an open drop-down list in view while the keyboard moves through it, and
// opens a closed list when the selected drop-down gets an up or down key.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {
class Dropdown;
}

class DropdownAutoscroller : public engine::Behaviour {
 public:
  engine::Ref<engine::Dropdown> dropdown;

  void Start() override;
  void Update() override;

 private:
  bool Inside(const engine::GameObject* go) const;
  std::vector<engine::RaycastResult> hits_;
  std::string prefix_;
};

// Gives every drop-down below `root` its autoscroller (the console's and a tips row's lists).
void AddDropdownAutoscrollers(engine::GameObject& root);

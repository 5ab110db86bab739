#pragma once
// A child system of the field presentation that no system's list holds; its steps do nothing.
#include "framework/core/IEcsChildRunSystem.h"

class ViewBankChildProcessing : public IEcsChildRunSystem {
 public:
  void Initialize(engine::ecs::World&) override {}
  void InitField() override {}
  void Run(float) override {}
};

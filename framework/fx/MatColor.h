#pragma once
// Fades its renderer by an animated `alpha`. The renderer gets its own material copy first, so other
// objects that shared the material keep their colour.
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

class MatColor : public engine::Behaviour {
 public:
  float alpha = 1.0f;
  engine::Color col = engine::Color::white;
  engine::Ref<engine::Material> mat;

  void Awake() override;
  void Update() override;

 private:
  void Apply();
};

FIELDS(MatColor, F(alpha));

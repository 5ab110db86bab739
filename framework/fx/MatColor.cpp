/*
 * Awake replaces the material's colour with white at the current alpha; each Update then writes
 * the alpha again.
 */
#include "framework/fx/MatColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

void MatColor::Awake() {
  if (auto* r = GetComponent<engine::Renderer>()) mat = r->material();
  col = engine::Color(1.0f, 1.0f, 1.0f, alpha);
  Apply();
}

void MatColor::Update() {
  col.a = alpha;
  Apply();
}

void MatColor::Apply() {
  if (engine::Material* m = mat.get()) m->color = col;
}

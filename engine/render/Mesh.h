#pragma once
// Mesh with vertex colours, drawn by a MeshRenderer through the MeshFilter on the same object, textured
// with the material's main texture. Vertices are local; colours (when given, one per vertex) multiply
// the material's colour.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh : public Object {
 public:
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;  // v up
  std::vector<int32_t> triangles;
  void Clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
  }
};

class MeshFilter : public Component {
 public:
  Ref<Mesh> mesh;
};

class MeshRenderer : public Renderer {
 public:
  Rect bounds() const override;
  void Draw(DrawList& list, const RenderView& view) const override;
};

FIELDS(MeshRenderer, FBASE(Renderer));

}  // namespace engine

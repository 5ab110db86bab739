/*
 * Draws the mesh held by the sibling MeshFilter, moving its vertices from local to world space and
 * then to pixels as one geometry command. Without a filter, a mesh or vertices, bounds falls back
 * to the base class and Draw adds nothing.
 */
#include "engine/render/Mesh.h"

#include "engine/scene/GameObject.h"

namespace engine {

Rect MeshRenderer::bounds() const {
  auto* f = GetComponent<MeshFilter>();
  const Mesh* mesh = f ? f->mesh.get() : nullptr;
  if (mesh == nullptr || mesh->vertices.empty()) return Renderer::bounds();
  const Matrix4x4 m = transform().localToWorldMatrix();
  return PointBounds(mesh->vertices, &m);
}

void MeshRenderer::Draw(DrawList& list, const RenderView& view) const {
  auto* f = GetComponent<MeshFilter>();
  const Mesh* mesh = f ? f->mesh.get() : nullptr;
  if (mesh == nullptr || mesh->vertices.empty()) return;
  const Material* mat = sharedMaterial();
  Matrix4x4 m = transform().localToWorldMatrix();
  int32_t n = static_cast<int32_t>(mesh->vertices.size());
  list.BeginGeometry(mat->mainTexture.get(), mat->blendMode(), nullptr, this, sortingOrder);
  for (int32_t i = 0; i < n; ++i) {
    Color c = i < static_cast<int32_t>(mesh->colors.size()) ? mesh->colors[i] : Color::white;
    Vector2 uv = i < static_cast<int32_t>(mesh->uv.size()) ? mesh->uv[i] : Vector2::zero;
    // Mesh v points up and the draw list's points down, so 0.25 becomes 0.75.
    list.AddVertex(view.ToPixels(m.MultiplyPoint3x4(mesh->vertices[i])), Tint(c), {uv.x, 1.0f - uv.y});
  }
  // Leftover indices that don't fill a triangle are ignored: 7 indices give 2 triangles. They need
  // no offset, because vertex i was added as the command's index i.
  for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
    int32_t a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a broken index draws nothing
    list.AddTriangle(a, b, c);
  }
  list.EndGeometry();
}

}  // namespace engine

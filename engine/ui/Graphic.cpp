/*
 * Builds the triangle lists that interface graphics are drawn from and gives graphics a default
 * mesh, a box filling their rectangle. UiMesh appends vertices and indices and counts new
 * triangles into its last section, so a texture must be set before the triangles that use it.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiMesh::Clear() {
  vertices.clear();
  indices.clear();
  sections.clear();
}

void UiMesh::SetTexture(const Texture2D* texture) {
  if (!sections.empty() && sections.back().texture == texture) return;
  // A section without triangles takes the new texture, so no empty section is left behind.
  if (!sections.empty() && sections.back().indexCount == 0) {
    sections.back().texture = texture;
    return;
  }
  sections.push_back(Section{texture, static_cast<int32_t>(indices.size()), 0});
}

int32_t UiMesh::AddVertex(Vector2 position, Color color, Vector2 uv) {
  vertices.push_back(UiVertex{position, color, uv});
  return static_cast<int32_t>(vertices.size()) - 1;
}

void UiMesh::AddTriangle(int32_t a, int32_t b, int32_t c) {
  // Triangles added before any SetTexture go into a section without a texture.
  if (sections.empty()) sections.push_back(Section{nullptr, static_cast<int32_t>(indices.size()), 0});
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  sections.back().indexCount += 3;
}

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) {
  // The two triangles 0-1-2 and 2-3-0 as blocks: text adds one quad per glyph every frame.
  const int32_t i0 = static_cast<int32_t>(vertices.size());
  const UiVertex v[4] = {{{min.x, min.y}, c, {uvMin.x, uvMin.y}},
                         {{min.x, max.y}, c, {uvMin.x, uvMax.y}},
                         {{max.x, max.y}, c, {uvMax.x, uvMax.y}},
                         {{max.x, min.y}, c, {uvMax.x, uvMin.y}}};
  vertices.insert(vertices.end(), v, v + 4);
  if (sections.empty()) sections.push_back(Section{nullptr, static_cast<int32_t>(indices.size()), 0});
  // With four vertices already in the mesh, i0 is 4 and the indices are 4, 5, 6, 6, 7, 4.
  const int32_t t[6] = {i0, i0 + 1, i0 + 2, i0 + 2, i0 + 3, i0};
  indices.insert(indices.end(), t, t + 6);
  sections.back().indexCount += 6;
}

RectTransform* Graphic::rectTransform() const { return AsRect(&transform()); }

// Disabled canvases are passed over, so their graphics belong to the next enabled one above; null
// when there is none.
Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    for (auto& comp : t->gameObject().components())
      if (auto* c = ComponentCast<Canvas>(comp.get()); c && c->enabled()) return c;
  }
  return nullptr;
}

void Graphic::Awake() {
  // Without a rect transform LocalRect is zero and the default mesh has no area.
  if (rectTransform() == nullptr) gameObject().AddComponent<RectTransform>();
}

Rect Graphic::LocalRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect::zero;
}

void Graphic::PopulateMesh(UiMesh& mesh) const {
  Rect r = LocalRect();
  mesh.SetTexture(nullptr);
  mesh.AddQuad(r.min(), r.max(), Vector2::zero, Vector2::one, color);
}

}  // namespace engine

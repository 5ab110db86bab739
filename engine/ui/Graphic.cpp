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
  if (sections.empty()) sections.push_back(Section{nullptr, static_cast<int32_t>(indices.size()), 0});
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  sections.back().indexCount += 3;
}

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) {
  int32_t i0 = AddVertex({min.x, min.y}, c, {uvMin.x, uvMin.y});
  int32_t i1 = AddVertex({min.x, max.y}, c, {uvMin.x, uvMax.y});
  int32_t i2 = AddVertex({max.x, max.y}, c, {uvMax.x, uvMax.y});
  int32_t i3 = AddVertex({max.x, min.y}, c, {uvMax.x, uvMin.y});
  AddTriangle(i0, i1, i2);
  AddTriangle(i2, i3, i0);
}

RectTransform* Graphic::rectTransform() const { return AsRect(&transform()); }

Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    for (auto& comp : t->gameObject().components())
      if (auto* c = ComponentCast<Canvas>(comp.get()); c && c->enabled()) return c;
  }
  return nullptr;
}

void Graphic::Awake() {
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

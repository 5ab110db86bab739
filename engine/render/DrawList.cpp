#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
}

void DrawList::AddClear(Rect viewport, Color color) {
  DrawCommand c;
  c.type = DrawCommandType::Clear;
  c.viewport = viewport;
  c.color = color;
  commands.push_back(c);
}

void DrawList::AddBlur(Rect viewport, float amount, int32_t downsample, int32_t passes, const Object* source) {
  DrawCommand c;
  c.type = DrawCommandType::Blur;
  c.viewport = viewport;
  c.amount = amount;
  c.downsample = downsample;
  c.passes = passes;
  c.source = source;
  commands.push_back(c);
}

void DrawList::BeginGeometry(const Texture2D* texture, BlendMode blend, const Rect* clip, const Object* source,
                             int32_t sortingOrder) {
  // Built in place: a command made on the stack and copied in stalled on the copy.
  DrawCommand& c = commands.emplace_back();
  c.texture = texture;
  c.blend = blend;
  if (clip != nullptr) {
    c.clipped = true;
    c.clip = *clip;
  }
  c.firstVertex = static_cast<int32_t>(vertices.size());
  c.firstIndex = static_cast<int32_t>(indices.size());
  c.source = source;
  c.sortingOrder = sortingOrder;
}

void DrawList::AddQuad(const Vector2 positions[4], const Color32 colors[4], const Vector2 uvs[4]) {
  const int32_t base = commands.back().vertexCount;
  const DrawVertex v[4] = {{positions[0], colors[0], uvs[0]}, {positions[1], colors[1], uvs[1]},
                           {positions[2], colors[2], uvs[2]}, {positions[3], colors[3], uvs[3]}};
  const int32_t t[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
  AddVertices(v, 4);
  AddIndices(t, 6);
}

void DrawList::AddQuadGeometry(const Texture2D* texture, BlendMode blend, const Object* source,
                               int32_t sortingOrder, const Vector2 positions[4], Color32 color,
                               const Vector2 uvs[4]) {
  DrawCommand& c = commands.emplace_back();
  c.texture = texture;
  c.blend = blend;
  c.firstVertex = static_cast<int32_t>(vertices.size());
  c.firstIndex = static_cast<int32_t>(indices.size());
  c.vertexCount = 4;
  c.indexCount = 6;
  c.source = source;
  c.sortingOrder = sortingOrder;
  const size_t v = vertices.size(), i = indices.size();
  vertices.resize(v + 4);
  indices.resize(i + 6);
  DrawVertex* out = vertices.data() + v;
  for (int k = 0; k < 4; ++k) out[k] = DrawVertex{positions[k], color, uvs[k]};
  int32_t* tri = indices.data() + i;
  tri[0] = 0;
  tri[1] = 1;
  tri[2] = 2;
  tri[3] = 2;
  tri[4] = 3;
  tri[5] = 0;
}

void DrawList::EndGeometry() {
  if (commands.empty() || commands.back().type != DrawCommandType::Geometry) return;
  DrawCommand& c = commands.back();
  if (c.indexCount == 0) {
    vertices.resize(c.firstVertex);
    indices.resize(c.firstIndex);
    commands.pop_back();
  }
}

std::vector<const Object*> DrawList::GeometrySources() const {
  std::vector<const Object*> out;
  for (const DrawCommand& c : commands)
    if (c.type == DrawCommandType::Geometry) out.push_back(c.source);
  return out;
}

}  // namespace engine

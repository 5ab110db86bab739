/*
 * Appends one frame's drawing to three growing arrays: vertices, indices, and commands that own
 * ranges of the other two. A geometry command notes where its ranges start, and the adders then
 * raise the counts of whichever command is last. BeginGeometry, the adders and EndGeometry must
 * therefore run in that order with no other command pushed in between.
 */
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
  // The rectangle is copied into the command, so the caller's pointer need only live for this
  // call.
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
  // Read before AddVertices raises the count. With 4 vertices already in the command, the new
  // corners are 4 to 7 and the triangles 4-5-6 and 6-7-4.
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
  // The counts are set up front because the pushes below bypass AddVertex and AddTriangle, which
  // would count them. The indices start at 0 since the command holds just this quad.
  c.vertexCount = 4;
  c.indexCount = 6;
  c.source = source;
  c.sortingOrder = sortingOrder;
  // Appended one by one: a resize would fill the new entries first, out of line.
  for (int k = 0; k < 4; ++k) vertices.push_back(DrawVertex{positions[k], color, uvs[k]});
  for (int32_t t : {0, 1, 2, 2, 3, 0}) indices.push_back(t);
}

void DrawList::EndGeometry() {
  if (commands.empty() || commands.back().type != DrawCommandType::Geometry) return;
  DrawCommand& c = commands.back();
  // Vertices added without a triangle are cut off again along with the command. Truncating works
  // because the last geometry command's ranges lie at the end of both arrays.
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

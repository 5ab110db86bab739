#pragma once
// DrawList: one frame's drawing, in the order the backend draws it. Geometry commands are textured
// triangles with vertex colours laid out for SDL_RenderGeometry: positions in window pixels with the
// origin at the top-left corner, texture coordinates normalised with v = 0 at the top of the texture.
// Each command's indices count from its own first vertex. Clear commands fill a camera's viewport; a
// blur command blurs everything drawn so far inside its viewport and lays the blurred picture over it
// with the given amount as alpha. Drawing never changes game state.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct DrawVertex {
  Vector2 position;
  Color32 color;
  Vector2 uv;
};
static_assert(sizeof(DrawVertex) == 20, "DrawVertex must match the backend's vertex layout");

enum class DrawCommandType { Clear, Geometry, Blur };

struct DrawCommand {
  DrawCommandType type = DrawCommandType::Geometry;
  const Texture2D* texture = nullptr;  // null: vertex colours only
  BlendMode blend = BlendMode::Alpha;
  bool clipped = false;
  Rect clip;  // pixels, top-left origin
  int32_t firstVertex = 0;
  int32_t vertexCount = 0;
  int32_t firstIndex = 0;
  int32_t indexCount = 0;
  Color color;    // Clear: the fill colour
  Rect viewport;  // Clear, Blur: pixels, top-left origin
  float amount = 0.0f;  // Blur: opacity of the blurred picture
  int32_t downsample = 4;
  int32_t passes = 2;
  const Object* source = nullptr;  // the renderer or graphic that made it
  int32_t sortingOrder = 0;
};

class DrawList {
 public:
  std::vector<DrawVertex> vertices;
  std::vector<int32_t> indices;
  std::vector<DrawCommand> commands;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;

  // Empties the list, keeping its memory for the next frame.
  void Clear();

  void AddClear(Rect viewport, Color color);
  void AddBlur(Rect viewport, float amount, int32_t downsample, int32_t passes, const Object* source);

  // Opens a geometry command; vertices and indices added next belong to it.
  void BeginGeometry(const Texture2D* texture, BlendMode blend, const Rect* clip, const Object* source,
                     int32_t sortingOrder);
  // The index within the command. Inline with AddTriangle: they run for every vertex of a frame.
  int32_t AddVertex(Vector2 position, Color32 color, Vector2 uv) {
    vertices.push_back(DrawVertex{position, color, uv});
    return commands.back().vertexCount++;
  }
  void AddTriangle(int32_t a, int32_t b, int32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
  }
  // Appends `n` vertices (indices) to the open command in one go: one size change for a whole mesh.
  void AddVertices(const DrawVertex* v, int32_t n) {
    vertices.insert(vertices.end(), v, v + n);
    commands.back().vertexCount += n;
  }
  void AddIndices(const int32_t* i, int32_t n) {
    indices.insert(indices.end(), i, i + n);
    commands.back().indexCount += n;
  }
  // Grows the open command by `n` vertices (indices) and returns where to write them: no copy through
  // a scratch buffer.
  DrawVertex* AppendVertices(int32_t n) {
    const size_t at = vertices.size();
    vertices.resize(at + static_cast<size_t>(n));
    commands.back().vertexCount += n;
    return vertices.data() + at;
  }
  int32_t* AppendIndices(int32_t n) {
    const size_t at = indices.size();
    indices.resize(at + static_cast<size_t>(n));
    commands.back().indexCount += n;
    return indices.data() + at;
  }
  // Four corners in order, as triangles 0-1-2 and 2-3-0.
  void AddQuad(const Vector2 positions[4], const Color32 colors[4], const Vector2 uvs[4]);
  // A whole geometry command of one quad in one colour: what BeginGeometry, AddQuad and EndGeometry
  // make, in one go (a sprite a call).
  void AddQuadGeometry(const Texture2D* texture, BlendMode blend, const Object* source, int32_t sortingOrder,
                       const Vector2 positions[4], Color32 color, const Vector2 uvs[4]);
  // Closes the open command, dropping it when it holds no triangle.
  void EndGeometry();

  // Sources of the geometry commands in draw order (tests and tools).
  std::vector<const Object*> GeometrySources() const;
};

}  // namespace engine

#pragma once
// Sprite: a rectangle of a texture with a pivot, a size in world units and a 9-slice border.
//   rect           texture pixels, origin at the lower-left corner of the texture
//   pivot          normalised inside the rect, (0, 0) = lower-left, (0.5, 0.5) = centre
//   pixelsPerUnit  texture pixels per world unit (1 for the game's atlases: a card is 120 x 182 units)
//   border         9-slice insets in pixels: left, bottom, right, top
// Its mesh is the rect's quad: vertices in local units around the pivot, UVs normalised over the texture
// (v up), triangles 0-1-2, 2-3-0 with the corners lower-left, upper-left, upper-right, lower-right.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Object.h"

namespace engine {

class Sprite : public Object {
 public:
  Ref<Texture2D> texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vector4 border;

  static std::unique_ptr<Sprite> Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, Vector4 border = {});

  // Inline: every sprite renderer asks each frame.
  // Size in world units.
  Vector2 size() const {
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    return {rect.width / ppu, rect.height / ppu};
  }
  // Local bounds in world units, around the pivot.
  Rect bounds() const {
    const Vector2 s = size();
    return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
  }
  // The rect in normalised texture coordinates (v up); the unit square without a texture.
  Rect textureRectUV() const {
    const Texture2D* t = texture.get();
    if (t == nullptr || t->width() <= 0 || t->height() <= 0) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = static_cast<float>(t->width());
    const float h = static_cast<float>(t->height());
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
  }

  const std::vector<Vector2>& vertices() const;
  const std::vector<Vector2>& uv() const;
  const std::vector<uint16_t>& triangles() const;

  // A sprite made from a whole image file keeps its texture here (atlases own their pages).
  void AdoptTexture(std::unique_ptr<Texture2D> t);
  long AssetHandleCount() const override;

 private:
  void RebuildMesh() const;
  mutable std::vector<Vector2> vertices_;
  mutable std::vector<Vector2> uv_;
  std::unique_ptr<Texture2D> ownedTexture_;
};

}  // namespace engine

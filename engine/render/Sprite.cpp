#include "engine/render/Sprite.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
  auto s = std::make_unique<Sprite>();
  s->texture = texture;
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  s->border = border;
  return s;
}

void Sprite::RebuildMesh() const {
  Rect b = bounds();
  Rect u = textureRectUV();
  vertices_ = {{b.xMin(), b.yMin()}, {b.xMin(), b.yMax()}, {b.xMax(), b.yMax()}, {b.xMax(), b.yMin()}};
  uv_ = {{u.xMin(), u.yMin()}, {u.xMin(), u.yMax()}, {u.xMax(), u.yMax()}, {u.xMax(), u.yMin()}};
}

const std::vector<Vector2>& Sprite::vertices() const {
  RebuildMesh();  // the fields are public: recompute rather than track changes
  return vertices_;
}

const std::vector<Vector2>& Sprite::uv() const {
  RebuildMesh();
  return uv_;
}

const std::vector<uint16_t>& Sprite::triangles() const {
  static const std::vector<uint16_t> kQuad{0, 1, 2, 2, 3, 0};
  return kQuad;
}

void Sprite::AdoptTexture(std::unique_ptr<Texture2D> t) {
  texture = t.get();
  ownedTexture_ = std::move(t);
}

long Sprite::AssetHandleCount() const {
  // Handles to the texture (the backend's upload cache, our own field) do not keep the sprite loaded.
  return HandleCount();
}

}  // namespace engine

#include "engine/render/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
  const Sprite* s = sprite.get();
  if (s == nullptr) return Renderer::bounds();
  Rect b = s->bounds();
  const Matrix4x4 m = transform().localToWorldMatrix();
  const Vector3 corners[4] = {{b.xMin(), b.yMin(), 0}, {b.xMin(), b.yMax(), 0}, {b.xMax(), b.yMax(), 0},
                              {b.xMax(), b.yMin(), 0}};
  return PointBounds(corners, &m);
}

void SpriteRenderer::Draw(DrawList& list, const RenderView& view) const {
  const Sprite* s = sprite.get();
  if (s == nullptr) return;
  Rect b = s->bounds();
  Rect u = s->textureRectUV();
  Matrix4x4 m = transform().localToWorldMatrix();
  Vector2 p[4] = {view.ToPixels(m.MultiplyPoint3x4({b.xMin(), b.yMin(), 0})),
                  view.ToPixels(m.MultiplyPoint3x4({b.xMin(), b.yMax(), 0})),
                  view.ToPixels(m.MultiplyPoint3x4({b.xMax(), b.yMax(), 0})),
                  view.ToPixels(m.MultiplyPoint3x4({b.xMax(), b.yMin(), 0}))};
  if (view.Outside(p, 4)) return;
  Color32 col = Tint(color);
  if (col.a == 0) return;
  Color32 cols[4] = {col, col, col, col};
  // Draw-list texture coordinates count v from the top.
  Vector2 uv[4] = {{u.xMin(), 1.0f - u.yMin()}, {u.xMin(), 1.0f - u.yMax()}, {u.xMax(), 1.0f - u.yMax()},
                   {u.xMax(), 1.0f - u.yMin()}};
  list.BeginGeometry(s->texture.get(), sharedMaterial()->blendMode(), nullptr, this, sortingOrder);
  list.AddQuad(p, cols, uv);
  list.EndGeometry();
}

void SpriteRenderer::SetExtraUV(int channel, std::vector<Vector2> uvs) {
  if (channel < 1 || channel > 4) {
    Log::Error("SpriteRenderer.SetExtraUV: channel " + std::to_string(channel) + " is not 1 to 4");
    return;
  }
  extraUV_[channel - 1] = std::move(uvs);
}

const std::vector<Vector2>& SpriteRenderer::GetExtraUV(int channel) const {
  static const std::vector<Vector2> kNone;
  return channel >= 1 && channel <= 4 ? extraUV_[channel - 1] : kNone;
}

}  // namespace engine

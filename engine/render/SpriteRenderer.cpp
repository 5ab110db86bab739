/*
 * Maps a sprite's quad to pixels, drops it when it is out of view or fully transparent, and
 * appends it to the draw list. When the material's traits ask for shine, Draw passes the same
 * corners, texture coordinates and colour on to DrawShine, which lays additive triangles over the
 * quad. The band is set by the extra coordinate channels, so without them just the plain quad is
 * drawn.
 */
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
  Vector2 p[4];
  view.Flat(transform().worldMatrix()).Corners(s->bounds(), p);
  if (view.Outside(p, 4)) return;
  const Material* mat = sharedMaterial();
  const Color32 col(color * mat->color);  // as Tint(color)
  if (col.a == 0) return;
  const Rect u = s->textureRectUV();
  // Draw-list texture coordinates count v from the top.
  const Vector2 uv[4] = {{u.xMin(), 1.0f - u.yMin()}, {u.xMin(), 1.0f - u.yMax()}, {u.xMax(), 1.0f - u.yMax()},
                         {u.xMax(), 1.0f - u.yMin()}};
  const Material::Traits traits = mat->traits();
  list.AddQuadGeometry(s->texture.get(), traits.blend, this, sortingOrder, p, col, uv);
  if (traits.shine) DrawShine(list, p, uv, col);
}

void SpriteRenderer::DrawShine(DrawList& list, const Vector2 p[4], const Vector2 uv[4], Color32 col) const {
  // Channels 1 to 3 must each hold four entries, though only the first entry of channels 2 and 3
  // is read below.
  for (int c = 0; c < 3; ++c)
    if (extraUV_[static_cast<size_t>(c)].size() < 4) return;
  const float width = Mathf::Clamp01(extraUV_[1][0].x);
  // Scaled by the sprite's alpha, so the band fades out together with the sprite.
  const float power = Mathf::Clamp01(extraUV_[1][0].y) * (static_cast<float>(col.a) / 255.0f);
  const float location = Mathf::Clamp(extraUV_[2][0].x, -1.0f, 1.0f);
  if (width <= 0.0f || power <= 0.0f) return;
  constexpr float kSlant = 0.3f;  // the band leans right by this share of the width over the height
  constexpr int kRows = 8;
  // With width 0.2, half is 0.1; at location 1 the centre runs from 1.4 at the top to 1.1 at the
  // bottom, where the band's left edge is 1.0, just off the sprite.
  const float half = width / 2.0f;
  // Centre of the band at height t (0 top, 1 bottom): at -1 and 1 it lies wholly off the sprite.
  auto centre = [&](float t) { return 0.5f + location * (0.5f + half + kSlant / 2.0f) + kSlant * (0.5f - t); };
  // Corners in order lower-left, upper-left, upper-right, lower-right; s across, t down.
  auto at = [](const Vector2 c[4], float s, float t) {
    Vector2 top = Vector2::LerpUnclamped(c[1], c[2], s);
    Vector2 bottom = Vector2::LerpUnclamped(c[0], c[3], s);
    return Vector2::LerpUnclamped(top, bottom, t);
  };
  list.BeginGeometry(sprite.get()->texture.get(), BlendMode::Additive, nullptr, this, sortingOrder);
  for (int row = 0; row < kRows; ++row) {
    const float t[2] = {static_cast<float>(row) / kRows, static_cast<float>(row + 1) / kRows};
    bool visible = false;
    constexpr float kEdge = 1e-4f;  // a band just touching an edge shows nothing
    for (float tk : t) visible = visible || (centre(tk) - half < 1.0f - kEdge && centre(tk) + half > kEdge);
    if (!visible) continue;
    int32_t idx[2][3];
    for (int k = 0; k < 2; ++k) {
      const float sc = centre(t[k]);
      const float edge[3] = {sc - half, sc, sc + half};
      for (int e = 0; e < 3; ++e) {
        const float s = Mathf::Clamp01(edge[e]);
        // Brightness falls in a straight line from the centre to zero at both edges. A clamped
        // edge takes the value of its new place: half 0.1 with the centre at 1.05 gives 0.5 at s =
        // 1.
        const float a = power * Mathf::Clamp01(1.0f - Mathf::Abs(s - sc) / half);
        idx[k][e] = list.AddVertex(at(p, s, t[k]), Color32(255, 255, 255, static_cast<uint8_t>(a * 255.0f)),
                                   at(uv, s, t[k]));
      }
    }
    // The left and right halves share the middle column of vertices, where the brightness peaks.
    list.AddTriangle(idx[0][0], idx[0][1], idx[1][1]);
    list.AddTriangle(idx[1][1], idx[1][0], idx[0][0]);
    list.AddTriangle(idx[0][1], idx[0][2], idx[1][2]);
    list.AddTriangle(idx[1][2], idx[1][1], idx[0][1]);
  }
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
  // Static, so the reference returned for a bad channel stays valid.
  static const std::vector<Vector2> kNone;
  return channel >= 1 && channel <= 4 ? extraUV_[channel - 1] : kNone;
}

}  // namespace engine

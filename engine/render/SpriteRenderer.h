#pragma once
// SpriteRenderer: draws a sprite's quad on its transform, tinted by `color` (and the material's colour).
// Extra per-vertex texture-coordinate channels 1 to 4 are kept for effects. With the shine shader
// ("FX/Shine") the renderer draws, without a shader, a slanted bright band over the sprite: channel 1
// is each corner's place in the sprite, channel 2 the band's width and power (0..1), channel 3.x its
// location (-1: off the left edge, 1: off the right edge); channel 4 (an offset) is carried unused.
// The band adds the sprite's own texels, brighter at its middle, so transparent parts stay clear.
#include <array>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  Ref<Sprite> sprite;
  Color color = Color::white;

  // World-space bounds of the sprite's quad (zero size at the position without a sprite).
  Rect bounds() const override;
  void Draw(DrawList& list, const RenderView& view) const override;

  // Channel 1..4; another channel is a logged error.
  void SetExtraUV(int channel, std::vector<Vector2> uvs);
  const std::vector<Vector2>& GetExtraUV(int channel) const;

 private:
  void DrawShine(DrawList& list, const Vector2 p[4], const Vector2 uv[4], Color32 col) const;

  std::array<std::vector<Vector2>, 4> extraUV_;
};

FIELDS(SpriteRenderer, FBASE(Renderer), F(sprite), F(color));

}  // namespace engine

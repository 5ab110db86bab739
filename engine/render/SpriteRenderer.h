#pragma once
// SpriteRenderer: draws a sprite's quad on its transform, tinted by `color` (and the material's colour).
// Extra per-vertex texture-coordinate channels 1 to 4 are kept for effects; without custom shaders the
// renderer does not draw them.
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
  std::array<std::vector<Vector2>, 4> extraUV_;
};

FIELDS(SpriteRenderer, FBASE(Renderer), F(sprite), F(color));

}  // namespace engine

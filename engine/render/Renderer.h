#pragma once
// Renderer: a behaviour that draws its object in the cameras whose culling mask holds its layer.
// Within a camera renderers draw by ascending sorting order, then farther from the camera first, then
// in creation order. A renderer draws with its shared material (the engine's "Sprites-Default" when
// none is set); material() gives it a copy of its own.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  int32_t sortingOrder = 0;

  Material* sharedMaterial() const;
  void SetSharedMaterial(Material* m);
  // This renderer's own copy of its material, made on first use.
  Material* material();

  // World-space bounds in x and y.
  virtual Rect bounds() const { return Rect(transform().position(), Vector2::zero); }
  // Appends this renderer's geometry to the list (the pipeline has checked visibility).
  virtual void Draw(DrawList& list, const RenderView& view) const = 0;

  // Every renderer that exists (awake or not), in creation order; the pipeline filters live ones.
  static const std::vector<Renderer*>& all();

 protected:
  Renderer();
  // Vertex colour: `c` times the material's colour.
  Color32 Tint(Color c) const;
  // The x/y bounds of `points` (not empty), each mapped by `m` when one is given, grown by `pad` a side.
  static Rect PointBounds(std::span<const Vector3> points, const Matrix4x4* m = nullptr, float pad = 0.0f);

 private:
  Ref<Material> material_;
  std::unique_ptr<Material> instance_;
  FIELDS_FRIEND(Renderer, F(sortingOrder), F(material_).Name("material"));
};

}  // namespace engine

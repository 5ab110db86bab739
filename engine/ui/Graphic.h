#pragma once
// Graphic: a behaviour that draws in its rect transform's rectangle through the canvas above it, and
// that ray casts can hit (unless raycastTarget is off). Subclasses build their mesh in local rect
// coordinates; the canvas turns it into draw-list geometry with the colour multiplied by the canvas
// groups' alpha and by the run-time tint a selectable applies.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/util/Fields.h"

namespace engine {

class Camera;
class Canvas;

struct UiVertex {
  Vector2 position;  // local, in the rect transform's space
  Color color;
  Vector2 uv;        // normalised texture coordinates, v up
};

// A graphic's mesh: triangles over vertices, in sections that each use one texture.
class UiMesh {
 public:
  struct Section {
    const Texture2D* texture = nullptr;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
  };
  std::vector<UiVertex> vertices;
  std::vector<int32_t> indices;
  std::vector<Section> sections;

  void Clear();
  // The triangles added next use `texture`.
  void SetTexture(const Texture2D* texture);
  int32_t AddVertex(Vector2 position, Color color, Vector2 uv);
  void AddTriangle(int32_t a, int32_t b, int32_t c);
  // An axis-aligned quad with its texture coordinates.
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
};

class Graphic : public Behaviour {
 public:
  Color color = Color::white;
  bool raycastTarget = true;
  Ref<Material> material;  // blend mode and colour; the default sprite material when unset

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above this object.
  Canvas* canvas() const;
  // Draw index from the last canvas update (higher is nearer the viewer); -1 before its first one.
  int32_t depth() const { return depth_; }
  // Sorting order of the canvas batch it drew in at the last update.
  int32_t canvasSortingOrder() const { return sortingOrder_; }

  virtual void PopulateMesh(UiMesh& mesh) const;
  // A local rectangle that holds every vertex PopulateMesh would make, when that is cheap to know
  // (drawing skips graphics wholly off screen without building their mesh); false: unknown.
  virtual bool MeshBounds(Rect& /*local*/) const { return false; }
  // A finer hit test after the rectangle test (the default accepts the whole rectangle).
  virtual bool IsRaycastLocationValid(Vector2 /*screenPoint*/, const Camera* /*eventCamera*/) const { return true; }
  virtual void SetNativeSize() {}
  // Size the content wants (sprite or text), for layout groups; zero when it has no opinion.
  virtual Vector2 preferredSize() const { return Vector2::zero; }

  // Run-time colour multiplier of selectable transitions.
  void SetTint(Color c) { tint_ = c; }
  Color tint() const { return tint_; }
  // Run-time alpha multiplier (a toggle's checkmark shows through it).
  void SetCanvasAlpha(float a) { canvasAlpha_ = a; }
  float canvasAlpha() const { return canvasAlpha_; }

  void Awake() override;

 protected:
  // The local rectangle (zero without a rect transform).
  Rect LocalRect() const;

 private:
  friend struct CanvasUpdateAccess;
  Color tint_ = Color::white;
  float canvasAlpha_ = 1.0f;
  int32_t depth_ = -1;
  int32_t sortingOrder_ = 0;
};

FIELDS(Graphic, F(color), F(raycastTarget), F(material));

// RectMask2D: clips the graphics below it (drawing and ray casts) to its rectangle on screen.
class RectMask2D : public Behaviour {};

// Mask: the same clip; its own graphic shows unless showMaskGraphic is off.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;
};

FIELDS(Mask, F(showMaskGraphic));

}  // namespace engine

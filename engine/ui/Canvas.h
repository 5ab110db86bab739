#pragma once
// Canvas: the root of an interface tree. A root canvas fills the screen (overlay: world units are
// pixels) or a camera's view (camera mode: placed `planeDistance` in front of the camera); its
// rectangle is in canvas units, screen pixels divided by the scale factor a CanvasScaler sets. Graphics
// belong to the nearest enabled canvas above them. A nested canvas draws inside its parent's batch
// unless it overrides sorting, when it draws by its own sorting order (tutorial tips lift widgets this
// way). Canvases of one camera draw after that camera's renderers, by sorting order, then creation.
#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine {

#define ENGINE_RENDER_MODE(X) X(ScreenSpaceOverlay, 0) X(ScreenSpaceCamera, 1) X(WorldSpace, 2)
ENGINE_ENUM(RenderMode, int32_t, ENGINE_RENDER_MODE);

class Canvas : public Behaviour {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  bool overrideSorting = false;
  int32_t sortingOrder = 0;
  // Canvas units -> pixels; set on root canvases by their CanvasScaler.
  float scaleFactor = 1.0f;

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The sorting order it draws with: its own when root or overriding, else its parent canvas's.
  int32_t renderOrder() const;
  // The camera its root draws and ray-casts through; null for an overlay (or a camera canvas without
  // a camera, which then behaves as an overlay).
  Camera* renderCamera() const;
  // Screen pixels the root covers (lower-left origin).
  Rect pixelRect() const;

  void Awake() override;

  // Lays out every root canvas now (scalers, safe areas, layout groups) and fixes the draw order that
  // ray casts sort by. The frame loop does this before event handling and before drawing.
  static void ForceUpdateCanvases();
  static const std::vector<Canvas*>& all();
};

FIELDS(Canvas, F(renderMode), F(worldCamera), F(planeDistance), F(overrideSorting), F(sortingOrder));

#define ENGINE_SCALE_MODE(X) X(ConstantPixelSize, 0) X(ScaleWithScreenSize, 1)
ENGINE_ENUM(ScaleMode, int32_t, ENGINE_SCALE_MODE);
#define ENGINE_SCREEN_MATCH_MODE(X) X(MatchWidthOrHeight, 0) X(Expand, 1) X(Shrink, 2)
ENGINE_ENUM(ScreenMatchMode, int32_t, ENGINE_SCREEN_MATCH_MODE);

// CanvasScaler: on a root canvas, sets its scale factor so that layouts made for a reference
// resolution fit the screen. With ScaleWithScreenSize and MatchWidthOrHeight the factor is
// 2^lerp(log2(w / refW), log2(h / refH), match): 0 follows the width, 1 the height. A layout made for
// portrait may take another match on a screen turned to landscape by the orientation setting (wider
// than high, portrait not allowed): `landscapeMatch`, below 0 the same. A window made wide by its own
// choice (the editor's) or by hand keeps the usual match.
class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;
  float landscapeMatch = -1.0f;

  float ComputeScaleFactor(Vector2 screenSize) const;
};

FIELDS(CanvasScaler, F(uiScaleMode), F(scaleFactor), F(referenceResolution), F(screenMatchMode),
       F(matchWidthOrHeight), F(landscapeMatch));

// CanvasRenderer: marks an object drawn by a canvas (window objects get one); graphics work without it.
class CanvasRenderer : public Component {};

}  // namespace engine

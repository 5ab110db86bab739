/*
 * Answers which canvas governs an interface object, how large its units are on screen and which
 * group settings reach it. Canvases find their root, camera and drawing order by walking up
 * through enabled canvases, and group state is gathered by a similar walk. Canvases and safe areas
 * enter shared lists on construction and leave them on destruction, so ApplyAll can refit the
 * active safe areas when the screen changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/device/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/SafeArea.h"

namespace engine {

namespace {
std::vector<Canvas*>& CanvasList() {
  static std::vector<Canvas*> list;
  return list;
}
std::vector<SafeArea*>& SafeAreaList() {
  static std::vector<SafeArea*> list;
  return list;
}

// The search starts at the parent, so a canvas never finds itself or another canvas on its own
// object.
Canvas* EnabledCanvasAbove(const Canvas& c) {
  for (Transform* t = c.transform().parent(); t != nullptr; t = t->parent()) {
    for (auto& c : t->gameObject().components())
      if (auto* p = ComponentCast<Canvas>(c.get()); p && p->enabled()) return p;
  }
  return nullptr;
}
}  // namespace

Canvas::Canvas() { CanvasList().push_back(this); }
Canvas::~Canvas() { std::erase(CanvasList(), this); }

const std::vector<Canvas*>& Canvas::all() { return CanvasList(); }

void Canvas::Awake() {
  // Interface objects need a rectangle.
  if (AsRect(&transform()) == nullptr) gameObject().AddComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const { return EnabledCanvasAbove(*this) == nullptr; }

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (Canvas* p = EnabledCanvasAbove(*c)) c = p;
  return c;
}

int32_t Canvas::renderOrder() const {
  const Canvas* c = this;
  // A canvas without its own sorting takes the order of the nearest one above that overrides, or
  // of the root if none does.
  while (!c->overrideSorting) {
    Canvas* p = EnabledCanvasAbove(*c);
    if (p == nullptr) break;
    c = p;
  }
  return c->sortingOrder;
}

Camera* Canvas::renderCamera() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera.get();
}

Rect Canvas::pixelRect() const {
  Camera* cam = renderCamera();
  if (cam != nullptr) return cam->pixelRect();
  return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void Canvas::ForceUpdateCanvases() { CanvasUpdate::Run(); }

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
    return 1.0f;
  float sx = screenSize.x / referenceResolution.x;
  float sy = screenSize.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return Mathf::Min(sx, sy);
    case ScreenMatchMode::Shrink:
      return Mathf::Max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blending the logarithms makes doubling and halving cancel out: a 1600 x 300 screen against
      // 800 x 600 gives ratios 2 and 0.5, logs 1 and -1, and at match 0.5 a factor of 1, where a
      // plain average would give 1.25.
      float logW = Mathf::Log(sx, 2.0f);
      float logH = Mathf::Log(sy, 2.0f);
      const bool turned = screenSize.x > screenSize.y && !Screen::autorotateToPortrait();
      const float match = landscapeMatch >= 0.0f && turned ? landscapeMatch : matchWidthOrHeight;
      return Mathf::Pow(2.0f, Mathf::Lerp(logW, logH, match));
    }
  }
}

GroupState CanvasGroupsAbove(const GameObject& g) {
  GroupState s;
  for (const Transform* t = &g.transform(); t != nullptr; t = t->parent()) {
    bool stop = false;
    for (auto& c : t->gameObject().components()) {
      auto* cg = ComponentCast<CanvasGroup>(c.get());
      if (cg == nullptr || !cg->enabled()) continue;
      s.alpha *= cg->alpha;
      s.interactable = s.interactable && cg->interactable;
      s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
      // The other groups on this object still count; only the objects above are left out. A
      // disabled group is skipped along with this flag.
      stop = stop || cg->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

SafeArea::SafeArea() { SafeAreaList().push_back(this); }
SafeArea::~SafeArea() { std::erase(SafeAreaList(), this); }

void SafeArea::Apply() {
  auto* rt = AsRect(&transform());
  if (rt == nullptr) return;
  Rect safe = Screen::safeArea();
  Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // Anchors are fractions of the screen: an area 1800 high starting at 100 on a screen 2000 high
  // gives y from 0.05 to 0.95.
  rt->anchorMin = {safe.x / screen.x, safe.y / screen.y};
  rt->anchorMax = {(safe.x + safe.width) / screen.x, (safe.y + safe.height) / screen.y};
  applied_ = safe;
  appliedScreen_ = screen;
}

void SafeArea::ApplyAll() {
  Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  Rect safe = Screen::safeArea();
  for (SafeArea* s : SafeAreaList()) {
    if (!s->isActiveAndEnabled()) continue;
    // The screen size is compared as well, since the same safe area gives other fractions on
    // another size.
    if (s->applied_ != safe || !Vector2::Exact(s->appliedScreen_, screen)) s->Apply();
  }
}

}  // namespace engine

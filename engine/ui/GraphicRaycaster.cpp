/*
 * Finds which graphics of one canvas lie under a screen point. Raycast gathers the graphics below
 * its object with Collect, drops those that fail a test, sorts the rest by draw depth and appends
 * them as results. Casters stay in one shared list from construction to destruction, enabled or
 * not, so whoever walks that list must check their state.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

std::vector<GraphicRaycaster*>& List() {
  static std::vector<GraphicRaycaster*> list;
  return list;
}

Canvas* EnabledCanvasOn(const GameObject& g) {
  for (auto& comp : g.components())
    if (auto* c = ComponentCast<Canvas>(comp.get()); c && c->enabled()) return c;
  return nullptr;
}

// Visits parents before children and siblings in order, so a later place in the list means later
// in the hierarchy.
void Collect(GameObject& g, bool isRoot, std::vector<Graphic*>& out) {
  if (!g.activeSelf()) return;
  // An object whose own canvas is disabled is still walked, in line with Graphic::canvas(), which
  // passes over disabled canvases.
  if (!isRoot && EnabledCanvasOn(g) != nullptr) return;  // another canvas's graphics
  for (auto& comp : g.components())
    if (auto* gr = ComponentCast<Graphic>(comp.get())) out.push_back(gr);
  for (Transform* c : g.transform().children()) Collect(c->gameObject(), false, out);
}

// Every mask above the graphic (its own object included) contains the point.
bool InsideMasks(const Graphic& gr, Vector2 screen, const Camera* cam) {
  // The walk goes on past this canvas to the top, so masks around a nested canvas clip it too.
  for (const Transform* t = &gr.transform(); t != nullptr; t = t->parent()) {
    const GameObject& g = t->gameObject();
    bool mask = false;
    for (auto& c : g.components()) {
      if (auto* m = ComponentCast<RectMask2D>(c.get()); m && m->enabled()) mask = true;
      if (auto* m = ComponentCast<Mask>(c.get()); m && m->enabled()) mask = true;
    }
    if (!mask) continue;
    // A mask without a rect transform does not clip.
    auto* rt = AsRect(t);
    if (rt != nullptr && !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam)) return false;
  }
  return true;
}

}  // namespace

GraphicRaycaster::GraphicRaycaster() { List().push_back(this); }
GraphicRaycaster::~GraphicRaycaster() { std::erase(List(), this); }

const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() { return List(); }

Canvas* GraphicRaycaster::canvas() const { return EnabledCanvasOn(gameObject()); }

const Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->renderCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) const {
  Canvas* c = canvas();
  if (c == nullptr || !c->isActiveAndEnabled()) return;
  const Camera* cam = eventCamera();
  Vector2 screen = eventData.position;
  // The lists are kept between casts (a cast from inside a hit test gets lists of its own).
  Scratch local;
  // A nested cast would otherwise clear the lists that the outer one is still looping over; only
  // the outer cast resets casting_.
  Scratch& sc = casting_ ? local : scratch_;
  const bool outer = !casting_;
  casting_ = true;
  std::vector<Graphic*>& graphics = sc.graphics;
  graphics.clear();
  Collect(gameObject(), true, graphics);
  Vector3 viewForward = cam ? cam->transform().forward() : Vector3::forward;
  std::vector<Hit>& hits = sc.hits;
  hits.clear();
  for (size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
    RectTransform* rt = g->rectTransform();
    if (rt == nullptr || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam)) continue;
    // Facing along the view gives 1; turned half round gives -1 and edge-on gives 0, and both of
    // these are skipped.
    if (ignoreReversedGraphics && Vector3::Dot(viewForward, g->transform().forward()) <= 0.0f) continue;
    if (!g->IsRaycastLocationValid(screen, cam)) continue;
    if (!CanvasGroupsAbove(g->gameObject()).blocksRaycasts) continue;
    if (!InsideMasks(*g, screen, cam)) continue;
    Vector3 world;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screen, cam, world);
    hits.push_back({g, i, world});
  }
  // Front-most first; graphics not drawn yet (depth -1) go behind, later siblings in front.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    // Depths 5, -1, 5 at orders 0, 1, 2 sort to orders 2, 0, 1.
    if (a.g->depth() != b.g->depth()) return a.g->depth() > b.g->depth();
    return a.order > b.order;
  });
  for (const Hit& h : hits) {
    RaycastResult r;
    r.gameObject = &h.g->gameObject();
    r.module = const_cast<GraphicRaycaster*>(this);
    r.depth = h.g->depth();
    r.sortingOrder = c->renderOrder();
    r.screenPosition = screen;
    r.worldPosition = h.world;
    // Measured along the view axis, not straight to the point: a camera at z -10 looking along +z
    // gives 15 for any hit at z 5.
    r.distance = cam ? Vector3::Dot(h.world - cam->transform().position(), cam->transform().forward()) : 0.0f;
    // Counts on from the hits that earlier casters left in the list.
    r.index = static_cast<int32_t>(out.size());
    out.push_back(r);
  }
  if (outer) casting_ = false;
}

}  // namespace engine

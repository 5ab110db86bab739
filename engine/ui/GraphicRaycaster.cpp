#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/render/Camera.h"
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

bool IsEnabledCanvas(const GameObject& g) {
  for (Canvas* c : g.GetComponents<Canvas>())
    if (c->enabled()) return true;
  return false;
}

void Collect(GameObject& g, bool isRoot, std::vector<Graphic*>& out) {
  if (!g.activeSelf()) return;
  if (!isRoot && IsEnabledCanvas(g)) return;  // another canvas's graphics
  for (Graphic* gr : g.GetComponents<Graphic>()) out.push_back(gr);
  for (Transform* c : g.transform().children()) Collect(c->gameObject(), false, out);
}

// Every mask above the graphic (its own object included) contains the point.
bool InsideMasks(const Graphic& gr, Vector2 screen, const Camera* cam) {
  for (const Transform* t = &gr.transform(); t != nullptr; t = t->parent()) {
    const GameObject& g = t->gameObject();
    bool mask = false;
    for (auto& c : g.components()) {
      if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && m->enabled()) mask = true;
      if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) mask = true;
    }
    if (!mask) continue;
    auto* rt = dynamic_cast<const RectTransform*>(t);
    if (rt != nullptr && !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam)) return false;
  }
  return true;
}

}  // namespace

GraphicRaycaster::GraphicRaycaster() { List().push_back(this); }
GraphicRaycaster::~GraphicRaycaster() { std::erase(List(), this); }

const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() { return List(); }

Canvas* GraphicRaycaster::canvas() const {
  for (Canvas* c : gameObject().GetComponents<Canvas>())
    if (c->enabled()) return c;
  return nullptr;
}

const Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->renderCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) const {
  Canvas* c = canvas();
  if (c == nullptr || !c->isActiveAndEnabled()) return;
  const Camera* cam = eventCamera();
  Vector2 screen = eventData.position;
  std::vector<Graphic*> graphics;
  Collect(gameObject(), true, graphics);
  Vector3 viewForward = cam ? cam->transform().forward() : Vector3::forward;
  struct Hit {
    Graphic* g;
    size_t order;
    Vector3 world;
  };
  std::vector<Hit> hits;
  for (size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
    RectTransform* rt = g->rectTransform();
    if (rt == nullptr || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam)) continue;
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
    r.distance = cam ? Vector3::Dot(h.world - cam->transform().position(), cam->transform().forward()) : 0.0f;
    r.index = static_cast<int32_t>(out.size());
    out.push_back(r);
  }
}

}  // namespace engine

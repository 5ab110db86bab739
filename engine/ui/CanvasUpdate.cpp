/*
 * Turns active canvases into draw commands in two stages that share one static state. Run sizes
 * and poses the screen-space roots, lets safe area and layout settle, walks each tree to collect
 * graphics into batches with the alpha and clip they inherit, and sorts the batches. Emit then
 * goes through that order, picks the batches of one camera and writes their meshes into the draw
 * list. It draws nothing until Run has filled the state.
 */
#include "engine/ui/CanvasUpdate.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneChanges.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"

namespace engine {

struct CanvasUpdateAccess {
  static void Set(Graphic& g, int32_t depth, int32_t order) {
    g.depth_ = depth;
    g.sortingOrder_ = order;
  }
};

namespace {

// Alpha is the product of the groups above; Emit multiplies in the graphic's own tint. The clip
// counts only while clipped is set.
struct Item {
  Ref<Graphic> graphic;
  float alpha = 1.0f;
  bool clipped = false;
  Rect clip;  // pixels, top-left origin
};

struct Batch {
  Ref<Canvas> canvas;
  Ref<Camera> camera;      // null: overlay
  bool everyCamera = false;  // a world-space canvas without a camera
  int32_t layer = 0;
  // Index of the drawing camera among all cameras; the camera count for overlays, which puts them
  // after every camera's batches.
  int32_t rank = 0;
  int32_t order = 0;
  // Creation number. A nested batch comes after its parent's, so at equal rank and order it draws
  // over the whole parent batch, later siblings included.
  int32_t seq = 0;
  std::vector<Item> items;
};

struct State {
  // Batches [0, used) are this frame's; the rest keep their item buffers for later frames.
  std::vector<Batch> batches;
  size_t used = 0;
  std::vector<Canvas*> roots;
  std::vector<Camera*> cams;
  std::vector<int> drawOrder;  // batch indices in draw order
  // Scratch of Emit, kept between frames.
  UiMesh mesh;
  std::vector<Vector2> pixels;
  std::vector<int32_t> remap;
  // What the last Run saw, for LastRunCurrent.
  bool ranInRender = false;
  int32_t ranFrame = -1;
  uint64_t ranChanges = 0;
  int32_t ranWidth = 0, ranHeight = 0;
  Rect ranSafe;
};

State& S() {
  static State s;
  return s;
}

// Resets a slot but carries its item buffer over to save allocations. The returned reference holds
// only until the next call, which may grow the vector.
Batch& NewBatch(State& s) {
  if (s.used == s.batches.size()) s.batches.emplace_back();
  Batch& b = s.batches[s.used];
  std::vector<Item> items = std::move(b.items);
  items.clear();
  b = Batch{};
  b.items = std::move(items);
  b.seq = static_cast<int32_t>(s.used++);
  return b;
}

// Passed down by value: what an object adds reaches its own subtree and not its siblings.
struct WalkState {
  float alpha = 1.0f;
  bool clipped = false;
  Rect clip;
};

// Rectangles that do not meet give an empty one: x spans 0..10 and 20..30 give x0 = 20, x1 = 10,
// and the outer Max lifts x1 to 20.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = Mathf::Max(a.xMin(), b.xMin()), y0 = Mathf::Max(a.yMin(), b.yMin());
  float x1 = Mathf::Min(a.xMax(), b.xMax()), y1 = Mathf::Min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, Mathf::Max(x0, x1), Mathf::Max(y0, y1));
}

// The screen rectangle (pixels, top-left origin) a rect transform covers.
Rect PixelBounds(const RectTransform& rt, const RenderView& view) {
  // All four corners count because the rectangle may be rotated; a rotated mask therefore clips to
  // its axis-aligned box.
  Vector3 c[4];
  rt.GetWorldCorners(c);
  Vector2 p = view.ToPixels(c[0]);
  float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
  for (int i = 1; i < 4; ++i) {
    p = view.ToPixels(c[i]);
    x0 = Mathf::Min(x0, p.x);
    x1 = Mathf::Max(x1, p.x);
    y0 = Mathf::Min(y0, p.y);
    y1 = Mathf::Max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Makes a screen-space root cover its pixel rectangle: the size is divided by the scale factor and
// the pose scales it back. At 1920x1080 with factor 2 the canvas is 960x540 units.
void PlaceRoot(Canvas& c) {
  auto* rt = AsRect(&c.transform());
  if (rt == nullptr || c.renderMode == RenderMode::WorldSpace) return;
  if (auto* scaler = c.GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    c.scaleFactor = scaler->ComputeScaleFactor(c.pixelRect().size());
  float s = c.scaleFactor > 0.0f ? c.scaleFactor : 1.0f;
  Rect px = c.pixelRect();
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = px.size() / s;
  Camera* cam = c.renderCamera();
  if (cam == nullptr) {
    Vector3 pos(px.center().x, px.center().y, 0.0f);
    rt->SetWorldPose(Matrix4x4::TRS(pos, Quaternion::identity, Vector3(s, s, s)), Quaternion::identity);
    return;
  }
  Transform& ct = cam->transform();
  float d = c.planeDistance;
  // World units per pixel at the plane's distance: an orthographic size of 5 over 1000 pixels
  // gives 10 / 1000 = 0.01. Max prevents division by a zero height.
  float unitsPerPixel = cam->orthographic ? 2.0f * cam->orthographicSize / Mathf::Max(px.height, 1.0f)
                                          : 2.0f * d * Mathf::Tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) /
                                                Mathf::Max(px.height, 1.0f);
  float k = unitsPerPixel * s;
  Quaternion rot = ct.rotation();
  rt->SetWorldPose(Matrix4x4::TRS(ct.position() + ct.forward() * d, rot, Vector3(k, k, k)), rot);
}

// What the walk needs to know of a component, decided once per dynamic type: the casts compare
// type names and ran for every component twice a frame.
enum Kind : uint8_t { kOther = 0, kCanvas = 1, kGroup = 2, kMask = 4, kRectMask = 8, kGraphic = 16 };

// The first four kinds exclude each other; the graphic bit is added to whichever was found. Walk
// bases its static_casts on these bits, so they must match the real type.
uint8_t KindOf(Component* c) {
  static std::unordered_map<const std::type_info*, uint8_t> kinds;
  const std::type_info* t = &typeid(*c);
  if (auto it = kinds.find(t); it != kinds.end()) return it->second;
  uint8_t k = kOther;
  if (dynamic_cast<Canvas*>(c)) {
    k = kCanvas;
  } else if (dynamic_cast<CanvasGroup*>(c)) {
    k = kGroup;
  } else if (dynamic_cast<Mask*>(c)) {
    k = kMask;
  } else if (dynamic_cast<RectMask2D*>(c)) {
    k = kRectMask;
  }
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  kinds.emplace(t, k);
  return k;
}

// Goes depth first, an object's graphics before its children's, so children draw over parents
// within a batch. The first pass settles alpha, batch and clip, so a graphic gets them even when
// it precedes the group or mask among the components.
void Walk(GameObject& g, WalkState st, int batch, const RenderView& view, bool isRoot) {
  State& s = S();
  // One pass over the components: this runs for every interface object twice a frame.
  Canvas* overriding = nullptr;
  bool masked = false, hideOwnGraphic = false;
  bool anyGraphic = false;
  for (auto& comp : g.components()) {
    Component* c = comp.get();
    const uint8_t kind = KindOf(c);
    anyGraphic = anyGraphic || (kind & kGraphic) != 0;
    if (kind & kCanvas) {
      auto* cv = static_cast<Canvas*>(c);
      if (!isRoot && overriding == nullptr && cv->enabled() && cv->overrideSorting) overriding = cv;
    } else if (kind & kGroup) {
      auto* cg = static_cast<CanvasGroup*>(c);
      // A group at 0.5 under another at 0.5 gives 0.25; with ignoreParentGroups it gives 0.5
      // whatever is above.
      if (cg->enabled()) st.alpha = cg->ignoreParentGroups ? cg->alpha : st.alpha * cg->alpha;
    } else if (kind & kMask) {
      auto* m = static_cast<Mask*>(c);
      if (m->enabled()) {
        masked = true;
        hideOwnGraphic = hideOwnGraphic || !m->showMaskGraphic;
      }
    } else if (kind & kRectMask) {
      masked = masked || static_cast<RectMask2D*>(c)->enabled();
    }
  }
  if (overriding != nullptr) {
    const Batch& parent = s.batches[batch];
    Ref<Camera> camera = parent.camera;
    const bool everyCamera = parent.everyCamera;
    const int32_t layer = parent.layer, rank = parent.rank;
    Batch& b = NewBatch(s);  // may move the batches: parent is not used past here
    // Camera and rank come from the parent, so sortingOrder competes only with batches of the same
    // rank.
    b.canvas = overriding;
    b.camera = camera;
    b.everyCamera = everyCamera;
    b.layer = layer;
    b.rank = rank;
    b.order = overriding->sortingOrder;
    batch = static_cast<int>(s.used) - 1;
  }
  if (masked) {
    if (auto* rt = AsRect(&g.transform())) {
      Rect r = PixelBounds(*rt, view);
      // Nested masks only shrink the clip. It applies to this object's own graphics too, as they
      // are added below.
      st.clip = st.clipped ? Intersect(st.clip, r) : r;
      st.clipped = true;
    }
  }
  if (!hideOwnGraphic && anyGraphic) {
    for (auto& comp : g.components()) {
      if ((KindOf(comp.get()) & kGraphic) == 0) continue;
      auto* gr = static_cast<Graphic*>(comp.get());
      if (gr != nullptr && gr->isActiveAndEnabled()) s.batches[batch].items.push_back(Item{gr, st.alpha, st.clipped, st.clip});
    }
  }
  for (Transform* child : g.transform().children()) {
    GameObject& cg = child->gameObject();
    if (cg.activeSelf()) Walk(cg, st, batch, view, false);
  }
}

RenderView ViewOf(const Canvas& root) {
  Camera* cam = root.renderCamera();
  return cam ? RenderView::ForCamera(*cam) : RenderView::Overlay();
}

}  // namespace

// The order matters: layout needs the roots' final size, and the walk needs the finished layout
// for mask rectangles.
void CanvasUpdate::Run() {
  State& s = S();
  s.used = 0;
  s.drawOrder.clear();
  std::vector<Canvas*>& roots = s.roots;
  roots.clear();
  for (Canvas* c : Canvas::all())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Makes seq, the last sorting key, independent of how Canvas::all() lists the roots: otherwise
  // equal ones draw by ascending id.
  std::sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->InstanceId() < b->InstanceId(); });

  for (Canvas* root : roots) PlaceRoot(*root);
  SafeArea::ApplyAll();
  for (Canvas* root : roots) LayoutRebuilder::RebuildTree(root->gameObject());

  std::vector<Camera*>& cams = s.cams;
  Camera::allCameras(cams);
  // A given camera ranks by its place in the list, a null one by the first camera whose culling
  // mask includes the layer. When none fits, the rank is the camera count.
  auto rankOf = [&](const Camera* cam, int32_t layer) -> int32_t {
    for (size_t i = 0; i < cams.size(); ++i) {
      bool seen = (static_cast<uint32_t>(cams[i]->cullingMask) & (1u << (layer & 31))) != 0;
      if ((cam == nullptr && seen) || cams[i] == cam) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(cams.size());
  };
  const Transform::ReadOnlyScope readOnly;  // the walk below only reads the laid-out rectangles
  for (Canvas* root : roots) {
    Batch& b = NewBatch(s);
    b.canvas = root;
    Camera* cam = root->renderCamera();
    b.camera = cam;
    b.everyCamera = root->renderMode == RenderMode::WorldSpace && cam == nullptr;
    b.layer = root->gameObject().layer;
    // With two cameras, their canvases rank 0 and 1 and overlays rank 2.
    b.rank = (cam == nullptr && !b.everyCamera) ? static_cast<int32_t>(cams.size()) : rankOf(cam, b.layer);
    b.order = root->sortingOrder;
    Walk(root->gameObject(), WalkState{}, static_cast<int>(s.used) - 1, ViewOf(*root), true);
  }

  for (size_t i = 0; i < s.used; ++i) s.drawOrder.push_back(static_cast<int>(i));
  // Since seq is unique no two batches compare equal, so the result is fixed although std::sort is
  // not stable.
  std::sort(s.drawOrder.begin(), s.drawOrder.end(), [&](int a, int b) {
    const Batch& x = s.batches[a];
    const Batch& y = s.batches[b];
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.order != y.order) return x.order < y.order;
    return x.seq < y.seq;
  });
  // Counts on across batches and cameras, so higher always means later in drawOrder.
  int32_t depth = 0;
  for (int bi : s.drawOrder) {
    for (Item& it : s.batches[bi].items)
      if (Graphic* g = it.graphic.get()) CanvasUpdateAccess::Set(*g, depth++, s.batches[bi].order);
  }
  const Engine& engine = Engine::Instance();
  s.ranInRender = engine.inFrame() && engine.currentPhase() == FramePhase::Render;
  s.ranFrame = Time::frameCount();
  s.ranChanges = SceneChanges::Count();  // after the layout, whose own changes are part of this Run
  s.ranWidth = Screen::width();
  s.ranHeight = Screen::height();
  s.ranSafe = Screen::safeArea();
}

// A Run in the Render phase of frame 41 passes only in UIEvents of frame 42, with nothing compared
// here altered. Before the first Run, ranInRender is false and so is the result.
bool CanvasUpdate::LastRunCurrent() {
  const State& s = S();
  const Engine& engine = Engine::Instance();
  return s.ranInRender && engine.inFrame() && engine.currentPhase() == FramePhase::UIEvents &&
         s.ranFrame == Time::frameCount() - 1 && s.ranChanges == SceneChanges::Count() &&
         s.ranWidth == Screen::width() && s.ranHeight == Screen::height() && s.ranSafe == Screen::safeArea();
}

void CanvasUpdate::Emit(const Camera* camera, DrawList& list, const RenderView& view) {
  State& s = S();
  for (int bi : s.drawOrder) {
    const Batch& b = s.batches[bi];
    if (!b.canvas) continue;
    // A world-space canvas without a camera goes to each camera that sees its layer, never to the
    // overlay pass. Other batches need their exact camera, whose mask can still exclude them.
    if (b.everyCamera) {
      if (camera == nullptr || (static_cast<uint32_t>(camera->cullingMask) & (1u << (b.layer & 31))) == 0) continue;
    } else if (b.camera.get() != camera) {
      continue;
    } else if (camera != nullptr && (static_cast<uint32_t>(camera->cullingMask) & (1u << (b.layer & 31))) == 0) {
      continue;
    }
    for (const Item& it : b.items) {
      const Graphic* g = it.graphic.get();
      if (g == nullptr || !g->isActiveAndEnabled()) continue;
      Color tint = g->tint();
      float alpha = it.alpha * g->canvasAlpha() * tint.a;
      if (alpha <= 0.0f) continue;
      const RenderView::FlatMap toPixels = view.Flat(g->transform().worldMatrix());
      // Off screen as a whole: under an affine view the box of the mapped bounds holds the box of the
      // mapped vertices, so this skips what the test below would, without building the mesh.
      if (Rect lb; !view.perspective && g->MeshBounds(lb)) {
        Vector2 corners[4];
        toPixels.Corners(lb, corners);
        float bx0 = corners[0].x, by0 = corners[0].y, bx1 = bx0, by1 = by0;
        for (const Vector2& c : corners) {
          bx0 = Mathf::Min(bx0, c.x);
          by0 = Mathf::Min(by0, c.y);
          bx1 = Mathf::Max(bx1, c.x);
          by1 = Mathf::Max(by1, c.y);
        }
        const Vector2 outer[4] = {{bx0, by0}, {bx0, by1}, {bx1, by1}, {bx1, by0}};
        if (view.Outside(outer, 4, it.clipped ? &it.clip : nullptr)) continue;
      }
      UiMesh& mesh = s.mesh;
      mesh.Clear();
      g->PopulateMesh(mesh);
      if (mesh.indices.empty()) continue;
      std::vector<Vector2>& px = s.pixels;
      px.resize(mesh.vertices.size());
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        px[i] = toPixels(mesh.vertices[i].position);
        x0 = Mathf::Min(x0, px[i].x);
        y0 = Mathf::Min(y0, px[i].y);
        x1 = Mathf::Max(x1, px[i].x);
        y1 = Mathf::Max(y1, px[i].y);
      }
      Vector2 box[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
      // Repeats the test on the real vertices, for perspective views and graphics without mesh
      // bounds, which the early test lets through.
      if (view.Outside(box, 4, it.clipped ? &it.clip : nullptr)) continue;
      const Material* mat = g->material.get();
      BlendMode blend = mat ? mat->traits().blend : BlendMode::Alpha;
      // Multiplies each vertex colour; its alpha already holds the group, canvas and tint alpha.
      Color mul(tint.r, tint.g, tint.b, alpha);
      if (mat) mul = mul * mat->color;
      for (const UiMesh::Section& sec : mesh.sections) {
        if (sec.indexCount == 0) continue;
        list.BeginGeometry(sec.texture, blend, it.clipped ? &it.clip : nullptr, g, b.order);
        // Vertices mostly share one colour: convert it once. Compared bit for bit, which converts
        // again only where the value could differ.
        Color lastColor = mesh.vertices.empty() ? Color() : mesh.vertices[0].color;
        Color32 lastColor32(lastColor * mul);
        auto color32 = [&](const UiVertex& v) {
          if (std::memcmp(&v.color, &lastColor, sizeof(Color)) != 0) {
            lastColor = v.color;
            lastColor32 = Color32(lastColor * mul);
          }
          return lastColor32;
        };
        const int32_t* idx = mesh.indices.data() + sec.firstIndex;
        // Meshes that use their vertices in order (quads, text, sliced images) take them as a block:
        // the first-use numbering below is then just an offset. The indices go straight into the
        // list while they are checked, and are taken back when the mesh is not such a block.
        const int32_t first = idx[0];
        const int32_t ni = sec.indexCount;
        // The lowest vertex not yet seen. For indices 4 5 6 4 6 7 it climbs from 4 to 8, the list
        // gets 0 1 2 0 2 3 and four vertices follow. A start like 0 2 fails, as 2 is above next =
        // 1.
        int32_t next = first;
        bool inOrder = true;
        int32_t* written = list.AppendIndices(ni);
        for (int32_t k = 0; k < ni; ++k) {
          const int32_t vi = idx[k];
          inOrder = inOrder && vi >= first && vi <= next;
          next += vi == next ? 1 : 0;
          written[k] = vi - first;
        }
        if (inOrder) {
          const int32_t nv = next - first;
          DrawVertex* out = list.AppendVertices(nv);
          const UiVertex* in = mesh.vertices.data() + first;
          const Vector2* at = px.data() + first;
          // The v coordinate is flipped, 0.25 becoming 0.75, as in the path below.
          for (int32_t i = 0; i < nv; ++i) out[i] = DrawVertex{at[i], color32(in[i]), {in[i].uv.x, 1.0f - in[i].uv.y}};
          list.EndGeometry();
          continue;
        }
        // Takes the trial indices off both the list and the open command's count, because
        // AddTriangle adds its own below.
        list.indices.resize(list.indices.size() - static_cast<size_t>(ni));
        list.commands.back().indexCount -= ni;
        // Vertices used by this section, in first-use order.
        std::vector<int32_t>& remap = s.remap;
        // -1 marks a vertex not yet added, so one shared by several triangles is added once. The
        // loop reads three indices a step and needs a count divisible by three.
        remap.assign(mesh.vertices.size(), -1);
        for (int32_t k = 0; k < sec.indexCount; k += 3) {
          int32_t tri[3];
          for (int j = 0; j < 3; ++j) {
            int32_t vi = idx[k + j];
            if (remap[vi] < 0) {
              const UiVertex& v = mesh.vertices[vi];
              remap[vi] = list.AddVertex(px[vi], color32(v), {v.uv.x, 1.0f - v.uv.y});
            }
            tri[j] = remap[vi];
          }
          list.AddTriangle(tri[0], tri[1], tri[2]);
        }
        list.EndGeometry();
      }
    }
  }
}

}  // namespace engine

#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasUpdate.h"

namespace engine {

namespace {

bool InMask(const Camera& cam, const GameObject& g) {
  int layer = g.layer;
  if (layer < 0 || layer > 31) return false;
  return (static_cast<uint32_t>(cam.cullingMask) & (1u << layer)) != 0;
}

struct SortEntry {
  int32_t order;
  float distance;
  uint64_t created;
  Renderer* renderer;
};

DrawList& FrameList() {
  static DrawList list;
  return list;
}

}  // namespace

void RenderPipeline::CollectRenderers(const Camera& cam, std::vector<Renderer*>& out) {
  out.clear();
  RenderView view = RenderView::ForCamera(cam);
  // Kept between frames, one slot per camera. The sort's result depends only on its input, so when a
  // camera sees the same entries bit for bit as last time, last time's order is the answer: a steady
  // frame sorts nothing.
  struct Sorted {
    const Camera* camera = nullptr;
    std::vector<SortEntry> unsorted;
    std::vector<Renderer*> order;
  };
  static std::vector<Sorted> kept;
  static std::vector<SortEntry> entries;
  entries.clear();
  for (Renderer* r : Renderer::all()) {
    if (!r->isActiveAndEnabled() || !InMask(cam, r->gameObject())) continue;
    entries.push_back({r->sortingOrder, view.Distance(r->transform().position()), r->InstanceId(), r});
  }
  Sorted* slot = nullptr;
  for (Sorted& k : kept)
    if (k.camera == &cam) slot = &k;
  if (slot == nullptr) {
    if (kept.size() >= 8) kept.clear();  // cameras come and go: keep only recent ones
    slot = &kept.emplace_back(Sorted{&cam, {}, {}});
  }
  auto same = [](const SortEntry& a, const SortEntry& b) {
    // The distance bit for bit: NaN equals itself here, as it must for the same input.
    return a.order == b.order && a.created == b.created && a.renderer == b.renderer &&
           std::memcmp(&a.distance, &b.distance, sizeof(float)) == 0;
  };
  if (slot->unsorted.size() == entries.size() &&
      std::equal(entries.begin(), entries.end(), slot->unsorted.begin(), same)) {
    out.assign(slot->order.begin(), slot->order.end());
    return;
  }
  slot->unsorted.assign(entries.begin(), entries.end());
  std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.created < b.created;
  });
  for (const SortEntry& e : entries) out.push_back(e.renderer);
  slot->order.assign(out.begin(), out.end());
}

void RenderPipeline::BuildFrame(DrawList& out) {
  out.Clear();
  out.screenWidth = Screen::width();
  out.screenHeight = Screen::height();
  CanvasUpdate::Run();
  // Kept between frames: a steady frame allocates nothing here.
  static std::vector<Renderer*> renderers;
  static std::vector<Camera*> cams;
  Camera::allCameras(cams);
  const Transform::ReadOnlyScope readOnly;  // drawing changes no transform: each world matrix once
  for (Camera* cam : cams) {
    RenderView view = RenderView::ForCamera(*cam);
    if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox)
      out.AddClear(view.viewport, cam->backgroundColor);
    if (auto* blur = cam->GetComponent<BlurEffect>(); blur && blur->isActiveAndEnabled() && blur->interpolation > 0.0f)
      out.AddBlur(view.viewport, Mathf::Clamp01(blur->interpolation), blur->downsample, blur->passes, blur);
    CollectRenderers(*cam, renderers);
    for (Renderer* r : renderers) r->Draw(out, view);
    CanvasUpdate::Emit(cam, out, view);
  }
  CanvasUpdate::Emit(nullptr, out, RenderView::Overlay());
}

void RenderSystem::RunFrame() { RenderPipeline::BuildFrame(FrameList()); }

int RenderSystem::Install() { return Engine::Instance().AddHook(FramePhase::Render, RunFrame, -100); }

const DrawList& RenderSystem::lastFrame() { return FrameList(); }

}  // namespace engine

#pragma once
// The canvas pass of the frame: lays out root canvases, gathers their graphics into batches (one per
// root canvas and per nested canvas that overrides sorting), sorts the batches into draw order and
// numbers every graphic's depth, then emits a camera's batches into the draw list.
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"

namespace engine {

class Camera;

namespace CanvasUpdate {
void Run();
// True while the last Run still holds for the frame loop's event phase: it laid out the previous
// frame's drawing and no change the engine sees (SceneChanges), nor a new screen size, came since.
bool LastRunCurrent();
// Emits the batches drawn through `camera` (null: the overlay canvases).
void Emit(const Camera* camera, DrawList& list, const RenderView& view);
}  // namespace CanvasUpdate

}  // namespace engine

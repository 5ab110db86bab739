#pragma once
// The SDL side of the debug interface (engine/imgui/ImGuiLayer.h): SDL events into ImGuiIO, and ImDrawData
// drawn with SDL_RenderGeometry into the frame texture, over the scene.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_render.h>

struct ImDrawData;

namespace engine {

struct SdlEventState;

// Hands the event to the interface; true when the interface takes it (a press on one of its windows and
// everything of that press until its release, a wheel over it, keys and text while it edits a text),
// so that the game never sees it.
bool FeedImGuiEvent(const SDL_Event& ev, const SdlEventState& state);
// Forgets a press the interface had taken (its context was closed).
void ResetImGuiInput();

class SdlImGuiDraw {
 public:
  explicit SdlImGuiDraw(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlImGuiDraw();
  SdlImGuiDraw(const SdlImGuiDraw&) = delete;
  SdlImGuiDraw& operator=(const SdlImGuiDraw&) = delete;

  // Draws the lists into `target` (null: the window). Nothing without data.
  void Draw(ImDrawData* data, SDL_Texture* target);

 private:
  bool EnsureFontTexture();

  SDL_Renderer* renderer_;
  SDL_Texture* font_ = nullptr;
  void* fontContext_ = nullptr;  // the context whose atlas the texture holds
};

}  // namespace engine

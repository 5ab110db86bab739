#pragma once
// SdlRenderer: draws a frame's draw list with an SDL_Renderer into an offscreen frame texture (so a
// blur can read what was drawn so far and a screenshot can read the finished frame), then shows it.
// Textures: image files through SDL2_image, pixel buffers uploaded again whenever their version moves.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/DrawList.h"

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>

namespace engine {

class SdlRenderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws `list` into the frame texture (sized `width` x `height` pixels) and copies it to the output.
  void DrawFrame(const DrawList& list, int32_t width, int32_t height);
  void Present();
  // The last frame's pixels, row by row from the top.
  bool ReadFrame(std::vector<Color32>& out, int32_t& width, int32_t& height);
  // Writes the last frame as PNG; false (logged) on failure.
  bool SaveFrame(const std::string& pngPath);

  size_t textureCount() const { return textures_.size(); }
  // The frame texture the scene is drawn into (an overlay draws there before Present).
  SDL_Texture* frameTexture() const { return frame_; }
  // The SDL texture of an engine texture (uploaded as the scene's are); null when it can't be had.
  SDL_Texture* TextureFor(const Texture2D* t) { return Lookup(t); }

 private:
  struct Cached {
    Ref<Texture2D> ref;
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
    bool failed = false;
  };
  SDL_Texture* Lookup(const Texture2D* t);
  // How many times each texel is repeated across and down (see Upload).
  void Widening(int32_t w, int32_t h, int32_t& kx, int32_t& ky) const;
  void Upload(Cached& c, const Texture2D& t);
  // An image file as a texture, widened as Upload widens pixel textures.
  SDL_Texture* LoadImage(const std::string& path);
  void DropStale();
  void Blur(const DrawCommand& cmd);
  SDL_Texture* Scratch(int index, int32_t w, int32_t h);
  bool EnsureFrame(int32_t w, int32_t h);
  // Geometry wholly outside `visible` (the frame, or its part inside the clip) is dropped and geometry
  // reaching more than a frame size beyond the frame is cut to it, into clipVerts_/clipIndices_ (true:
  // draw those instead; empty: draw nothing); false: draw it as it is.
  bool ClipGeometry(const SDL_Vertex* verts, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
                    const SDL_Rect& visible);
  // SDL_RenderGeometry, with large textured triangles split first on the software renderer.
  void Submit(SDL_Texture* tex, const SDL_Vertex* verts, int vertexCount, const int* indices, int indexCount);
  // Draws an axis-aligned textured quad of one colour as a scaled copy; false when it is none.
  bool CopyRect(SDL_Texture* tex, const SDL_Vertex* v, int vertexCount, const int* indices, int indexCount);

  SDL_Renderer* renderer_;
  bool software_ = false;
  SDL_Texture* frame_ = nullptr;
  int32_t frameW_ = 0, frameH_ = 0;
  std::map<const Texture2D*, Cached> textures_;
  struct ScratchTex {
    SDL_Texture* texture = nullptr;
    int32_t w = 0, h = 0;
  };
  ScratchTex scratch_[2];
  std::vector<SDL_Vertex> clipVerts_;  // kept between frames
  std::vector<int> clipIndices_;
  std::vector<SDL_Vertex> pieceVerts_;  // kept between frames
  std::vector<SDL_Vertex> snapVerts_;   // kept between frames
};

}  // namespace engine

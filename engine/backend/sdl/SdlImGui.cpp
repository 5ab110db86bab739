/*
 * Feeds SDL events to the debug interface and draws its output with the SDL renderer.
 * FeedImGuiEvent passes input on and tells the caller whether the interface keeps it; the owned
 * flags remember which mouse presses it took, so that a press and its release go to the same side.
 * Draw works apart from that: it makes sure the font atlas is a texture of this renderer, then
 * turns each ImGui draw list into SDL vertices and one geometry call per visible command. Both do
 * nothing while the layer is closed.
 */
#include "engine/backend/sdl/SdlImGui.h"

#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlEvents.h"
#include "engine/core/Log.h"
#include "engine/imgui/ImGuiLayer.h"

namespace engine {

namespace {

bool owned[5] = {};  // presses the interface took, until their release

// SDL numbers the buttons left, middle, right, ImGui left, right, middle, so subtracting one would
// swap the last two. Other buttons give -1, which must not reach owned as an index.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// The map holds scancodes because FeedImGuiEvent hands scancodes to ImGuiLayer::Key. The Tab entry
// stands for the whole table: a new ImGui context starts with its entries unset, so the table is
// filled again after the context is replaced.
void MapKeys() {
  ImGuiIO& io = ImGui::GetIO();
  if (io.KeyMap[ImGuiKey_Tab] == SDL_SCANCODE_TAB) return;
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

}  // namespace

// While the interface is closed FeedImGuiEvent returns before its button-up case, so a flag left
// set would survive and claim mouse motion after the next opening.
void ResetImGuiInput() {
  for (bool& b : owned) b = false;
}

bool FeedImGuiEvent(const SDL_Event& ev, const SdlEventState& s) {
  // This must come before MapKeys, which reads ImGuiIO and so needs a current context.
  if (!ImGuiLayer::IsOpen()) return false;
  MapKeys();
  // ImGui's origin is the top left like SDL's, so y is scaled but not flipped as ToEngine does.
  auto toPixels = [&](int32_t x, int32_t y, float& px, float& py) {
    px = static_cast<float>(x) * s.pixelScaleX;
    py = static_cast<float>(y) * s.pixelScaleY;
  };
  float px = 0.0f, py = 0.0f;
  switch (ev.type) {
    case SDL_MOUSEMOTION: {
      toPixels(ev.motion.x, ev.motion.y, px, py);
      ImGuiLayer::MouseMove(px, py);
      // Motion always reaches the interface for hovering, but is kept from the game only during a
      // press the interface took. A drag begun in the game goes on over a debug window.
      return owned[0] || owned[1] || owned[2];
    }
    case SDL_MOUSEBUTTONDOWN: {
      const int b = ButtonIndex(ev.button.button);
      if (b < 0) return false;
      toPixels(ev.button.x, ev.button.y, px, py);
      ImGuiLayer::MouseMove(px, py);
      ImGuiLayer::MouseButton(b, true);
      // Ownership is settled once, at the press. It doesn't matter where the pointer is when the
      // button comes up.
      owned[b] = ImGuiLayer::CapturesPoint(px, py);
      return owned[b];
    }
    case SDL_MOUSEBUTTONUP: {
      const int b = ButtonIndex(ev.button.button);
      if (b < 0) return false;
      toPixels(ev.button.x, ev.button.y, px, py);
      ImGuiLayer::MouseMove(px, py);
      ImGuiLayer::MouseButton(b, false);
      // Read before clearing, as the result decides whether the game sees this release.
      const bool took = owned[b];
      owned[b] = false;
      return took;
    }
    case SDL_MOUSEWHEEL: {
      float dx = static_cast<float>(ev.wheel.x), dy = static_cast<float>(ev.wheel.y);
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
      }
      const ImVec2 mouse = ImGui::GetIO().MousePos;
      if (!ImGuiLayer::CapturesPoint(mouse.x, mouse.y)) return false;
      ImGuiLayer::MouseWheel(dx, dy);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keymod mod = SDL_GetModState();
      ImGuiLayer::Key(ev.key.keysym.scancode, ev.type == SDL_KEYDOWN, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0,
                      (mod & KMOD_ALT) != 0);
      // A release always reaches the game too: a key it saw go down never stays held there.
      return ev.type == SDL_KEYDOWN && ImGuiLayer::WantsKeyboard();
    }
    case SDL_TEXTINPUT:
      if (!ImGuiLayer::WantsKeyboard()) return false;
      ImGuiLayer::Text(ev.text.text);
      return true;
    default: return false;
  }
}

// The renderer is borrowed and must still exist here, since destroying an SDL renderer frees its
// textures too.
SdlImGuiDraw::~SdlImGuiDraw() {
  if (font_ != nullptr) SDL_DestroyTexture(font_);
}

bool SdlImGuiDraw::EnsureFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  // The texture is reused only for the same context and an atlas that still carries its id. The id
  // check also catches a new context allocated at the old one's address.
  if (font_ != nullptr && fontContext_ == ImGui::GetCurrentContext() && io.Fonts->TexID == font_) return true;
  if (font_ != nullptr) SDL_DestroyTexture(font_);
  font_ = nullptr;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Builds the atlas if needed; the pixels stay the atlas's property, so they are not freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (font_ == nullptr) {
    Log::Error(std::string("debug interface: can't make the font texture: ") + SDL_GetError());
    return false;
  }
  // Four bytes per texel: an atlas 512 wide has rows of 2048 bytes.
  SDL_UpdateTexture(font_, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
  // Text commands carry this id, and Draw gets the texture back from it through GetTexID.
  io.Fonts->SetTexID(font_);
  fontContext_ = ImGui::GetCurrentContext();
  return true;
}

void SdlImGuiDraw::Draw(ImDrawData* data, SDL_Texture* target) {
  if (data == nullptr || !data->Valid || data->CmdListsCount == 0 || !ImGuiLayer::IsOpen()) return;
  if (!EnsureFontTexture()) return;
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  const ImVec2 origin = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    verts.resize(static_cast<size_t>(list->VtxBuffer.Size));
    for (int i = 0; i < list->VtxBuffer.Size; ++i) {
      const ImDrawVert& v = list->VtxBuffer[i];
      SDL_Vertex& o = verts[static_cast<size_t>(i)];
      o.position = {v.pos.x - origin.x, v.pos.y - origin.y};
      o.tex_coord = {v.uv.x, v.uv.y};
      // The cast to Uint8 keeps the low byte after each shift, which picks one channel from the
      // packed colour.
      o.color = {static_cast<Uint8>(v.col >> IM_COL32_R_SHIFT), static_cast<Uint8>(v.col >> IM_COL32_G_SHIFT),
                 static_cast<Uint8>(v.col >> IM_COL32_B_SHIFT), static_cast<Uint8>(v.col >> IM_COL32_A_SHIFT)};
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        // ImDrawCallback_ResetRenderState is a marker value and not a real function; calling it
        // would crash.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // The clip rectangle grows outward to whole pixels, so partly covered edge pixels are kept:
      // 10.3 to 20.6 becomes 10 to 21, 11 pixels wide.
      const float x1 = std::floor(cmd.ClipRect.x - origin.x), y1 = std::floor(cmd.ClipRect.y - origin.y);
      const float x2 = std::ceil(cmd.ClipRect.z - origin.x), y2 = std::ceil(cmd.ClipRect.w - origin.y);
      if (x2 <= x1 || y2 <= y1) continue;
      const SDL_Rect clip{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)};
      SDL_RenderSetClipRect(renderer_, &clip);
      indices.resize(cmd.ElemCount);
      // ImGui's indices count from the command's VtxOffset, while SDL gets the whole list's
      // vertices: index 5 with an offset of 1000 becomes 1005.
      for (unsigned i = 0; i < cmd.ElemCount; ++i)
        indices[i] = static_cast<int>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset);
      auto* tex = static_cast<SDL_Texture*>(cmd.GetTexID());
      if (tex != nullptr) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                         static_cast<int>(indices.size()));
    }
  }
  // Clip and target are renderer-wide state; left set, they would affect whatever is drawn next.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
}

}  // namespace engine

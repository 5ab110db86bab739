#pragma once
// The debug interface's drawing primitives (box, button, toggle, toolbar, text field, scroll view, label,
// texture) as ImGui calls at explicit rectangles. Rectangles are in the interface's reference units (a
// 460 x 818 panel, 818 x 460 on a landscape screen) and scaled to the screen, so the layouts keep their
// given numbers on any window. Outside a scroll view a rectangle is in screen space (origin top-left);
// inside one it is in the view's content space. Call only between a frame's NewFrame and Render.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {
class Texture2D;
}

namespace AIMGUI::Gui {

// Reference units to screen pixels for the current screen (engine::Screen).
float Scale();
bool Landscape();

// A top-level box: an interface window at `r` with `title` along its top. Everything up to EndBox belongs
// to it (and takes the clicks over it). `id` keeps two boxes of one title apart.
void BeginBox(const engine::Rect& r, const std::string& title, const void* id);
void EndBox();
// A framed rectangle inside the current box.
void Frame(const engine::Rect& r);
void Fill(const engine::Rect& r, engine::Color c);

bool Button(const engine::Rect& r, const std::string& label, int fontSize = 18, bool wrap = false);
// The new value (flipped when clicked).
bool Toggle(const engine::Rect& r, bool value, const std::string& label, int fontSize = 18);
// The new selection.
int Toolbar(const engine::Rect& r, int selected, const std::vector<std::string>& names, int fontSize = 18);
// True when the text changed.
bool TextField(const engine::Rect& r, std::string& text, int fontSize = 18);
void Label(const engine::Rect& r, const std::string& text, int fontSize = 18, bool wrap = true,
           engine::Color color = engine::Color(1, 1, 1, 1));
// `uv` is the part of the texture to show (0..1, origin lower-left as sprites give it).
void Texture(const engine::Rect& r, const engine::Texture2D* texture, const engine::Rect& uv = engine::Rect(0, 0, 1, 1));

// A scroll view at `r` over content of `content` size; `scroll` is read (when the caller moved it) and
// written back with the view's position. Both scroll bars are always shown.
void BeginScrollView(const engine::Rect& r, engine::Vector2& scroll, engine::Vector2 content, const void* id);
void EndScrollView(engine::Vector2& scroll);

// The height a word-wrapped label needs in `width`, in reference units (one line at least).
float LabelHeight(const std::string& text, float width, int fontSize);

// What the primitives drew, for tests: off unless a record is set.
struct Drawn {
  std::string kind;  // "box", "button", "toggle", "toolbar", "field", "label", "texture", "fill", "frame", "scroll"
  engine::Rect rect;  // as given (content space inside a scroll view)
  std::string text;
  engine::Rect screen;  // in screen pixels
};
void SetRecord(std::vector<Drawn>* record);

}  // namespace AIMGUI::Gui

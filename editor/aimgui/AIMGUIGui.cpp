/*
 * Draws widgets by hand at explicit rectangles: each one is scaled and shifted to pixels, noted in
 * the record if one is set, and painted through the current window's draw list, with an invisible
 * ImGui button underneath where clicks matter. Text fields are left to ImGui's own input widget. A
 * stack of origins, pushed by boxes and scroll views and popped by their End calls, decides what a
 * rectangle is relative to, so Begin and End must nest in pairs. Scroll positions are remembered
 * between frames by ImGui id.
 */
#include "editor/aimgui/AIMGUIGui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <map>

#include "engine/device/Screen.h"
#include "engine/imgui/ImGuiLayer.h"

namespace AIMGUI::Gui {

namespace {

constexpr float kRefShort = 460.0f;
constexpr float kRefLong = 818.0f;

// Borrowed from the caller, so the vector must outlive its use here or be unset by passing null to
// SetRecord. Entries are only appended; emptying it between frames is up to the caller.
std::vector<Drawn>* record = nullptr;

// Where content-space rectangles start on screen: (0, 0) outside a scroll view.
std::vector<ImVec2> origins;
struct ScrollState {
  engine::Vector2 read;  // what the view answered last
};
std::map<ImGuiID, ScrollState> scrolls;
// Ids of the scroll views now open, innermost last, so EndScrollView knows whose state to update.
std::vector<ImGuiID> scrollIds;

ImVec2 Origin() { return origins.empty() ? ImVec2(0, 0) : origins.back(); }

// The origin is already in pixels, so only the rectangle is scaled. At scale 2 with origin (100,
// 50), a 30 x 40 rectangle at (10, 20) runs from (120, 90) to (180, 170).
ImRect ToScreen(const engine::Rect& r) {
  const float s = Scale();
  const ImVec2 o = Origin();
  const ImVec2 a(o.x + r.x * s, o.y + r.y * s);
  return ImRect(a, ImVec2(a.x + r.width * s, a.y + r.height * s));
}

void Note(const char* kind, const engine::Rect& r, const std::string& text, const ImRect& px) {
  if (record == nullptr) return;
  record->push_back({kind, r, text, engine::Rect(px.Min.x, px.Min.y, px.GetWidth(), px.GetHeight())});
}

ImU32 ToU32(engine::Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The position is part of the id so that equal labels in one window stay distinct: kind "b"
// labelled "Ok" at (10, 20) gives "Ok##b10.0_20.0". ImGui therefore takes a widget that moves for
// a new one.
std::string IdOf(const char* kind, const engine::Rect& r, const std::string& label) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "##%s%.1f_%.1f", kind, r.x, r.y);
  return label + buf;
}

// The font and size of `fontSize` reference units on this screen.
struct FontPick {
  ImFont* font;
  float px;
};
// The wanted pixel size travels with the font because the font's own FontSize may differ; text is
// drawn at px, or scaled by px / FontSize.
FontPick Pick(int fontSize) {
  const float px = static_cast<float>(fontSize) * Scale();
  ImFont* f = engine::ImGuiLayer::FontFor(px);
  if (f == nullptr) f = ImGui::GetFont();
  return {f, px};
}

// Text laid out inside `box`: centred (or left) and clipped to it, wrapped when asked.
void DrawText(const ImRect& box, const std::string& text, int fontSize, bool wrap, bool centre, ImU32 col) {
  if (text.empty()) return;
  const FontPick p = Pick(fontSize);
  const float wrapW = wrap ? box.GetWidth() : 0.0f;
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  const ImVec2 size = p.font->CalcTextSizeA(p.px, FLT_MAX, wrapW, begin, end);
  ImVec2 pos = box.Min;
  if (centre) {
    // Wrapped text keeps the left edge here, as its lines are centred one by one below; the
    // measured size then serves only for the height.
    if (!wrap) pos.x += (box.GetWidth() - size.x) * 0.5f;
    pos.y += (box.GetHeight() - size.y) * 0.5f;
    // Text taller than the box starts at its top, so the clip cuts the last lines and not the
    // first.
    if (pos.y < box.Min.y) pos.y = box.Min.y;
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec4 clip(box.Min.x, box.Min.y, box.Max.x, box.Max.y);
  if (wrap && centre) {
    // Each wrapped line centred on its own.
    const char* s = begin;
    float y = pos.y;
    while (s < end) {
      const char* lineEnd = p.font->CalcWordWrapPositionA(p.px / p.font->FontSize, s, end, wrapW);
      // A line end equal to the start would keep the loop here for ever, so at least one byte is
      // taken.
      if (lineEnd == s) lineEnd = s + 1;
      const ImVec2 ls = p.font->CalcTextSizeA(p.px, FLT_MAX, 0.0f, s, lineEnd);
      dl->AddText(p.font, p.px, ImVec2(box.Min.x + (box.GetWidth() - ls.x) * 0.5f, y), col, s, lineEnd, 0.0f, &clip);
      y += p.px;
      // Move past the line, then over the blanks at the break, which would otherwise count in the
      // next line's width and push it off centre.
      s = lineEnd;
      while (s < end && (*s == ' ' || *s == '\n')) ++s;
    }
    return;
  }
  dl->AddText(p.font, p.px, pos, col, begin, end, wrapW, &clip);
}

bool ClickArea(const char* kind, const engine::Rect& r, const std::string& label, const ImRect& px, bool& hovered,
               bool& held) {
  // ImGui does not accept a button of zero size. Skipped areas leave hovered and held untouched,
  // which is why callers set both to false first.
  if (px.GetWidth() < 1.0f || px.GetHeight() < 1.0f) return false;
  ImGui::SetCursorScreenPos(px.Min);
  const bool clicked = ImGui::InvisibleButton(IdOf(kind, r, label).c_str(), px.GetSize());
  hovered = ImGui::IsItemHovered();
  held = ImGui::IsItemActive();
  return clicked;
}

}  // namespace

bool Landscape() { return engine::Screen::height() < engine::Screen::width(); }

// The smaller ratio wins, so the whole reference panel fits both ways. A 920 x 1636 screen gives
// min(2, 2) = 2; a 1636 x 818 one is landscape and gives min(2, 1.78) = 1.78. A screen without a
// size gives 1, which keeps the divisions by the scale elsewhere off zero.
float Scale() {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0.0f || h <= 0.0f) return 1.0f;
  return Landscape() ? ImMin(w / kRefLong, h / kRefShort) : ImMin(w / kRefShort, h / kRefLong);
}

void SetRecord(std::vector<Drawn>* r) { record = r; }

void BeginBox(const engine::Rect& r, const std::string& title, const void* id) {
  const ImRect px = ToScreen(r);
  Note("box", r, title, px);
  char name[96];
  std::snprintf(name, sizeof name, "%s##box%p", title.c_str(), id);
  ImGui::SetNextWindowPos(px.Min);
  ImGui::SetNextWindowSize(px.GetSize());
  // ImGui reads both styles inside Begin, so they are popped right after it and don't reach the
  // content. The minimum size of 1 lets a box be smaller than the style's usual minimum.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::PopStyleVar(2);
  // A box's content is in screen space even if an outer origin is in force; that one returns when
  // EndBox pops this.
  origins.push_back(ImVec2(0, 0));
  if (!title.empty()) {
    const FontPick p = Pick(16);
    const ImRect top(px.Min, ImVec2(px.Max.x, px.Min.y + p.px * 1.4f));
    DrawText(top, title, 16, false, true, ImGui::GetColorU32(ImGuiCol_Text));
  }
}

void EndBox() {
  if (!origins.empty()) origins.pop_back();
  // ImGui wants an End for every Begin whatever Begin returned, so BeginBox can ignore the result.
  ImGui::End();
}

void Frame(const engine::Rect& r) {
  const ImRect px = ToScreen(r);
  Note("frame", r, "", px);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(px.Min, px.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), 3.0f);
  dl->AddRect(px.Min, px.Max, ImGui::GetColorU32(ImGuiCol_Border), 3.0f);
}

void Fill(const engine::Rect& r, engine::Color c) {
  const ImRect px = ToScreen(r);
  Note("fill", r, "", px);
  ImGui::GetWindowDrawList()->AddRectFilled(px.Min, px.Max, ToU32(c));
}

bool Button(const engine::Rect& r, const std::string& label, int fontSize, bool wrap) {
  const ImRect px = ToScreen(r);
  Note("button", r, label, px);
  bool hovered = false, held = false;
  // The click area goes first because its hovered and held results choose the colour painted
  // below.
  const bool clicked = ClickArea("b", r, label, px, hovered, held);
  const ImGuiCol col = held ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(px.Min, px.Max, ImGui::GetColorU32(col), ImGui::GetStyle().FrameRounding);
  DrawText(ImRect(ImVec2(px.Min.x + 2, px.Min.y), ImVec2(px.Max.x - 2, px.Max.y)), label, fontSize, wrap, true,
           ImGui::GetColorU32(ImGuiCol_Text));
  return clicked;
}

bool Toggle(const engine::Rect& r, bool value, const std::string& label, int fontSize) {
  const ImRect px = ToScreen(r);
  Note("toggle", r, label, px);
  bool hovered = false, held = false;
  const bool clicked = ClickArea("t", r, label, px, hovered, held);
  // Flipped before painting, so the tick matches the returned value in the same frame.
  if (clicked) value = !value;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(px.Min, px.Max, IM_COL32(255, 255, 255, hovered ? 60 : 36), ImGui::GetStyle().FrameRounding);
  // At most 26 reference units, with at least 4 pixels free above and below: at scale 1 a 30 pixel
  // row gives min(22, 26) = 22, a 40 pixel row gives 26.
  const float side = ImMin(px.GetHeight() - 8.0f, 26.0f * Scale());
  const ImVec2 a(px.Min.x + 6.0f, px.Min.y + (px.GetHeight() - side) * 0.5f);
  const ImVec2 b(a.x + side, a.y + side);
  dl->AddRectFilled(a, b, ImGui::GetColorU32(held ? ImGuiCol_FrameBgActive : ImGuiCol_FrameBg), 3.0f);
  if (value) ImGui::RenderCheckMark(dl, ImVec2(a.x + side * 0.15f, a.y + side * 0.15f), ImGui::GetColorU32(ImGuiCol_CheckMark), side * 0.7f);
  DrawText(ImRect(ImVec2(b.x + 8.0f, px.Min.y), px.Max), label, fontSize, false, true,
           ImGui::GetColorU32(ImGuiCol_Text));
  return value;
}

int Toolbar(const engine::Rect& r, int selected, const std::vector<std::string>& names, int fontSize) {
  const ImRect px = ToScreen(r);
  Note("toolbar", r, "", px);
  if (names.empty()) return selected;
  // Equal shares of the width: 300 units and three names put tabs at offsets 0, 100 and 200. The
  // return above keeps an empty list from dividing by zero.
  const float w = r.width / static_cast<float>(names.size());
  int chosen = selected;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (size_t i = 0; i < names.size(); ++i) {
    const engine::Rect cell(r.x + w * static_cast<float>(i), r.y, w, r.height);
    const ImRect cpx = ToScreen(cell);
    Note("tab", cell, names[i], cpx);
    bool hovered = false, held = false;
    if (ClickArea("tab", cell, names[i], cpx, hovered, held)) chosen = static_cast<int>(i);
    // Compares with the selection passed in, so a clicked tab lights up only once the caller
    // passes the returned index back.
    const bool on = static_cast<int>(i) == selected;
    const ImGuiCol col = on ? ImGuiCol_TabActive : hovered ? ImGuiCol_TabHovered : ImGuiCol_Tab;
    dl->AddRectFilled(cpx.Min, cpx.Max, ImGui::GetColorU32(col), 2.0f);
    DrawText(cpx, names[i], fontSize, false, true, ImGui::GetColorU32(ImGuiCol_Text));
  }
  return chosen;
}

namespace {
// Lets ImGui edit a std::string in place. Resizing may move the string's storage, so Buf must be
// pointed at it again or ImGui would go on writing to the old block.
int ResizeString(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* s = static_cast<std::string*>(data->UserData);
    s->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = s->data();
  }
  return 0;
}
}  // namespace

bool TextField(const engine::Rect& r, std::string& text, int fontSize) {
  const ImRect px = ToScreen(r);
  Note("field", r, text, px);
  const FontPick p = Pick(fontSize);
  ImGui::SetCursorScreenPos(px.Min);
  ImGui::PushFont(p.font);
  ImGui::SetWindowFontScale(p.px / p.font->FontSize);
  // The vertical padding fills what the text leaves of the height, so the field is as tall as its
  // rectangle: 40 pixels with 20 pixel text gives 10 above and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, ImMax(0.0f, (px.GetHeight() - p.px) * 0.5f)));
  ImGui::SetNextItemWidth(px.GetWidth());
  // The id leaves the text out, since it changes with typing and a new id would drop the focus.
  // The extra 1 in the size is the string's terminator.
  const bool changed = ImGui::InputText(IdOf("f", r, "").c_str(), text.data(), text.capacity() + 1,
                                        ImGuiInputTextFlags_CallbackResize, ResizeString, &text);
  ImGui::PopStyleVar();
  // The font scale belongs to the window and not to a style stack, so it is set back by hand.
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
  return changed;
}

void Label(const engine::Rect& r, const std::string& text, int fontSize, bool wrap, engine::Color color) {
  const ImRect px = ToScreen(r);
  Note("label", r, text, px);
  DrawText(px, text, fontSize, wrap, false, ToU32(color));
}

void Texture(const engine::Rect& r, const engine::Texture2D* texture, const engine::Rect& uv) {
  const ImRect px = ToScreen(r);
  Note("texture", r, "", px);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The v axis is flipped: a sprite in the bottom quarter, y 0 and height 0.25, reads v from 0.75
  // to 1. A texture without an ImGui id shows as a grey patch.
  if (void* id = engine::ImGuiLayer::TextureId(texture)) {
    // Texture rows run from the top in ImGui, from the bottom in the sprite's rectangle.
    dl->AddImage(id, px.Min, px.Max, ImVec2(uv.x, 1.0f - (uv.y + uv.height)), ImVec2(uv.x + uv.width, 1.0f - uv.y));
  } else {
    dl->AddRectFilled(px.Min, px.Max, IM_COL32(90, 90, 90, 255));
  }
}

void BeginScrollView(const engine::Rect& r, engine::Vector2& scroll, engine::Vector2 content, const void* id) {
  const ImRect px = ToScreen(r);
  Note("scroll", r, "", px);
  const float s = Scale();
  char name[48];
  std::snprintf(name, sizeof name, "##scroll%p", id);
  // Hashed within the window now open; the child window, the stored state and EndScrollView all go
  // by this one id.
  const ImGuiID gid = ImGui::GetID(name);
  ScrollState& st = scrolls[gid];
  // The caller's position wins only when the caller moved it; otherwise the view keeps its own (the wheel,
  // a drag on its bars).
  if (scroll.x != st.read.x || scroll.y != st.read.y) ImGui::SetNextWindowScroll(ImVec2(scroll.x * s, scroll.y * s));
  ImGui::SetNextWindowContentSize(ImVec2(content.x * s, content.y * s));
  ImGui::SetCursorScreenPos(px.Min);
  // No padding: content coordinates start at the view's corner, as the layouts give them.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild(gid, px.GetSize(), true,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysVerticalScrollbar |
                        ImGuiWindowFlags_AlwaysHorizontalScrollbar | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  // Subtracting the scroll moves the content under a fixed view: a view at y 100 scrolled down 30
  // pixels has its origin at 70.
  origins.push_back(ImVec2(w->Pos.x - w->Scroll.x, w->Pos.y - w->Scroll.y));
  scrollIds.push_back(gid);
  // Read after BeginChild, which applies and clamps a requested position. Storing the same value
  // in `read` makes an untouched `scroll` compare equal next frame, so the view keeps control.
  scroll = {w->Scroll.x / s, w->Scroll.y / s};
  st.read = scroll;
}

void EndScrollView(engine::Vector2& scroll) {
  if (!scrollIds.empty()) {
    // The child is the current window only until EndChild, so its position is taken before that
    // call.
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float s = Scale();
    scroll = {w->Scroll.x / s, w->Scroll.y / s};
    scrolls[scrollIds.back()].read = scroll;
    scrollIds.pop_back();
  }
  if (!origins.empty()) origins.pop_back();
  ImGui::EndChild();
}

float LabelHeight(const std::string& text, float width, int fontSize) {
  // Without an ImGui context there is no font to measure, so a fixed height is returned.
  if (ImGui::GetCurrentContext() == nullptr) return 22.0f;
  const FontPick p = Pick(fontSize);
  const float s = Scale();
  // Measured in pixels, then divided back to reference units with 4 to spare: two lines of size 18
  // at scale 2 take 72 pixels and give 72 / 2 + 4 = 40.
  const float lines = text.empty() ? p.px : p.font->CalcTextSizeA(p.px, FLT_MAX, width * s, text.c_str()).y;
  return ImMax(lines, p.px) / s + 4.0f;
}

}  // namespace AIMGUI::Gui

/*
 * Steps and draws the registered containers, windows and the main window, and lets the main window
 * switch them. InitManager has to run first, since it makes the main window and the two built-in
 * containers; the static hide calls run it themselves. The main window reaches the lists through
 * Current and walks copies of them, then acts on a click once its scroll view is closed.
 * OnUpdateAll and DrawAll copy the lists too, so a step or a drawing may add or remove entries
 * without breaking the walk.
 */
#include "editor/aimgui/AIMGUIManager.h"

#include <algorithm>
#include <cmath>

#include "editor/aimgui/AIMGUIGui.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace AIMGUI {

// ---- AIMGUIMainWindow ----

void AIMGUIMainWindow::Draw() {
  const engine::Rect r = WindowRect();
  Gui::BeginBox(r, name_, this);
  if (Gui::Button({r.x + r.width - 45, r.y + 5, 40, 40}, "X")) enabled_ = false;
  toolbar_index = Gui::Toolbar({r.x + 5, r.y + 50, r.width - 10, 40}, toolbar_index, toolbars);
  // The three tabs share one scroll position, so a change of tab starts at the top. The old index
  // begins at -1, which makes the first draw reset it too.
  if (toolbar_index != old_toolbar_index) {
    containers_scroll_position = {};
    old_toolbar_index = toolbar_index;
  }
  AIMGUIManager* m = AIMGUIManager::Current();
  // The box is already open here, so this early way out has to close it as well.
  if (m == nullptr) {
    Gui::EndBox();
    return;
  }
  const int fs = GetDeffaultFontSize();
  switch (toolbar_index) {
    case 0: {
      m->show_container_close_btn =
          Gui::Toggle({r.x + 5, r.y + 95, r.width - 10, 40}, m->show_container_close_btn, "Enable Close Btn", fs);
      const engine::Rect view{r.x + 5, r.y + 140, r.width - 10, r.height - 140 - 10};
      const auto list = m->containers;  // a toggle's effect never reshapes the list mid-walk
      // Each toggle takes a 42-unit step, 40 high plus a gap of 2, and 10 units are spare at the
      // end: 3 containers give a content height of 136.
      Gui::BeginScrollView(view, containers_scroll_position, {view.width - 20, list.size() * 42.0f + 10}, this);
      for (size_t i = 0; i < list.size(); ++i)
        list[i]->set_enabled(
            Gui::Toggle({2, 42.0f * static_cast<float>(i), view.width - 15, 40}, list[i]->enabled(), list[i]->name(), fs));
      Gui::EndScrollView(containers_scroll_position);
      break;
    }
    case 1: {
      const engine::Rect view{r.x + 5, r.y + 100, r.width - 10, r.height - 100 - 10};
      const auto list = m->windows;
      Gui::BeginScrollView(view, containers_scroll_position, {view.width - 20, list.size() * 62.0f + 10}, this);
      // The click is only noted inside the loop, so that the view is closed before
      // EnableWindowByIndex hides this very window. The index fits m->windows because nothing in
      // the loop changes that list.
      int clicked = -1;
      for (size_t i = 0; i < list.size(); ++i)
        if (Gui::Button({2, 62.0f * static_cast<float>(i), view.width - 20, 60}, list[i]->name(), fs))
          clicked = static_cast<int>(i);
      Gui::EndScrollView(containers_scroll_position);
      if (clicked >= 0) m->EnableWindowByIndex(clicked);
      break;
    }
    case 2: {
      const engine::Rect view{r.x + 5, r.y + 100, r.width - 10, r.height - 100 - 10};
      const auto list = m->actions;
      Gui::BeginScrollView(view, containers_scroll_position, {view.width - 20, list.size() * 62.0f + 10}, this);
      // Holding the action by shared pointer keeps its function alive even if the call removes
      // that action from the manager.
      std::shared_ptr<AIMGUIManager::ActionInfo> clicked;
      for (size_t i = 0; i < list.size(); ++i)
        if (Gui::Button({2, 62.0f * static_cast<float>(i), view.width - 20, 60}, list[i]->name, fs)) clicked = list[i];
      Gui::EndScrollView(containers_scroll_position);
      // Run after the view is closed: an action may open or close interface windows.
      if (clicked && clicked->onAction) clicked->onAction();
      break;
    }
    default: break;
  }
  Gui::EndBox();
}

void AIMGUIMainWindow::OnUpdate(float /*dtTime*/) {
  if (!enabled_ || engine::Input::touchCount() <= 0) return;
  const engine::Touch t = engine::Input::GetTouch(0);
  if (t.phase != engine::TouchPhase::Moved) return;
  // Touch movement comes in screen pixels and the scroll position is in interface units: 30 pixels
  // at a scale of 2 move it by 15.
  const float s = Gui::Scale();
  containers_scroll_position.x += t.deltaPosition.x / s;
  containers_scroll_position.y += t.deltaPosition.y / s;
}

// ---- AIMGUIManager ----

AIMGUIManager* AIMGUIManager::Current() {
  return Existing();
}

// Repeated calls do nothing once init is set, so the built-in containers are added once. Instance
// makes the manager if there is none, but answers null after shutdown, and then nothing is set up.
void AIMGUIManager::InitManager() {
  AIMGUIManager* m = Instance();
  if (m == nullptr || m->init) return;
  m->mainwnd = std::make_unique<AIMGUIMainWindow>();
  m->containers.push_back(std::make_shared<AIMGUIFPSContainer>());
  m->containers.push_back(std::make_shared<AIMGUIMemContainer>());
  m->init = true;
}

std::shared_ptr<AIMGUIContainer> AIMGUIManager::CreateContainer(const std::string& name) {
  auto c = std::make_shared<AIMGUIContainer>(name);
  containers.push_back(c);
  return c;
}

// Matches by address, not by name. The list may hold the last reference, so the caller's pointer
// can be dead after this returns.
void AIMGUIManager::RemoveContainer(const IAIMGUIContainer* container) {
  for (auto it = containers.begin(); it != containers.end(); ++it)
    if (it->get() == container) {
      containers.erase(it);
      return;
    }
  engine::Log::Error("Error in removing container!");
}

std::shared_ptr<AIMGUIManager::ActionInfo> AIMGUIManager::CreateAction(const std::string& name,
                                                                       std::function<void()> onAction) {
  auto a = std::make_shared<ActionInfo>(ActionInfo{name, std::move(onAction)});
  actions.push_back(a);
  return a;
}

void AIMGUIManager::RemoveAction(const ActionInfo* action) {
  for (auto it = actions.begin(); it != actions.end(); ++it)
    if (it->get() == action) {
      actions.erase(it);
      return;
    }
}

void AIMGUIManager::AddWindow(std::shared_ptr<IAIMGUIWindow> window) {
  if (window) windows.push_back(std::move(window));
}

void AIMGUIManager::RemoveWindow(const IAIMGUIWindow* window) {
  for (auto it = windows.begin(); it != windows.end(); ++it)
    if (it->get() == window) {
      windows.erase(it);
      return;
    }
}

// Only the first container with this name is looked at: if it is of another type the cast gives
// null. The list still owns the result, so it must not be kept past the container's removal.
AIMGUIContainer* AIMGUIManager::GetAssistentConteiner() const {
  for (const auto& c : containers)
    if (c->name() == "Assistent Info") return dynamic_cast<AIMGUIContainer*>(c.get());
  return nullptr;
}

IAIMGUIWindow* AIMGUIManager::GetResourceWnd() const { return GetWndByLabel("Player Resources"); }

// With duplicate names the window added first wins.
IAIMGUIWindow* AIMGUIManager::GetWndByLabel(const std::string& label) const {
  for (const auto& w : windows)
    if (w->name() == label) return w.get();
  return nullptr;
}

// Opens one window and closes the others. An index outside the list, such as -1, closes them all,
// and the main window is hidden in either case.
void AIMGUIManager::EnableWindowByIndex(int index) {
  for (size_t i = 0; i < windows.size(); ++i) {
    const bool on = static_cast<int>(i) == index;
    windows[i]->set_enabled(on);
  }
  // Called after the loop, so the opened window sees the final enabled state of every window.
  if (index >= 0 && index < static_cast<int>(windows.size())) windows[static_cast<size_t>(index)]->OnOpenFromMain();
  if (mainwnd) mainwnd->set_enabled(false);
}

void AIMGUIManager::HideAllWindows() {
  InitManager();
  // Current can still be null after InitManager, once the singleton is shutting down.
  if (AIMGUIManager* m = Current())
    for (const auto& w : m->windows) w->set_enabled(false);
}

void AIMGUIManager::HideMainWindow() {
  InitManager();
  if (AIMGUIManager* m = Current(); m && m->mainwnd) m->mainwnd->set_enabled(false);
}

// The distance is in the units of the touch positions, not divided by the interface scale: touches
// at (10, 10) and (40, 50) give 50. Fewer than two touches give 0.
float AIMGUIManager::GetTouchDist() {
  if (engine::Input::touchCount() < 2) return 0.0f;
  const engine::Vector2 a = engine::Input::GetTouch(0).position, b = engine::Input::GetTouch(1).position;
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Fires on a change only, so passing equal states on every frame calls nothing.
void AIMGUIManager::CheckShowCallback(bool old_show, bool new_show) {
  if (old_show == new_show) return;
  if (new_show) {
    if (OnShow) OnShow();
  } else if (OnHide) {
    OnHide();
  }
}

// Starting raises the show flag and zeroes the timer. Stopping acts only while the show flag is
// up: it swaps that for the hide flag and leaves isactive_input as it was.
void AIMGUIManager::StartInactiveInput(bool start) {
  if (start) {
    hide_isactive_input = false;
    isactive_input = true;
    show_isactive_input = true;
    tmhide = 0.0f;
  } else if (show_isactive_input) {
    show_isactive_input = false;
    hide_isactive_input = true;
  }
}

bool AIMGUIManager::IsActiveInput() {
  AIMGUIManager* m = Current();
  return m != nullptr && m->isactive_input;
}

// The result either borrows the sprite's own texture or owns a new one through made. Keep the
// whole struct while using texture, since a made texture lives only as long as made is held.
AIMGUIManager::SpriteTexture AIMGUIManager::SpriteToTexture(const engine::Sprite* sprite) {
  SpriteTexture out;
  const engine::Texture2D* t = sprite != nullptr ? sprite->texture.get() : nullptr;
  // A missing or unreadable texture gives a 1 x 1 texture, so the caller never gets a null
  // pointer.
  if (t == nullptr || !t->isReadable()) {
    out.made = std::make_shared<engine::Texture2D>(1, 1);
    out.texture = out.made.get();
    return out;
  }
  // A sprite as wide as its texture, within half a pixel, is taken as the whole texture and no
  // pixels are copied.
  if (std::fabs(sprite->rect.width - static_cast<float>(t->width())) < 0.5f) {
    out.texture = t;
    return out;
  }
  const int x = static_cast<int>(sprite->rect.x), y = static_cast<int>(sprite->rect.y);
  const int w = static_cast<int>(sprite->rect.width), h = static_cast<int>(sprite->rect.height);
  // Sizes are cut to whole pixels, so a width of 0.7 becomes 0. The texture is still at least 1 x
  // 1, and the copy is skipped.
  out.made = std::make_shared<engine::Texture2D>(w > 0 ? w : 1, h > 0 ? h : 1);
  if (w > 0 && h > 0) out.made->SetPixels(t->GetPixels(x, y, w, h));
  out.made->Apply();
  out.texture = out.made.get();
  return out;
}

// Disabled windows and containers are stepped as well; each has to check its own state if it
// should rest while hidden.
void AIMGUIManager::OnUpdateAll(float dtTime) {
  if (mainwnd) mainwnd->OnUpdate(dtTime);
  const auto ws = windows;
  for (const auto& w : ws) w->OnUpdate(dtTime);
  const auto cs = containers;
  for (const auto& c : cs) c->OnUpdate(dtTime);
}

// Collapsed containers still count, because their summary strip is on screen.
bool AIMGUIManager::AnythingShown() const {
  if (mainwnd && mainwnd->enabled()) return true;
  for (const auto& w : windows)
    if (w->enabled()) return true;
  if (show_containers)
    for (const auto& c : containers)
      if (c->enabled()) return true;
  return false;
}

void AIMGUIManager::DrawAll() {
  if (show_containers) {
    const auto cs = containers;
    std::string line;
    for (const auto& c : cs)
      if (c->enabled()) line += (line.empty() ? "" : "  |  ") + c->Summary();
    if (!line.empty()) {
      // The strip: a button as wide as its text, on the bottom edge.
      const float scale = Gui::Scale();
      // The screen height in interface units: 1636 pixels at a scale of 2 give 818, which puts the
      // strip's top at 796. Without a usable scale the fixed reference height stands in.
      const float bottom = scale > 0.0f ? static_cast<float>(engine::Screen::height()) / scale : height;
      constexpr float kFont = 13.0f, kHeight = 20.0f;
      // About 7.2 units a character plus 8 for the edges: 30 characters give 224, and from 62 on
      // the width stays at 450.
      const float w = std::min(8.0f + 7.2f * static_cast<float>(line.size()), 450.0f);
      const engine::Rect strip{2.0f, bottom - kHeight - 2.0f, w, kHeight};
      Gui::BeginBox(strip, "", &containers_collapsed);
      // The flag flips before it is tested below, so a click opens or closes the boxes in the same
      // frame.
      if (Gui::Button(strip, line, static_cast<int>(kFont))) containers_collapsed = !containers_collapsed;
      Gui::EndBox();
    }
    if (!containers_collapsed) {
      // Down the left edge, in list order.
      int y = 5;
      for (const auto& c : cs) {
        if (!c->enabled()) continue;
        c->Draw(5, y);
        // Disabled containers leave no gap: enabled ones 40 and 60 high start at 5 and 49, and the
        // next at 113.
        y += c->height() + 4;
      }
    }
  }
  // Each enabled flag is read just before drawing, so a window closed by an earlier one's drawing
  // is skipped in this frame.
  const auto ws = windows;
  for (const auto& w : ws)
    if (w->enabled()) w->Draw();
  if (mainwnd && mainwnd->enabled()) mainwnd->Draw();
}

}  // namespace AIMGUI

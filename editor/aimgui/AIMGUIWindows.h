/*
 * Splits the debug interface into windows, which fill a common rectangle, and containers, which
 * are drawn at a position the caller gives. A window is set up by SetParams, which stores name and
 * callback and has OnWndInit build its list; after that OnUpdate feeds its widgets and Draw paints
 * it. Containers share size, switch and name through one base: the plain one is filled by id from
 * outside, the other two gather their own figures. The enabled flag does not stop Draw in either
 * family, so the caller has to test it.
 */
#pragma once
// The debug interface's windows (a header with a close button over a list) and info containers (plain
// labelled values, frame time, memory). Rectangles are in reference units (AIMGUIGui.h).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/aimgui/AIMGUIWidgets.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {
// A declaration is enough, since the header handles Transform by pointer only; the .cpp includes
// the full type.
class Transform;
}

namespace AIMGUI {

// The common base of all windows. AIMGUIBaseWindow<T> is a different class for each T, so code
// that keeps windows of several kinds together has to do it through this type.
class IAIMGUIWindow {
 public:
  virtual ~IAIMGUIWindow() = default;
  virtual bool enabled() const = 0;
  virtual void set_enabled(bool v) = 0;
  virtual const std::string& name() const = 0;
  virtual void set_name(const std::string& v) = 0;
  virtual void Draw() = 0;
  virtual void OnUpdate(float dtTime) = 0;
  virtual void OnOpenFromMain() = 0;
};

// Draw takes the position as arguments: a container knows its size but not its place, so the
// caller can stack several by their width and height.
class IAIMGUIContainer {
 public:
  virtual ~IAIMGUIContainer() = default;
  virtual int width() const = 0;
  virtual void set_width(int v) = 0;
  virtual int height() const = 0;
  virtual void set_height(int v) = 0;
  virtual bool enabled() const = 0;
  virtual void set_enabled(bool v) = 0;
  virtual const std::string& name() const = 0;
  virtual void set_name(const std::string& v) = 0;
  virtual void Draw(int x, int y) = 0;
  virtual void OnUpdate(float dtTime) = 0;
  // One line of what the container shows, for the collapsed strip (drawn instead of the box).
  virtual std::string Summary() { return name(); }
};

class IAIMGUIMainWindow {
 public:
  virtual ~IAIMGUIMainWindow() = default;
  virtual bool enabled() const = 0;
  virtual void set_enabled(bool v) = 0;
  virtual const std::string& name() const = 0;
  virtual void set_name(const std::string& v) = 0;
  virtual void Draw() = 0;
  virtual void OnUpdate(float dtTime) = 0;
};

// The main window's and every window header's rectangle for a screen of that shape.
engine::Rect WindowRect(bool landscape);
// The same for the current screen.
engine::Rect WindowRect();

// T is the window class itself, so that the open callback receives the concrete type. T must
// derive from AIMGUIBaseWindow<T>, as OnOpenFromMain casts down without a check. Windows derived
// from AIMGUICustomDataWindow keep that class as T, and their callbacks receive it rather than the
// most derived type.
template <class T>
class AIMGUIBaseWindow : public IAIMGUIWindow {
 public:
  struct ColumnInfo {
    std::string name;
  };

  bool enabled() const override { return enabled_; }
  void set_enabled(bool v) override { enabled_ = v; }
  const std::string& name() const override { return name_; }
  void set_name(const std::string& v) override { name_ = v; }

  // Also serves as a reset: OnWndInit builds a new list, so columns, rows and row actions set
  // earlier are gone and have to be set again afterwards. When a constructor calls this, the
  // OnWndInit that runs is the one of the class under construction, never an override further
  // down.
  void SetParams(const std::string& name, std::function<void(T*)> onOpen) {
    name_ = name;
    onOpen_ = std::move(onOpen);
    OnWndInit();
  }
  // An override calls this first and then adds its widgets; otherwise a second initialisation
  // would leave pointers to the old ones in the list.
  virtual void OnWndInit() { widgets.clear(); }
  void Draw() override {}
  void OnUpdate(float dtTime) override {
    // Widgets of a closed window get no time, so whatever they animate stands still until it is
    // opened again.
    if (!enabled_) return;
    for (AIMGUIWidget* w : widgets) w->OnUpdate(dtTime);
  }
  void OnOpenFromMain() override {
    // Runs the callback and nothing else: enabled_ is left as it was.
    if (onOpen_) onOpen_(static_cast<T*>(this));
  }
  void AddWidget(AIMGUIWidget* w) { widgets.push_back(w); }
  // Takes out the first match only and returns at once, because erase invalidates the iterator.
  // The widget itself is not destroyed; an unknown pointer changes nothing.
  void RemoveWidget(AIMGUIWidget* w) {
    for (auto it = widgets.begin(); it != widgets.end(); ++it)
      if (*it == w) {
        widgets.erase(it);
        return;
      }
  }
  // The header: a box titled with the name and a close button; answers its height (45). Leaves the box
  // open: the body draws into it and EndWindow closes it.
  float DrawHeader();
  // Closes the box that DrawHeader left open, so each Draw calls it exactly once, after the body.
  void EndWindow();

  // Written by DrawHeader; the Draw methods read it after that call.
  engine::Rect base_rect;
  std::vector<AIMGUIWidget*> widgets;  // owned by the window's fields

 protected:
  // A window starts closed and appears only after set_enabled(true).
  bool enabled_ = false;
  std::string name_;
  std::function<void(T*)> onOpen_;
};

class AIMGUIDataWindow : public AIMGUIBaseWindow<AIMGUIDataWindow> {
 public:
  // Builds the list here too, so that the forwarding methods below, which use listview unchecked,
  // work on a window that was never given a name.
  AIMGUIDataWindow() { OnWndInit(); }
  AIMGUIDataWindow(const std::string& name, std::function<void(AIMGUIDataWindow*)> onOpen) {
    SetParams(name, std::move(onOpen));
  }
  void OnWndInit() override;
  void Draw() override;
  void SetColumns(const std::vector<AIMGUIListView::ColumnInfo>& cols) { listview->SetColumns(cols); }
  void ClearData() { listview->ClearData(); }
  void AddData(const std::vector<std::string>& row) { listview->AddData(row); }
  void SetRowAction(std::function<void(int)> cb) { listview->SetRowAction(std::move(cb)); }

  // The base's widget list holds a raw pointer to this object, so replacing it on its own would
  // leave that pointer dangling; go through OnWndInit.
  std::unique_ptr<AIMGUIListView> listview;
};

// Like AIMGUIDataWindow, but its rows are made of CellInfo cells instead of strings, and single
// cells can be replaced through UpdateData.
class AIMGUICustomDataWindow : public AIMGUIBaseWindow<AIMGUICustomDataWindow> {
 public:
  AIMGUICustomDataWindow() { OnWndInit(); }
  AIMGUICustomDataWindow(const std::string& name, std::function<void(AIMGUICustomDataWindow*)> onOpen) {
    SetParams(name, std::move(onOpen));
  }
  void OnWndInit() override;
  void Draw() override;
  void SetColumns(const std::vector<AIMGUICustomList::ColumnInfo>& cols) { listview->SetColumns(cols); }
  void ClearData() { listview->ClearData(); }
  void AddData(const std::vector<AIMGUICustomList::CellInfo>& row) { listview->AddData(row); }
  void UpdateData(int row, int col, const AIMGUICustomList::CellInfo& cell) { listview->UpdateData(row, col, cell); }
  void ListViewSetFontSize(int size) { listview->SetFontSize(size); }

  std::unique_ptr<AIMGUICustomList> listview;
};

class AIMGUIAssistDataWindow : public AIMGUICustomDataWindow {
 public:
  using AIMGUICustomDataWindow::AIMGUICustomDataWindow;
  void Draw() override;

  int min_match = 2, max_match = 5, min_bonus = 5, max_bonus = 10;
  std::string min_match_str, max_match_str, min_bonus_str, max_bonus_str;
  std::function<void(int)> on_set_diff_index;
  std::string default_index_str;
  int default_index = -1;
  int current_index = -1;
  std::function<void()> on_save;
};

// A data window with a row for a level index and its load button; the two kinds differ in layout only.
class AIMGUIIndexLoadWindow : public AIMGUICustomDataWindow {
 public:
  using AIMGUICustomDataWindow::AIMGUICustomDataWindow;
  void SetCurIndex(int i) { cur_index = i; }
  void SetIndexLoadAction(std::function<void(int)> cb) { on_load = std::move(cb); }

  // Set by SetCurIndex or by a successful press on "Load", in the latter case just before on_load
  // runs.
  int cur_index = 0;
  std::function<void(int)> on_load;
  // What is typed in the field, kept here between frames since the field is drawn anew each time.
  std::string input_str;
};

// Puts the load row below the list.
class AIMGUILevelsSelectWindow : public AIMGUIIndexLoadWindow {
 public:
  using AIMGUIIndexLoadWindow::AIMGUIIndexLoadWindow;
  void Draw() override;
};

// Puts the load row near the top, with the list after it.
class AIMGUILocMoveToLevel : public AIMGUIIndexLoadWindow {
 public:
  using AIMGUIIndexLoadWindow::AIMGUIIndexLoadWindow;
  void Draw() override;
};

// ---- containers ----

// The size, the switch and the name every container keeps.
class AIMGUIContainerBase : public IAIMGUIContainer {
 public:
  // The size is in the same units as the drawing; derived constructors read width_ and height_,
  // which are set by the time their bodies run.
  AIMGUIContainerBase(std::string name, int width, int height, bool enabled)
      : width_(width), height_(height), enabled_(enabled), name_(std::move(name)) {}
  int width() const override { return width_; }
  void set_width(int v) override { width_ = v; }
  int height() const override { return height_; }
  void set_height(int v) override { height_ = v; }
  bool enabled() const override { return enabled_; }
  void set_enabled(bool v) override { enabled_ = v; }
  const std::string& name() const override { return name_; }
  void set_name(const std::string& v) override { name_ = v; }

 protected:
  int width_, height_;
  bool enabled_;
  std::string name_;
};

class AIMGUIContainer : public AIMGUIContainerBase {
 public:
  struct entry {
    std::string description;
    std::string value;
    // The text of one row, such as "speed: 1.235f"; Draw and Summary both use it, so box and strip
    // agree.
    std::string content() const { return description + ": " + value; }
  };

  // Starts hidden and 30 high, room for the title alone; Add makes it grow.
  explicit AIMGUIContainer(const std::string& name) : AIMGUIContainerBase(name, 200, 30, false) {}
  void Draw(int x, int y) override;
  std::string Summary() override;
  void OnUpdate(float /*dtTime*/) override {}

  void Add(int id, const std::string& description);
  void UpdateData(int id, const std::string& text);
  void UpdateVal(int id, const std::string& value) { UpdateData(id, value); }
  // Needed for string literals: without this overload a const char* would convert to bool rather
  // than to std::string, and "idle" would show as "True". The pointer must not be null.
  void UpdateVal(int id, const char* value) { UpdateData(id, value); }
  void UpdateVal(int id, int value) { UpdateData(id, std::to_string(value)); }
  void UpdateVal(int id, float value);
  void UpdateVal(int id, bool value) { UpdateData(id, value ? "True" : "False"); }
  void UpdateVal(int id, engine::Vector2 value);
  void UpdateVal(int id, engine::Vector3 value);
  void UpdateVal(int id, engine::Vector4 value);
  void UpdateVal(int id, const engine::Transform* value);

  // Ordered by id, so the ids decide the order of the rows, not the order of the Add calls.
  std::map<int, entry> data;
};

class AIMGUIFPSContainer : public AIMGUIContainerBase {
 public:
  // The share of the height left free above the 60 fps line; the next constant is the same for the
  // cap. The smaller share gives the higher line.
  static constexpr float TOP_NORMAL_MARGIN_SCALE = 0.3f;
  static constexpr float TOP_MAX_MARGIN_SCALE = 0.17f;
  static constexpr int FPS_NORMAL = 60;
  static constexpr int MIN_SIZE = 100;

  AIMGUIFPSContainer();
  void Draw(int x, int y) override;
  void OnUpdate(float dtTime) override;
  std::string Summary() override { return _fpsString.empty() ? std::string("-") : _fpsString; }

  engine::Color fpsGraphColor{0, 1, 0, 1};
  engine::Color fpsHighLineIndicatorColor{1, 0.92f, 0.016f, 1};
  engine::Color fpsNormalLineIndicatorColor{1, 0, 0, 1};
  engine::Color fps_text_color{1, 1, 1, 1};
  // The number of samples, taken from the width at construction. A later set_width changes the box
  // but neither this nor the queue.
  int _amount = 0;
  // The smoothed frame time in seconds, not that of the last frame.
  float _deltaTime = 0.0f;
  std::string _fpsString;
  float _fullHeight = 0.0f;
  float _maxHeight = 0.0f;
  bool _canStart = false;
  // Bar heights, the oldest at the front, which is drawn leftmost. Filled with zeros at
  // construction, so pop_front always finds an element.
  std::deque<float> _heightsQueue;
};

class AIMGUIMemContainer : public AIMGUIContainerBase {
 public:
  AIMGUIMemContainer() : AIMGUIContainerBase("Memory Info", 150, 30, true) {}
  void Draw(int x, int y) override;
  // The reading, refreshed at most twice a second.
  std::string Summary() override {
    Refresh();
    return last_val;
  }
  // Counts even while the box is hidden, so one shown again after a pause takes a new reading at
  // its first draw.
  void OnUpdate(float dtTime) override { dtShow += dtTime; }
  // Fills the three counters (MiB) from the allocator.
  void GetValues();

  int labelHeigth = 22;
  // Starts above the half-second limit, so the very first Refresh takes a reading instead of
  // showing an empty text.
  float dtShow = 1.0f;
  std::string last_val;
  float last_gc = 0.0f;
  // All three are filled by GetValues, but only m_reservedRam goes into the displayed text.
  float m_allocatedRam = 0.0f, m_reservedRam = 0.0f, m_monoRam = 0.0f;
  // Takes a new reading when half a second has passed since the last.
  void Refresh();
};

}  // namespace AIMGUI

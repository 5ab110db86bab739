/*
 * Draws the debug windows and info boxes and formats the values they show. A window's Draw calls
 * DrawHeader, which opens a box and stores its rectangle in base_rect, then lays the list (and in
 * the two level windows the load row) out from that rectangle, and ends with EndWindow. The plain
 * info box prints values pushed in by id, while the frame time and memory boxes sample for
 * themselves, paced by the time given to OnUpdate. Every box opened is closed on the same path,
 * even in the frame where its close button was pressed.
 */
#include "editor/aimgui/AIMGUIWindows.h"

#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "editor/aimgui/AIMGUIGui.h"
#include "editor/aimgui/AIMGUIManager.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace AIMGUI {

namespace {

constexpr float kHeader = 45.0f;

// Accepts a whole decimal int with spaces around it: " 12 " gives 12 and "-3" gives -3, while "",
// "12a" and a number too large for int fail. After a failure out may still have been written
// ("12a" leaves 12 in it), so read it only when the answer is true.
bool ParseInt(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  if (b == e) return false;
  auto [p, ec] = std::from_chars(b, e, out);
  // p == e demands that the number reach the end of the text; without it "12a" would pass as 12.
  return ec == std::errc() && p == e;
}

template <class V>
std::string VectorText(const V& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// The text field and "Load" button of the two level windows, at content row y.
void LoadRow(const engine::Rect& r, float y, std::string& input, int& cur, const std::function<void(int)>& onLoad) {
  Gui::TextField({r.x + 10, y, 150, 40}, input, 30);
  // Without a callback or with text that is no number, a press changes nothing. The range is not
  // checked here, so the callback receives negative or too large indexes as typed.
  if (Gui::Button({r.x + 162, y, 80, 40}, "Load")) {
    int n = 0;
    if (onLoad && ParseInt(input, n)) {
      // Stored before the call, so that a callback reading the current index sees the new one.
      cur = n;
      onLoad(n);
    }
  }
}

}  // namespace

// The reference size is the portrait one, so in landscape the two sides change places: x and width
// come from h, the height from w. With a reference of 720 x 1280, landscape gives {320, 20, 640,
// 680}, centred across the long side, and portrait {5, 20, 710, 1240}.
engine::Rect WindowRect(bool landscape) {
  const float w = AIMGUIManager::width, h = AIMGUIManager::height;
  if (landscape) return {h * 0.25f, 20.0f, h * 0.5f, w - 40.0f};
  return {5.0f, 20.0f, w - 10.0f, h - 40.0f};
}

engine::Rect WindowRect() { return WindowRect(Gui::Landscape()); }

template <class T>
float AIMGUIBaseWindow<T>::DrawHeader() {
  // Worked out anew on each draw, so an open window follows a rotation of the screen.
  base_rect = WindowRect();
  const engine::Rect& r = base_rect;
  Gui::BeginBox(r, name_, this);
  // The press only clears the flag: the caller goes on to draw the body and close the box in this
  // frame.
  if (Gui::Button({r.x + r.width - 45, r.y + 5, 40, 40}, "X")) enabled_ = false;
  return kHeader;
}

template <class T>
void AIMGUIBaseWindow<T>::EndWindow() {
  Gui::EndBox();
}

// The two template methods above are defined in this file alone, so other files link against these
// instances. A window class passing itself as a new T needs its own line here; classes derived
// from AIMGUICustomDataWindow share its instance.
template class AIMGUIBaseWindow<AIMGUIDataWindow>;
template class AIMGUIBaseWindow<AIMGUICustomDataWindow>;

void AIMGUIDataWindow::OnWndInit() {
  // The base call empties the widget list first. It holds raw pointers, and the next assignment
  // destroys the previous list view.
  AIMGUIBaseWindow::OnWndInit();
  listview = std::make_unique<AIMGUIListView>();
  listview->SetFontSize(18);
  AddWidget(listview.get());
}

void AIMGUIDataWindow::Draw() {
  const float h = DrawHeader();
  const engine::Rect r = base_rect;
  // Leaves a margin of 2 units on each side: the list starts 2 below the header and is 4 shorter
  // than the space left.
  listview->Draw(r.x + 2, r.y + h + 2, r.width - 4, r.height - h - 4);
  EndWindow();
}

void AIMGUICustomDataWindow::OnWndInit() {
  AIMGUIBaseWindow::OnWndInit();
  listview = std::make_unique<AIMGUICustomList>();
  listview->SetFontSize(18);
  AddWidget(listview.get());
}

void AIMGUICustomDataWindow::Draw() {
  const float h = DrawHeader();
  const engine::Rect r = base_rect;
  listview->Draw(r.x + 2, r.y + h + 2, r.width - 4, r.height - h - 4);
  EndWindow();
}

void AIMGUIAssistDataWindow::Draw() {
  const float h = DrawHeader();
  const engine::Rect r = base_rect;
  listview->Draw(r.x + 2, r.y + h + 2, r.width - 4, r.height - h);
  EndWindow();
}

void AIMGUILevelsSelectWindow::Draw() {
  const float h = DrawHeader();
  const engine::Rect r = base_rect;
  // The 60 units kept free below the list make room for the load row.
  const float lh = r.height - h - 60;
  listview->Draw(r.x + 2, r.y + h + 2, r.width - 4, lh);
  // This y comes to r.height - 30 and does not include r.y. With r.y at 20 the list ends at
  // r.height - 38, so the row begins 8 units lower and its button ends 10 above the bottom of the
  // box. Changing the top offset in WindowRect shifts the list but not this row.
  LoadRow(r, lh + 30 + h, input_str, cur_index, on_load);
  EndWindow();
}

void AIMGUILocMoveToLevel::Draw() {
  const float h = DrawHeader();
  const engine::Rect r = base_rect;
  LoadRow(r, h + 5, input_str, cur_index, on_load);
  listview->Draw(r.x + 2, r.y + h + 52, r.width - 4, r.height - (h + 50) - 20);
  EndWindow();
}

// ---- AIMGUIContainer ----

std::string AIMGUIContainer::Summary() {
  std::string out = name_;
  for (const auto& [id, e] : data) out += " | " + e.content();
  return out;
}

// The value shows as "-" until the first update. Each call makes the box one 20-unit line taller:
// from 30 at construction, three entries give 90.
void AIMGUIContainer::Add(int id, const std::string& description) {
  data[id] = entry{description, "-"};
  height_ += 20;
}

void AIMGUIContainer::UpdateData(int id, const std::string& text) {
  auto it = data.find(id);
  // An unknown id is dropped silently, so Add has to come before the updates.
  if (it == data.end()) return;
  it->second.value = text;
}

void AIMGUIContainer::UpdateVal(int id, float value) {
  char buf[48];
  // The second f in the format is printed as a letter: 1.23456 becomes "1.235f".
  std::snprintf(buf, sizeof buf, "%.3ff", static_cast<double>(std::round(value * 1000.0f) / 1000.0f));
  UpdateData(id, buf);
}

void AIMGUIContainer::UpdateVal(int id, engine::Vector2 value) { UpdateData(id, VectorText(value)); }
void AIMGUIContainer::UpdateVal(int id, engine::Vector3 value) { UpdateData(id, VectorText(value)); }
void AIMGUIContainer::UpdateVal(int id, engine::Vector4 value) { UpdateData(id, VectorText(value)); }

// Shows the name of the object that owns the transform. It is copied as text at the time of the
// call, so no pointer is kept and a later renaming shows only after another update.
void AIMGUIContainer::UpdateVal(int id, const engine::Transform* value) {
  UpdateData(id, value != nullptr ? value->gameObject().name : std::string("null"));
}

void AIMGUIContainer::Draw(int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  Gui::BeginBox({fx, fy, static_cast<float>(width_), static_cast<float>(height_)}, name_, this);
  AIMGUIManager* m = AIMGUIManager::Current();
  if (m != nullptr && m->show_container_close_btn &&
      Gui::Button({fx + static_cast<float>(width_) - 30, fy + 5, 25, 25}, "X")) {
    engine::Log::Info("on click " + name_);
    enabled_ = false;
  }
  // Counting from 1 leaves the first 20 units to the title; the rows then follow in ascending id
  // order, as the map keeps them.
  int k = 1;
  for (const auto& [id, e] : data) {
    Gui::Label({fx + 5, fy + 20.0f * static_cast<float>(k), static_cast<float>(width_) - 5, 22}, e.content(), 15, false);
    ++k;
  }
  Gui::EndBox();
}

// ---- AIMGUIFPSContainer ----

AIMGUIFPSContainer::AIMGUIFPSContainer() : AIMGUIContainerBase("FPS", 150, 60, true) {
  _amount = width_;
  // Heights are measured up from the bottom edge. With a height of 60, the 60 fps mark lies at 42
  // and the cap at 49.8.
  _fullHeight = static_cast<float>(height_) * (1.0f - TOP_NORMAL_MARGIN_SCALE);
  _maxHeight = static_cast<float>(height_) * (1.0f - TOP_MAX_MARGIN_SCALE);
  _heightsQueue.assign(static_cast<size_t>(_amount), 0.0f);
}

void AIMGUIFPSContainer::OnUpdate(float dt) {
  if (!enabled_) return;
  // Moves a tenth of the way to the new frame time, which steadies the reading. It starts from 0,
  // so at a constant 1/60 s the first frame reads about 600 fps and the figure then settles
  // towards 60.
  _deltaTime += (dt - _deltaTime) * 0.1f;
  // Frames of no time leave nothing to divide by: no rate to show yet.
  if (_deltaTime <= 0.0f) {
    _fpsString = "-";
    _heightsQueue.pop_front();
    _heightsQueue.push_back(0.0f);
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms %.0f fps", static_cast<double>(_deltaTime * 1000.0f),
                static_cast<double>(1.0f / _deltaTime));
  _fpsString = buf;
  // One sample out and one in keeps the queue at _amount entries, one per unit of width.
  _heightsQueue.pop_front();
  // 60 fps gives a bar of 42 and 30 fps one of 21; from about 71 fps on the cap of 49.8 holds.
  _heightsQueue.push_back(std::min(_maxHeight, (1.0f / _deltaTime) * _fullHeight / static_cast<float>(FPS_NORMAL)));
}

void AIMGUIFPSContainer::Draw(int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float h = static_cast<float>(height_);
  Gui::BeginBox({fx, fy, static_cast<float>(width_), h}, "", this);
  Gui::Frame({fx, fy, static_cast<float>(width_), h});
  int k = 0;
  for (float s : _heightsQueue) {
    // y grows downwards, so a bar of height s starts s above the bottom edge. Zero samples draw
    // nothing.
    if (s > 0.0f) Gui::Fill({fx + static_cast<float>(k), fy + h - s, 1, s}, fpsGraphColor);
    ++k;
  }
  Gui::Fill({fx, fy + h - _fullHeight, static_cast<float>(_amount), 1}, fpsNormalLineIndicatorColor);
  Gui::Fill({fx, fy + h - _maxHeight, static_cast<float>(_amount), 1}, fpsHighLineIndicatorColor);
  Gui::Fill({fx, fy + 38, 95, 22}, engine::Color(0, 0, 0, 0.6f));
  Gui::Label({fx + 2, fy + 40, 93, 20}, _fpsString.empty() ? std::string("-") : _fpsString, 14, false, fps_text_color);
  Gui::EndBox();
}

// ---- AIMGUIMemContainer ----

void AIMGUIMemContainer::GetValues() {
  constexpr float kMiB = 1.0f / (1024.0f * 1024.0f);
  const struct mallinfo2 mi = mallinfo2();
  // In use; glibc's counters read 0 where another allocator took malloc's place (the sanitizers).
  m_allocatedRam = static_cast<float>(mi.uordblks + mi.hblkhd) * kMiB;
  // Reserved: what the process holds, its resident pages (the heap's arena alone misses mapped blocks).
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  if (statm >> pages >> resident) {
    // The second number in statm counts resident pages, hence the page size: 25600 pages of 4096
    // bytes are 100 MiB.
    m_reservedRam = static_cast<float>(resident) * static_cast<float>(sysconf(_SC_PAGESIZE)) * kMiB;
  } else {
    m_reservedRam = static_cast<float>(mi.arena + mi.hblkhd) * kMiB;
  }
  m_monoRam = 0.0f;  // no managed heap in this program
}

// Both Draw and Summary call this, so the reading stays fresh whichever of the two is in use; the
// one that comes first after the interval pays for it.
void AIMGUIMemContainer::Refresh() {
  if (dtShow <= 0.5f) return;
  dtShow = 0.0f;
  GetValues();
  char buf[64];
  std::snprintf(buf, sizeof buf, "mem total: %.1f mb", static_cast<double>(m_reservedRam));
  last_val = buf;
}

void AIMGUIMemContainer::Draw(int x, int y) {
  Refresh();
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  Gui::BeginBox({fx, fy, static_cast<float>(width_), static_cast<float>(height_)}, "", this);
  Gui::Frame({fx, fy, 150, 30});
  Gui::Label({fx + 2, fy + 4, 145, 22}, last_val, 15, false);
  Gui::EndBox();
}

}  // namespace AIMGUI

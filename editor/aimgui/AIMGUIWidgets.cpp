/*
 * Lays out two scrolling tables whose rows can differ in height, without measuring rows nobody has
 * scrolled to. Draw asks FindVisibleRows for a range based on the heights known so far, walks it
 * from the top, measures rows that have no height yet and stores the result in row_heigth for
 * later frames. ContentSize sizes the scroll view from the same stored heights. All three must
 * agree on the row step, a height plus twice line_offset, and on the title's height plus 2 above
 * the first row. Changing rows therefore means dropping or marking their stored heights.
 */
#include "editor/aimgui/AIMGUIWidgets.h"

#include <algorithm>

#include "editor/aimgui/AIMGUIGui.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace AIMGUI {

namespace {

float SumHeights(const std::vector<float>& h) {
  float sum = 0.0f;
  for (float v : h) sum += v;
  return sum;
}

// A moving first touch drags the view (reference units).
void DragScroll(engine::Vector2& scroll) {
  // The touch's place is not compared with the list's area, so a list that is being stepped
  // scrolls wherever the finger moves.
  if (engine::Input::touchCount() <= 0) return;
  const engine::Touch t = engine::Input::GetTouch(0);
  if (t.phase != engine::TouchPhase::Moved) return;
  const float s = Gui::Scale();
  scroll.x += t.deltaPosition.x / s;
  scroll.y += t.deltaPosition.y / s;
}

}  // namespace

VisibleRows FindVisibleRows(const std::vector<float>& heights, int rowCount, float scrollY, float viewHeight,
                            float titleHeight, float lineOffset) {
  VisibleRows v;
  v.end = rowCount;
  // The stored heights may be fewer than the rows, and may outnumber them if the data was
  // shortened directly; only the overlap is used.
  const int measured = std::min(static_cast<int>(heights.size()), rowCount);
  float o = titleHeight + 2.0f;
  bool firstFound = false;
  for (int i = 0; i < measured; ++i) {
    // From here o is the bottom of row i, with its separator space included.
    o += 2.0f * lineOffset + heights[static_cast<size_t>(i)];
    if (!firstFound && o >= scrollY) {
      // One row above the first that reaches the view is kept as a margin. With ten rows of 30, a
      // title of 30, an offset of 1, a scroll of 100 and a view of 64, row 2 ends at 128, so first
      // is 1 and firstY is 64. Row 4 ends at 192, past 164, so end is 6.
      v.first = std::max(0, i - 1);
      firstFound = true;
    }
    if (o >= scrollY + viewHeight) {
      // The end row is i + 1 (i for the last measured row) and is drawn itself: `end` is one past it.
      v.end = std::min(rowCount, (i == measured - 1 ? i : i + 1) + 1);
      break;
    }
  }
  // If the view lies below all measured rows, the walk starts at the top, so the rows in between
  // get their heights in order and none is left out.
  if (!firstFound) v.first = 0;
  v.firstY = titleHeight + 2.0f;
  for (int i = 0; i < v.first; ++i) v.firstY += 2.0f * lineOffset + heights[static_cast<size_t>(i)];
  return v;
}

// The smaller of the two ratios keeps both sides inside the square: 200 x 100 in a side of 50
// scales by 0.25 to 50 x 25, placed at (0, 12.5). Small sprites are enlarged the same way. A size
// of zero or less skips the division and gives the full square.
engine::Rect FitSprite(float w, float h, float side) {
  if (w <= 0.0f || h <= 0.0f || side <= 0.0f) return {0, 0, side, side};
  const float k = std::min(side / w, side / h);
  const float dw = w * k, dh = h * k;
  return {(side - dw) * 0.5f, (side - dh) * 0.5f, dw, dh};
}

// ---- AIMGUIListView ----

AIMGUIListView::AIMGUIListView() : line_texture(std::make_unique<engine::Texture2D>(1, 1)) {}
// Defined here because the header only declares Texture2D, and the unique pointer needs the full
// type to delete it.
AIMGUIListView::~AIMGUIListView() = default;

void AIMGUIListView::SetColumns(const std::vector<ColumnInfo>& cols) { columns = cols; }

void AIMGUIListView::ClearData() {
  data.clear();
  // Rows filled in after a clear are new rows: heights kept from the old ones would misplace them.
  row_heigth.clear();
}

// No height is stored for the new row; Draw measures it when the walk first gets there.
void AIMGUIListView::AddData(const std::vector<std::string>& row) { data.push_back(row); }

// The button column takes its space even with an empty callback; Draw then ignores the click.
void AIMGUIListView::SetRowAction(std::function<void(int)> callback) {
  enable_action = true;
  onRowClick = std::move(callback);
}

engine::Vector2 AIMGUIListView::ContentSize() const {
  float w = 0.0f;
  for (const ColumnInfo& c : columns) w += c.width;
  int cols = static_cast<int>(columns.size());
  if (enable_action) {
    w += row_btn_width;
    ++cols;
  }
  const int n = static_cast<int>(data.size());
  float h = SumHeights(row_heigth);
  // Before the first measuring each row counts as const_row_heigth: 3 rows give 90 + 6 + 32 + 10 =
  // 138. Afterwards only measured rows add their height, so the content grows as the user scrolls
  // into new ones.
  if (h < 0.0001f) h = const_row_heigth * static_cast<float>(n);
  return {w + 2.0f * static_cast<float>(cols), h + 2.0f * line_offset * static_cast<float>(n) + (title_heigth + 2.0f) + 10.0f};
}

float AIMGUIListView::RowHeight(int row) const {
  if (row < 0 || row >= static_cast<int>(row_heigth.size())) return const_row_heigth;
  return row_heigth[static_cast<size_t>(row)];
}

// The tallest wrapped cell sets the height. The row must exist in data. Cells without a column are
// ignored, and a row that measures zero gets the default height.
float AIMGUIListView::MeasureRow(int row) const {
  float h = 0.0f;
  const auto& cells = data[static_cast<size_t>(row)];
  for (size_t c = 0; c < cells.size() && c < columns.size(); ++c)
    h = std::max(h, Gui::LabelHeight(cells[c], columns[c].width, font_size));
  return h > 0.0f ? h : const_row_heigth;
}

void AIMGUIListView::Draw(float startx, float starty, float width, float height) {
  laidOut_ = 0;
  // Leaves before the scroll view is opened, so nothing has to be closed, and an empty list shows
  // no titles either.
  if (columns.empty() || data.empty()) return;
  const engine::Vector2 content = ContentSize();
  Gui::BeginScrollView({startx, starty, width, height}, containers_scroll_position, content, this);
  const float T = title_heigth, L = line_offset;
  scroll_x = 0.0f;
  // The title row needs the same extra column as the rows below, or the names would not stand over
  // their cells.
  if (enable_action) {
    Gui::Button({2, 0, row_btn_width, T}, "...", font_size);
    scroll_x += row_btn_width + 2.0f;
  }
  for (const ColumnInfo& c : columns) {
    Gui::Button({scroll_x + 2, 0, c.width, T}, c.name, font_size);
    scroll_x += c.width + 2.0f;
  }
  const float s = containers_scroll_position.y;
  const int n = static_cast<int>(data.size());
  const VisibleRows v = FindVisibleRows(row_heigth, n, s, height, T, L);
  scroll_y = v.firstY;
  for (int row = v.first; row < v.end; ++row) {
    // A height of -1 marks a row not measured yet. The resize comes before the reference is taken,
    // because growing the vector can move its elements.
    if (row >= static_cast<int>(row_heigth.size())) row_heigth.resize(static_cast<size_t>(row) + 1, -1.0f);
    float& rh = row_heigth[static_cast<size_t>(row)];
    if (rh < 0.0f) rh = MeasureRow(row);
    // Rows above the view are only measured; the walk stops below it (unmeasured rows past it wait).
    if (scroll_y + rh + 2.0f * L >= s) {
      ++laidOut_;
      scroll_x = 0.0f;
      if (enable_action) {
        if (Gui::Button({scroll_x + 2, scroll_y, row_btn_width, rh}, "->", font_size) && onRowClick) onRowClick(row);
        scroll_x += row_btn_width + 2.0f;
      }
      const auto& cells = data[static_cast<size_t>(row)];
      for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
        Gui::Label({scroll_x + 2, scroll_y, columns[c].width, rh}, cells[c], font_size, true);
        scroll_x += columns[c].width + 2.0f;
      }
    }
    // The line sits in the middle of the separator space, one offset below the row and one above
    // the next. Together with the second step this is the row step FindVisibleRows counts.
    scroll_y += rh + L;
    old_color = line_color;
    // Taking the column gaps off the content width ends the line at the sum of the column widths:
    // columns of 100 and 50 give a content width of 154 and a line from 5 to 150.
    Gui::Fill({5, scroll_y, content.x - 5 - 2.0f * static_cast<float>(columns.size() + (enable_action ? 1 : 0)), 1},
              line_color);
    scroll_y += L;
    if (scroll_y > s + height) break;
  }
  Gui::EndScrollView(containers_scroll_position);
}

void AIMGUIListView::OnUpdate(float /*dtTime*/) { DragScroll(containers_scroll_position); }

// ---- AIMGUICustomList ----

AIMGUICustomList::AIMGUICustomList() : line_texture(std::make_unique<engine::Texture2D>(1, 1)) {}
AIMGUICustomList::~AIMGUICustomList() = default;

void AIMGUICustomList::SetColumns(const std::vector<ColumnInfo>& cols) { columns = cols; }

void AIMGUICustomList::ClearData() {
  data.clear();
  row_heigth.clear();
  // The marks are row numbers of the old data and would force needless measuring of the new rows.
  row_update_heigth.clear();
}

void AIMGUICustomList::AddData(const std::vector<CellInfo>& row) { data.push_back(row); }

// The column is checked against the cells of that row, not against columns, since rows can differ
// in length. A bad position is logged and changes nothing.
void AIMGUICustomList::UpdateData(int row, int col, const CellInfo& cell) {
  if (row < 0 || row >= static_cast<int>(data.size()) || col < 0 ||
      col >= static_cast<int>(data[static_cast<size_t>(row)].size())) {
    engine::Log::Error("AIMGUICustomList: no cell at row " + std::to_string(row) + ", column " + std::to_string(col));
    return;
  }
  data[static_cast<size_t>(row)][static_cast<size_t>(col)] = cell;
  // Each row is marked once, because Draw removes a single mark per measuring. The old height
  // stays in use until Draw reaches the row.
  if (std::find(row_update_heigth.begin(), row_update_heigth.end(), row) == row_update_heigth.end())
    row_update_heigth.push_back(row);
}

engine::Vector2 AIMGUICustomList::ContentSize() const {
  float w = 0.0f;
  for (const ColumnInfo& c : columns) w += c.width;
  const int cols = static_cast<int>(columns.size());
  const int n = static_cast<int>(data.size());
  float h = SumHeights(row_heigth);
  if (h < 0.0001f) h = const_row_heigth * static_cast<float>(n);
  return {w + 2.0f * static_cast<float>(cols), h + 2.0f * line_offset * static_cast<float>(n) + (title_heigth + 2.0f) + 10.0f};
}

float AIMGUICustomList::RowHeight(int row) const {
  if (row < 0 || row >= static_cast<int>(row_heigth.size())) return const_row_heigth;
  return row_heigth[static_cast<size_t>(row)];
}

// Starts from the largest least height of the columns, even those this row has no cell for.
// Picture columns ask for a square as high as they are wide, so a sprite column of 64 beside a
// text 45 high gives 64.
float AIMGUICustomList::MeasureRow(int row) const {
  float h = 0.0f;
  for (const ColumnInfo& c : columns) h = std::max(h, c.height);
  const auto& cells = data[static_cast<size_t>(row)];
  for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
    switch (columns[c].type) {
      case ColumnType::texture:
      case ColumnType::sprite: h = std::max(h, columns[c].width); break;
      case ColumnType::text: h = std::max(h, Gui::LabelHeight(cells[c].text, columns[c].width, font_size)); break;
      default: h = std::max(h, const_row_heigth); break;
    }
  }
  return h;
}

void AIMGUICustomList::Draw(float startx, float starty, float width, float height) {
  laidOut_ = 0;
  if (columns.empty() || data.empty()) return;
  const engine::Vector2 content = ContentSize();
  Gui::BeginScrollView({startx, starty, width, height}, containers_scroll_position, content, this);
  const float T = title_heigth, L = line_offset;
  scroll_x = 0.0f;
  for (const ColumnInfo& c : columns) {
    Gui::Button({scroll_x + 2, 0, c.width, T}, c.name, font_size);
    scroll_x += c.width + 2.0f;
  }
  const float s = containers_scroll_position.y;
  const int n = static_cast<int>(data.size());
  const VisibleRows v = FindVisibleRows(row_heigth, n, s, height, T, L);
  scroll_y = v.firstY;
  for (int row = v.first; row < v.end; ++row) {
    if (row >= static_cast<int>(row_heigth.size())) row_heigth.resize(static_cast<size_t>(row) + 1, -1.0f);
    float& rh = row_heigth[static_cast<size_t>(row)];
    auto mark = std::find(row_update_heigth.begin(), row_update_heigth.end(), row);
    // A changed cell measures its row again. The range v still came from the old height; the next
    // Draw works with the new one.
    if (rh < 0.0f || mark != row_update_heigth.end()) {
      rh = MeasureRow(row);
      // Erased only after measuring, and the iterator is not used again, since the erase
      // invalidates it.
      if (mark != row_update_heigth.end()) row_update_heigth.erase(mark);
    }
    if (scroll_y + rh + 2.0f * L >= s) {
      ++laidOut_;
      scroll_x = 0.0f;
      const auto& cells = data[static_cast<size_t>(row)];
      for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
        const ColumnInfo& col = columns[c];
        const CellInfo& cell = cells[c];
        switch (col.type) {
          case ColumnType::action:
            // The callback gets the row and column numbers, so one function can serve many cells.
            // A cell without one still shows its button.
            if (Gui::Button({scroll_x + 2, scroll_y, col.width, rh}, cell.text, font_size, true) && cell.action)
              cell.action(row, static_cast<int>(c));
            break;
          case ColumnType::texture: Gui::Texture({scroll_x + 2, scroll_y, col.width, col.width}, cell.texture); break;
          case ColumnType::sprite: {
            // A cell without a picture shows the 1 x 1 texture stretched over the square. The
            // break leaves only the switch, so the next cell still starts in its own column.
            if (cell.sprite == nullptr || !cell.sprite->texture) {
              Gui::Texture({scroll_x + 2, scroll_y, col.width, col.width}, line_texture.get());
              break;
            }
            const engine::Rect sr = cell.sprite->rect;
            // The fit uses the sprite's own rectangle, not the whole texture, and the UV rectangle
            // then picks that same part for drawing.
            const engine::Rect fit = FitSprite(sr.width, sr.height, col.width);
            Gui::Texture({scroll_x + 2 + fit.x, scroll_y + fit.y, fit.width, fit.height}, cell.sprite->texture.get(),
                         cell.sprite->textureRectUV());
            break;
          }
          case ColumnType::text: Gui::Label({scroll_x + 2, scroll_y, col.width, rh}, cell.text, font_size, true); break;
        }
        scroll_x += col.width + 2.0f;
      }
    }
    scroll_y += rh + L;
    old_line_color = line_color;
    Gui::Fill({5, scroll_y, content.x - 5 - 2.0f * static_cast<float>(columns.size()), 1}, line_color);
    scroll_y += L;
    // Stopping here leaves rows below the view unmeasured, and any change marks on them wait until
    // they are scrolled to.
    if (scroll_y > s + height) break;
  }
  Gui::EndScrollView(containers_scroll_position);
}

void AIMGUICustomList::OnUpdate(float /*dtTime*/) { DragScroll(containers_scroll_position); }

}  // namespace AIMGUI

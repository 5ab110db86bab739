#pragma once
// The debug windows' list widgets: AIMGUIListView (texts, an optional button column reporting the clicked
// row) and AIMGUICustomList (columns of texts, buttons, textures or sprites). Both draw in a scroll view,
// measure each row once and lay out only the rows that can be visible.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {
class Texture2D;
class Sprite;
}  // namespace engine

namespace AIMGUI {

class AIMGUIWidget {
 public:
  virtual ~AIMGUIWidget() = default;
  int x = 0, y = 0, width = 0, height = 0;  // kept for the windows; the lists lay out where they are drawn
  virtual void Draw(float /*startx*/, float /*starty*/, float /*width*/, float /*height*/) {}
  virtual void OnUpdate(float /*dtTime*/) {}
};

// The rows [first, end) that can show in a view of `viewHeight` scrolled to `scrollY`, from the measured
// heights (2 * lineOffset between rows, the title `titleHeight` + 2 above them), and the content y of
// `first`. Rows past the measured ones are drawn from the first when nothing measured reaches the view.
struct VisibleRows {
  int first = 0;
  int end = 0;
  float firstY = 0.0f;
};
VisibleRows FindVisibleRows(const std::vector<float>& heights, int rowCount, float scrollY, float viewHeight,
                            float titleHeight, float lineOffset);
// A sprite of w x h fitted into a square of `side`, aspect kept and centred: the drawn rectangle in the square.
engine::Rect FitSprite(float w, float h, float side);

class AIMGUIListView : public AIMGUIWidget {
 public:
  struct ColumnInfo {
    std::string name;
    float width = 0.0f;
  };

  AIMGUIListView();
  ~AIMGUIListView() override;

  engine::Color line_color{1, 1, 1, 1};
  engine::Color old_color;
  std::unique_ptr<engine::Texture2D> line_texture;
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<std::string>> data;
  std::vector<float> row_heigth;
  float title_heigth = 30.0f;
  float const_row_heigth = 30.0f;
  float row_btn_width = 60.0f;
  float line_offset = 1.0f;
  int title_index = 0;
  float scroll_y = 0.0f, scroll_x = 0.0f;
  int font_size = 15;
  engine::Vector2 containers_scroll_position;
  bool enable_action = false;
  std::function<void(int)> onRowClick;

  void SetColumns(const std::vector<ColumnInfo>& cols);
  void ClearData();
  void AddData(const std::vector<std::string>& row);
  void SetRowAction(std::function<void(int)> callback);
  void SetFontSize(int size) { font_size = size; }
  void Draw(float startx, float starty, float width, float height) override;
  void OnUpdate(float dtTime) override;

  engine::Vector2 ContentSize() const;
  float RowHeight(int row) const;
  int laidOutRows() const { return laidOut_; }  // rows the last draw laid out

 private:
  float MeasureRow(int row) const;
  int laidOut_ = 0;
};

class AIMGUICustomList : public AIMGUIWidget {
 public:
  enum class ColumnType { action = 0, texture = 1, sprite = 2, text = 3 };
  struct ColumnInfo {
    std::string name;
    float width = 0.0f;
    float height = 0.0f;  // the least row height
    ColumnType type = ColumnType::text;
  };
  struct CellInfo {
    std::string text;
    std::function<void(int, int)> action;  // (row, column)
    const engine::Texture2D* texture = nullptr;
    const engine::Sprite* sprite = nullptr;
  };

  AIMGUICustomList();
  ~AIMGUICustomList() override;

  std::vector<ColumnInfo> columns;
  std::vector<std::vector<CellInfo>> data;
  std::vector<float> row_heigth;
  std::vector<int> row_update_heigth;
  engine::Color old_line_color;
  engine::Color line_color{1, 1, 1, 1};
  std::unique_ptr<engine::Texture2D> line_texture;
  engine::Vector2 containers_scroll_position;
  float scroll_y = 0.0f, scroll_x = 0.0f;
  float title_heigth = 30.0f;
  float const_row_heigth = 30.0f;
  float row_btn_width = 60.0f;
  float line_offset = 1.0f;
  int font_size = 15;

  void SetColumns(const std::vector<ColumnInfo>& cols);
  void ClearData();
  void AddData(const std::vector<CellInfo>& row);
  void UpdateData(int row, int col, const CellInfo& cell);
  void SetFontSize(int size) { font_size = size; }
  void Draw(float startx, float starty, float width, float height) override;
  void OnUpdate(float dtTime) override;

  engine::Vector2 ContentSize() const;
  float RowHeight(int row) const;
  int laidOutRows() const { return laidOut_; }

 private:
  float MeasureRow(int row) const;
  int laidOut_ = 0;
};

}  // namespace AIMGUI

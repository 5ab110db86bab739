#pragma once
// A paged grid: cellCount cells show one page of items, pageCount page buttons show a window of page
// numbers around the selected page. The first child of cellGrid and of pageGrid is the template the
// other cells and buttons are copied from.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Fields.h"

class GridIndex : public engine::Behaviour {
 public:
  using InitCallback = std::function<void(int32_t index, bool selected, engine::GameObject* go)>;

  engine::Ref<engine::Transform> cellGrid;
  engine::Ref<engine::Transform> pageGrid;
  int32_t pageCount = 3;
  int32_t cellCount = 10;
  InitCallback onCellInit;
  InitCallback onPageInit;
  int32_t itemsCount = 0;
  int32_t pageindex = 0;
  int32_t pagestart = 0;
  std::vector<engine::GameObject*> pagegoarr;
  std::vector<engine::GameObject*> cellsgoarr;

  void Init(int32_t items);
  // Selects the page on page button `index` (counted from the first button shown).
  void SelectPage(int32_t index);
  // Selects the page that holds item `index`.
  void SelectPageByCellIndex(int32_t index);
  // ceil(itemsCount / cellCount): a last, partly filled page counts.
  int32_t GetPageCount() const;

 private:
  static void Build(engine::Transform* grid, int32_t count, std::vector<engine::GameObject*>& out);
  void Layout();
};

FIELDS(GridIndex, F(cellGrid), F(pageGrid), F(pageCount), F(cellCount));

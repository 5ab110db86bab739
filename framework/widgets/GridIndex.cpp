/*
 * Shows a long item list one page at a time through a fixed set of reused cells and page buttons.
 * Init builds both sets, and it and the Select methods end in Layout, which hides unused cells and
 * fills the rest through onCellInit, with onPageInit doing the same for the buttons. Set those
 * callbacks before Init, since Init already lays out a page.
 */
#include "framework/widgets/GridIndex.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/EventTrigger.h"
#include "framework/log/CDebug.h"

int32_t GridIndex::GetPageCount() const {
  if (cellCount <= 0 || itemsCount <= 0) return 0;
  return (itemsCount + cellCount - 1) / cellCount;
}

void GridIndex::Build(engine::Transform* grid, int32_t count, std::vector<engine::GameObject*>& out) {
  // Objects are built once: a filled list is kept on a later Init, and a missing grid or template
  // leaves it empty for another try.
  if (!out.empty() || grid == nullptr || grid->childCount() == 0) return;
  engine::GameObject* first = &grid->GetChild(0)->gameObject();
  out.push_back(first);
  for (int32_t i = 1; i < count; ++i) out.push_back(engine::Instantiate(*first, grid));
}

void GridIndex::Init(int32_t items) {
  Velk::Utilites::CDebug::LogFormat("GridIndex: Init itemsCount={0}", items);
  itemsCount = std::max(items, 0);
  // Taken before Build fills the list, so the click handlers are attached once.
  const bool fresh = pagegoarr.empty();
  Build(pageGrid.get(), pageCount, pagegoarr);
  if (fresh) {
    for (size_t j = 0; j < pagegoarr.size(); ++j) {
      engine::GameObject* go = pagegoarr[j];
      auto* trigger = go->GetComponent<engine::EventTrigger>();
      if (trigger == nullptr) trigger = go->AddComponent<engine::EventTrigger>();
      trigger->triggers.clear();  // one click entry per button, copies included
      const int32_t index = static_cast<int32_t>(j);
      // The handler holds the button's position; SelectPage adds the pagestart in force at the
      // click.
      trigger->AddEntry(engine::EventTriggerType::PointerClick, [this, index](engine::PointerEventData&) { SelectPage(index); });
    }
  }
  Build(cellGrid.get(), cellCount, cellsgoarr);
  // A shorter list may have lost the selected page: going from 30 items to 12 with 10 cells moves
  // page 2 to page 1.
  pageindex = std::clamp(pageindex, 0, std::max(GetPageCount() - 1, 0));
  Layout();
}

void GridIndex::SelectPage(int32_t index) {
  const int32_t pages = GetPageCount();
  // Never past the last page that has items.
  pageindex = std::clamp(index + pagestart, 0, std::max(pages - 1, 0));
  Layout();
}

void GridIndex::SelectPageByCellIndex(int32_t index) {
  if (cellCount <= 0) return;
  // SelectPage adds pagestart again, so it is taken off here; item 25 with 10 cells is page 2
  // wherever the window starts.
  SelectPage(std::max(index, 0) / cellCount - pagestart);
}

void GridIndex::Layout() {
  const int32_t pages = GetPageCount();
  // Page window: choosing the last button moves the window on, choosing the first moves it back.
  if (pagestart + pageCount == pageindex + 1) pagestart += 2;
  if (pageindex == pagestart) pagestart -= 2;
  if (pagestart < 0) pagestart = 0;
  if (pagestart > pages) pagestart = pages;

  if (onPageInit) {
    for (size_t j = 0; j < pagegoarr.size(); ++j) {
      const int32_t page = pagestart + static_cast<int32_t>(j);
      // A single page needs no page buttons.
      const bool shown = pages > 1 && page < pages;
      pagegoarr[j]->SetActive(shown);
      if (shown) onPageInit(page, page == pageindex, pagegoarr[j]);
    }
  }
  for (size_t i = 0; i < cellsgoarr.size(); ++i) {
    const int32_t item = pageindex * cellCount + static_cast<int32_t>(i);
    const bool shown = item < itemsCount;
    cellsgoarr[i]->SetActive(shown);
    if (shown && onCellInit) onCellInit(item, false, cellsgoarr[i]);
  }
}

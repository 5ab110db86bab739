#pragma once
// The data of a task list window: two item lists sorted for display; the window (TaskList, rows
// TaskListItem) is not opened by the game.
#include <cstdint>
#include <vector>

#include "data/records/DataEnums.h"
#include "framework/widgets/WrapScroll.h"
#include "framework/windows/BaseWindow.h"

class MainLocation;
namespace Velk::Utilites {
class DataMgr;
class LocationMgr;
class WindowMgr;
}  // namespace Velk::Utilites

class TaskInfoHelper {
 public:
  enum class ItemType { Task, ResTask, PathTask, EntityTask };
  struct ItemInfo {
    ItemType itemType = ItemType::Task;
    int32_t index = 0;
    bool complete = false;
    int32_t num = 0;
    int32_t taskid = 0;
    int32_t entity = 0;
    bool isnotify = false;
  };
  // Incomplete items first, then the later tasks first.
  struct SortItem {
    bool operator()(const ItemInfo& a, const ItemInfo& b) const {
      if (a.complete != b.complete) return !a.complete;
      return a.num > b.num;
    }
  };
  struct SortItemByNum {
    bool operator()(const ItemInfo& a, const ItemInfo& b) const { return a.num > b.num; }
  };

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  MainLocation* location = nullptr;
  std::vector<ItemInfo> mainitemarr, seconditemarr;
  SortItem itemComparer;
  SortItemByNum itemNumComparer;
  bool isremoved = false;
  bool init = false;
  Velk::Utilites::LocType loctype{};
  int32_t resscore = 0;
  bool selectedlist = true;
  int32_t lastnum = -1;

  void Init();
  void UpdateTaskList();
};

class TaskList : public BaseWindow {};
class TaskListItem : public WrapScrollItem {};


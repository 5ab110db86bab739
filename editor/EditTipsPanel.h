#pragma once
// One row of the editor console's tips list: the controls of one tutorial step. The row writes its
// controls into its record whenever it is deselected, shown, disabled or collected; the console hands
// the records to the field. The cell list names the cards the step points at.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/records/LevelData.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/DataEnums.h"
#include "framework/core/FieldEnums.h"
#include "framework/windows/WindowMgr.h"

namespace Velk::Utilites {
class EventMgr;
}

class EditTipsPanel : public engine::Behaviour {
 public:
  struct CellsInfo {
    engine::Ref<engine::Transform> tr;
    int32_t id = 0;
    bool is_arrow = false;
  };
  // The data of an EditorAddTipsCell message.
  struct AddCellInfo {
    int32_t id = 0;
  };

  // Option tables of the drop-downs, in option order.
  static const std::vector<WndElAnchor>& AnchorTable();
  static const std::vector<TipsGCBtnType>& ConsoleBtnTable();
  static const std::vector<TipsShowType>& ShowTypeTable();
  static const std::vector<Velk::Utilites::PlayerItemType>& BoosterTable();

  engine::Ref<engine::RectTransform> content;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  int32_t orderNum = 0;
  engine::Ref<engine::Text> textNum;
  engine::Ref<engine::InputField> locFld;
  engine::Ref<engine::Dropdown> screenDrop;
  engine::Ref<engine::Dropdown> consoleBtnDrop;
  std::vector<engine::Ref<engine::Dropdown>> unlockBoosterDrop;
  engine::Ref<engine::Dropdown> showDrop;
  engine::Ref<engine::InputField> bodyXVertInput, bodyYVertInput;
  engine::Ref<engine::Dropdown> bodyVertAnchorDrop;
  engine::Ref<engine::InputField> bodyXHorInput, bodyYHorInput;
  engine::Ref<engine::Dropdown> bodyHorAnchorDrop;
  engine::Ref<engine::Toggle> a1VertToggle;
  engine::Ref<engine::InputField> a1XVertInput, a1YVertInput, a1VertAngleInput;
  engine::Ref<engine::Dropdown> a1VertAnchorDrop;
  engine::Ref<engine::Toggle> a1HorToggle;
  engine::Ref<engine::InputField> a1XHorInput, a1YHorInput, a1HorAngleInput;
  engine::Ref<engine::Dropdown> a1HorAnchorDrop;
  engine::Ref<engine::Toggle> a2VertToggle;
  engine::Ref<engine::InputField> a2XVertInput, a2YVertInput, a2VertAngleInput;
  engine::Ref<engine::Dropdown> a2VertAnchorDrop;
  engine::Ref<engine::Toggle> a2HorToggle;
  engine::Ref<engine::InputField> a2XHorInput, a2YHorInput, a2HorAngleInput;
  engine::Ref<engine::Dropdown> a2HorAnchorDrop;
  engine::Ref<engine::InputField> actTimeInput, noClickTimeInput;
  engine::Ref<engine::Toggle> default_click_toggle, required_cells_toggle, preview_act_toggle;
  engine::Ref<engine::RectTransform> cellspaneltr;
  engine::Ref<engine::Transform> cellsitemgo;
  engine::Ref<engine::Button> cellstartbtn;
  std::vector<CellsInfo> cellsInfoArr;
  engine::Ref<engine::ScrollRect> scroll;
  GameTipsWrapData data;
  bool has_data = false;
  engine::Ref<engine::Image> back_img;
  bool is_selected = false;
  bool init = false;
  std::function<void(EditTipsPanel*)> onSelect;

  void Start() override { Init(); }
  void OnDisable() override;

  void Init();
  void CreateNew(int32_t num);
  void SetData(const GameTipsWrapData& d);
  GameTipsWrapData GetWrapData();
  void SetSelected() { OnSelect(); }
  void SetOredrNum(int32_t num) { orderNum = num; }
  void OnSelect();
  void Deselect();
  void ShowTips();
  // Positions of a dragged preview, in interface units as shown; the editor's shift is taken off.
  void SetBaloonPos(float x, float y);
  void SetArrowPos(int32_t index, float x, float y);
  void OnAddCell(const AddCellInfo& info);
  // Does nothing: the step keeps the positions it has.
  void SetTipsDefaultPos() {}

  void DataToUI();
  void UIToData();

  void CreateSelectedCellsGO();
  void CreateCellsGO(int32_t id, bool isarrow, int32_t index);
  void InitCell(int32_t id, bool arrow, engine::Transform& tr);
  void AddContentHeigth(int32_t k);
  bool IsCellTipsExists(int32_t id) const;
  int32_t GetCellInfoIndex(const engine::Transform* tr) const;
  std::vector<CellTipsData> GetCellsData() const;

  static int32_t GetTipsShowTypeIndex(TipsShowType v);
  static int32_t GetUnlckedBusterIndex(Velk::Utilites::PlayerItemType v);
  static int32_t GetConsoleBtnIndex(TipsGCBtnType v);
  static int32_t GetWndAnchorIndex(WndElAnchor v);
  // An empty text is 0; a text that is no number is logged and read as 0.
  static float GetFloat(const std::string& text);

 private:
  void FindControls();
  void FillDropdowns();
  float EditorShiftX();
  engine::Transform* Row(const std::string& path) const;
};

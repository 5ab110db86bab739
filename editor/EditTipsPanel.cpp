/*
 * Backs one row of the level editor's tutorial step list, moving a step's record into on-screen
 * controls and back. CreateNew or SetData fills the record, Init wires the row once, and DataToUI
 * shows the values; UIToData later reads every control back into the record when the row is
 * deselected, disabled, previewed or asked for its data. Between those moments the controls hold
 * the newest values and the record may lag behind. Drop-downs go through shared enum tables, so an
 * option's position and the stored number are separate things. The cell list is the exception: its
 * handlers update cellsInfoArr directly, and UIToData copies that list into the record.
 */
#include "editor/EditTipsPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventTrigger.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "match/MatchMgr.h"
#include "match/game/GameProcessing.h"
#include "match/views/ViewChildProcessing.h"
#include "framework/core/WorldMgr.h"

using namespace Velk::Utilites;

namespace {

// Accepts a null transform, so a path lookup can be passed straight in and a missing child ends up
// as a null control.
template <class T>
T* TipsComp(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// Gives the position of a value in its table, or -1 when it is absent; callers that need a valid
// option must handle the -1 themselves.
template <class E>
int32_t IndexIn(const std::vector<E>& table, E v) {
  auto it = std::find(table.begin(), table.end(), v);
  return it == table.end() ? -1 : static_cast<int32_t>(it - table.begin());
}

// Builds option texts in table order, which is what lets a drop-down's index be used directly as a
// table index in StoredValue.
template <class E>
std::vector<std::string> NamesOf(const std::vector<E>& table) {
  std::vector<std::string> out;
  for (E v : table) out.push_back(engine::EnumToString(v));
  return out;
}

// The shown option of a stored value: a value missing from the table shows the first option.
template <class E>
void ShowValue(engine::Dropdown* d, const std::vector<E>& table, int32_t stored) {
  // IndexIn gives -1 for an unknown number and max turns that into 0. Since StoredValue then reads
  // option 0, the unknown number is replaced by the first entry's number at the next UIToData.
  if (d) d->SetValueWithoutNotify(std::max(0, IndexIn(table, static_cast<E>(stored))));
}

// Turns the chosen option back into the enum's number, not its index: option 2 of AnchorTable
// yields the number of WndElAnchor::top. A missing drop-down or an index outside the table yields
// the first entry, so the table must not be empty.
template <class E>
int32_t StoredValue(const engine::Dropdown* d, const std::vector<E>& table) {
  const int32_t i = d ? d->value() : 0;
  return static_cast<int32_t>(i >= 0 && i < static_cast<int32_t>(table.size()) ? table[i] : table[0]);
}

// The text written here is parsed again by GetFloat, so both must agree on the number format.
std::string TipsFloatText(float v) { return engine::Format("{0}", v); }

// Sets the text without raising the change event, so filling a control from code does not look
// like an edit by the user.
void SetField(engine::InputField* f, const std::string& text) {
  if (f) f->SetTextWithoutNotify(text);
}
std::string FieldText(const engine::InputField* f) { return f ? f->text() : std::string(); }
void SetToggle(engine::Toggle* t, int32_t v) {
  if (t) t->SetIsOnWithoutNotify(v != 0);
}
// A missing toggle counts as off, so the record gets 0 for it.
int32_t ToggleValue(const engine::Toggle* t) { return t && t->isOn() ? 1 : 0; }

}  // namespace

// The order here is the order of the drop-down's options. Entries may be moved without changing
// saved steps, because the record keeps enum numbers, but the first entry is also the fallback for
// unknown values and should stay none.
const std::vector<WndElAnchor>& EditTipsPanel::AnchorTable() {
  static const std::vector<WndElAnchor> t{WndElAnchor::none, WndElAnchor::center, WndElAnchor::top,
                                          WndElAnchor::bottom, WndElAnchor::left, WndElAnchor::right};
  return t;
}
const std::vector<TipsGCBtnType>& EditTipsPanel::ConsoleBtnTable() {
  // The streak button is offered too: a step that points at it must survive a re-save.
  static const std::vector<TipsGCBtnType> t{TipsGCBtnType::none,    TipsGCBtnType::booster1, TipsGCBtnType::booster2,
                                            TipsGCBtnType::booster3, TipsGCBtnType::combo_1,  TipsGCBtnType::combo_2,
                                            TipsGCBtnType::streak};
  return t;
}
// The first entry is what a step gets when its stored show type is not in this table, so
// immediately doubles as the default.
const std::vector<TipsShowType>& EditTipsPanel::ShowTypeTable() {
  static const std::vector<TipsShowType> t{TipsShowType::immediately, TipsShowType::waitmoveend};
  return t;
}
const std::vector<PlayerItemType>& EditTipsPanel::BoosterTable() {
  static const std::vector<PlayerItemType> t{PlayerItemType::none, PlayerItemType::booster1, PlayerItemType::booster2,
                                             PlayerItemType::booster3, PlayerItemType::booster4};
  return t;
}

// These four lookups return -1 for a value their table does not offer.
int32_t EditTipsPanel::GetTipsShowTypeIndex(TipsShowType v) { return IndexIn(ShowTypeTable(), v); }
int32_t EditTipsPanel::GetUnlckedBusterIndex(PlayerItemType v) { return IndexIn(BoosterTable(), v); }
int32_t EditTipsPanel::GetConsoleBtnIndex(TipsGCBtnType v) { return IndexIn(ConsoleBtnTable(), v); }
int32_t EditTipsPanel::GetWndAnchorIndex(WndElAnchor v) { return IndexIn(AnchorTable(), v); }

// Empty text is a normal way to write zero and passes silently; text that does not parse also
// gives zero but is logged, so a typing mistake leaves a trace.
float EditTipsPanel::GetFloat(const std::string& text) {
  if (text.empty()) return 0.0f;
  float v = 0.0f;
  if (engine::TryParse(text, v)) return v;
  engine::Log::Error(engine::Format("can't get float from val={0}", text));
  return 0.0f;
}

engine::Transform* EditTipsPanel::Row(const std::string& path) const { return transform().Find(path); }

// ---------------------------------------------------------------- set-up

void EditTipsPanel::Init() {
  // Both CreateNew and SetData come through here, and a second pass would attach every listener
  // twice, so one click would then run its handler two times.
  if (init) return;
  init = true;
  // Climbs to the third ancestor: the parent is the list's content, and two more steps up is where
  // the ScrollRect is looked up. Moving rows to another depth in the template breaks this, and
  // scroll then stays null unless a ScrollRect happens to be there.
  engine::Transform* up = transform().parent();
  for (int i = 0; i < 2 && up; ++i) up = up->parent();
  scroll = TipsComp<engine::ScrollRect>(up);
  // A content set beforehand is kept; otherwise the row's parent is used, so the row must already
  // be in the list when Init runs. AddContentHeigth needs it to resize the list.
  if (!content) content = dynamic_cast<engine::RectTransform*>(transform().parent());
  auto* trigger = gameObject().GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = gameObject().AddComponent<engine::EventTrigger>();
  trigger->AddEntry(engine::EventTriggerType::PointerClick, [this](engine::PointerEventData&) { OnSelect(); });
  // Dragging or wheeling over a row scrolls the list around it.
  trigger->AddEntry(engine::EventTriggerType::BeginDrag, [this](engine::PointerEventData& e) {
    if (scroll) scroll->OnBeginDrag(e);
  });
  trigger->AddEntry(engine::EventTriggerType::Drag, [this](engine::PointerEventData& e) {
    if (scroll) scroll->OnDrag(e);
  });
  trigger->AddEntry(engine::EventTriggerType::EndDrag, [this](engine::PointerEventData& e) {
    if (scroll) scroll->OnEndDrag(e);
  });
  trigger->AddEntry(engine::EventTriggerType::Scroll, [this](engine::PointerEventData& e) {
    if (scroll) scroll->OnScroll(e);
  });
  // The window manager must be resolved before FillDropdowns, which takes the booster icons from
  // it, and FindControls must run before FillDropdowns, which skips controls that are still null.
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  FindControls();
  FillDropdowns();
  cellsInfoArr.clear();
  if (cellstartbtn) cellstartbtn->onClick.AddListener([this] { CreateSelectedCellsGO(); });
  if (auto* b = TipsComp<engine::Button>(Row("Panel/ShowBtnPanel/Panel/ShowBtn")))
    b->onClick.AddListener([this] { ShowTips(); });
  if (auto* b = TipsComp<engine::Button>(Row("Panel/ShowBtnPanel/Panel/DefPosBtn")))
    b->onClick.AddListener([this] { SetTipsDefaultPos(); });
}

// Looks up every control by its path under the row. A control that is not found stays null, and
// the helpers above tolerate that, so a renamed child shows up as a value that no longer loads or
// saves rather than as a crash.
void EditTipsPanel::FindControls() {
  auto field = [this](const std::string& p) { return TipsComp<engine::InputField>(Row(p)); };
  auto drop = [this](const std::string& p) { return TipsComp<engine::Dropdown>(Row(p)); };
  auto toggle = [this](const std::string& p) { return TipsComp<engine::Toggle>(Row(p)); };
  textNum = TipsComp<engine::Text>(Row("Text"));
  back_img = TipsComp<engine::Image>(Row("Panel"));
  locFld = field("Panel/LocPanel/InputField");
  screenDrop = drop("Panel/ShowBtnPanel/ScreenPanel/Dropdown");
  consoleBtnDrop = drop("Panel/ConsoleBtnPanel/Dropdown");
  unlockBoosterDrop.clear();
  for (int i = 1; i <= 3; ++i) unlockBoosterDrop.emplace_back(drop(engine::Format("Panel/UnlockBoosterPanel{0}/Dropdown", i)));
  showDrop = drop("Panel/ShowPanel/Dropdown");
  bodyXVertInput = field("Panel/BodyVert/XPos");
  bodyYVertInput = field("Panel/BodyVert/YPos");
  bodyVertAnchorDrop = drop("Panel/BodyVert/AnchorDrop");
  bodyXHorInput = field("Panel/BodyHor/XPos");
  bodyYHorInput = field("Panel/BodyHor/YPos");
  bodyHorAnchorDrop = drop("Panel/BodyHor/AnchorDrop");
  a1VertToggle = toggle("Panel/Arrow1Vert/Toggle");
  a1XVertInput = field("Panel/Arrow1Vert/XPos");
  a1YVertInput = field("Panel/Arrow1Vert/YPos");
  a1VertAngleInput = field("Panel/Arrow1Vert/Angle");
  a1VertAnchorDrop = drop("Panel/Arrow1Vert/AnchorDrop");
  a1HorToggle = toggle("Panel/Arrow1Hor/Toggle");
  a1XHorInput = field("Panel/Arrow1Hor/XPos");
  a1YHorInput = field("Panel/Arrow1Hor/YPos");
  a1HorAngleInput = field("Panel/Arrow1Hor/Angle");
  a1HorAnchorDrop = drop("Panel/Arrow1Hor/AnchorDrop");
  a2VertToggle = toggle("Panel/Arrow2Vert/Toggle");
  a2XVertInput = field("Panel/Arrow2Vert/XPos");
  a2YVertInput = field("Panel/Arrow2Vert/YPos");
  a2VertAngleInput = field("Panel/Arrow2Vert/Angle");
  a2VertAnchorDrop = drop("Panel/Arrow2Vert/AnchorDrop");
  a2HorToggle = toggle("Panel/Arrow2Hor/Toggle");
  a2XHorInput = field("Panel/Arrow2Hor/XPos");
  a2YHorInput = field("Panel/Arrow2Hor/YPos");
  a2HorAngleInput = field("Panel/Arrow2Hor/Angle");
  a2HorAnchorDrop = drop("Panel/Arrow2Hor/AnchorDrop");
  actTimeInput = field("Panel/TimePanel/InputField");
  noClickTimeInput = field("Panel/TimePanel/NoClickInputField");
  default_click_toggle = toggle("Panel/ClickPanel/Toggle");
  required_cells_toggle = toggle("Panel/CellsRequerePanel/RequiredToggle");
  preview_act_toggle = toggle("Panel/CellsRequerePanel/PreviewToggle");
  cellspaneltr = dynamic_cast<engine::RectTransform*>(Row("Panel/CellsPanel"));
  cellsitemgo = Row("Panel/CellsPanel/Cells");
  // The template cell is only a source for clones; InitCell switches each clone on.
  if (cellsitemgo) cellsitemgo->gameObject().SetActive(false);
  cellstartbtn = TipsComp<engine::Button>(Row("Panel/CellsPanel/ButtonStart"));
}

void EditTipsPanel::FillDropdowns() {
  const std::vector<std::string> anchors = NamesOf(AnchorTable());
  for (engine::Dropdown* d : {bodyVertAnchorDrop.get(), bodyHorAnchorDrop.get(), a1VertAnchorDrop.get(),
                              a1HorAnchorDrop.get(), a2VertAnchorDrop.get(), a2HorAnchorDrop.get()})
    if (d) {
      d->ClearOptions();
      d->AddOptions(anchors);
    }
  if (consoleBtnDrop) {
    consoleBtnDrop->ClearOptions();
    consoleBtnDrop->AddOptions(NamesOf(ConsoleBtnTable()));
  }
  if (showDrop) {
    showDrop->ClearOptions();
    showDrop->AddOptions(NamesOf(ShowTypeTable()));
  }
  if (screenDrop) {
    screenDrop->ClearOptions();
    // One option only, and UIToData does not read this drop-down, so it has no effect on the
    // record.
    screenDrop->AddOptions(std::vector<std::string>{"vertical"});
  }
  std::vector<engine::Dropdown::OptionData> boosters;
  for (PlayerItemType item : BoosterTable()) {
    engine::Dropdown::OptionData o;
    o.text = engine::EnumToString(item);
    // The none entry carries no icon, and without a window manager the options are text only.
    if (item != PlayerItemType::none && wndMgr) o.image = wndMgr->GetSpriteCashe(WindowMgr::GetUIPlayerItemSpriteName(item));
    boosters.push_back(std::move(o));
  }
  for (auto& r : unlockBoosterDrop)
    if (engine::Dropdown* d = r.get()) {
      d->ClearOptions();
      d->AddOptions(boosters);
    }
}

// Init comes first because DataToUI needs the controls. The record is reset before has_data is
// raised, so the row starts from default values whatever it held before.
void EditTipsPanel::CreateNew(int32_t num) {
  Init();
  data = GameTipsWrapData{};
  data.ub.assign(4, 0);  // a new step is written with its four booster entries
  has_data = true;
  orderNum = num;
  DataToUI();
}

// The order number is not part of the record and is left as it is, so the label shows whatever
// orderNum holds at this moment.
void EditTipsPanel::SetData(const GameTipsWrapData& d) {
  data = d;
  has_data = true;
  Init();
  DataToUI();
}

// Reads the controls first, so values typed into a row that is still selected are included in the
// copy returned.
GameTipsWrapData EditTipsPanel::GetWrapData() {
  UIToData();
  return data;
}

// ---------------------------------------------------------------- selection

void EditTipsPanel::OnSelect() {
  if (textNum) textNum->color = engine::Color(0.16f, 0.2f, 0.55f, 1.0f);  // the selected row's label stands out
  if (onSelect) onSelect(this);
  // Set after the callback, as is the background below, so if the callback deselects this same row
  // it still ends up selected.
  is_selected = true;
  if (back_img) back_img->color = engine::Color(0.505162f, 0.538197f, 0.8301887f, 0.45f);
}

// Edits are stored here, when the selection moves away, so a row need not react to each keystroke
// in its input fields.
void EditTipsPanel::Deselect() {
  if (textNum) textNum->color = engine::Color(0.23f, 0.18f, 0.13f, 1.0f);
  UIToData();
  is_selected = false;
  if (back_img) back_img->color = engine::Color(1.0f, 1.0f, 1.0f, 0.45f);
}

// Stores the edits when the row is switched off. Before Init the controls are all null, and
// reading them would overwrite the record with zeros and empty text.
void EditTipsPanel::OnDisable() {
  if (init) UIToData();
}

// The record is brought up to date before the event is sent, so a preview that reads it sees what
// is typed now. The event carries the order number, not the row itself.
void EditTipsPanel::ShowTips() {
  CDebug::Log(engine::Format("show tips: EditTipsPanel orderNum={0}", orderNum));
  UIToData();
  OnSelect();
  if (wndMgr) wndMgr->ClearBtnTipsCmp();
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::EditorShowTipsVert, orderNum);
}

// Searches the world's systems for the game, and the game's children for the view, at each call.
// Without a running world or view the shift is 0, and positions are stored as they arrive.
float EditTipsPanel::EditorShiftX() {
  // The view shows a previewed step shifted by the editor's field shift; a dragged position is stored
  // without it, so the level puts the balloon where the designer left it.
  engine::ecs::Systems* systems = WorldMgr::IsInit() && WorldMgr::Instance() ? WorldMgr::Instance()->GetSystems() : nullptr;
  for (int i = 0; systems && i < systems->Count(); ++i)
    if (auto* game = dynamic_cast<GameProcessing*>(systems->GetSystem(i)))
      for (auto& c : game->children)
        if (auto* v = dynamic_cast<ViewChildProcessing*>(c.get())) return v->editor_shift_x;
  return 0.0f;
}

// Writes only the vertical layout's fields; the record follows at the next UIToData. With a shift
// of -150, a balloon dropped at x 250 is written as 400. The shift is horizontal, so y is taken
// unchanged.
void EditTipsPanel::SetBaloonPos(float x, float y) {
  SetField(bodyXVertInput.get(), TipsFloatText(x - EditorShiftX()));
  SetField(bodyYVertInput.get(), TipsFloatText(y));
}

void EditTipsPanel::SetArrowPos(int32_t index, float x, float y) {
  // Only the first arrow is placed by hand; with the preview toggle on it follows the active card.
  if (index != 0 || ToggleValue(preview_act_toggle.get()) != 0) return;
  SetField(a1XVertInput.get(), TipsFloatText(x - EditorShiftX()));
  SetField(a1YVertInput.get(), TipsFloatText(y));
}

void EditTipsPanel::OnAddCell(const AddCellInfo& info) {
  CDebug::Log(engine::Format("EditTipsPanel OnAddCell is_selected={0}", is_selected ? "True" : "False"));
  // Only the selected row takes a picked card, so one pick does not land in every step.
  if (!init || !is_selected) return;
  if (IsCellTipsExists(info.id)) {
    CDebug::Log(engine::Format("tipps cell already exists id={0}", info.id));
    return;
  }
  // Index 0 puts the newly picked card at the head of the list.
  CreateCellsGO(info.id, true, 0);
}

// ---------------------------------------------------------------- record <-> controls

void EditTipsPanel::DataToUI() {
  if (textNum) textNum->text = LocalizationUtility::GetFormatKey("editor_tips_row", orderNum);
  if (!has_data) return;
  const GameTipsWrapData& d = data;
  SetField(locFld.get(), d.lk);
  SetField(bodyXVertInput.get(), TipsFloatText(d.bpv.x));
  SetField(bodyYVertInput.get(), TipsFloatText(d.bpv.y));
  ShowValue(bodyVertAnchorDrop.get(), AnchorTable(), d.banv);
  SetField(bodyXHorInput.get(), TipsFloatText(d.bph.x));
  SetField(bodyYHorInput.get(), TipsFloatText(d.bph.y));
  ShowValue(bodyHorAnchorDrop.get(), AnchorTable(), d.banh);
  SetToggle(a1VertToggle.get(), d.a1ev);
  SetField(a1XVertInput.get(), TipsFloatText(d.a1pv.x));
  SetField(a1YVertInput.get(), TipsFloatText(d.a1pv.y));
  SetField(a1VertAngleInput.get(), TipsFloatText(d.a1av));
  ShowValue(a1VertAnchorDrop.get(), AnchorTable(), d.a1anv);
  SetToggle(a1HorToggle.get(), d.a1eh);
  SetField(a1XHorInput.get(), TipsFloatText(d.a1ph.x));
  SetField(a1YHorInput.get(), TipsFloatText(d.a1ph.y));
  SetField(a1HorAngleInput.get(), TipsFloatText(d.a1ah));
  ShowValue(a1HorAnchorDrop.get(), AnchorTable(), d.a1anh);
  SetToggle(a2VertToggle.get(), d.a2ev);
  SetField(a2XVertInput.get(), TipsFloatText(d.a2pv.x));
  SetField(a2YVertInput.get(), TipsFloatText(d.a2pv.y));
  SetField(a2VertAngleInput.get(), TipsFloatText(d.a2av));
  ShowValue(a2VertAnchorDrop.get(), AnchorTable(), d.a2anv);
  SetToggle(a2HorToggle.get(), d.a2eh);
  SetField(a2XHorInput.get(), TipsFloatText(d.a2ph.x));
  SetField(a2YHorInput.get(), TipsFloatText(d.a2ph.y));
  SetField(a2HorAngleInput.get(), TipsFloatText(d.a2ah));
  ShowValue(a2HorAnchorDrop.get(), AnchorTable(), d.a2anh);
  SetToggle(default_click_toggle.get(), d.dc);
  SetField(actTimeInput.get(), TipsFloatText(d.at));
  SetField(noClickTimeInput.get(), TipsFloatText(d.nct));
  ShowValue(showDrop.get(), ShowTypeTable(), d.st);
  // Stops at the shorter of the two lists: a step with fewer than three entries leaves the
  // remaining drop-downs as they are, and a fourth entry has no control.
  for (size_t i = 0; i < unlockBoosterDrop.size() && i < d.ub.size(); ++i)
    ShowValue(unlockBoosterDrop[i].get(), BoosterTable(), d.ub[i]);
  ShowValue(consoleBtnDrop.get(), ConsoleBtnTable(), d.gcb);
  SetToggle(required_cells_toggle.get(), d.rc);
  SetToggle(preview_act_toggle.get(), d.pa);
  const std::vector<CellTipsData> cells = d.cls;
  // Passing the position keeps the stored order of the cells. CreateCellsGO ignores an id it
  // already has, so a repeated id is shown once.
  for (size_t k = 0; k < cells.size(); ++k) CreateCellsGO(cells[k].id, cells[k].ar != 0, static_cast<int32_t>(k));
}

// Overwrites the record field by field from the controls. A control that is missing gives empty
// text, 0 or its table's first entry, not the old value. Without a record nothing is read.
void EditTipsPanel::UIToData() {
  if (!has_data) return;
  GameTipsWrapData& d = data;
  d.lk = FieldText(locFld.get());
  auto pos = [](const engine::InputField* x, const engine::InputField* y) {
    return engine::Vector2(GetFloat(FieldText(x)), GetFloat(FieldText(y)));
  };
  d.bpv = pos(bodyXVertInput.get(), bodyYVertInput.get());
  d.banv = StoredValue(bodyVertAnchorDrop.get(), AnchorTable());
  d.bph = pos(bodyXHorInput.get(), bodyYHorInput.get());
  d.banh = StoredValue(bodyHorAnchorDrop.get(), AnchorTable());
  d.a1ev = ToggleValue(a1VertToggle.get());
  d.a1pv = pos(a1XVertInput.get(), a1YVertInput.get());
  d.a1av = GetFloat(FieldText(a1VertAngleInput.get()));
  d.a1anv = StoredValue(a1VertAnchorDrop.get(), AnchorTable());
  d.a1eh = ToggleValue(a1HorToggle.get());
  d.a1ph = pos(a1XHorInput.get(), a1YHorInput.get());
  d.a1ah = GetFloat(FieldText(a1HorAngleInput.get()));
  d.a1anh = StoredValue(a1HorAnchorDrop.get(), AnchorTable());
  d.a2ev = ToggleValue(a2VertToggle.get());
  d.a2pv = pos(a2XVertInput.get(), a2YVertInput.get());
  d.a2av = GetFloat(FieldText(a2VertAngleInput.get()));
  d.a2anv = StoredValue(a2VertAnchorDrop.get(), AnchorTable());
  d.a2eh = ToggleValue(a2HorToggle.get());
  d.a2ph = pos(a2XHorInput.get(), a2YHorInput.get());
  d.a2ah = GetFloat(FieldText(a2HorAngleInput.get()));
  d.a2anh = StoredValue(a2HorAnchorDrop.get(), AnchorTable());
  d.dc = ToggleValue(default_click_toggle.get());
  d.at = GetFloat(FieldText(actTimeInput.get()));
  d.nct = GetFloat(FieldText(noClickTimeInput.get()));
  d.st = StoredValue(showDrop.get(), ShowTypeTable());
  // Three drop-downs edit the first three boosters; the step keeps its own length and the entries past
  // them, so a re-saved level is the one loaded. A booster chosen past the end lengthens the list.
  for (size_t i = 0; i < 3; ++i) {
    const int32_t v = i < unlockBoosterDrop.size() ? StoredValue(unlockBoosterDrop[i].get(), BoosterTable()) : 0;
    // With one stored entry and only the third drop-down giving a nonzero number, the second pass
    // is skipped, the third resizes the list to 3, and the gap at position 1 is filled with 0.
    // With all three at 0 the list keeps its single entry.
    if (i >= d.ub.size() && v == 0) continue;
    if (i >= d.ub.size()) d.ub.resize(i + 1, 0);
    d.ub[i] = v;
  }
  d.gcb = StoredValue(consoleBtnDrop.get(), ConsoleBtnTable());
  d.rc = ToggleValue(required_cells_toggle.get());
  d.pa = ToggleValue(preview_act_toggle.get());
  d.cls = GetCellsData();
}

// ---------------------------------------------------------------- cell list

std::vector<CellTipsData> EditTipsPanel::GetCellsData() const {
  std::vector<CellTipsData> out;
  for (const CellsInfo& c : cellsInfoArr) {
    CellTipsData t;
    t.id = c.id;
    t.ar = c.is_arrow ? 1 : 0;
    out.push_back(t);
  }
  return out;
}

bool EditTipsPanel::IsCellTipsExists(int32_t id) const {
  return std::any_of(cellsInfoArr.begin(), cellsInfoArr.end(), [id](const CellsInfo& c) { return c.id == id; });
}

// Cells are found by their transform because the id can be edited and the position shifts as
// others are added or removed. Returns -1 for a cell no longer listed.
int32_t EditTipsPanel::GetCellInfoIndex(const engine::Transform* tr) const {
  for (size_t i = 0; i < cellsInfoArr.size(); ++i)
    if (cellsInfoArr[i].tr.get() == tr) return static_cast<int32_t>(i);
  return -1;
}

// With no field or nothing selected, one cell with id -1 is made as a blank for the designer to
// type into. Otherwise each selected card gets a cell in selection order, and empty slots are
// skipped.
void EditTipsPanel::CreateSelectedCellsGO() {
  MatchMgr* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  GameFieldInfo* field = match ? match->GetFieldInfo() : nullptr;
  if (!field || !field->IsSelectedCard()) {
    CreateCellsGO(-1, true, 0);
    return;
  }
  cPoolInfo<Cell>& sel = field->GetSelectedCards();
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < sel.Count(); ++i)
    if (sel.arr[i]) ids.push_back(sel.arr[i]->card_id);
  for (size_t i = 0; i < ids.size(); ++i) CreateCellsGO(ids[i], true, static_cast<int32_t>(i));
}

// Adds a clone of the template and its entry in cellsInfoArr at the same position. An id already
// listed is ignored, which also means there is at most one new blank with id -1 at a time.
void EditTipsPanel::CreateCellsGO(int32_t id, bool isarrow, int32_t index) {
  if (IsCellTipsExists(id) || !cellsitemgo || !cellspaneltr) return;
  engine::GameObject* go = engine::Instantiate(cellsitemgo->gameObject(), cellspaneltr.get(), false);
  if (!go) return;
  // The panel holds other children beside the cells, the template among them, so a cell at list
  // position 2 gets sibling index 3.
  go->transform().SetSiblingIndex(index + 1);
  InitCell(id, isarrow, go->transform());
  // Checked before the entry is inserted, so the first cell adds no height because it fills the
  // Start button's room; three cells grow the row by two heights.
  if (!cellsInfoArr.empty()) AddContentHeigth(1);
  CellsInfo info;
  info.tr = &go->transform();
  info.id = id;
  info.is_arrow = isarrow;
  // A position past the end is pulled back to the end: with ids 5, 5, 7 the second 5 is ignored,
  // and 7 arrives with index 2 while the list has one entry, so it goes to position 1. Negative
  // values become 0.
  const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, cellsInfoArr.size());
  cellsInfoArr.insert(cellsInfoArr.begin() + static_cast<std::ptrdiff_t>(at), info);
  // The first cell takes the Start button's place.
  if (cellstartbtn) cellstartbtn->gameObject().SetActive(false);
}

// The handlers keep the cell's transform rather than its index and look the index up when they
// run, since additions and removals move the entries. Initial values are set before the listeners
// are attached, because the cell has no entry in cellsInfoArr yet.
void EditTipsPanel::InitCell(int32_t id, bool arrow, engine::Transform& tr) {
  engine::Transform* self = &tr;
  if (auto* f = TipsComp<engine::InputField>(tr.Find("IdInput"))) {
    f->SetTextWithoutNotify(std::to_string(id));
    f->onValueChanged.AddListener([this, self](const std::string& text) {
      const int32_t i = GetCellInfoIndex(self);
      int32_t v = 0;
      // Text that is not a number, such as a field cleared halfway through typing, is logged and
      // the last good id stays in the list.
      if (i >= 0 && engine::TryParse(text, v)) cellsInfoArr[i].id = v;
      else engine::Log::Error(engine::Format("incorect value for cell x index={0}", i));
    });
  }
  if (auto* t = TipsComp<engine::Toggle>(tr.Find("Toggle"))) {
    t->SetIsOnWithoutNotify(arrow);
    t->onValueChanged.AddListener([this, self](bool on) {
      const int32_t i = GetCellInfoIndex(self);
      if (i >= 0) cellsInfoArr[i].is_arrow = on;
    });
  }
  if (auto* b = TipsComp<engine::Button>(tr.Find("ButtonAdd")))
    b->onClick.AddListener([this, self, id] { CreateCellsGO(id, true, self->GetSiblingIndex()); });
  if (auto* b = TipsComp<engine::Button>(tr.Find("ButtonRem")))
    b->onClick.AddListener([this, self] {
      const int32_t i = GetCellInfoIndex(self);
      if (i < 0) return;
      cellsInfoArr.erase(cellsInfoArr.begin() + i);
      self->gameObject().SetActive(false);
      // Detached before it is destroyed, so the remaining cells' sibling indexes close up at once
      // and keep matching their list positions.
      self->SetParent(nullptr, false);
      engine::Object::Destroy(&self->gameObject());
      // Mirrors CreateCellsGO: going from three cells to none takes off two heights, and the last
      // cell gives its room back to the Start button instead of shrinking the row.
      if (!cellsInfoArr.empty()) AddContentHeigth(-1);
      else if (cellstartbtn) cellstartbtn->gameObject().SetActive(true);
    });
  tr.gameObject().SetActive(true);
}

// Resizes by k template heights, negative to shrink: a template 30 high with k of -1 takes off 30.
// The cell panel, the row's inner panel, the row and the list's content must all change by the
// same amount, or the cells would overflow the row or the scroll range would no longer fit the
// rows.
void EditTipsPanel::AddContentHeigth(int32_t k) {
  auto* tpl = cellsitemgo ? dynamic_cast<engine::RectTransform*>(cellsitemgo.get()) : nullptr;
  if (!tpl) return;
  const float a = tpl->sizeDelta.y * static_cast<float>(k);
  auto grow = [a](engine::Transform* t) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->sizeDelta.y += a;
  };
  grow(cellspaneltr.get());
  grow(content.get());
  grow(Row("Panel"));
  grow(&transform());
}

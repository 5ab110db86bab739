/*
 * Runs the level editor's side panel: widgets found by path are bound to handlers that load, edit,
 * save, play, check and photograph levels. Edits go from a widget's listener into fieldinfo; card
 * selections come back as events and refill the widgets, with stopEditEvents raised so that a
 * refill is not taken for an edit. Saving, playing and the field tools need the match manager's
 * edit state, and playing locks the buttons until OnEdit. Answers that arrive later test a
 * weak_ptr to alive_ before they touch the console.
 */
#include "editor/EditConsole.h"

#include "editor/DropdownAutoscroller.h"
#include "editor/EditTipsPanel.h"
#include "editor/EditorMenu.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "data/local/LocalFileJobs.h"
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/ScreenCapture.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/TextGenerator.h"
#include "field/checker/LevelCheckHelper.h"
#include "framework/utils/GlobalUtilites.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "framework/core/WorldMgr.h"
#include "match/MatchMgr.h"
#include "match/game/FieldShift.h"
#include "match/game/GameProcessing.h"
#include "match/views/ViewChildProcessing.h"
#include "match/records/MatchRecords.h"

using namespace Velk::Utilites;

namespace {

// Widget paths inside the console's layout. A control that is not found is skipped by the code
// that uses it; for buttons Bind also logs the path.
constexpr const char* kBtn = "Right/MainPanel/ButtonPanel/";
constexpr const char* kSet = "Right/ViewPanel/SettingsPanel/Viewport/Content/";
constexpr const char* kCheckContent = "Right/ViewPanel/CheckPanel/ScrollPanel/Viewport/Content";
constexpr const char* kTips = "Right/ViewPanel/TipsPanel/";
// Row height per text line, gap between rows and extra height under the last row of the check
// list; FillCheckList adds them up.
constexpr float kCheckLineHeight = 45.0f;
constexpr float kCheckRowGap = 10.0f;
constexpr float kCheckListPad = 50.0f;

// Takes null, so a GetWidget or Find call can be nested directly; a missing widget and a missing
// component both give nullptr.
template <class T>
T* Comp(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

bool ParseInt(const std::string& text, int32_t& out) { return engine::TryParse(text, out); }
bool ParseFloat(const std::string& text, float& out) { return engine::TryParse(text, out); }

std::string FloatText(float v) { return engine::Format("{0}", v); }

}  // namespace

// ---------------------------------------------------------------- life cycle

void EditConsole::Init(bool fistTime) {
  BaseConsole::Init(fistTime);
  // The setup below adds listeners and event receivers. Running it twice would make one click act
  // twice.
  if (!fistTime || initDone_) return;
  initDone_ = true;
  // The order from here on matters: InitCardPanel builds its options from these arrays, the later
  // steps use the managers, and FindControls sets the references that the panel steps bind and
  // fill.
  FillTables();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  locMgr = matchMgr ? matchMgr->locMgr : nullptr;
  FindControls();
  AddDropdownAutoscrollers(gameObject());
  if (discrFld_) discrFld_->SetTextWithoutNotify(std::to_string(matchMgr ? matchMgr->GetDescreteness() : 0));
  for (engine::InputField* f : {deckCountFld_.get(), deckFromFld_.get(), deckToFld_.get()})
    if (f) f->SetTextWithoutNotify("0");
  GetFieldInfo();
  SetLevelPanelNormal(isnormalleveltype);
  InitBtnPanel();
  InitLevelPanel();
  InitDopBtnPanel();
  InitSelectPanel();
  InitDepthPanel();
  InitCardPanel();
  SetCurrentLocStructure();
  InitTabBtnPanel();
  InitCheckPanel();
  InitTipsBtnPanel();
  InitStreakPanel();
  // Comes after the panel steps because it writes into the deck fields and clones the tips
  // template, which InitTipsBtnPanel looks up.
  RefreshFieldData();
  if (ViewChildProcessing* views = MatchViews()) views->editor_console = &gameObject().transform();
  if (const std::string name = QuietLevelName(); !name.empty()) ShowStatus("editor_msg_opened", name);
  else ShowStatus("editor_msg_new", {});
  // A payload of the wrong type makes any_cast give null and the event is dropped, except for
  // SelectSingleCard, which takes it as no card (-1). The receivers are registered under this game
  // object, and OnDestroy removes them by the same key.
  if (eventMgr) {
    engine::GameObject* go = &gameObject();
    eventMgr->AddReceiver(go, EventMsgType::AddEditDepth, [this](engine::GameObject*, const std::any&) { InitDepthPanel(); });
    eventMgr->AddReceiver(go, EventMsgType::SelectSingleCard, [this](engine::GameObject*, const std::any& d) {
      if (const int32_t* id = std::any_cast<int32_t>(&d)) OnSelectSingleCard(*id);
      else OnSelectSingleCard(-1);
    });
    eventMgr->AddReceiver(go, EventMsgType::SelectVertIdent, [this](engine::GameObject*, const std::any& d) {
      if (const float* y = std::any_cast<float>(&d)) GetSelectedCardParamsVert(*y);
    });
    eventMgr->AddReceiver(go, EventMsgType::SelectHorIdent, [this](engine::GameObject*, const std::any& d) {
      if (const float* x = std::any_cast<float>(&d)) GetSelectedCardParamsHor(*x);
    });
    eventMgr->AddReceiver(go, EventMsgType::SelectDisable,
                          [this](engine::GameObject*, const std::any&) { GetSelectedCardParamsDisable(); });
    eventMgr->AddReceiver(go, EventMsgType::EditorShowTipsVert, [this](engine::GameObject*, const std::any& d) {
      if (const int32_t* index = std::any_cast<int32_t>(&d)) OnShowTipsBtnClickVert(*index);
    });
    // The card menu's entry goes to the selected step only.
    eventMgr->AddReceiver(go, EventMsgType::EditorAddTipsCell, [this](engine::GameObject*, const std::any& d) {
      const auto* info = std::any_cast<EditTipsPanel::AddCellInfo>(&d);
      if (EditTipsPanel* row = seltipspanel.get(); info && row) row->OnAddCell(*info);
    });
  }
}

// The match's view playback (a child of the game system), which keeps the console in front of a
// tutorial back.
ViewChildProcessing* EditConsole::MatchViews() {
  // The manager is asked for only once IsInit confirms it, so a console closed without a world
  // gets null. Both callers test the result, since the playback may not exist.
  WorldMgr* mgr = WorldMgr::IsInit() ? WorldMgr::Instance() : nullptr;
  engine::ecs::Systems* systems = mgr ? mgr->GetSystems() : nullptr;
  for (int i = 0; systems && i < systems->Count(); ++i)
    if (auto* game = dynamic_cast<GameProcessing*>(systems->GetSystem(i)))
      for (auto& c : game->children)
        if (auto* v = dynamic_cast<ViewChildProcessing*>(c.get())) return v;
  return nullptr;
}

void EditConsole::OnDestroy() {
  // Goes first: from here on a pending load, save, streak or screenshot callback finds its
  // weak_ptr expired and leaves the console alone.
  alive_.reset();
  // The link is cleared only while it still points at this console; another one may have
  // registered itself since.
  if (ViewChildProcessing* views = MatchViews(); views && views->editor_console == &gameObject().transform())
    views->editor_console.reset();
  if (EventMgr* ev = WorldModelLocator::GetModelInstance<EventMgr>()) ev->RemoveReceiver(&gameObject());
  BaseConsole::OnDestroy();
}

// Both steps run each frame: the placement follows a changing window, and a screenshot needs
// several frames to finish.
void EditConsole::OnUpdate() {
  BaseConsole::OnUpdate();
  PlaceFieldBesidePanel();
  RunScreenshot();
}

// Finds the panel's left edge in screen pixels, measures how many pixels one field unit covers,
// and shifts the field along its parent's x until its origin lies halfway between the screen's
// left edge and the panel. It corrects the error that is left, so a field already in place is not
// moved. Any missing piece ends the call without a change.
void EditConsole::PlaceFieldBesidePanel() {
  // The field's nudge for the editor is made for a phone-shaped view; in the wide window the field's
  // column is centred in the room left of the panel instead, so none of it lies under the panel.
  GameComponent* game = matchMgr ? matchMgr->GetGameStart() : nullptr;
  engine::Transform* field = game ? game->fieldtr.get() : nullptr;
  engine::Transform* holder = field ? field->parent() : nullptr;
  WindowMgr* wm = wndMgr;
  CameraComponent* cam = wm ? wm->GetCameraCmp() : nullptr;
  const engine::Camera* fieldCam = field && wm ? FieldCamera(*field, *wm) : nullptr;
  auto* panel = dynamic_cast<engine::RectTransform*>(GetWidget("Right"));
  if (!field || !holder || !fieldCam || !panel || !cam || !cam->canvas) return;
  const engine::Camera* uiCam = cam->canvas->renderCamera();
  engine::Vector3 corners[4];
  panel->GetWorldCorners(corners);
  // The smallest x of the four corners is taken, so the result does not depend on the order in
  // which they are returned. The panel is projected with the canvas camera, the field below with
  // its own.
  float panelLeft = engine::RectTransformUtility::WorldToScreenPoint(uiCam, corners[0]).x;
  for (const engine::Vector3& c : corners)
    panelLeft = std::min(panelLeft, engine::RectTransformUtility::WorldToScreenPoint(uiCam, c).x);
  // Two points one local unit apart are projected to get the scale: x0 = 600 and x1 = 700 mean 100
  // pixels per unit. Both pass through the holder because localPosition is in the holder's space.
  const engine::Vector3 at = field->localPosition();
  const float x0 = engine::RectTransformUtility::WorldToScreenPoint(fieldCam, holder->TransformPoint(at)).x;
  const float x1 =
      engine::RectTransformUtility::WorldToScreenPoint(fieldCam, holder->TransformPoint(at + engine::Vector3{1.0f, 0.0f, 0.0f})).x;
  const float ppu = x1 - x0;
  // A scale near zero would blow up the division below, a negative one would push the field the
  // wrong way, and a panel at or beyond the left edge leaves no room to centre in.
  if (ppu <= 1e-4f || panelLeft <= 0.0f) return;
  // With the panel at 1000, x0 = 600 and 100 pixels per unit the target is 500, so dx is -1: one
  // unit to the left.
  const float dx = (panelLeft * 0.5f - x0) / ppu;
  // Less than half a pixel is ignored, so rounding does not nudge the field on every frame.
  if (std::fabs(dx * ppu) < 0.5f) return;
  field->SetLocalPosition({at.x + dx, at.y, at.z});
}

// A position in these arrays is also the option index of its drop-down: the listeners in
// InitCardPanel turn an index into a value, and GetSuitIndex, GetCardIndex and GetModIndex go the
// other way. The first entry must stay none, because index 0 is the fallback for a value that is
// not listed.
void EditConsole::FillTables() {
  suit_type_arr = {SuitType::none, SuitType::heart, SuitType::diamonds, SuitType::clubs, SuitType::spades};
  card_type_arr = {CardType::none,       CardType::c_2,          CardType::c_3,          CardType::c_4,
                   CardType::c_5,        CardType::c_6,          CardType::c_7,          CardType::c_8,
                   CardType::c_9,        CardType::c_10,         CardType::c_j,          CardType::c_q,
                   CardType::c_k,        CardType::c_a,          CardType::wild,         CardType::wild_black,
                   CardType::wild_red,   CardType::plus_2,       CardType::plus_3,       CardType::jackpot_500,
                   CardType::jackpot_1000, CardType::jackpot_1500, CardType::rabbit,     CardType::carrot};
  card_mod_arr = {CardModifier::none,      CardModifier::ice,       CardModifier::coins,     CardModifier::c_up,
                  CardModifier::c_down,    CardModifier::color_ice, CardModifier::color_ice_black,
                  CardModifier::color_ice_red, CardModifier::bomb_7, CardModifier::bomb_8, CardModifier::bomb_9};
}

// Symbols and suits are paired by position, so a change of order in suit_type_arr needs the same
// change here. The loop ends at the shorter of the two lists and reads past neither.
std::vector<std::string> EditConsole::SuitOptions() const {
  static const char* kSuits[] = {"[R]", "\u2665", "\u2666", "\u2663", "\u2660"};
  std::vector<std::string> out;
  for (size_t i = 0; i < suit_type_arr.size() && i < std::size(kSuits); ++i) out.emplace_back(kSuits[i]);
  return out;
}

// Gives one label per entry and skips none, since option i is read back as card_type_arr[i]. The
// labels are display only; nothing parses them.
std::vector<std::string> EditConsole::CardOptions() const {
  std::vector<std::string> out;
  for (CardType c : card_type_arr) {
    const std::string name = engine::EnumToString(c);
    if (c == CardType::none) out.emplace_back("[R]");
    else if (c == CardType::rabbit) out.push_back(engine::Format("[F9]-{0}", name));
    else if (c == CardType::carrot) out.push_back(engine::Format("[F10]-{0}", name));
    else out.push_back(name);
  }
  return out;
}

std::vector<std::string> EditConsole::ModOptions() const {
  std::vector<std::string> out;
  // Indexes 1 to 9 get their number in front, so ice at 1 reads "1-ice" and bomb_8 at 9 reads
  // "9-bomb_8". The entry at 10, bomb_9, shows its name alone, and index 0 reads "0-[R]".
  for (size_t i = 0; i < card_mod_arr.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    const std::string name = engine::EnumToString(card_mod_arr[i]);
    if (i == 0) out.push_back(engine::Format("{0}-[R]", index));
    else if (i < 10) out.push_back(engine::Format("{0}-{1}", index, name));
    else out.push_back(name);
  }
  return out;
}

engine::InputField* EditConsole::Field(const std::string& path) const { return Comp<engine::InputField>(GetWidget(path)); }
engine::Dropdown* EditConsole::Drop(const std::string& path) const { return Comp<engine::Dropdown>(GetWidget(path)); }

void EditConsole::FindControls() {
  const std::string set = kSet;
  levelNumFld = Field(set + "LevelPanel/InputField");
  level_numFld = Field(set + "LevelPanelExt_New/InputField");
  if (engine::Transform* t = GetWidget(set + "LevelPanel")) levelPanel_ = &t->gameObject();
  if (engine::Transform* t = GetWidget(set + "LevelPanelExt_New")) levelPanelExt_ = &t->gameObject();
  discrFld_ = Field(set + "DiscrPanel/InputField");
  totalCardsText_ = Comp<engine::Text>(GetWidget(set + "DiscrPanel/TextTotalCards"));
  deckCountFld_ = Field(set + "DeckPanel/InputFieldCount");
  deckFromFld_ = Field(set + "DeckPanel/InputFieldUseFrom");
  deckToFld_ = Field(set + "DeckPanel/InputFieldUseTo");
  depthDrop_ = Drop(set + "DepthPanel/Dropdown");
  cardGroup_ = Comp<engine::CanvasGroup>(GetWidget(set + "CardSettings"));
  modGroup_ = Comp<engine::CanvasGroup>(GetWidget(set + "CardModifier"));
  idFld_ = Field(set + "CardSettings/InputFieldId");
  suitDrop_ = Drop(set + "CardSettings/SuitDropdown");
  cardDrop_ = Drop(set + "CardSettings/CardDropdown");
  modDrop_ = Drop(set + "CardModifier/ModDropdown");
  xFld_ = Field(set + "CardSettings/InputFieldX");
  yFld_ = Field(set + "CardSettings/InputFieldY");
  angleFld_ = Field(set + "CardSettings/InputFieldAngle");
  depthFld_ = Field(set + "CardSettings/InputFieldDepth");
  statusText_ = Comp<engine::Text>(GetWidget("Right/StatusPanel/Text"));
  // The id tells which card is shown and has no listener, so typing into it could change nothing.
  if (idFld_) idFld_->readOnly = true;
}

// A missing button is logged and skipped, so a layout that lacks one still opens. The listener
// keeps a bare this, which relies on the button not outliving the console it sits in.
void EditConsole::Bind(const std::string& path, void (EditConsole::*handler)()) {
  engine::Button* b = Comp<engine::Button>(GetWidget(path));
  if (!b) {
    engine::Log::Error("EditConsole: no button at " + path);
    return;
  }
  b->onClick.AddListener([this, handler] { (this->*handler)(); });
}

// Callers run this again before they work on the field, so they see whichever object the match
// manager holds at that moment; the result may be null.
void EditConsole::GetFieldInfo() { fieldinfo = matchMgr ? matchMgr->GetFieldInfo() : nullptr; }

// For use after the field's content was replaced. The selected card and the shown step belonged to
// the old content, so both go back to -1 and the card controls are locked until a card is
// selected.
void EditConsole::RefreshFieldData() {
  GetFieldInfo();
  GetDeckInfo();
  GetCardCount();
  GetTips();
  show_tips_index = -1;
  selected_card_id = -1;
  SetCardGroupsInteractable(false);
}

void EditConsole::SetCurrentLocStructure() {
  GameComponent* gs = matchMgr ? matchMgr->GetGameStart() : nullptr;
  SetLevelNum(gs ? gs->play_level_num : 0);
}

void EditConsole::SetLevelNum(int32_t num) {
  if (level_numFld) level_numFld->SetTextWithoutNotify(std::to_string(num));
}

void EditConsole::SetLevelPanelNormal(bool normal) {
  if (levelPanel_) levelPanel_->SetActive(normal);
  if (levelPanelExt_) levelPanelExt_->SetActive(!normal);
  // The name is read before isnormalleveltype changes. When the panel leaves number mode, the name
  // field therefore receives the name of the numbered level; with the flag set first, the field
  // would only be copied onto itself.
  if (normal && levelNumFld) levelNumFld->SetTextWithoutNotify(GetLevelFileName());
  isnormalleveltype = normal;
}

// ---------------------------------------------------------------- naming

std::string EditConsole::GetLevelFileName() {
  // Name mode returns the text as typed. Number mode turns a number into a name through
  // MatchMgr::GetLevelName, and text that does not parse as a number is taken as the name itself.
  if (isnormalleveltype) {
    std::string name = levelNumFld ? levelNumFld->text() : std::string();
    if (name.empty()) engine::Log::Error("level id not set");
    return name;
  }
  const std::string text = level_numFld ? level_numFld->text() : std::string();
  int32_t n = 0;
  if (ParseInt(text, n)) return MatchMgr::GetLevelName(n);
  return text;
}

// Gives the same name without logging an error for an empty name field, for callers such as Init
// and Play where an unnamed level is normal.
std::string EditConsole::QuietLevelName() {
  if (isnormalleveltype) return levelNumFld ? levelNumFld->text() : std::string();
  return GetLevelFileName();
}

// The result is -1 when there is no number: in name mode, or when the text does not parse. It goes
// on as such into the game config and the screenshot request.
int32_t EditConsole::GetEditLevelNum() {
  if (isnormalleveltype || !level_numFld) return -1;
  int32_t n = 0;
  return ParseInt(level_numFld->text(), n) ? n : -1;
}

std::string EditConsole::GetLoadPath() { return engine::Format("Levels/{0}", GetLevelFileName()); }

void EditConsole::SetEditLevel() {
  if (GameComponent* gs = matchMgr ? matchMgr->GetGameStart() : nullptr) {
    gs->starteditonly = true;
    gs->editorloc = LocType::none;
  }
}

// The gate in front of OnLoad and OnSave, where the name becomes part of a file path. Each refusal
// sets the status line, so the caller only has to return.
bool EditConsole::CheckLevelName(const std::string& name) {
  if (name.empty()) {
    engine::Log::Error("level id not set");
    ShowStatus("editor_msg_no_name", {}, true);
    return false;
  }
  if (!DataMgr::IsSafeLevelName(name)) {
    engine::Log::Error(engine::Format("level name [{0}] would leave the level folder: refused", name));
    ShowStatus("editor_msg_bad_name", name, true);
    return false;
  }
  return true;
}

// Takes a localization key, not a text. An empty arg selects the plain lookup, so a key with a
// placeholder needs a non-empty arg. status_text is set even when the text widget is missing.
void EditConsole::ShowStatus(const std::string& key, const std::string& arg, bool error) {
  status_text = arg.empty() ? LocalizationUtility::Get(key) : LocalizationUtility::GetFormatKey(key, arg);
  if (engine::Text* t = statusText_.get()) {
    t->text = status_text;
    t->color = error ? engine::Color(0.85f, 0.2f, 0.18f, 1.0f) : engine::Color(0.16f, 0.42f, 0.2f, 1.0f);
  }
}

// ---------------------------------------------------------------- level operations

void EditConsole::OnLoad() {
  SetEditLevel();
  const std::string name = GetLevelFileName();
  if (!CheckLevelName(name) || !dataMgr) return;
  const std::string path = engine::Format("Levels/{0}", name);
  std::weak_ptr<int> alive = alive_;
  // The answer comes later, when the input fields may hold something else, so name and path are
  // captured by value.
  dataMgr->StartLoadJsonTable<GameWrapData>(path, [this, alive, path, name](std::shared_ptr<GameWrapData> data) {
    if (alive.expired()) return;
    // A failed load changes only the status line; the field on screen keeps its cards.
    if (!data) {
      ShowStatus("editor_msg_load_failed", name, true);
      return;
    }
    OnLoadComplete(std::move(data), path);
  });
}

// The order matters: the data enters the field, then the config, then the editor state is reset,
// and only then does RefreshFieldData read deck, card count and steps back. An earlier refresh
// would show the old level.
void EditConsole::OnLoadComplete(std::shared_ptr<GameWrapData> data, const std::string& path) {
  if (!data || !matchMgr) return;
  GetFieldInfo();
  if (!fieldinfo) return;
  const int32_t level_num = GetEditLevelNum();
  if (GameComponent* gs = matchMgr->GetGameStart()) {
    gs->play_level_num = level_num;
    gs->level_total_coins = 0;
  }
  CDebug::Log(engine::Format("load level file complete path={0}", path));
  fieldinfo->CreateField(std::move(data), FieldMode::play);
  fieldinfo->SetConfig(EditorGameConfig(level_num));
  matchMgr->SetEditorState(GameEditorState::reset, false);
  RefreshFieldData();
  if (levelNumFld) levelNumFld->SetTextWithoutNotify(GetLevelFileName());
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::EditorUpdateLevelInfo);
  // Cuts the folder off at the first slash: "Levels/12" shows as "12", and a name with a slash of
  // its own stays whole.
  ShowStatus("editor_msg_loaded", path.substr(path.find('/') + 1));
}

void EditConsole::OnLoadNext() {
  CDebug::Log(engine::Format("editor load problem: load next click isnormalleveltype={0}",
                             isnormalleveltype ? "True" : "False"));
  // In name mode AddLevelNum refuses, so the button loads nothing; the same holds for OnLoadPrew.
  if (AddLevelNum(1)) OnLoad();
}

void EditConsole::OnLoadPrew() {
  CDebug::Log(engine::Format("editor load problem: load prew click isnormalleveltype={0}",
                             isnormalleveltype ? "True" : "False"));
  if (AddLevelNum(-1)) OnLoad();
}

bool EditConsole::AddLevelNum(int32_t delta) {
  if (isnormalleveltype || !level_numFld) return false;
  const std::string text = level_numFld->text();
  if (text.empty()) {
    engine::Log::Error("level id not set");
    ShowStatus("editor_msg_no_name", {}, true);
    return false;
  }
  int32_t n = 0;
  if (!ParseInt(text, n)) {
    engine::Log::Error(engine::Format("level num {0} is not number", text));
    ShowStatus("editor_msg_not_number", text, true);
    return false;
  }
  // Added in 64 bits, so that INT32_MAX + 1 does not overflow before the range test. From level 1
  // a step back gives 0, which is refused, and the number stays as it was.
  const int64_t next = static_cast<int64_t>(n) + delta;
  if (next <= 0 || next > INT32_MAX) return false;
  level_numFld->SetTextWithoutNotify(std::to_string(next));
  return true;
}

void EditConsole::OnSave() {
  // Refused in other states, so that a game in progress is not written out as the level.
  if (!matchMgr || matchMgr->GetEditorState() != GameEditorState::edit) {
    engine::Log::Error("can't save with non edit state");
    ShowStatus("editor_msg_not_edit", {}, true);
    return;
  }
  const std::string name = GetLevelFileName();
  if (!CheckLevelName(name)) return;
  GetFieldInfo();
  if (!fieldinfo || !dataMgr) return;
  // The rows of the tips tab hold their own edits until they are collected; without this the file
  // would get the steps of the last collection.
  SetTipsDataToField();
  auto data = std::make_shared<GameWrapData>(fieldinfo->GetData());
  std::weak_ptr<int> alive = alive_;
  const bool queued = dataMgr->SaveLevel(std::move(data), name, [this, alive, name](const LocalSaveResult& r) {
    if (!alive.expired()) OnSaveDone(name, r);
  });
  // A true result means only that the save was accepted. Success or failure is reported by
  // OnSaveDone.
  if (queued) ShowStatus("editor_msg_saving", name);
  else ShowStatus("editor_msg_save_failed", name, true);
}

void EditConsole::OnSaveDone(const std::string& name, const LocalSaveResult& result) {
  if (result.success) {
    ShowStatus("editor_msg_saved", name);
    return;
  }
  // The edited field stays as it is: the designer can save again once the folder is writable.
  engine::Log::Error(engine::Format("editor: level [{0}] not saved to [{1}]: {2}", name, result.path, result.error));
  ShowStatus("editor_msg_save_failed", name, true);
}

// Copies the steps from the rows into the field. Saving, playing, showing a step and taking a
// screenshot call it first, so each of them works with the current edits.
void EditConsole::SetTipsDataToField() {
  CDebug::Log(engine::Format("ShowTips dataarr={0}", static_cast<int32_t>(tipspanelarr.size())));
  GetFieldInfo();
  if (!fieldinfo) return;
  std::vector<GameTipsWrapData> tips = CollectTips();
  // A level without steps stays without the key: its file is written back as it was.
  if (tips.empty() && !fieldinfo->level_tips_data) {
    fieldinfo->originaltipsdata.clear();
    return;
  }
  fieldinfo->SetEditorTipsData(tips);
}

// The steps come out in the order of tipspanelarr, which is why moving a row must reorder that
// array as well. A row whose object is gone is left out.
std::vector<GameTipsWrapData> EditConsole::CollectTips() {
  std::vector<GameTipsWrapData> out;
  for (auto& r : tipspanelarr)
    if (EditTipsPanel* row = r.get()) out.push_back(row->GetWrapData());
  return out;
}

void EditConsole::OnNew() {
  CDebug::Log("on new click");
  GetFieldInfo();
  if (!fieldinfo || !matchMgr) return;
  stopEditEvents = true;
  // A new level has no tutorial: the steps of the level edited before would point at cards it lacks.
  fieldinfo->originaltipsdata.clear();
  fieldinfo->level_tips_data.reset();
  fieldinfo->CreateEmptyField();
  matchMgr->SetEditorState(GameEditorState::reset, false);
  RefreshFieldData();
  if (levelNumFld) levelNumFld->SetTextWithoutNotify("");
  stopEditEvents = false;
  ShowStatus("editor_msg_new", {});
}

GameEditorComponent* EditConsole::Editor() { return matchMgr ? matchMgr->GetGameEditor() : nullptr; }

// A level played in the editor is no tutorial level: the new player's own tips (undo after a missed
// card, plus-five on an empty deck) would wait for a tap on their button and hold the bot and the
// designer's clicks. The level's own tutorial steps still play.
GameFieldInfo::Config EditConsole::EditorGameConfig(int32_t level_num) {
  // Needs a matchMgr; both callers test it beforehand.
  GameFieldInfo::Config cfg = matchMgr->GetGameConfig(level_num, 0);
  cfg.undo_tips_enabled = cfg.plus5_tips_enabled = false;
  return cfg;
}

void EditConsole::OnPlay() { Play(nullptr, false); }

void EditConsole::OnPlayStreak(const std::vector<GameFieldInfo::StreakCard>& streak, bool is_wild) {
  Play(&streak, is_wild);
}

// A null streak is an ordinary play. An empty but non-null one, as "[NONE]" in the streak list
// gives, still counts as a streak play: it sets the streak options of the config and starts the
// streak view.
void EditConsole::Play(const std::vector<GameFieldInfo::StreakCard>* streak, bool is_wild) {
  if (!matchMgr || matchMgr->GetEditorState() != GameEditorState::edit) return;
  GetFieldInfo();
  if (!fieldinfo) return;
  const int32_t level_num = GetEditLevelNum();
  if (wndMgr) wndMgr->ClearBtnTipsCmp();
  // The steps and then the config go into the field before DataToOriginal and the state change, so
  // the game starts with what the panel shows.
  SetTipsDataToField();
  GameFieldInfo::Config cfg = EditorGameConfig(level_num);
  const bool withStreak = streak != nullptr;
  if (withStreak) {
    cfg.streak_arr = *streak;
    cfg.bot_streak_fist = is_wild;
    cfg.is_assis_streak_wild = is_wild;
  }
  fieldinfo->SetConfig(cfg);
  fieldinfo->DataToOriginal(FieldMode::play);
  fieldinfo->ShowComboView(0.15f);
  if (withStreak) fieldinfo->StartStreakView(0.25f);
  // The replay saved when this play ends carries the edited level's name.
  if (GameEditorComponent* ed = Editor()) ed->level = QuietLevelName();
  matchMgr->SetEditorState(GameEditorState::prepareplay, false);
  // Locks the editing buttons until OnEdit unlocks them.
  EnableInteractive(false);
  // With -1 the card listeners drop their changes, so the settings fields cannot alter a card of
  // the running game.
  selected_card_id = -1;
  ShowStatus("editor_msg_playing", {});
}

// Goes back to editing, whether a game is being played or the field is already in edit state. Both
// paths end in a reset of the editor state and unlocked buttons.
void EditConsole::OnEdit() {
  if (!matchMgr) return;
  matchMgr->StopBot();
  GetFieldInfo();
  const GameEditorState state = matchMgr->GetEditorState();
  if (state == GameEditorState::edit) {
    if (fieldinfo) fieldinfo->DataToOriginal(FieldMode::play);
  } else if (state == GameEditorState::play) {
    if (wndMgr) wndMgr->ClearBtnBoosterCmp();
    GameEditorComponent* ed = Editor();
    // Must come before the reset below, while fieldinfo still holds the game that was played. The
    // level name is the one Play stored when the game began, so a name typed since does not get
    // into it.
    matchMgr->SaveFieldInfoUserAct(fieldinfo, ed ? ed->level : std::string());
    matchMgr->StopBot();
    if (wndMgr) wndMgr->ClearUIInfinity();
  }
  if (wndMgr) wndMgr->ClearBtnTipsCmp();
  matchMgr->SetEditorState(GameEditorState::reset, false);
  EnableInteractive(true);
  ShowStatus("editor_msg_editing", {});
}

void EditConsole::OnBot() {
  if (!matchMgr) return;
  // The button is a toggle: while the bot runs, a press ends the game through OnEdit instead of
  // starting another. OnBotStreak works the same way.
  if (matchMgr->IsBot()) {
    OnEdit();
    matchMgr->StopBot();
    return;
  }
  OnPlay();
  matchMgr->StartBot();
  ShowStatus("editor_msg_bot", {});
}

void EditConsole::OnBotStreak() {
  if (!matchMgr) return;
  if (matchMgr->IsBot()) {
    OnEdit();
    matchMgr->StopBot();
    return;
  }
  OnPlayStreak(GetStreakArr(), streak_toggle && streak_toggle->isOn());
  matchMgr->StartBot();
  ShowStatus("editor_msg_bot", {});
}

void EditConsole::GoToField(const std::string& filename) {
  const int32_t n = MatchMgr::GetLevelIndexByName(filename);
  CDebug::Log(engine::Format("go to field problem: filename: [{0}], num: {1}", filename, n));
  // An index of zero or less means the name does not belong to a numbered level, so there is
  // nothing to load.
  if (n <= 0) return;
  SetLevelNum(n);
  OnLoad();
}

void EditConsole::EnableInteractive(bool enable) {
  for (auto& g : disbtn)
    if (engine::CanvasGroup* cg = g.get()) cg->interactable = enable;
}

// ---------------------------------------------------------------- panels

void EditConsole::InitBtnPanel() {
  const std::string b = kBtn;
  Bind(b + "BtnSave", &EditConsole::OnSave);
  Bind(b + "BtnLoad", &EditConsole::OnLoad);
  Bind(b + "BtnLoadNext", &EditConsole::OnLoadNext);
  Bind(b + "BtnLoadPrev", &EditConsole::OnLoadPrew);
  Bind(b + "BtnPlay", &EditConsole::OnPlay);
  Bind(b + "BtnNew", &EditConsole::OnNew);
  Bind(b + "BtnEdit", &EditConsole::OnEdit);
  Bind(b + "BtnBot", &EditConsole::OnBot);
  // This list is what EnableInteractive locks during play. BtnEdit is not in it and must not be
  // added: it is the way back to editing.
  disbtn.clear();
  for (const char* name : {"BtnSave", "BtnLoad", "BtnLoadNext", "BtnLoadPrev", "BtnPlay", "BtnNew", "BtnBot"})
    disbtn.emplace_back(Comp<engine::CanvasGroup>(GetWidget(b + name)));
  disbtn.emplace_back(Comp<engine::CanvasGroup>(GetWidget("Right/MainPanel/SelectPanel")));
  // The mirror and copy tools change the field as Add and Delete do: locked with them while a level plays.
  disbtn.emplace_back(Comp<engine::CanvasGroup>(GetWidget("Right/SelectPanel")));
}

void EditConsole::InitLevelPanel() {
  const std::string set = kSet;
  if (auto* b = Comp<engine::Button>(GetWidget(set + "LevelPanel/Button")))
    b->onClick.AddListener([this] { SetLevelPanelNormal(false); });
  if (auto* b = Comp<engine::Button>(GetWidget(set + "LevelPanelExt_New/ToNormalBtn")))
    b->onClick.AddListener([this] { SetLevelPanelNormal(true); });
}

void EditConsole::InitDopBtnPanel() {
  const std::string p = "Right/SelectPanel/Scroll View/Viewport/Content/";
  // Each tool works on the selection; `done` is the status line's key.
  auto bind = [this, &p](const char* button, std::function<void(GameFieldInfo&)> op, const char* done) {
    auto* b = Comp<engine::Button>(GetWidget(p + button));
    if (!b) return;
    // The listener owns op but keeps done as a bare pointer, so callers must pass a string
    // literal. The path p is used only while bind itself runs.
    b->onClick.AddListener([this, op = std::move(op), done] {
      if (!CanEditField()) return;
      if (!fieldinfo->IsSelectedCard()) {
        ShowStatus("editor_msg_select_first", {}, true);
        return;
      }
      // Counted before the tool runs, because the tool may change the selection.
      const int32_t selected = fieldinfo->GetSelectedCards().Count();
      op(*fieldinfo);
      ShowStatus(done, std::to_string(selected));
    });
  };
  bind("BtnRotateHor", [](GameFieldInfo& f) { f.RotateByHorizont(); }, "editor_msg_mirrored");
  bind("BtnRotateVert", [](GameFieldInfo& f) { f.RotateByVertical(); }, "editor_msg_mirrored");
  bind("BtnCopyLocal", [](GameFieldInfo& f) { f.CopySelectedLocal(); }, "editor_msg_copied");
}

// Besides answering, it refreshes fieldinfo; the listeners dereference that pointer right after a
// true result without a test of their own.
bool EditConsole::CanEditField() {
  GetFieldInfo();
  if (!fieldinfo || !matchMgr) return false;
  // The buttons are locked while a level plays; a click that still comes (a script, a queued event)
  // must not change the field under the running game.
  if (matchMgr->GetEditorState() != GameEditorState::edit) {
    ShowStatus("editor_msg_playing_locked", {}, true);
    return false;
  }
  return true;
}

void EditConsole::InitSelectPanel() {
  const std::string p = "Right/MainPanel/SelectPanel/";
  if (auto* b = Comp<engine::Button>(GetWidget(p + "BtnAdd")))
    b->onClick.AddListener([this] {
      if (!CanEditField()) return;
      // CreateCard may return null; the status line then keeps its previous text.
      if (const Cell* c = fieldinfo->CreateCard()) ShowStatus("editor_msg_added", std::to_string(c->card_id));
    });
  if (auto* b = Comp<engine::Button>(GetWidget(p + "BtnDel")))
    b->onClick.AddListener([this] {
      if (!CanEditField()) return;
      // Taken first, since after the removal there is no selection left to count.
      const int32_t selected = fieldinfo->GetSelectedCards().Count();
      if (selected == 0) {
        ShowStatus("editor_msg_select_first", {}, true);
        return;
      }
      fieldinfo->RemoveSelectedCards();
      ShowStatus("editor_msg_deleted", std::to_string(selected));
    });
  if (auto* b = Comp<engine::Button>(GetWidget(p + "BtnCenter")))
    b->onClick.AddListener([this] {
      if (!CanEditField()) return;
      fieldinfo->SetAllCardCenter();
      ShowStatus("editor_msg_centred", {});
    });
  Bind(p + "BtnScreenshot", &EditConsole::OnScreenShot);
}

// The three drop-down listeners drop a change when code is filling the widget (stopEditEvents),
// when no card is selected (an id below 0) or when the index lies outside its table. Labels and
// values come from the same arrays, so an index means the same on both sides.
void EditConsole::InitCardPanel() {
  if (suitDrop_) {
    suitDrop_->ClearOptions();
    suitDrop_->AddOptions(SuitOptions());
    suitDrop_->onValueChanged.AddListener([this](int32_t i) {
      if (stopEditEvents || !fieldinfo || selected_card_id < 0 || i < 0 || i >= static_cast<int32_t>(suit_type_arr.size()))
        return;
      fieldinfo->SetEditCardSuit(selected_card_id, suit_type_arr[i]);
    });
  }
  if (cardDrop_) {
    cardDrop_->ClearOptions();
    cardDrop_->AddOptions(CardOptions());
    cardDrop_->onValueChanged.AddListener([this](int32_t i) {
      if (stopEditEvents || !fieldinfo || selected_card_id < 0 || i < 0 || i >= static_cast<int32_t>(card_type_arr.size()))
        return;
      fieldinfo->SetEditCardType(selected_card_id, card_type_arr[i]);
    });
  }
  if (modDrop_) {
    modDrop_->ClearOptions();
    modDrop_->AddOptions(ModOptions());
    modDrop_->onValueChanged.AddListener([this](int32_t i) {
      if (stopEditEvents || !fieldinfo || selected_card_id < 0 || i < 0 || i >= static_cast<int32_t>(card_mod_arr.size()))
        return;
      fieldinfo->SetEditCardMod(selected_card_id, card_mod_arr[i]);
    });
  }
  // One handler serves all four fields: a change in any of them sends position, angle and depth
  // together.
  for (engine::InputField* f : {xFld_.get(), yFld_.get(), angleFld_.get(), depthFld_.get()})
    if (f) f->onValueChanged.AddListener([this](const std::string&) { SetEditCardPos(); });
  if (discrFld_)
    discrFld_->onValueChanged.AddListener([this](const std::string& t) {
      // Text that does not parse, such as an emptied field, leaves the current setting in place.
      int32_t n = 0;
      if (matchMgr && ParseInt(t, n)) matchMgr->SetDescreteness(n);
    });
  if (deckCountFld_)
    deckCountFld_->onValueChanged.AddListener([this](const std::string& t) {
      // Reacts to each change of the text, not to leaving the field: typing 12 first makes a deck
      // of 1 and then one of 12.
      int32_t n = 0;
      if (!stopEditEvents && fieldinfo && ParseInt(t, n)) fieldinfo->CreateDeck(n);
    });
  if (deckFromFld_)
    deckFromFld_->onValueChanged.AddListener([this](const std::string& t) {
      int32_t n = 0;
      if (!stopEditEvents && fieldinfo && ParseInt(t, n)) fieldinfo->SetUseDeckCountFrom(n);
    });
  if (deckToFld_)
    deckToFld_->onValueChanged.AddListener([this](const std::string& t) {
      int32_t n = 0;
      if (!stopEditEvents && fieldinfo && ParseInt(t, n)) fieldinfo->SetUseDeckCountTo(n);
    });
  SetCardGroupsInteractable(false);
}

void EditConsole::SetCardGroupsInteractable(bool on) {
  if (cardGroup_) cardGroup_->interactable = on;
  if (modGroup_) modGroup_->interactable = on;
}

// Rebuilds the layer list from the depths now in the field; it runs at start and again when
// AddEditDepth arrives. The chosen index is read before the options are cleared and put back at
// the end.
void EditConsole::InitDepthPanel() {
  engine::Dropdown* d = depthDrop_.get();
  if (!d) return;
  const int32_t index = d->value();
  d->ClearOptions();
  // Each run adds a listener further down. Without the removal, one choice would be handled once
  // for each rebuild.
  d->onValueChanged.RemoveAllListeners();
  GetFieldInfo();
  deptharr = fieldinfo ? fieldinfo->GetDepthNumArr() : std::vector<int32_t>{};
  std::vector<std::string> options{"[All]"};
  // Listed from the end of the array: depths 0, 1, 2 give the options "[All]", "2", "1", "0".
  // GetSelecetdDepth has to undo exactly this order.
  for (int32_t i = static_cast<int32_t>(deptharr.size()) - 1; i >= 0; --i)
    options.push_back(engine::Format("{0}", deptharr[i]));
  d->AddOptions(options);
  d->onValueChanged.AddListener([this](int32_t i) {
    GetFieldInfo();
    if (fieldinfo) fieldinfo->SetSelectedDepth(GetSelecetdDepth(i));
  });
  // Set without notifying, so a rebuild does not select a layer in the field.
  d->SetValueWithoutNotify(index);
}

int32_t EditConsole::GetSelecetdDepth(int32_t index) {
  if (index == 0) return -1;
  GetFieldInfo();
  // Read again, because the field's depths may have changed since the list was filled.
  deptharr = fieldinfo ? fieldinfo->GetDepthNumArr() : std::vector<int32_t>{};
  const int32_t n = static_cast<int32_t>(deptharr.size());
  std::string arr;
  for (int32_t v : deptharr) arr += (arr.empty() ? "" : ",") + std::to_string(v);
  // Undoes the reversed order: with depths 0, 1, 2, option 1 gives i = 2 and depth 2, and option 3
  // gives i = 0 and depth 0. Option 4 gives i = -1, which falls out of range and returns -1, the
  // same as "[All]".
  const int32_t i = n - index;
  const int32_t layer = i >= 0 && i < n ? deptharr[i] : -1;
  CDebug::Log(engine::Format("fieldinfo: SetSelectedDepth={0}, arr={1}", layer, arr));
  return layer;
}

void EditConsole::SetFieldCardInfo() {
  InitDepthPanel();
  GetCardCount();
}

void EditConsole::GetDeckInfo() {
  // SetText reaches the listeners, and without the flag they would build a deck from the count
  // just read. It is a plain flag, not a counter: after this method it is down, even if the caller
  // had raised it.
  stopEditEvents = true;
  if (fieldinfo) {
    if (deckCountFld_) deckCountFld_->SetText(std::to_string(fieldinfo->GetDeckCount()));
    if (deckFromFld_) deckFromFld_->SetText(std::to_string(fieldinfo->GetUseDeckCountFrom()));
    if (deckToFld_) deckToFld_->SetText(std::to_string(fieldinfo->GetUseDeckCountTo()));
  }
  stopEditEvents = false;
}

void EditConsole::GetCardCount() {
  if (totalCardsText_ && fieldinfo)
    totalCardsText_->text = LocalizationUtility::GetFormatKey("editor_total_cards", fieldinfo->GetFieldCardCount());
}

// A value missing from the table gives index 0, the none entry, so the drop-down gets a valid
// index in any case. The two lookups below follow the same rule.
int32_t EditConsole::GetSuitIndex(SuitType suit) const {
  auto it = std::find(suit_type_arr.begin(), suit_type_arr.end(), suit);
  return it == suit_type_arr.end() ? 0 : static_cast<int32_t>(it - suit_type_arr.begin());
}
int32_t EditConsole::GetCardIndex(CardType card) const {
  auto it = std::find(card_type_arr.begin(), card_type_arr.end(), card);
  return it == card_type_arr.end() ? 0 : static_cast<int32_t>(it - card_type_arr.begin());
}
int32_t EditConsole::GetModIndex(CardModifier mod) const {
  auto it = std::find(card_mod_arr.begin(), card_mod_arr.end(), mod);
  return it == card_mod_arr.end() ? 0 : static_cast<int32_t>(it - card_mod_arr.begin());
}

void EditConsole::OnSelectSingleCard(int32_t id) {
  selected_card_id = id;
  // An id of 0 or less stands for no single card. The controls are then locked but keep the values
  // they last showed.
  if (id > 0) GetSelectedCardParams();
  else SetCardGroupsInteractable(false);
}

void EditConsole::GetSelectedCardParams() {
  GetFieldInfo();
  Cell* c = fieldinfo ? fieldinfo->GetCard(selected_card_id) : nullptr;
  if (!c) return;
  // SetText and SetValue call the listeners. Without the flag, filling x would already send the
  // new card the y, angle and depth still shown for the previous one. A card that no longer exists
  // has returned above, with the panel unchanged.
  stopEditEvents = true;
  SetCardGroupsInteractable(true);
  if (idFld_) idFld_->SetText(std::to_string(c->card_id));
  if (suitDrop_) suitDrop_->SetValue(GetSuitIndex(c->suit));
  if (cardDrop_) cardDrop_->SetValue(GetCardIndex(c->card));
  if (modDrop_) modDrop_->SetValue(GetModIndex(c->modifier));
  if (xFld_) xFld_->SetText(FloatText(c->x));
  if (yFld_) yFld_->SetText(FloatText(c->y));
  if (angleFld_) angleFld_->SetText(FloatText(c->angle));
  if (depthFld_) depthFld_->SetText(std::to_string(c->depth));
  stopEditEvents = false;
}

// Shows the one value the event carries and blanks the rest, as there is no single card to
// describe. The id reads "-1" and the suit and card lists go to none, all under the flag so that
// no card is changed.
void EditConsole::GetSelectedCardParamsVert(float y) {
  stopEditEvents = true;
  if (idFld_) idFld_->SetText("-1");
  if (suitDrop_) suitDrop_->SetValue(0);
  if (cardDrop_) cardDrop_->SetValue(0);
  if (xFld_) xFld_->SetText("");
  if (yFld_) yFld_->SetText(FloatText(y));
  if (angleFld_) angleFld_->SetText("");
  if (depthFld_) depthFld_->SetText("");
  stopEditEvents = false;
}

// The counterpart for x: here y is blanked.
void EditConsole::GetSelectedCardParamsHor(float x) {
  stopEditEvents = true;
  if (idFld_) idFld_->SetText("-1");
  if (suitDrop_) suitDrop_->SetValue(0);
  if (cardDrop_) cardDrop_->SetValue(0);
  if (xFld_) xFld_->SetText(FloatText(x));
  if (yFld_) yFld_->SetText("");
  if (angleFld_) angleFld_->SetText("");
  if (depthFld_) depthFld_->SetText("");
  stopEditEvents = false;
}

void EditConsole::GetSelectedCardParamsDisable() {
  stopEditEvents = true;
  if (idFld_) idFld_->SetText("-1");
  if (suitDrop_) suitDrop_->SetValue(0);
  if (cardDrop_) cardDrop_->SetValue(0);
  for (engine::InputField* f : {xFld_.get(), yFld_.get(), angleFld_.get(), depthFld_.get()})
    if (f) f->SetText("");
  stopEditEvents = false;
}

// Runs on each change of one of the four fields. It reads them all and writes them to the selected
// card in one call; nothing happens while the panel is being filled or no card is selected.
void EditConsole::SetEditCardPos() {
  if (stopEditEvents) return;
  GetFieldInfo();
  Cell* c = fieldinfo && selected_card_id >= 0 ? fieldinfo->GetCard(selected_card_id) : nullptr;
  if (!c) return;
  // A field whose text does not parse (empty, a lone "-") keeps the card's value.
  auto number = [](engine::InputField* f, float keep) {
    float v = 0.0f;
    return f && ParseFloat(f->text(), v) ? v : keep;
  };
  // While the x field holds only "-", a card at x = 2.5 keeps 2.5, and the y field is still
  // applied.
  const float x = number(xFld_.get(), c->x), y = number(yFld_.get(), c->y);
  const float angle = number(angleFld_.get(), c->angle);
  int32_t depth = c->depth, parsed = 0;
  if (depthFld_ && ParseInt(depthFld_->text(), parsed)) depth = parsed;
  CDebug::Log(engine::Format("depth problem: edit console SetEditCardPos val depth={0}", depth));
  fieldinfo->SetEditCardPos(selected_card_id, x, y, angle, depth);
  // Called after each accepted change, not once per finished entry.
  fieldinfo->AddEditorUndo();
}

void EditConsole::InitTabBtnPanel() {
  // Button and panel belong together by position, and the loop's 4 is the length of both lists. A
  // new tab needs an entry in each and a higher count.
  static const char* kTabs[] = {"BtnSettings", "BtnTips", "BtnCheck", "BtnStreakBot"};
  static const char* kPanels[] = {"SettingsPanel", "TipsPanel", "CheckPanel", "StreakBotPanel"};
  tabPanels_.clear();
  tabButtons_.clear();
  for (int32_t i = 0; i < 4; ++i) {
    engine::Transform* panel = GetWidget(std::string("Right/ViewPanel/") + kPanels[i]);
    // A missing widget is stored as null instead of being skipped; otherwise the later entries
    // would move up and ShowTab would open the wrong panel.
    tabPanels_.emplace_back(panel ? &panel->gameObject() : nullptr);
    engine::Transform* tab = GetWidget(std::string("Right/ViewPanel/TabPanel/") + kTabs[i]);
    tabButtons_.emplace_back(Comp<engine::Image>(tab));
    if (auto* b = Comp<engine::Button>(tab)) b->onClick.AddListener([this, i] { ShowTab(i); });
  }
  ShowTab(0);
}

void EditConsole::ShowTab(int32_t index) {
  for (size_t i = 0; i < tabPanels_.size(); ++i) {
    const bool on = static_cast<int32_t>(i) == index;
    if (engine::GameObject* p = tabPanels_[i].get()) p->SetActive(on);
    // The chosen tab reads as pressed: full colour; the others are muted.
    if (engine::Image* img = i < tabButtons_.size() ? tabButtons_[i].get() : nullptr)
      img->color = on ? engine::Color(1, 1, 1, 1) : engine::Color(0.62f, 0.68f, 0.72f, 1);
  }
}

void EditConsole::InitCheckPanel() {
  Bind("Right/ViewPanel/CheckPanel/Panel/ButtonAll", &EditConsole::OnCheckAll);
  Bind("Right/ViewPanel/CheckPanel/Panel/ButtonCur", &EditConsole::OnCheckCurrent);
  engine::Transform* content = GetWidget(kCheckContent);
  checkContent_ = content ? dynamic_cast<engine::RectTransform*>(content) : nullptr;
  // This child is the pattern for the result rows. It stays hidden, FillCheckList clones it, and
  // the clearing loop there must spare it.
  checkitemgo = GetWidget(std::string(kCheckContent) + "/Panel");
  if (checkitemgo) checkitemgo->gameObject().SetActive(false);
}

// ---------------------------------------------------------------- tips tab

void EditConsole::InitTipsBtnPanel() {
  const std::string t = kTips;
  tipspanelarr.clear();
  seltipspanel.reset();
  engine::Transform* content = GetWidget(t + "ScrollPanel/Viewport/Content");
  tipscontent = content ? dynamic_cast<engine::RectTransform*>(content) : nullptr;
  // The pattern for the step rows, kept hidden; AddTtipsPanel clones it and switches the clone on.
  tipsitemgo = GetWidget(t + "ScrollPanel/Viewport/Content/TipsPanel");
  if (tipsitemgo) tipsitemgo->gameObject().SetActive(false);
  Bind(t + "BtnPanel/ButtonAdd", &EditConsole::OnTipsAdd);
  Bind(t + "BtnPanel/ButtonRem", &EditConsole::OnTipsRemove);
  Bind(t + "BtnPanel/ButtonUp", &EditConsole::OnTipsUp);
  Bind(t + "BtnPanel/ButtonDown", &EditConsole::OnTipsDown);
}

void EditConsole::GetTips() {
  ClearTipsPanel();
  GetFieldInfo();
  if (!fieldinfo) return;
  const std::vector<GameTipsWrapData> tips = fieldinfo->GetTipsArr();
  for (const GameTipsWrapData& step : tips) {
    EditTipsPanel* row = AddTtipsPanel();
    if (!row) break;
    // AddTtipsPanel has already called CreateNew on the row, so the step is put in afterwards and
    // before DataToUI shows it.
    row->data = step;
    row->has_data = true;
    row->Init();
    row->DataToUI();
  }
  // Each added row became the selected one, which leaves the last selected; this moves the
  // selection back to the first.
  if (!tipspanelarr.empty())
    if (EditTipsPanel* first = tipspanelarr.front().get()) first->OnSelect();
}

void EditConsole::ClearTipsPanel() {
  // Walks backwards, because detaching a child shifts those behind it. Child 0 is left alone and
  // the template is skipped wherever it stands. Rows are hidden and detached as well as destroyed,
  // so they no longer count as children even if the destruction itself comes later.
  if (engine::RectTransform* content = tipscontent.get())
    for (int32_t i = content->childCount() - 1; i >= 1; --i) {
      engine::Transform* child = content->GetChild(i);
      if (child == tipsitemgo.get()) continue;
      child->gameObject().SetActive(false);
      child->SetParent(nullptr, false);
      engine::Object::Destroy(&child->gameObject());
    }
  tipspanelarr.clear();
  seltipspanel.reset();
}

// Adds a row at the end and makes it the selected one; null means that the template, the content
// or the clone is missing. The row joins tipspanelarr and gets its onSelect handler before
// OnSelect is called, so the selection can be passed on to the others.
EditTipsPanel* EditConsole::AddTtipsPanel() {
  engine::Transform* tpl = tipsitemgo.get();
  engine::RectTransform* content = tipscontent.get();
  if (!tpl || !content) return nullptr;
  engine::GameObject* go = engine::Instantiate(tpl->gameObject(), content, false);
  if (!go) return nullptr;
  auto* row = go->GetComponent<EditTipsPanel>();
  if (!row) row = go->AddComponent<EditTipsPanel>();
  row->content = content;
  // The number is the array's size before the row is added, so the first row gets 0, the same as
  // its index.
  row->CreateNew(static_cast<int32_t>(tipspanelarr.size()));
  tipspanelarr.emplace_back(row);
  row->onSelect = [this](EditTipsPanel* r) { OnTipsSelect(r); };
  go->SetActive(true);
  row->OnSelect();
  seltipspanel = row;
  DeselectTips();
  AddContentSize();
  return row;
}

void EditConsole::OnTipsSelect(EditTipsPanel* row) {
  seltipspanel = row;
  DeselectTips();
}

// Keeps one row selected at most. Only rows still marked as selected are told, so Deselect is not
// repeated on the others.
void EditConsole::DeselectTips() {
  for (auto& r : tipspanelarr)
    if (EditTipsPanel* row = r.get(); row && row != seltipspanel.get() && row->is_selected) row->Deselect();
}

// Adds up the heights of all children, the hidden template included: a template and three rows of
// 200 each give 800. Must run after a row is added or detached, or the scroll range stays at the
// old length.
void EditConsole::AddContentSize() {
  engine::RectTransform* content = tipscontent.get();
  if (!content) return;
  float h = 0.0f;
  for (int32_t i = 0; i < content->childCount(); ++i)
    if (auto* rt = dynamic_cast<engine::RectTransform*>(content->GetChild(i))) h += rt->sizeDelta.y;
  content->sizeDelta = {content->sizeDelta.x, h};
}

int32_t EditConsole::GetTipsIndex(const EditTipsPanel* row) const {
  for (size_t i = 0; i < tipspanelarr.size(); ++i)
    if (tipspanelarr[i].get() == row) return static_cast<int32_t>(i);
  return -1;
}

// Swaps two rows in the array and gives both their new numbers. The callers move the transform
// themselves; the two must change together, since the screen shows sibling order while saving uses
// array order. An index out of range changes nothing.
void EditConsole::ChangeTipsIndex(int32_t from, int32_t to) {
  const int32_t n = static_cast<int32_t>(tipspanelarr.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return;
  std::swap(tipspanelarr[from], tipspanelarr[to]);
  if (EditTipsPanel* a = tipspanelarr[from].get()) a->SetOredrNum(from);
  if (EditTipsPanel* b = tipspanelarr[to].get()) b->SetOredrNum(to);
}

void EditConsole::OnTipsRemove() {
  EditTipsPanel* sel = seltipspanel.get();
  if (tipspanelarr.empty() || !sel) return;
  CDebug::Log(engine::Format("destroy tips tipspanelarr.Length={0}", static_cast<int32_t>(tipspanelarr.size())));
  const int32_t i = GetTipsIndex(sel);
  if (i >= 0) tipspanelarr.erase(tipspanelarr.begin() + i);
  engine::GameObject& go = sel->gameObject();
  go.SetActive(false);
  go.transform().SetParent(nullptr, false);
  engine::Object::Destroy(&go);
  seltipspanel.reset();
  // The rows behind the removed one move up, so all are numbered again: after taking 1 out of 0,
  // 1, 2, 3 the rest are 0, 1, 2.
  for (size_t k = 0; k < tipspanelarr.size(); ++k)
    if (EditTipsPanel* row = tipspanelarr[k].get()) row->SetOredrNum(static_cast<int32_t>(k));
  if (!tipspanelarr.empty())
    if (EditTipsPanel* first = tipspanelarr.front().get()) first->OnSelect();
  DeselectTips();
  // Comes after the row was detached, so its height is no longer counted.
  AddContentSize();
}

void EditConsole::OnTipsUp() {
  EditTipsPanel* sel = seltipspanel.get();
  const int32_t i = sel ? GetTipsIndex(sel) : -1;
  // No selected row gives i = -1 and the top row gives 0; both end here.
  if (i - 1 < 0) return;
  engine::Transform& tr = sel->transform();
  tr.SetSiblingIndex(tr.GetSiblingIndex() - 1);
  ChangeTipsIndex(i, i - 1);
}

void EditConsole::OnTipsDown() {
  EditTipsPanel* sel = seltipspanel.get();
  const int32_t i = sel ? GetTipsIndex(sel) : -1;
  if (i < 0 || i + 1 >= static_cast<int32_t>(tipspanelarr.size())) return;
  engine::Transform& tr = sel->transform();
  tr.SetSiblingIndex(tr.GetSiblingIndex() + 1);
  ChangeTipsIndex(i, i + 1);
}

void EditConsole::OnShowTipsBtnClickVert(int32_t index) {
  SetTipsDataToField();
  GetFieldInfo();
  if (fieldinfo) fieldinfo->EditorShowTips(index);
  // Remembered for SetTipsBaloonPos and SetTipsArrowPos, which write their coordinates into this
  // row.
  show_tips_index = index;
}

void EditConsole::SetTipsBaloonPos(float x, float y) {
  // Covers both the state with no step shown (-1) and an index left over from a time when there
  // were more rows.
  if (show_tips_index < 0 || show_tips_index >= static_cast<int32_t>(tipspanelarr.size())) return;
  if (EditTipsPanel* row = tipspanelarr[show_tips_index].get()) row->SetBaloonPos(x, y);
}

void EditConsole::SetTipsArrowPos(int32_t index, float x, float y) {
  if (show_tips_index < 0 || show_tips_index >= static_cast<int32_t>(tipspanelarr.size())) return;
  if (EditTipsPanel* row = tipspanelarr[show_tips_index].get()) row->SetArrowPos(index, x, y);
}

void EditConsole::OnCheckAll() {
  LevelCheckHelper checker;
  checker.CheckAllLevels();
  std::vector<CheckRow> rows;
  for (const LevelCheckHelper::MsgInfo& m : checker.GetMsgArr()) {
    CheckRow r;
    r.msg = m.msg;
    // Only an error that names a level passes the name on, and FillCheckList shows the row's
    // button only when there is a name to go to.
    if (m.msgtype == LevelCheckHelper::MsgType::error && !m.levelname.empty()) r.levelname = m.levelname;
    rows.push_back(std::move(r));
  }
  FillCheckList(rows);
  ShowStatus("editor_msg_checked", std::to_string(rows.size()));
}

void EditConsole::OnCheckCurrent() {
  GetFieldInfo();
  // These rows carry no level name, since the level is already open. Without a field the list is
  // emptied and the status reports 0.
  std::vector<CheckRow> rows;
  if (fieldinfo)
    for (std::string& e : fieldinfo->GetFieldErrors()) rows.push_back(CheckRow{std::move(e), {}, 0});
  FillCheckList(rows);
  ShowStatus("editor_msg_checked", std::to_string(rows.size()));
}

// Replaces the list with one clone of the template per row, placed by hand from the top down.
// checkrows keeps the rows that were really created, each with its line count.
void EditConsole::FillCheckList(const std::vector<CheckRow>& rows) {
  engine::RectTransform* content = checkContent_.get();
  engine::Transform* tpl = checkitemgo.get();
  checkrows.clear();
  if (!content || !tpl) return;
  for (int32_t i = content->childCount() - 1; i >= 0; --i) {
    engine::Transform* child = content->GetChild(i);
    if (child == tpl) continue;
    child->gameObject().SetActive(false);
    child->SetParent(nullptr, false);
    engine::Object::Destroy(&child->gameObject());
  }
  // Lines are counted with the template's text settings, so a row's height is known at once.
  // Without a template text each row counts as one line.
  const engine::Text* tplText = Comp<engine::Text>(tpl->Find("Text"));
  engine::TextGenerator gen;
  float sum = 0.0f;
  for (const CheckRow& src : rows) {
    CheckRow row = src;
    engine::GameObject* go = engine::Instantiate(tpl->gameObject(), content, false);
    if (!go) continue;
    go->SetActive(true);
    auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform());
    engine::Text* text = Comp<engine::Text>(go->transform().Find("Text"));
    if (text) text->text = row.msg;
    int32_t lines = 1;
    if (tplText) {
      gen.Populate(row.msg, GlobalUtilites::GetTextSettings(*tplText));
      lines = std::max(1, gen.lineCount());
    }
    row.lines = lines;
    // A row of one line and one of two: the first sits at 0 with height 45 and the second at -55
    // with height 90. The sum ends at 155, and the content becomes 155 + 50 = 205 high.
    const float height = static_cast<float>(lines) * kCheckLineHeight;
    if (rt) {
      rt->sizeDelta.y = height;
      rt->anchoredPosition.y = -sum;
    }
    if (engine::Transform* btn = go->transform().Find("Button")) {
      btn->gameObject().SetActive(!row.levelname.empty());
      if (auto* b = btn->gameObject().GetComponent<engine::Button>()) {
        // The listener needs its own copy, because row is moved into checkrows a few lines below.
        const std::string level = row.levelname;
        b->onClick.AddListener([this, level] { GoToField(level); });
      }
    }
    sum += height + kCheckRowGap;
    checkrows.push_back(std::move(row));
  }
  if (sum > 0.001f) content->sizeDelta = {content->sizeDelta.x, sum + kCheckListPad};
}

void EditConsole::InitStreakPanel() {
  streakdown = Drop("Right/ViewPanel/StreakBotPanel/Panel/Dropdown");
  streak_toggle = Comp<engine::Toggle>(GetWidget("Right/ViewPanel/StreakBotPanel/Panel/Toggle"));
  Bind("Right/ViewPanel/StreakBotPanel/Panel/Button", &EditConsole::OnBotStreak);
  if (streakdown) {
    streakdown->ClearOptions();
    // A placeholder at index 0 until OnStreakTable rebuilds the list; GetStreakArr counts on this
    // entry being there.
    streakdown->AddOptions(std::vector<std::string>{"[NONE]"});
  }
  StartLoadCSVStreakTable();
}

void EditConsole::StartLoadCSVStreakTable() {
  if (!_world) return;
  std::weak_ptr<int> alive = alive_;
  RequestCSVTable<CSVStreak>(*_world, dataMgr, "Tables/Challenge/Streak",
                             [this, alive](std::optional<std::vector<CSVStreak>> rows) {
                               if (!alive.expired()) OnStreakTable(std::move(rows));
                             },
                             true);
  // Applies the world's delayed changes at once, so the request just made need not wait for the
  // next run of the systems.
  _world->ProcessDelayedUpdates();
}

void EditConsole::OnStreakTable(std::optional<std::vector<CSVStreak>> rows) {
  if (!rows) engine::Log::Error("data is null for csv streak table");
  else if (rows->empty()) engine::Log::Error("data length is 0 for csv streak table");
  // A failed load leaves no streaks, and the list then offers "[NONE]" only.
  streak_info = rows ? std::move(*rows) : std::vector<CSVStreak>{};
  if (!streakdown) return;
  std::vector<std::string> options{"[NONE]"};
  for (const CSVStreak& r : streak_info) options.push_back(engine::Format("{0}", r.id));
  streakdown->ClearOptions();
  streakdown->AddOptions(options);
}

std::vector<GameFieldInfo::StreakCard> EditConsole::GetStreakArr() {
  const int32_t i = streakdown ? streakdown->value() : 0;
  // Option 0 is "[NONE]", so option 3 reads streak_info[2]. Anything outside the table gives an
  // empty streak.
  if (i > 0 && i - 1 < static_cast<int32_t>(streak_info.size())) return MatchMgr::GetStreackInfo(streak_info[i - 1]);
  return {};
}

void EditConsole::OnScreenShot() {
  // Only files the request; the picture is taken by RunScreenshot during the following updates.
  // Without a world there is no request, but the steps are still collected.
  if (_world) {
    auto& req = *_world->Add<CreateScreenshotComponent>(_world->NewEntity());
    req.level_num = GetEditLevelNum();
    req.stady = 0;
    req.tmwait = 0.0f;
  }
  SetTipsDataToField();
  selected_card_id = -1;
  CDebug::Log("start create screenshot");
}

// Works on one request, the first in the filter, in two stages kept in req.stady: 0 hides the
// panel and asks for the capture, 1 waits for the result. shotResult_ is -1 while pending, 0 after
// a failure and 1 once written.
void EditConsole::RunScreenshot() {
  if (!_world) return;
  engine::ecs::Filter& f = _world->GetFilter<CreateScreenshotComponent>();
  if (f.IsEmpty()) return;
  CreateScreenshotComponent& req = f.Get<CreateScreenshotComponent>(0);
  const engine::ecs::Entity e = f.GetEntity(0);
  engine::CanvasGroup* right = Comp<engine::CanvasGroup>(GetWidget("Right"));
  // The one way to end a request: it shows the panel again and deletes the component, without
  // which the request would be picked up on each update. req refers to that component and must not
  // be used after this call.
  auto finish = [&](bool ok, const std::string& path) {
    if (right) right->alpha = 1.0f;
    _world->Del<CreateScreenshotComponent>(e);
    if (ok) {
      last_screenshot = path;
      CDebug::Log(engine::Format("screenshot problem: written [{0}]", path));
      ShowStatus("editor_msg_photo", path.substr(path.rfind('/') + 1));
    } else {
      engine::Log::Error(engine::Format("screenshot problem: [{0}] not written", path));
      ShowStatus("editor_msg_photo_failed", {}, true);
    }
  };
  std::string name = req.level_num > 0 ? MatchMgr::GetLevelName(req.level_num) : QuietLevelName();
  // With neither a number nor a typed name, the picture goes to "level.png".
  if (name.empty()) name = "level";
  const std::string folder = engine::Application::dataPath() + "/Screenshots";
  const std::string path = folder + "/" + name + ".png";
  if (req.stady == 0) {
    if (!DataMgr::IsSafeLevelName(name)) {
      finish(false, path);
      return;
    }
    // The error_code overload does not throw, so a folder that cannot be made does not break the
    // update loop.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Off for the frame that is drawn next: the picture shows the field alone.
    if (right) right->alpha = 0.0f;
    // Reset before the request, so that an earlier picture's result is not taken for this one and
    // an immediate answer is not overwritten.
    shotResult_ = -1;
    std::weak_ptr<int> alive = alive_;
    engine::ScreenCapture::Request(path, [this, alive](bool ok) {
      if (!alive.expired()) shotResult_ = ok ? 1 : 0;
    });
    req.stady = 1;
    req.tmwait = 0.0f;
    return;
  }
  // Counts only the updates after the request was made, since the first stage sets it to zero and
  // returns.
  req.tmwait += engine::Time::deltaTime();
  // Without a window nothing is drawn: the request gives up after a while.
  if (shotResult_ < 0 && req.tmwait < 2.0f) return;
  // After a timeout shotResult_ is still -1, which counts as a failure here; the panel becomes
  // visible again in either case.
  finish(shotResult_ == 1, path);
}

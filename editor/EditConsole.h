#pragma once
// The level editor's console: a console window on the right of the screen that loads, saves, plays
// and edits the running match's field. Its level buttons drive the editor state machine of the match
// manager; the settings tab shows and edits the selected card, the deck and the depth filter; the check
// tab lists the level checker's messages; the streak tab plays the field with a streak goal and the bot.
// The touch system reaches it only through the event bus (AddEditDepth, SelectSingleCard,
// SelectVertIdent, SelectHorIdent, SelectDisable) and the view playback through SetFieldCardInfo.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/CSVTables.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "field/GameFieldInfo.h"
#include "field/records/FieldEnums.h"
#include "framework/windows/BaseConsole.h"
#include "match/touch/TouchChildProcessing.h"
#include "match/views/ViewEffects.h"

class EditTipsPanel;
class ViewChildProcessing;

struct LocalSaveResult;
struct GameEditorComponent;

namespace Velk::Utilites {
class DataMgr;
class EventMgr;
class ILocationMgr;
class MatchMgr;
}  // namespace Velk::Utilites

class EditConsole : public BaseConsole, public IEditorInfoConsole, public Velk::Utilites::ITipsEditConsole {
 public:
  // One row of the check list as it was built (for tests and the go-to buttons).
  struct CheckRow {
    std::string msg;
    std::string levelname;  // the go-to-level button's level; empty when the row has none
    int32_t lines = 0;
  };

  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::ILocationMgr* locMgr = nullptr;
  GameFieldInfo* fieldinfo = nullptr;

  engine::Ref<engine::InputField> levelNumFld;   // normal naming mode: the file name
  engine::Ref<engine::InputField> level_numFld;  // ext naming mode: the level number
  bool isnormalleveltype = false;
  std::vector<engine::Ref<engine::CanvasGroup>> disbtn;
  bool stopEditEvents = false;
  int32_t selected_card_id = -1;

  // Tips rows: the field's tutorial steps, written back to it before a save, play or screenshot.
  std::vector<engine::Ref<EditTipsPanel>> tipspanelarr;
  engine::Ref<EditTipsPanel> seltipspanel;
  engine::Ref<engine::RectTransform> tipscontent;
  engine::Ref<engine::Transform> tipsitemgo;  // the row template
  int32_t show_tips_index = -1;

  engine::Ref<engine::Dropdown> streakdown;
  engine::Ref<engine::Toggle> streak_toggle;
  std::vector<CSVStreak> streak_info;

  // Editing tables (filled at the first Init, fixed for the console's life).
  std::vector<SuitType> suit_type_arr;
  std::vector<CardType> card_type_arr;
  std::vector<CardModifier> card_mod_arr;
  std::vector<int32_t> deptharr;
  engine::Ref<engine::Transform> checkitemgo;
  std::vector<CheckRow> checkrows;

  // ---- window life cycle ----
  void Init(bool fistTime) override;
  void OnDestroy() override;
  void OnUpdate() override;

  void GetFieldInfo();
  void RefreshFieldData();
  void SetCurrentLocStructure();
  void SetLevelNum(int32_t num);
  void SetLevelPanelNormal(bool normal);

  // ---- naming ----
  std::string GetLevelFileName();
  int32_t GetEditLevelNum();
  std::string GetLoadPath();
  void SetEditLevel();

  // ---- level operations ----
  void OnLoad();
  void OnLoadComplete(std::shared_ptr<GameWrapData> data, const std::string& path);
  void OnLoadNext();
  void OnLoadPrew();
  bool AddLevelNum(int32_t delta);
  void OnSave();
  void SetTipsDataToField();
  void OnNew();
  void OnPlay();
  void OnPlayStreak(const std::vector<GameFieldInfo::StreakCard>& streak, bool is_wild);
  void OnEdit();
  void OnBot();
  void OnBotStreak();
  void GoToField(const std::string& filename);
  void EnableInteractive(bool enable);
  // True in state edit with a field; otherwise says on the status line that the level plays.
  bool CanEditField();
  static ViewChildProcessing* MatchViews();

  // ---- settings tab ----
  void SetFieldCardInfo() override;
  void UpdateDepthPanel() { InitDepthPanel(); }
  void InitDepthPanel();
  int32_t GetSelecetdDepth(int32_t index);
  void GetDeckInfo();
  void GetCardCount();
  void OnSelectSingleCard(int32_t id);
  void GetSelectedCardParams();
  void GetSelectedCardParamsVert(float y);
  void GetSelectedCardParamsHor(float x);
  void GetSelectedCardParamsDisable();
  void SetEditCardPos();
  int32_t GetSuitIndex(SuitType suit) const;
  int32_t GetCardIndex(CardType card) const;
  int32_t GetModIndex(CardModifier mod) const;
  // Option texts of the three editing tables, in table order.
  std::vector<std::string> SuitOptions() const;
  std::vector<std::string> CardOptions() const;
  std::vector<std::string> ModOptions() const;

  // ---- tips tab ----
  void GetTips();
  void ClearTipsPanel();
  EditTipsPanel* AddTtipsPanel();
  void DeselectTips();
  void AddContentSize();
  int32_t GetTipsIndex(const EditTipsPanel* row) const;
  void ChangeTipsIndex(int32_t from, int32_t to);
  void OnTipsAdd() { AddTtipsPanel(); }
  void OnTipsRemove();
  void OnTipsUp();
  void OnTipsDown();
  void OnShowTipsBtnClickVert(int32_t index);
  void SetTipsBaloonPos(float x, float y) override;
  void SetTipsArrowPos(int32_t index, float x, float y) override;
  // The steps of the rows, in row order.
  std::vector<GameTipsWrapData> CollectTips();

  // ---- tabs, check and streak ----
  void OnSettingsSelect() { ShowTab(0); }
  void OnTipsSelect() { ShowTab(1); }
  void OnTipsSelect(EditTipsPanel* row);
  void OnCheckSelect() { ShowTab(2); }
  void OnStreakSelect() { ShowTab(3); }
  void OnCheckAll();
  void OnCheckCurrent();
  // Fills the check list: one row per message; a row with a level name keeps its go-to button.
  void FillCheckList(const std::vector<CheckRow>& rows);
  void StartLoadCSVStreakTable();
  void OnStreakTable(std::optional<std::vector<CSVStreak>> rows);
  std::vector<GameFieldInfo::StreakCard> GetStreakArr();
  void OnScreenShot();
  // The screenshot request's steps, one a frame: the console hides and the next drawn frame is written
  // to "{project}/Screenshots/{level}.png"; then the console shows again.
  void RunScreenshot();
  // Keeps the field's column in the middle of the room left of the console's panel.
  void PlaceFieldBesidePanel();
  std::string last_screenshot;  // the file the last screenshot went to

  // The console's status line: the last outcome of a level operation, in the player's language.
  void ShowStatus(const std::string& key, const std::string& arg = {}, bool error = false);
  std::string status_text;

  // Widgets by their child paths below the window body (null when the template lacks them).
  engine::InputField* Field(const std::string& path) const;
  engine::Dropdown* Drop(const std::string& path) const;

 private:
  void FillTables();
  void FindControls();
  void InitBtnPanel();
  void InitLevelPanel();
  void InitDopBtnPanel();
  void InitSelectPanel();
  void InitCardPanel();
  void InitTabBtnPanel();
  void InitCheckPanel();
  void InitTipsBtnPanel();
  void InitStreakPanel();
  void ShowTab(int32_t index);
  void Bind(const std::string& path, void (EditConsole::*handler)());
  void SetCardGroupsInteractable(bool on);
  // Play and streak play: the edited field becomes the level and is played (streak: with its goal).
  void Play(const std::vector<GameFieldInfo::StreakCard>* streak, bool is_wild);
  GameFieldInfo::Config EditorGameConfig(int32_t level_num);
  GameEditorComponent* Editor();
  // The level name as GetLevelFileName gives it, without the log: names the replay of a played field.
  std::string QuietLevelName();
  // A name that is not empty and stays inside the level folder; refusals are logged and shown.
  bool CheckLevelName(const std::string& name);
  void OnSaveDone(const std::string& name, const LocalSaveResult& result);

  bool initDone_ = false;
  engine::Ref<engine::CanvasGroup> cardGroup_, modGroup_;
  engine::Ref<engine::InputField> discrFld_, deckCountFld_, deckFromFld_, deckToFld_;
  engine::Ref<engine::InputField> idFld_, xFld_, yFld_, angleFld_, depthFld_;
  engine::Ref<engine::Dropdown> suitDrop_, cardDrop_, modDrop_, depthDrop_;
  engine::Ref<engine::Text> totalCardsText_, statusText_;
  engine::Ref<engine::GameObject> levelPanel_, levelPanelExt_;
  engine::Ref<engine::RectTransform> checkContent_;
  std::vector<engine::Ref<engine::GameObject>> tabPanels_;
  std::vector<engine::Ref<engine::Image>> tabButtons_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int32_t shotResult_ = -1;  // -1 waiting, 0 failed, 1 written
};

// A screenshot request of the level shown, made by the console's screenshot button.
struct CreateScreenshotComponent {
  int32_t level_num = 0;
  int32_t stady = 0;  // stage of the capture
  float tmwait = 0.0f;
};

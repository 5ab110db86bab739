#pragma once
// The match's head-up display laid over the card field: the star score slider, the coins won beside a
// chest, the combo rows, the streak goal, the three booster buttons (undo, five extra cards, wild
// card) with their labels, and the options panel. The view playback drives its counters through the
// operations below; its own step only plays their animations.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/anim/Animator.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "field/records/FieldEnums.h"
#include "framework/sound/SoundName.h"
#include "framework/windows/BaseConsole.h"
#include "framework/windows/WndTypes.h"
#include "match/views/ViewChildProcessing.h"

class GameFieldInfo;
struct GameComponent;

namespace Velk::Utilites {
class DataMgr;
class EventMgr;
class MatchMgr;
}  // namespace Velk::Utilites

// What the boosters of one match have cost and how often each was used; the price of an undo or of
// five extra cards rises with each use.
struct BoosterLedger {
  int32_t used_undo = 0;
  int32_t used_plus5 = 0;
  int32_t used_wild = 0;
  int32_t bought_undo = 0, bought_plus5 = 0, bought_wild = 0;
  int32_t coins_spent = 0;  // coins paid for boosters in this match

  void AddBoosterUse(Velk::Utilites::PlayerItemType type, bool bought);
};

// The price of a booster in a normal level: the wild price, and the first, second or third (and
// later) undo and plus-five prices of the player's cost band; 0 for any other item.
int32_t GetBoosterCost(Velk::Utilites::DataMgr& data, Velk::Utilites::PlayerItemType type, const BoosterLedger& ledger);

// Where the console lies while the level editor is open: over the field's own 9:16 column, laid out
// as on a phone of `kConsolePhoneWidth` canvas units and scaled to the column, so that none of it lies
// under (or over) the editor's panel beside the field and it covers as much of the field as in a game.
// `colMin`/`colMax` are the column's corners and `parentCenter` the centre of the console's parent, in
// the parent's units; `bodyShiftX` is the nudge the console's body carries (in console units), which the
// placement takes back so that the body itself lands on the column.
struct ConsoleColumnLayout {
  engine::Vector2 anchoredPosition;
  engine::Vector2 sizeDelta;
  float scale = 1.0f;
};
inline constexpr float kConsolePhoneWidth = 720.0f;
ConsoleColumnLayout ComputeConsoleColumn(engine::Vector2 colMin, engine::Vector2 colMax, engine::Vector2 parentCenter,
                                         float bodyShiftX);

class GameConsole : public BaseConsole, public IViewConsole {
 public:
  struct BoosterUIInfo {
    engine::GameObject* main_go = nullptr;
    engine::CanvasGroup* cg = nullptr;
    engine::GameObject* free_go = nullptr;
    engine::GameObject* coins_go = nullptr;
    engine::GameObject* tutorial_go = nullptr;
    engine::Text* free_text = nullptr;
    engine::Text* coins_text = nullptr;
    engine::Image* image = nullptr;
    bool is_enable = false;
    bool is_free = false;
    engine::Animator* anim = nullptr;
    // Every graphic of the button with its template colour: a booster the purse cannot pay is shown
    // dimmed, its price in red.
    std::vector<std::pair<engine::Graphic*, engine::Color>> graphics;
    bool is_dimmed = false;
  };
  struct ComboUIInfo {
    int32_t combo_id = -1;
    engine::Image* image = nullptr;
    engine::GameObject* points_go = nullptr;
    std::vector<engine::Image*> point_arr;
  };
  struct StrakUIInfo {
    engine::GameObject* item_go = nullptr;
    engine::Image* img = nullptr;
    engine::Transform* check_tr = nullptr;
  };

  // ---- managers and field ----
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  GameFieldInfo* fieldinfo = nullptr;
  BoosterLedger ledger;
  // The running match's record, when there is one: its booster counters follow the ledger.
  GameComponent* game = nullptr;
  // The current level number and kind, set by the match when it shows the console.
  int32_t level_num = 0;

  std::map<Velk::Utilites::PlayerItemType, BoosterUIInfo> boosterdic;
  std::map<int32_t, ComboUIInfo> combodic;

  // ---- score ----
  float last_score = 0.0f, show_score = 0.0f, delta_score = 0.0f;
  int32_t show_score_dir = 1;
  bool score_move_show = false, showstar1 = false, showstar2 = false, showstar3 = false;
  engine::Slider* score_slider = nullptr;
  engine::Image *star1_img = nullptr, *star2_img = nullptr, *star3_img = nullptr;

  // ---- coins ----
  int32_t last_game_coins = 0, show_game_coins = 0, show_game_coins_dic = 1, delta_game_coins = 0;
  engine::Transform* chest_tr = nullptr;
  engine::Text* game_coins_text = nullptr;

  engine::GameObject* level_info_go = nullptr;
  engine::GameObject* top_panel_go = nullptr;
  engine::GameObject *wild_btn_go = nullptr, *undo_btn_go = nullptr, *plus5_btn_go = nullptr;
  engine::Vector2 start_wild_pos;
  engine::GameObject *options_back_go = nullptr, *options_btn_settings_go = nullptr, *options_btn_endgame_go = nullptr;
  engine::Button* btn_options = nullptr;
  engine::Transform* wild_position_tr = nullptr;
  bool is_options = false, is_wait_act_options = false;
  // The options sit above a tutorial's dark back while one shows and no window is open over them, so
  // the pause button and its panel work whatever the tips show.
  bool options_over_tips = false;
  // The console is laid over the field's column for the editor (see ComputeConsoleColumn).
  bool editor_column = false;
  engine::CanvasGroup* btn_end_game_cg = nullptr;

  // ---- chest and combo ----
  bool play_chest = false;
  float tmchest = 0.0f, curtmchest = 0.0f;
  engine::GameObject* main_combo_go = nullptr;
  engine::Transform* combo_image_tr = nullptr;
  float tm_combo_image = 0.25f, curtm_combo_image = 0.0f;
  bool play_combo_img_up = false, play_combo_img_down = false;

  // ---- streak ----
  engine::GameObject* streak_main_go = nullptr;
  engine::RectTransform* streak_main_tr = nullptr;
  engine::GameObject *streak_row_go = nullptr, *streak_complete_go = nullptr;
  std::array<StrakUIInfo, 5> streak_ui_arr;
  float tm_strak_main = 0.3f, curtm_strak_main = 0.0f;
  bool play_streak_down = false;

  // ---- window life cycle ----
  void Init(bool fistTime) override;
  void OnUpdateTotal() override;
  void OnUpdate() override;
  void OnStartInteractive() override;
  void OnDestroy() override;

  // Reset for a new field.
  void GameRestart();
  void EditorGameRestart() { GameRestart(); }
  void SetFieldInfo(GameFieldInfo* field) { fieldinfo = field; }

  // ---- counters ----
  void ChangeScoreUp(float add);
  void ChangeScoreDown(float sub);
  void GameScoreSync(float value) override;
  void ChangeGameCoinsUp(int32_t add);
  void ChangeGameCoinsDown(int32_t sub);
  void GameCoinsSync(int32_t value) override;
  void PlayChestAnim(float tmmove);
  void ShowChestCoins();
  void SetScore();
  void SetGameCoins();
  void RunScoreView();
  void RunGameCoins();
  void RunPlayChest();

  // ---- combo ----
  void SetCombo();
  static std::string GetComboSprite(ComboType type);
  void SetComboPoint(int32_t combo_id, int32_t combo_count, int32_t point_count, SuitType suit);
  void SetComboPoint(int32_t combo_id, int32_t combo_count, int32_t point_count, const std::vector<SuitType>& suit_arr);
  void RemoveComboPoint(int32_t combo_id, int32_t combo_count, int32_t point_count, SuitType suit);
  void SetNextCombo(int32_t combo_id, int32_t combo_count, ComboType combo);
  void ShowCombo(int32_t combo_id, ComboType combo);
  void HideCombo(int32_t combo_id);
  void RunComboImage();
  bool IsComboPointShown(int32_t combo_count, int32_t point_count) const;

  // ---- boosters ----
  void SetBoosterBtn();
  void SetBoosterLabel(Velk::Utilites::PlayerItemType booster);
  void SetBoosterLabels();
  void EnableBooster(Velk::Utilites::PlayerItemType type, bool enable);
  void ShowBooster(Velk::Utilites::PlayerItemType type);
  void HideBoosterImmedatly(Velk::Utilites::PlayerItemType type);
  void ShowWildCardCombo();
  bool UseBooster(Velk::Utilites::PlayerItemType booster);
  // Whether a use now would go through: free in the tutorial, owned, or coins enough for its price.
  bool CanPayBooster(Velk::Utilites::PlayerItemType booster);
  // Whether the button shows that its booster cannot be paid now.
  bool IsBoosterDimmed(Velk::Utilites::PlayerItemType booster) const;
  int32_t GetBoosterCost(Velk::Utilites::PlayerItemType booster);
  void OnBooster1Click();  // undo
  void OnBooster2Click();  // five extra cards
  void OnBooster3Click();  // wild card
  // The store button's handler (the button itself is deactivated): the store opens nowhere.
  void OnStore();
  // Store labels of a booster with the number of it bought in this match plus one ("Level_Undo_2"),
  // "other" for an item that is no booster. No caller.
  std::string GetStorOpenDetailed(Velk::Utilites::PlayerItemType booster);
  std::string GetStorOpenChallenge(Velk::Utilites::PlayerItemType booster);
  // The number up to 4, "4+" above.
  static std::string GetCountStr(int32_t count);
  void SendStoreAnalytic(Velk::Utilites::PlayerItemType /*booster*/) {}
  void ShowTipsBtnAct(float tmmove, TipsGCBtnType tips_btn) override;
  void ShowWildBooster() override { ShowBooster(Velk::Utilites::PlayerItemType::wild); }
  bool IsOptionsOpen() override { return is_options; }

  // ---- streak ----
  void SetStreak();
  void MoveStreakDown();
  void MoveStreakItemCheckUp(int32_t index);
  void MoveStreakItemCheckDown(int32_t index);
  void SetStreakComplete();
  void SetStreakUnComplete();
  void RunStreakMoveDown();

  // ---- options ----
  void OnPause();
  void ShowOption();
  void HideOption();
  void HideOptionsImmedeantly();
  void HideOptionsImmedeantlyButtonsOnly();
  void OnCloseOptions();
  void OnOptions();
  void OnGameExit();
  bool IsOptions() const { return is_options; }
  void RaiseOptionsOverTips();
  // While the editor is open: the console over the field's column; back to the whole screen after.
  void LayoutForEditor();

  // ---- editor info and positions ----
  void EnableInfo(bool enable);
  void SetLabelFieldCardInfo() override {}
  void SetLevelNum() {}
  void SetStreakInfoLabel() {}
  engine::Vector2 GetComboImgWorldPos() const;
  engine::Vector2 GetComboChestWorldPos() const;
  engine::Vector3 GetWildWordPosition() override;
  engine::Vector2 GetPointPos(int32_t combo_count, int32_t point_count) const;
  static engine::Vector2 GetChestPos() { return {-357.3f, -100.0f}; }
  // Canvas positions of the three stars (no caller).
  static engine::Vector2 GetStar1Pos() { return {-57.0f, -29.5f}; }
  static engine::Vector2 GetStar2Pos() { return {-17.6f, -29.5f}; }
  static engine::Vector2 GetStar3Pos() { return {409.8f, -29.5f}; }

 private:
  void BindButton(const std::string& path, void (GameConsole::*handler)());
  BoosterUIInfo MakeBoosterInfo(const std::string& path, bool wild);
  void SetBoosterDimmed(BoosterUIInfo& b, bool dimmed);
  void ShowScoreStar(engine::Image* image, bool lit);
  void PlaySound(Velk::Utilites::SoundName name);
  bool BoosterGate(Velk::Utilites::PlayerItemType type);
  bool IsMatchConsole() const;  // bound to the running match
  int32_t BoughtCount(Velk::Utilites::PlayerItemType booster) const;
  std::string StoreLabel(Velk::Utilites::PlayerItemType booster, const char* wild, const char* plus5, const char* undo);
  bool IsBusy();
  int32_t StarCoins(int32_t stars) const;  // coins of that many stars
};

// Makes the console's window class known by its name ("GameConsole"), under which the game system
// creates it.
void RegisterGameConsole();

#pragma once
// The match manager: the facade through which the rest of the program starts, restarts and ends a
// match and asks about the running one. It creates and edits the match records (stepped by the game
// system), builds the field model's configuration, loads level files through the data manager,
// keeps the preloaded next level and the coin and booster bookkeeping of the running match.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/records/UserActRecords.h"
#include "data/tables/CSVTables.h"
#include "engine/ecs/Ecs.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "field/CardRules.h"
#include "field/GameFieldInfo.h"
#include "field/records/FieldEnums.h"
#include "framework/core/BaseMgr.h"
#include "framework/windows/IWndMatch.h"
#include "match/records/MatchRecords.h"

namespace engine {
class Sprite;
class SpriteAtlas;
class SpriteRenderer;
}  // namespace engine

struct GameWrapData;
class WrapUserAction;

namespace Velk::Utilites {

class LoadMgr;
class WindowMgr;
class ILocationMgr;
class DataMgr;
class EventMgr;

// What the match asks of the live challenge location (built with the challenge mode).
class IChallengeLocation {
 public:
  virtual ~IChallengeLocation() = default;
  virtual int32_t GetLevelReward(int32_t set_id) = 0;
  virtual int32_t GetRowLevelCost(int32_t set_id, int32_t row_num) = 0;
  virtual int32_t GetWildCost(int32_t set_id) = 0;
  virtual int32_t GetUndo1Cost(int32_t set_id) = 0;
  virtual int32_t GetUndo2Cost(int32_t set_id) = 0;
  virtual int32_t GetUndo3Cost(int32_t set_id) = 0;
  virtual int32_t GetPlus5_1Cost(int32_t set_id) = 0;
  virtual int32_t GetPlus5_2Cost(int32_t set_id) = 0;
  virtual int32_t GetPlus5_3Cost(int32_t set_id) = 0;
  virtual int32_t GetJackpot1Reward(int32_t set_id) = 0;
  virtual int32_t GetJackpot2Reward(int32_t set_id) = 0;
  virtual std::vector<GameFieldInfo::StreakCard> GetStreackInfo(int32_t streak_id) = 0;
  // Coins for completing a row (the last row's pays the set).
  virtual int32_t GetRowLevelReward(int32_t /*set_id*/, int32_t /*row_num*/) { return 0; }
  virtual engine::SpriteRenderer* GetGameFrontSR() { return nullptr; }
  virtual void ShowBack(float) {}
  virtual void BeforeStart() {}
  virtual void HideBack(float) {}
};

// What the match asks of the live map location (built with the locations).
class IMatchLocation {
 public:
  virtual ~IMatchLocation() = default;
  virtual void ShowBack(float) {}
  virtual void BeforeStart() {}
  virtual void HideBack(float) {}
  virtual engine::SpriteRenderer* GetGameFrontSR() { return nullptr; }
  // After a win: the story queues what the level's completion unlocks (trigger 2 = complete).
  virtual bool PrepareLevelGraph(int32_t /*level_num*/, int32_t /*trigger_type*/) { return false; }
  // After a level end: the character moves on to the next level point.
  virtual void SetPers0LevelPos(ExitGameResult) {}
};

class MatchMgr : public BaseMgr, public IWndMatch {
 public:
  explicit MatchMgr(engine::ecs::World* world);
  ~MatchMgr() override;
  // Asks for its peers in this order: LoadMgr, WindowMgr, LocationMgr, DataMgr, EventMgr.
  void GetBroadCastMgr() override;

  LoadMgr* loadMgr = nullptr;
  WindowMgr* wndMgr = nullptr;
  ILocationMgr* locMgr = nullptr;
  DataMgr* dataMgr = nullptr;
  EventMgr* eventMgr = nullptr;

  // Hooks to the live locations; unset or answering null means none is live.
  std::function<IChallengeLocation*()> challengeLocation;
  std::function<IMatchLocation*()> mapLocation;
  IChallengeLocation* GetChallengeLocation() const { return challengeLocation ? challengeLocation() : nullptr; }
  IMatchLocation* GetMapLocation() const { return mapLocation ? mapLocation() : nullptr; }

  // ---- start requests -----------------------------------------------------------------------------
  ShowGameComponent* ShowGame();
  ShowGameComponent* ShowGameTreasure(int32_t trindex);
  ShowChalGameComponent* ShowGameChallenge(int32_t ch_id, int32_t ch_set_num, int32_t ch_set_id, int32_t ch_row_num,
                                           int32_t ch_row_lv_index, int32_t ch_streak_id, int32_t chlevelindex,
                                           float cost_k, int32_t ch_lv_index, int32_t streak_min, int32_t streak_max,
                                           int32_t streak_limit, int32_t difficult);
  void SetShowChalState(int32_t state);
  void SetShowChalState(int32_t state, bool with_free);
  void SetExitChalState(int32_t state);
  // The normal exit request's state (the result windows' close).
  void SetExitState(int32_t state);

  // ---- preparing the match --------------------------------------------------------------------------
  void PrepareGame(int32_t coins_spent, int32_t used_free);
  GameComponent* PrepareGameTreasure(int32_t trlevelindex);
  void PrepareChalGame(int32_t ch_id, int32_t ch_set_num, int32_t set_id, int32_t ch_lv_index, int32_t row_num,
                       int32_t row_level_index, int32_t level_num, int32_t coins_level, int32_t coins_spent,
                       int32_t used_free, int32_t streak_id, int32_t streak_min, int32_t streak_max,
                       int32_t streak_limit, int32_t difficult);
  GameComponent* CreateGameCmp(int32_t level_num, int32_t total_coins, int32_t user_coins);
  void OnColmpleteLoadCallback(GameComponent* gameStart, std::shared_ptr<GameWrapData> data);
  void OnColmpleteChalLoadCallback(GameComponent* gameStart, std::shared_ptr<GameWrapData> data);
  GameComponent* StartGame();

  // ---- preloading the next level ---------------------------------------------------------------------
  void PrepareLastGameData();
  bool IsGameDataPreparedSuccesful() const { return is_data_complete && last_game_data != nullptr; }
  bool IsGameDataComplete() const { return is_data_complete; }

  // ---- field templates -------------------------------------------------------------------------------
  GameResComponent* LoadGameRes();
  bool IsGameResLoadComplete();
  void ClearGameResComponent();
  GameResComponent* GetGameRes();

  // ---- running the match -----------------------------------------------------------------------------
  void OnGameStart(float tmmove);
  GameComponent* RestartGame(int32_t free_count, int32_t coins_count);
  void ResetGameStartOnRestart(GameComponent& gs);
  void StartField();

  // ---- ending the match ------------------------------------------------------------------------------
  void ExitGame(ExitGameResult showwnd);
  void ExitChalGame(ExitGameResult showwnd);
  void StartHideField();
  void ClearHideField();

  // ---- queries ---------------------------------------------------------------------------------------
  GameComponent* GetGameStart();
  GameFieldInfo* GetFieldInfo();
  bool IsGame();
  bool IsGameShowInProgress();
  bool IsGameStarted();
  bool IsGameComplete();
  bool IsBisyGame();
  bool IsWaitGameTips() const { return false; }
  bool IsWaitShowGameTips() const { return false; }
  bool IsWaitShowNextGameTips() const { return false; }
  bool IsCompleteGameTips() const { return false; }
  bool IsGameTips() const { return false; }
  int32_t GetLevelNum();
  std::string GetLevelName() { return GetLevelName(GetLevelNum()); }
  static std::string GetLevelPath(int32_t level_num) { return "Levels/" + GetLevelName(level_num); }
  std::string GetLevelPath() { return GetLevelPath(GetLevelNum()); }
  std::string GetPlayLevelName(const GameComponent& gs);
  int32_t GetPlayLevelNum(const GameComponent& gs);

  // ---- coin and booster bookkeeping ------------------------------------------------------------------
  void AddGameCoinsSpent(int32_t coins);
  void AddGameCoinsCombo200Spent(int32_t coins);
  void AddGameCoinsProgressCardSpent(int32_t coins);
  void AddGameCoinsJackpotOnField(int32_t coins);
  void AddGameCoinsCardDeck(int32_t coins);
  void AddGameCoinsCardCoinsMod(int32_t coins);
  void AddGameCoinsCardSpent(int32_t coins);
  void AddGameCoinsStarsSpent(int32_t coins);
  void AddGameCoinsComboJackpotSpent(int32_t coins);
  void AddGameWildcardCombo(int32_t count);
  void AddGameDeckCardCombo(int32_t count);
  void AddBoosterUse(PlayerItemType item, bool is_bought);
  int32_t GetLevelCoinsBoosterSpendCountExceptUndoWild();
  int32_t GetLevelCoinsSpendCount();
  void SendAnalyticOnStart(GameComponent&) {}
  void SendAnalyticOnEnd(GameComponent&, ExitGameResult) {}
  StartBonusComponent* CreateStartBonus(PlayerItemType itemType, engine::Transform* tr);

  // ---- configuration, prices, assists ----------------------------------------------------------------
  GameFieldInfo::Config GetGameConfig(int32_t level_num, int32_t level_coins);
  GameFieldInfo::Config GetChalGameConfig(int32_t level_coins, const std::vector<GameFieldInfo::StreakCard>& streak_arr,
                                          bool is_assis_streak, bool is_assis_streak_no_wild);
  void GetStreakAssists(int32_t set_id, int32_t row_num, int32_t row_lv_index, int32_t streak_min, int32_t streak_max,
                        int32_t streak_limit, bool& is_assist_streak, bool& is_assist_no_wild_streak);
  int32_t GetCoinsJackpotCombo();
  int32_t GetChalCoinsJackpotCombo();
  int32_t GetStarCoinsCount(int32_t starCount);
  int32_t GetBoosterCost(PlayerItemType type);
  int32_t GetChalLevelCost(int32_t set_id, int32_t row_num, int32_t replay_num);
  // The replay price of a normal level after losses: the level price, then on sale.
  int32_t GetLevelReplayCost(int32_t replay_num);
  // ceil((100 - percent) x cost / 100) in integers; percent clamped to 0..100, cost below 0 is 0.
  static int32_t SalePrice(int32_t cost, int32_t percent) { return CardRules::SalePrice(cost, percent); }

  // ---- sprites ---------------------------------------------------------------------------------------
  void SetGameAtlas(engine::SpriteAtlas* atlas) override { game_atlas = atlas; }
  engine::Sprite* GetSpriteCashe(const std::string& spritename);
  void PrepareCardSprite() override;
  static std::string GetCardUpSpriteName() { return "CardOpen"; }
  static std::string GetCardDownSpriteName() { return "CardClose"; }
  static std::string GetSuitSpriteName(SuitType suit);
  static std::string GetCardSpriteName(CardType card, SuitType suit);
  static std::string GetPlusCardNumberSpriteName(int32_t number);
  static std::string GetBombCardSpriteName(int32_t number);

  // ---- level names and card rules (static): the field model's own (field/CardRules.h) -------------
  static std::string GetLevelName(int32_t number) { return CardRules::GetLevelName(number); }
  static int32_t GetLevelIndexByName(std::string_view filename) { return CardRules::GetLevelIndexByName(filename); }
  static bool IsBlack(SuitType type) { return CardRules::IsBlack(type); }
  static bool IsFaceUpCard(CardType card_type) { return CardRules::IsFaceUpCard(card_type); }
  static int32_t GetCoinsModCount(CardModifier mod_type) { return CardRules::GetCoinsModCount(mod_type); }
  static int32_t GetBombModCoint(CardModifier mod) { return CardRules::GetBombModCoint(mod); }
  static int32_t GetPlusCardCount(CardType card_type) { return CardRules::GetPlusCardCount(card_type); }
  static float GetJackpotK(CardType card_type);
  static std::vector<GameFieldInfo::StreakCard> GetStreackInfo(const CSVStreak& info) {
    return CardRules::GetStreackInfo(info);
  }

  // ---- geometry --------------------------------------------------------------------------------------
  static engine::Vector3 GetBackPos() { return {0.0f, 0.0f, 200.0f}; }
  static engine::Vector3 GetFieldPos() { return {0.0f, 0.0f, 100.0f}; }
  static engine::Vector3 GetFieldPosV() { return GetFieldPos(); }
  static engine::Vector3 GetFieldPosH() { return GetFieldPos(); }
  static float GetDefaultCamSize() { return CardRules::GetDefaultCamSize(); }
  static engine::Vector2 GetDefaultCardSize() { return CardRules::GetDefaultCardSize(); }
  static engine::Vector2 GetDefaultCamAspect() { return {9.0f, 16.0f}; }
  static int32_t CartDeltaDepth() { return 5; }
  float GetFieldDownPos();
  engine::Vector2 WorldToFieldPos(engine::Vector3 world);
  static engine::Vector2 CardPosToDescrPos(float x, float y, float discr);
  engine::Vector2 WorldToFieldDiscrPos(engine::Vector3 world, float discr);
  Cell* GetTapCard(engine::Vector3 world);
  static float GetMoveSpeed() { return move_speed; }
  static float GetMoveAcceleration() { return move_acceleration; }
  static std::vector<std::string> GetConsoleTipsLevels() { return {"10", "13", "17", "20", "Crystal1_000"}; }
  static CSVLocEntity GetDefaultEntity();

  // ---- editor, replay, bot ---------------------------------------------------------------------------
  GameEditorComponent* SetEditorState(GameEditorState state, bool is_horiz_play);
  GameEditorState GetEditorState();
  GameEditorComponent* GetGameEditor();
  bool IsEditor() override;
  void EnableEditor(bool enable);
  void OnEdit();
  void OnPlay(int32_t level_num);
  void SetEditorPos();
  void DisableActiveEditorType();
  void SetActiveEditorType(GameEditorType activetype, GameEditorType cleartype, engine::Transform* tr);
  GameEditorType GetActiveEditorType();
  void SetActiveEditorShowContent(bool v);
  bool GetActiveEditorShowContent();
  void SetActiveEditorShowBlocker(bool v);
  bool GetActiveEditorShowBlocker();
  int32_t GetDescreteness();
  void SetDescreteness(int32_t v);
  bool IsHorizontalEditorPlay();
  GameComponent* EditorPrepareGame(int32_t play_level_num, int32_t coins_spent, int32_t used_free);
  void LoadAndStartGame(int32_t level_num);
  // False when there was nothing to record (no field or no move): no slot is written.
  bool SaveFieldInfoUserAct(GameFieldInfo* fieldinfo, const std::string& level_name);
  // The replay record of the taps made on the field since it was built.
  std::shared_ptr<WrapUserAction> BuildUserAct(const std::string& level_name) const;
  // A player's tap on the field: recorded for the replay, then handed to the field model.
  void OnCardTap(int32_t card_id);
  // Rebuilds the field from its level data and applies a replay's taps in order; false when the
  // record holds no tap or there is no field.
  bool PlayUserAct(const WrapUserAction& act);
  void LoadReplayGame(int32_t iterator);
  GameEditorComponent* ReplayGame();
  // A replay record read from a slot, its level just built: the field is rebuilt with the record's
  // seed and the editor switches to replay, which plays the record's taps (RunReplay).
  GameEditorComponent* ReplayGame(const std::string& level, std::shared_ptr<const WrapUserAction> act);
  // One frame of a replay (the game system, in the editor's replay state): the field's step and the
  // next recorded tap once its time has come and the field takes taps.
  void RunReplay(float dt);
  bool IsReplayDone() const { return replay_next >= replay_taps.size(); }
  // A field is about to be built for play: seeds its generator and starts a new tap log.
  void BeginTapLog(GameFieldInfo& field);
  void RemoveReplay();
  void StartBot();
  void StopBot();
  bool IsBot();

  struct TapAct {
    uint32_t cycle = 0;  // frames since the field was built
    float time = 0.0f;   // seconds since the field was built
    int32_t card_id = -1;
  };
  std::vector<TapAct> taplog;  // taps the field took since it was built last
  int32_t taplog_seed = 0;     // the generator seed that build used
  int32_t taplog_coins = 0;    // and the level's coin budget it started with
  int32_t taplog_start_coins = 0;  // the field's coins before its first tap (the level's start reward)
  float taplog_time0 = 0.0f;
  int32_t taplog_frame0 = 0;
  std::vector<CellActInfo> replay_taps;  // the taps of the replay being played
  size_t replay_next = 0;
  float replay_time = 0.0f, replay_hold = 0.0f;

  // ---- state ---------------------------------------------------------------------------------------
  std::shared_ptr<GameWrapData> last_game_data;
  int32_t last_game_level = -1;  // the level number the preload was made for
  bool is_data_complete = false;
  engine::SpriteAtlas* game_atlas = nullptr;
  std::unordered_map<std::string, engine::Sprite*> sprite_dic;
  static constexpr float move_speed = 900.0f;
  static constexpr float move_acceleration = 2600.0f;

  // Uniform value in [0, 1) of the xorshift generator.
  float NextUniform();
  void SeedRandom(uint32_t seed) { random_state = seed ? seed : 2463534242u; }

 private:
  void PlayReplayTap(GameFieldInfo& f, float dt);
  void LoadLevel(const std::string& path, std::function<void(std::shared_ptr<GameWrapData>)> callback);
  void RunEditorDisable(bool closing_log);
  void RunEditorEnable();
  int32_t R(int32_t k);  // floor(u x k), 0 when k <= 0

  engine::ecs::Filter* _startFilter = nullptr;  // GameComponent
  engine::ecs::Filter* _showFilter = nullptr;
  engine::ecs::Filter* _showChalFilter = nullptr;
  engine::ecs::Filter* _exitFilter = nullptr;
  engine::ecs::Filter* _exitChalFilter = nullptr;
  engine::ecs::Filter* _resFilter = nullptr;
  engine::ecs::Filter* _editorFilter = nullptr;
  engine::ecs::Filter* _cellFilter = nullptr;
  engine::ecs::Filter* _replayFilter = nullptr;
  engine::ecs::Filter* _cameraFilter = nullptr;
  engine::ecs::Filter* _hideFilter = nullptr;
  engine::ecs::Filter* _botFilter = nullptr;
  std::shared_ptr<GameFieldInfo> _fieldinfo;  // the one field model, handed to every match
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  uint32_t random_state = 2463534242u;
};

}  // namespace Velk::Utilites

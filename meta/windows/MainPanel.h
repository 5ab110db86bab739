#pragma once
// The head-up display of the map: the play button with the next level and its price, the coin counter,
// the star chest, level chest and free-coins buttons, the options button; it lands the coins, stars and
// piggy bank that other windows send flying to it, and its parts slide out while the camera moves.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "framework/windows/BaseConsole.h"
#include "meta/windows/FlyingCoin.h"
#include "framework/windows/BaseWindow.h"
#include "match/records/MatchRecords.h"

namespace engine {
class Text;
class GameObject;
class Transform;
}  // namespace engine
class PanelTween;

namespace Velk::Utilites {
class DataMgr;
class LocationMgr;
class MatchMgr;
class EventMgr;
}  // namespace Velk::Utilites

class MainPanel : public BaseConsole, public IMainPanelBlock {
 public:
  using CoinsMoveInfo = FlyingCoin;
  // What a tap on the play button does.
  enum class PlayGate { start, treasures, refused_coins, nothing };
  static constexpr int32_t kFlyingCoins = 20;

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;

  // The 13 slide parts, in the order they are released.
  engine::Ref<PanelTween> toppt, btnbank_pt, bottompt, btndailybonus_pt, btnsurprice_pt, btntrasures_pt, btnoffer_pt,
      btnfreecoins_pt, btn_fb_pt, offer_pt, chal_pt, btncheststar_pt, btnchestfun_pt;
  engine::Ref<engine::Text> level_text, play_btn_coins_text, coins_text, starchest_text, levelchest_text,
      freeCoinsNotFullTextTimer;
  engine::Ref<engine::GameObject> play_btn_coins_go, play_btn_free_go, starchest_ready_go, starchest_notready_go,
      levelchest_ready_go, levelchest_notready_go, main_freeCoinsBtnGo, freeCoinsBtnGo, freeCoinsFullGo,
      freeCoinsNotFullGo, starChestBtnGO, levelChestBtnGO, taskBodyGo, taskCheckGO;
  engine::Ref<engine::Transform> coins_btn_tarject, coins_body_tr, coins_btn_play, freeCoinsBtnTr, starChestBtnTr,
      bankBtnTr, levelChestBtnTr, chalBtnTr, taskBodyTr, maintopBodyTr;
  engine::Ref<engine::GameObject> dailyBonusBtnGO, surpriceBtnGO, treasuresBtnGO, bankBtnGO, bankBtnAnim, banktimer_go,
      bankcoins_go, teamChestBtnGO, chal_btn_go, offer_btn, chat_notify_go, tak_parent_go, fb_btn, taskResGo;
  engine::Ref<engine::Text> banktimer, bankcoins, chal_timer_text, offer_timer_text, taskGoalText, teamchest_timer;
  // Whether each button is shown (or, for the chests, animating): a button's idle animation starts when it
  // turns on.
  std::unordered_map<engine::GameObject*, bool> btnactdic;
  float lastTimeCheckLong = 0.0f, lastTimeCheckSmall = 0.0f, last_time_check_offer = 0.0f, last_time_check_chal = 0.0f,
        last_data_query_check = 0.0f;
  static constexpr float last_data_query_time = 0.3f;
  bool show_level_chest_full = false;
  bool waitshowres = false;
  struct ShowResData {
    Velk::Utilites::PlayerItemType restype = Velk::Utilites::PlayerItemType::coins;
    int32_t from = 0, to = 0;
    float tmMove = 0.0f;
  } showdata;
  // A count-up of the coin counter (a show-resource request): after its delay the counter runs to `to`.
  struct CountUp {
    bool active = false;
    float delay = 0.0f, tm = 0.0f, cur = 0.0f;
    int32_t from = 0, to = 0;
  } countUp;
  engine::Vector2 taskshowpos{0.0f, 0.0f}, taskhidepos{0.0f, 500.0f};
  int32_t last_starchest_count = 0;
  int32_t complete_coins_couint = 0;
  std::vector<CoinsMoveInfo> coins_pool;
  Velk::Utilites::MimicSwitchType mimic = Velk::Utilites::MimicSwitchType::normal;
  int32_t plays = 0;  // plays started from the button
  int32_t missingCoinSprites = 0;  // logged once per flight
  // Particles and the full-chest effects that follow a landing after a short delay.
  float fullStarChestIn = -1.0f, levelChestParticlesIn = -1.0f;
  float coinBump_ = -1.0f;  // the counter's bump after a landing, seconds into it

  // The hold the story tip puts on the play button: while a tip waits for this window, play does nothing.
  bool IsPlayHeldByTip();

  void Init(bool fistTime) override;
  void InitUIComponents() override;
  void OnUpdate() override;
  void StartInteractive(bool start) override;
  void OnDestroy() override;

  // ---- buttons ----
  PlayGate CheckPlay();
  void OnPlayFist();
  void OnFreeCoins();
  void OnOptions();
  void OnStock();
  void OnTreasuresClick();
  void OnStarChestClick();
  void OnLevelChestClick();
  void OnDailyBonus();
  void OnChallenge();
  void OnStore();
  void OnTeam() {}
  void OnTop() {}
  void OnOfferClick() {}
  void OnTeamChestClick() {}
  bool CanTopWndOpen();
  template <class T>
  void ShowWndForTop(uint32_t hideId);

  // ---- labels ----
  void CheckLevelText();
  void SetStartLevelText(int32_t level);
  void CheckPlayBtnLabel();
  void CheckStarChestCount();
  void CheckCoinsCount();
  void CheckFreeCoins();
  void CheckMimic();
  void CheckLevelChest();
  void CheckDailyBonus();
  void CheckTreasures();
  void CheckSurprice();
  bool IsBankShown();
  void CheckBank();
  void ShowBankTimer();
  void CheckBankCoins();
  void CheckOffer();
  void CheckChallenge();
  void CheckTeamChest();
  void CheckStarChestBtn();
  void CheckLevelChestBtn();
  void CheckFreecoinsBtn();
  void CheckShowResources();
  void CheckLevelChestParticles();
  bool IsLevelChestByLevel();
  void RunOfferTimer();
  void RunChallengeTimer();
  engine::Transform* GetFlyEndWorldPos(Velk::Utilites::PlayerItemType item);
  int32_t GetFBLoginCoins();
  bool IsLocationActive();
  bool IsTrasures();
  static bool IsTeamChestForBtnExists() { return false; }
  void SetBannerTween() { is_banner_image_init = true; }
  void ClearBannerTween() { is_banner_image_init = false; }
  static engine::Color GetBorderColor(bool ismainlist);
  static engine::Color GetTaskColor(bool ismainlist);
  bool is_banner_image_init = false, is_banner_bottom = false;
  static Velk::Utilites::MimicSwitchType MimicFor(int32_t happy);
  void AddStarChestCount();
  void AddStarChestCountBtn(int32_t star_count);
  // The counter once `landed` of the flying coins have arrived: the ceiling of the linear step from
  // `from` to `to`, exactly `to` once all have.
  static int32_t CoinsShownOnArrival(int32_t from, int32_t to, int32_t landed);

  // ---- flights ----
  void CheckCoinsMainPanel();
  void OnCoinsMainPanel();
  void ClearCoinsPool();
  void RunCoinsToMainPanelClear();
  void RunStarToMP();
  void RunBankToMP();
  void RunBtnPlay();
  void RunTaskMainPanel();
  bool OnInitTaskTop(int32_t num);
  void RunCheckNotify();
  void RunChallengeBegan();
  void StartBtnPlayAnimation();
  void AddStarChestParticles();
  void AddBankParticles();
  void AddFullStarChestParticles();
  void AddFullLevelChestParticles();

  // ---- blocking ----
  void BlockAllPanelOnCameraMoveTop() override;
  void BlockPanelOnCameraMoveTop(bool bank_on_start, bool chest_on_start) override;
  void UnBlockPanelOnCameraMove() override;
  void UnBlockAndRemovePanel() override;
  void ShowOptionsForTop(uint32_t hideId) override;

 private:
  std::array<PanelTween*, 13> Tweens() const;
  void SetCoinsText(int32_t coins);
  // Shows or hides a button; an animated one starts its idle clip at a random point when it turns on.
  void SetBtnState(const engine::Ref<engine::GameObject>& btn, bool on, const engine::Ref<engine::GameObject>& anim);
  void PlayParticle(const char* path, engine::Transform* at, engine::Vector3 local, float life);
  void StepCoin(CoinsMoveInfo& c, float dt);
  // The flight's 20 coins, made once; true when they exist.
  bool MakeFlyingCoins();
  // "{prefix}{n}", or "{n}/{of}" when `of` is not negative.
  static void SetNumberText(engine::Text& t, const char* prefix, int32_t n, int32_t of = -1);
  void SetStarChestText(int32_t count, int32_t need);
  // A template's copy shown at `at` for `life` seconds, then hidden and kept for its next play.
  engine::GameObject* PlayEffect(const char* path, engine::Transform* at, float life);
  void StepEffects(float dt);
  struct Effect {
    const char* path = nullptr;  // the template's name, a literal of this class
    engine::Ref<engine::GameObject> go;
    float left = 0.0f;  // seconds still shown; 0 hidden and free
  };
  std::vector<Effect> effects_;
  FlyingCoinFaces coinFaces_;
  uint32_t levelChestFullR_ = 0, resourceR_ = 0;
  bool inited_ = false;
};

#pragma once
// The challenge lobby: the full-screen console of the challenge location. One page per set of the
// challenge, swiped or turned with the arrows; up to five rows of level cells per page (row 5 holds the
// set's big final level), the reward of the row being played, the set's chest and a lock label while
// the set is closed. A tapped open cell starts its level through the match manager. After a won level
// the cell turns complete with its stars popping in; a paid row or set opens its reward window, whose
// coins fly into the lobby's counter; after a set the lobby turns to the next unfinished one. Page
// moves, star pop-ins and coins are plain records in reused pools stepped by the frame time.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/CSVTables.h"
#include "data/tables/LocationTables.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "framework/windows/BaseConsole.h"
#include "meta/windows/FlyingCoin.h"
#include "match/flow/IResultWindows.h"

namespace engine {
class Transform;
class GameObject;
class Image;
class Text;
class Button;
class SpriteAtlas;
class Sprite;
}  // namespace engine

namespace Velk::Utilites {
class LocationMgr;
class MatchMgr;
class DataMgr;
}  // namespace Velk::Utilites

class ChallengeLocation;

class ChalLobby : public BaseConsole, public IChalLobbyWindow {
 public:
  static constexpr float kSwipeHover = 40.0f;  // pixels that make a touch a swipe
  static constexpr float kSwipeTurn = 60.0f;   // pixels that turn a page
  static constexpr int32_t kFlyingCoins = 20;

  struct UIInfo {
    int32_t set_id = 0, row = 0, diff = 0, streak = 0, level_num = 0;
    float cost_k = 0.0f;
    int32_t ch_lv_index = 0, row_lv_index = 0, streak_min = 0, streak_max = 0, streak_limit = 0;
    int32_t page = 0;  // the page the cell lies on
    engine::Ref<engine::Image> btn_image, diff_image;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> star_1_go, star_2_go, star_3_go;
  };
  struct UISetInfo {
    int32_t set_id = -1;
    engine::Ref<engine::GameObject> text_1_go, text_2_go, text_3_go, text_4_go, chest_close_go, chest_open_go, limit_go;
  };
  struct BaseListInfo {
    engine::Ref<engine::Transform> tr;
    engine::Vector2 last_pos, pos;
  };
  struct ListMoveInfo {
    engine::Ref<engine::Transform> tr;
    engine::Vector2 pos_start, pos_end;
    float tmmove = 0.0f, curtmmove = 0.0f;
  };
  struct StarMove {
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Transform> tr;
    float tmmove = 0.35f, curtmmove = 0.0f, tmalpha = 0.06f, curtmalpha = 0.0f, tmwait = 0.0f, curtmwait = 0.0f;
  };
  using CoinsMoveInfo = FlyingCoin;
  struct SplitViewInfo {
    engine::Ref<engine::Transform> select_tr;
    engine::Ref<engine::GameObject> complete_go;
    engine::Vector3 from_scale, to_scale;
    float tmscale = 0.2f, curtmscale = 0.0f;
    bool is_scale = false;
  };

  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  engine::Ref<ChallengeLocation> chal_loc;
  std::vector<CSVChallengeTotal> structure;
  std::vector<ChallengeSetInfo> set_info_arr;
  std::vector<CSVStreak> streak_arr;
  std::vector<BaseListInfo> set_arr_tr;
  std::vector<UIInfo> ui_info_arr;
  std::vector<UISetInfo> ui_set_arr;
  std::vector<SplitViewInfo> ui_row_info;
  std::vector<ListMoveInfo> move_info_pool;
  std::vector<StarMove> move_star_pool;
  std::vector<CoinsMoveInfo> coins_pool;
  engine::Ref<engine::SpriteAtlas> ui_atlas;
  engine::Ref<engine::Transform> center_tr, orig_base_go;
  engine::Ref<engine::Text> coins_text;
  engine::Ref<engine::Image> btn_next_img, btn_prew_img;
  int32_t selected_index = 0;
  bool start_hover = false, is_hover = false;
  int32_t disable_start_hover_count = 0;
  bool disable_start_hover = false;
  engine::Vector2 start_mouse_pos, last_mouse_pos;
  UISetInfo default_set_id;
  int32_t complete_coins_couint = 0;
  engine::Ref<engine::Transform> coins_btn_tarject, coins_body_tr;
  bool is_split_move = false;
  bool wait_init_tips = false;
  float tm_tips = 0.0f;
  bool is_move_to_next_set = false;
  float move_to_next_tmwait = 0.0f;

  ChalLobby();
  ~ChalLobby() override;

  void Init(bool fistTime) override;
  void OnUpdate() override;
  void OnStartInteractive() override;
  void OnEndInteractive() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void SetData(const std::vector<CSVChallengeTotal>& structure, const std::vector<ChallengeSetInfo>& set_info_arr,
               const std::vector<CSVStreak>& streak_arr, engine::SpriteAtlas* atlas);
  void MoveLevelComplete(int32_t set_id, int32_t row_num, int32_t row_lv_num, int32_t star) override;
  void CheckPlayerCoins();
  void CheckSelectedRowComplete();
  void SetMoveToNext();
  int32_t GetSelecetedSetId() const;
  int32_t GetSetId(int32_t index) const;
  int32_t GetChalRowReward();
  engine::Sprite* GetSpriteChal(const std::string& name);
  static int32_t GetCost(int32_t cost, float factor);
  int32_t PageCount() const { return static_cast<int32_t>(set_arr_tr.size()); }
  float PageWidth() const;

  void OnNextClick();
  void OnPrewClick();
  void OnExitChallenge();
  void OnStore() {}
  // A cell's tap: the cell's own set and page are booked, whatever page shows or slides.
  void OnPlayLevel(const UIInfo& cell);
  void OnMoveToIndex(int32_t index, float seconds);
  bool IsLevelStartBlocked();

 private:
  void BuildPage(int32_t page, const CSVChallengeTotal& row, const ChallengeSetInfo& info, int32_t reward_base);
  void SetUIItemView(UIInfo& cell, bool complete, bool open, int32_t stars);
  void CheckRowComplete(int32_t set_id);
  UISetInfo& GetUISet(int32_t set_id);
  void InitSplitView();
  void ShowSplitViewComplete();
  void StrtMoveSplit(int32_t from, int32_t to);
  void ChangeSelectedIndex(int32_t i);
  void CreateListMove(float seconds);
  void StartAlphaMoveBtn(int32_t from, int32_t to, float seconds);
  void FadeImage(engine::Image* img, float to, float seconds);

  void RunTouch();
  void RunListMove(float dt);
  void RunStarMove(float dt);
  void RunRowReward();
  void RunSetReward();
  void RunHoverRelease();
  void CheckCoinsFlight();
  void RunCoinsFlight(float dt);
  void StepCoin(CoinsMoveInfo& c, float dt);
  void RunSplitMove(float dt);
  void RunCoinsClear();
  void RunInitTips(float dt);
  void RunMoveToNext(float dt);
  void ClearCoinsPool();
  void SetCoinsText(int32_t coins);
  void PlayParticle(const char* path, engine::Transform* at, float life);
  engine::Vector3 DropPoint() const;

  void FadeConsole(float to);

  struct ArrowFade {
    engine::Ref<engine::Image> img;
    float from = 0.0f, to = 0.0f, tm = 0.0f, cur = 0.0f;
    bool run = false;
  };
  void RunArrowFades(float dt);

  ArrowFade prew_fade_, next_fade_;
  struct FlightFx {
    engine::Ref<engine::GameObject> go;
    float life = 0.0f;  // seconds left shown; 0 = free
  };
  void PrepareFlightFx();
  void PlaySpark();
  void RunFlightFx(float dt);

  std::vector<FlightFx> fx_pool_;
  engine::Ref<engine::GameObject> flight_text_;
  engine::Ref<engine::Text> flight_text_label_;
  float flight_text_life_ = 0.0f;
  float placed_width_ = 0.0f;  // the page width the pages were last placed with
  uint32_t fade_tween_id_ = 0;
  float coins_bump_ = -1.0f;  // the counter's pulse, seconds since the last arrival
  int32_t missing_coin_sprites_ = 0;
  FlyingCoinFaces coin_faces_;  // taken at the first flight
};

// Enters the lobby's window class in the window registry.
void RegisterChalLobby();

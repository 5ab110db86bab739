#pragma once
// The match's entity records: start and exit requests with their state enums, the running match,
// the field templates of a match, the intro/outro markers, the editor and bot records. Records are
// value-initialised when added; creators still set every field they rely on.
#include <cstdint>
#include <memory>
#include <string>

#include "data/records/DataEnums.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"

namespace engine {
class Camera;
class Transform;
class GameObject;
}  // namespace engine

class GameFieldInfo;

namespace Velk::Utilites {
struct LoadActComponent;

#define SHOW_GAME_TYPE_VALUES(X) X(game, 0) X(editor)
ENGINE_ENUM(ShowGameType, int32_t, SHOW_GAME_TYPE_VALUES);
#undef SHOW_GAME_TYPE_VALUES

#define SHOW_GAME_STATE_VALUES(X)                                                                        \
  X(checkhappy, 0) X(waithappy) X(closehappystartgame) X(closehappy) X(hidegamepanel) X(waitgamepanel)  \
  X(hidemainpanel) X(loaddata) X(waitloaddata) X(showlevelstart) X(completelevelstart) X(waitlevelstart) \
  X(closelevelstart) X(loadres) X(startshowfield) X(showfield) X(showgamepanel) X(startgame)             \
  X(removecomponent)
ENGINE_ENUM(ShowGameState, int32_t, SHOW_GAME_STATE_VALUES);
#undef SHOW_GAME_STATE_VALUES

#define EXIT_GAME_STATE_VALUES(X)                                                                    \
  X(hidegamepanel, 0) X(waitgamepanel) X(starthidefield) X(hidefield) X(starthidegameback)          \
  X(hidegameback) X(showmainpanel) X(removecomponent) X(waitgamecomplete) X(showresfly) X(checkcore)
ENGINE_ENUM(ExitGameState, int32_t, EXIT_GAME_STATE_VALUES);
#undef EXIT_GAME_STATE_VALUES

#define EXIT_GAME_RESULT_VALUES(X) X(pause, 0) X(win) X(lose)
ENGINE_ENUM(ExitGameResult, int32_t, EXIT_GAME_RESULT_VALUES);
#undef EXIT_GAME_RESULT_VALUES

#define GAME_EDITOR_STATE_VALUES(X) \
  X(none, 0) X(edit) X(reset) X(play) X(prepareplay) X(startplay) X(replay) X(loadreplay)
ENGINE_ENUM(GameEditorState, int32_t, GAME_EDITOR_STATE_VALUES);
#undef GAME_EDITOR_STATE_VALUES

// Only none is ever stored; the card editor has no other tool kinds.
#define GAME_EDITOR_TYPE_VALUES(X) X(none, 0)
ENGINE_ENUM(GameEditorType, int32_t, GAME_EDITOR_TYPE_VALUES);
#undef GAME_EDITOR_TYPE_VALUES

// Payloads of the MimicSwitch and MimicOnce events (the character portrait reads them).
#define MIMIC_SWITCH_TYPE_VALUES(X) X(none, 0) X(sad) X(normal) X(joy)
ENGINE_ENUM(MimicSwitchType, int32_t, MIMIC_SWITCH_TYPE_VALUES);
#undef MIMIC_SWITCH_TYPE_VALUES
#define MIMIC_ONCE_TYPE_VALUES(X) X(none, 0) X(scary) X(joy)
ENGINE_ENUM(MimicOnceType, int32_t, MIMIC_ONCE_TYPE_VALUES);
#undef MIMIC_ONCE_TYPE_VALUES

// Request to start a normal or treasure match.
struct ShowGameComponent {
  int32_t trlevelindex = -1;
  ShowGameType showtype = ShowGameType::game;
  ShowGameState state = ShowGameState::checkhappy;
  float curTime = 0.0f;
  bool nolevelstart = false;
  bool starteditonly = false;
  int32_t fast_play_level_num = 0;
  bool show_game_back = true;
  bool checklife = true;
  int32_t coins_spent = 0;
  int32_t used_free = 0;
  int32_t level_start_coins = 0;
};

// Request to start a challenge level.
struct ShowChalGameComponent {
  int32_t ch_diff = 0;
  int32_t ch_id = 0;
  int32_t ch_set_num = 0;
  int32_t ch_set_id = -1;
  int32_t ch_row_num = 0;
  int32_t ch_row_lv_index = 0;
  int32_t ch_streak_id = 0;
  int32_t chlevelid = 0;
  float cost_k = 0.0f;  // price factor in percent
  int32_t ch_lv_index = 0;
  int32_t streak_min = 0;
  int32_t streak_max = 0;
  int32_t streak_limit = 0;
  ShowGameType showtype = ShowGameType::game;
  ShowGameState state = ShowGameState::showlevelstart;
  float curTime = 0.0f;
  bool nolevelstart = false;
  bool starteditonly = false;
  int32_t fast_play_level_num = 0;
  bool show_game_back = true;
  bool checklife = true;
  int32_t coins_spent = 0;
  int32_t used_free = 0;
};

struct ExitGameComponent {
  ExitGameState exitstate = ExitGameState::hidegamepanel;
  float curTime = 0.0f;
  ExitGameResult showlevelcomplete = ExitGameResult::pause;
};

struct ExitChalGameComponent {
  ExitGameState exitstate = ExitGameState::hidegamepanel;
  ExitGameResult showlevelcomplete = ExitGameResult::pause;
  float curTime = 0.0f;
};

}  // namespace Velk::Utilites

// The running match. At most one exists. The field model is shared with the match manager, which
// hands the same object to every later match.
struct GameComponent {
  Velk::Utilites::LocType loc = Velk::Utilites::LocType::none;
  int32_t play_level_num = 0;
  int32_t level_total_coins = 0;
  int32_t level_start_coins = 0;
  int32_t level_user_coins = 0;
  int32_t trlevelindex = -1;
  int32_t ch_id = -1;
  int32_t ch_diff = -1;
  int32_t ch_set_num = -1;
  int32_t ch_set_id = -1;  // -1: not a challenge
  int32_t ch_set_lv_index = -1;
  int32_t ch_row_num = 0;
  int32_t ch_row_lv_index = 0;
  int32_t ch_streak_id = 0;
  int32_t streak_min = 0;
  int32_t streak_max = 0;
  int32_t streak_limit = 0;
  std::shared_ptr<GameFieldInfo> fieldinfo;
  engine::Ref<engine::Camera> guicamera;
  engine::Ref<engine::Transform> fieldtr;
  engine::Ref<engine::Transform> camera2dtr;
  engine::Ref<engine::Transform> canvastr;
  bool starteditonly = false;
  Velk::Utilites::LocType editorloc = Velk::Utilites::LocType::none;
  std::string editorlevel;
  int32_t coins_earned = 0;
  int32_t coins_combo_earned = 0;
  int32_t coins_combo_progress_earned = 0;
  int32_t coins_combo_jackpot_earned = 0;
  int32_t coins_jackpot_earned = 0;
  int32_t coins_card_deck_earned = 0;
  int32_t coins_card_coins_mod_earned = 0;
  int32_t coins_card_earned = 0;
  int32_t coins_stars_earned = 0;
  int32_t wildcard_earned = 0;
  int32_t pluscard_earned = 0;
  int32_t coins_spent = 0;
  int32_t used_plus5 = 0;
  int32_t used_undo = 0;
  int32_t used_wild = 0;
  int32_t used_free = 0;
  int32_t used_plus5_bought = 0;
  int32_t used_undo_bought = 0;
  int32_t used_wild_bought = 0;
  int32_t used_free_bought = 0;
  int32_t used_plus5_inv = 0;
  int32_t used_undo_inv = 0;
  int32_t used_wild_inv = 0;
  int32_t used_free_inv = 0;
  int32_t combo_3_start = 0;
  int32_t combo_3_complete = 0;
  int32_t combo_5_start = 0;
  int32_t combo_5_complete = 0;
  int32_t combo_8_start = 0;
  int32_t combo_8_complete = 0;
  int32_t combo_3_wild_complete = 0;
  int32_t combo_5_wild_complete = 0;
  int32_t combo_8_wild_complete = 0;
  float tmStart = 0.0f;
  int32_t chest_star = 0;
  int32_t level_complete_star = 0;
  int32_t level_sale_percent_count = 0;
  // Dealt without an entry price (the first levels, a trial, a player short of coins on the road): its
  // replay costs nothing either, as quitting deals it again for free.
  bool free_start = false;

  bool IsChallenge() const { return ch_set_id != -1; }
};

// Marker made with every match record: the game system re-binds its children, then removes it.
struct InitGameFieldComponent {};

// The outro marker of the field (spelled so).
struct HideGameFiled {
  bool init = false;
};

struct GameReplayComponent {};

// While it exists the field model makes one automatic move per frame and touches are ignored.
struct BotComponent {};

// One start-bonus flight.
struct StartBonusComponent {
  bool active = false;
  Velk::Utilites::PlayerItemType itemType = Velk::Utilites::PlayerItemType::none;
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Transform> shadowtr;
  engine::Ref<engine::Transform> bodytr;
  engine::Vector3 startpos;
  engine::Vector3 endpos;
  float tmcountmove = 0.0f;
  float curtmmove = 0.0f;
};

// The 30 field templates of a match: each load request (act_*, a record of the loader that stays
// valid until the loader drops it after `used`) and, once loaded, its template object.
struct GameResComponent {
#define GAME_RES_SLOTS(X)                                                                   \
  X(act_cardobj, cardobj, "Field/Card/Card")                                                \
  X(act_wild_cardobj, wild_cardobj, "Field/Card/Wild")                                      \
  X(act_jackpot_cardobj, jackpot_cardobj, "Field/Card/JackPot")                             \
  X(act_carrot_cardobj, carrot_cardobj, "Field/Card/Pair2")                                 \
  X(act_rabbit_cardobj, rabbit_cardobj, "Field/Card/Pair1")                                 \
  X(act_pluscard, pluscardobj, "Field/Card/CardsPlus")                                      \
  X(act_icemod, icemodobj, "Field/Childs/Ice")                                              \
  X(act_coinsmod, coinsmodobj, "Field/Childs/Coins")                                        \
  X(act_updownmod, updownmodobj, "Field/Childs/CountPlus")                                  \
  X(act_coloricemod, coloricemodobj, "Field/Childs/CardIceRB")                              \
  X(act_bombmod, bombmodobj, "Field/Childs/Bomb")                                           \
  X(act_bombsplinter, bombsplinterobj, "Field/FX/BombSplinters")                            \
  X(act_flypluscard, flypluscardobj, "Field/CardFly/ComboCardPlus")                         \
  X(act_flywildcard, flywildcardobj, "Field/CardFly/ComboCardWild")                         \
  X(act_flycoinobj, flycoinobj, "Windows/Element/MainPanel/FlyCoins_Coin")                  \
  X(act_flyjackpotcard, flyjackpotcardobj, "Windows/Element/Jackpot/Jackpot")               \
  X(act_icesplinter, icesplinersobj, "Field/FX/IceSplinters")                               \
  X(act_coinssplinter, coinssplinersobj, "Field/FX/CoinsBlast")                             \
  X(act_colorice_black_splinter, colorice_black_splinterobj, "Field/FX/CardIceBBlast")      \
  X(act_colorice_red_splinter, colorice_red_splinterobj, "Field/FX/CardIceRBlast")          \
  X(act_colorice_splinter, colorice_splinterobj, "Field/FX/CardIceRBBlast")                 \
  X(act_bomb_splinter, bomb_splinterobj, "Field/FX/BombBlast")                              \
  X(act_hit01_splinter, hit01_splinterobj, "Field/FX/Hit01")                                \
  X(act_tips_select, tips_selectobj, "Field/Childs/Select")                                 \
  X(act_tips_select_noarrow, tips_select_noarrow_obj, "Field/Childs/Select2")               \
  X(act_tips_back, tips_backobj, "Windows/Prefabs/TipsBack")                                \
  X(act_tips_baloon, tips_baloonobj, "Windows/Prefabs/TipsBaloon")                          \
  X(act_tips_arrow, tips_arrowobj, "Windows/Prefabs/TipsArrow")                             \
  X(act_carrot_pair, carrot_pairobj, "Field/CardFly/CardPair2")                             \
  X(act_botclick, bot_clickobj, "Field/FX/F_BotClick")
#define GAME_RES_FIELD(act, obj, path)          \
  Velk::Utilites::LoadActComponent* act = nullptr; \
  engine::Ref<engine::GameObject> obj;
  GAME_RES_SLOTS(GAME_RES_FIELD)
#undef GAME_RES_FIELD
  // Set once every request has been ready and marked used (the requests are gone after that).
  bool complete = false;
};

// Editor mode exists while this record does.
struct GameEditorComponent {
  Velk::Utilites::GameEditorState editorstate = Velk::Utilites::GameEditorState::none;
  Velk::Utilites::GameEditorType activetype = Velk::Utilites::GameEditorType::none;
  Velk::Utilites::GameEditorType cleartype = Velk::Utilites::GameEditorType::none;
  engine::Ref<engine::Transform> onmousetr;
  std::string level;
  uint32_t useractcycle = 0;
  bool showContentImg = false;
  bool showBlockerImg = false;
  int32_t last_load_loserate = -1;
  bool is_horizonal_play = false;
  int32_t select_card_id = -1;  // no card (card ids start at 0)
  int32_t descreteness = 5;  // grid step
};

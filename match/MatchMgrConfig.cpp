// The match manager's configuration, prices, assists, sprites, card rules and geometry.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WndTypes.h"
#include "match/MatchMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "match/flow/ILocationMgr.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

// Builds the settings of an ordinary level. Without a data manager the konst values are 0 and the
// tips stay on. GetCoinsJackpotCombo rolls the jackpot, so each call uses up one random draw and
// two calls for the same level may differ.
GameFieldInfo::Config MatchMgr::GetGameConfig(int32_t level_num, int32_t level_coins) {
  GameFieldInfo::Config c;
  DataMgr* d = dataMgr;
  auto konst = [d](ConstType t) { return d ? d->GetConstVal(t) : 0; };
  c.score_card = konst(ConstType::costPileCard);
  c.score_add_card = konst(ConstType::costPileCardAdd);
  c.coins_card = konst(ConstType::costPileCard);
  c.coins_add_card = konst(ConstType::costPileCardAdd);
  c.coins_deck_card = konst(ConstType::costSavedCard);
  c.coins_deck_card_add = konst(ConstType::costSavedCardAdd);
  c.coins_combo_add_gold_200 = konst(ConstType::combo10Coins);
  c.coins_combo_jackpot_gold = GetCoinsJackpotCombo();
  c.total_level_coins = level_coins;
  c.undo_tips_enabled = !(d && d->IsCustomTipsActive(11));
  c.plus5_tips_enabled = !(d && d->IsCustomTipsActive(12));
  c.streak_tips_enabled = c.bot_no_editor_view = c.bot_streak_fist = c.bot_streak_and_coins = false;
  c.is_assis_streak_wild = c.is_assis_streak_no_wild = false;
  c.level_complete_star_count_coins_0 = konst(ConstType::levelCompleteStar0);
  c.level_complete_star_count_coins_1 = konst(ConstType::levelCompleteStar1);
  c.level_complete_star_count_coins_2 = konst(ConstType::levelCompleteStar2);
  c.level_complete_star_count_coins_3 = konst(ConstType::levelCompleteStar3);
  c.streak_arr.clear();
  // The features open level by level: level 1 has none of the three, level 2 adds combos, level 3
  // adds wilds and level 4 adds undo. Numbers below 1 pass all three tests, so level 0 has
  // everything on.
  c.combo_enabled = level_num != 1;
  c.wild_enabled = level_num != 1 && level_num != 2;
  c.undo_enabled = level_num < 1 || level_num > 3;
  if (level_num != 1 && d) {
    c.coins_combo_jackpot_500_gold = d->GetCostJackpot_500();
    c.coins_combo_jackpot_1000_gold = d->GetCostJackpot_1000();
    c.coins_combo_jackpot_1500_gold = d->GetCostJackpot_1500();
  }
  return c;
}

GameFieldInfo::Config MatchMgr::GetChalGameConfig(int32_t level_coins,
                                                  const std::vector<GameFieldInfo::StreakCard>& streak_arr,
                                                  bool is_assis_streak, bool is_assis_streak_no_wild) {
  // GetGameConfig gives the same settings for any number above 3, so 100 simply switches combos,
  // wilds and undo on. The jackpot rolled there is replaced on the next line, so a challenge
  // config uses two draws.
  GameFieldInfo::Config c = GetGameConfig(100, level_coins);
  c.coins_combo_jackpot_gold = GetChalCoinsJackpotCombo();
  c.streak_arr = streak_arr;
  c.is_assis_streak_wild = is_assis_streak;
  c.is_assis_streak_no_wild = is_assis_streak_no_wild;
  c.streak_tips_enabled = !(dataMgr && dataMgr->IsCustomTipsActive(17));
  return c;
}

// Decides which assists this challenge start gets by comparing the start count s with stored
// thresholds. It also moves those thresholds on, so a second call for the same start can give
// another answer.
void MatchMgr::GetStreakAssists(int32_t set_id, int32_t row_num, int32_t row_lv_index, int32_t streak_min,
                                int32_t streak_max, int32_t streak_limit, bool& is_assist_streak,
                                bool& is_assist_no_wild_streak) {
  is_assist_streak = false;
  is_assist_no_wild_streak = false;
  if (!dataMgr) return;
  DataMgr& d = *dataMgr;
  const int32_t s = d.GetChallengeLevelStart(set_id, row_num, row_lv_index);
  int32_t w = d.GetChallengeLevelNextWild(set_id, row_num, row_lv_index);
  int32_t n = d.GetChallengeLevelNoWild(set_id, row_num, row_lv_index);
  const int32_t L = d.GetChallengeLevelNextWildLimit(set_id, row_num, row_lv_index);
  // At count 0 the thresholds are set afresh. L still holds the value read before that, which is
  // why the last step of this method tests s > 0.
  if (s == 0) {
    w = streak_min + R(streak_max + 1);
    d.SetChallengeLevelNextWild(set_id, row_num, row_lv_index, w);
    d.SetChallengeLevelNextWildLimit(set_id, row_num, row_lv_index, streak_min + streak_max + 1);
    d.SetChallengeLevelNoWild(set_id, row_num, row_lv_index, streak_limit);
    // The first start's no-wild threshold is streak_min + streak_limit; later ones use the stored one.
    n = streak_min + streak_limit;
  }
  // A negative w means the wild assist has already been given. With w = 4, starts 0 to 3 get
  // nothing and start 4 gets it; the -1 stored below then blocks it until a new window opens.
  is_assist_streak = w >= 0 && s >= w;
  is_assist_no_wild_streak = s >= n;
  CDebug::Log(engine::Format(
      "start problem: is_assist_streak={0}, is_assist_no_wild_streak={1}, start_count={2}, start_wild={3}, "
      "start_no_wild={4}",
      is_assist_streak ? "True" : "False", is_assist_no_wild_streak ? "True" : "False", s, w, n));
  if (is_assist_streak) d.SetChallengeLevelNextWild(set_id, row_num, row_lv_index, -1);
  // The next threshold is counted from the one just reached, not from s: with n = 8 and
  // streak_limit = 6 it becomes 14.
  if (is_assist_no_wild_streak) d.SetChallengeLevelNoWild(set_id, row_num, row_lv_index, n + streak_limit);
  // Opens the next window once s reaches the old end: with L = 6 and streak_max = 3 the new end is
  // 10. This has to follow the -1 store, because when both happen on one start the newly picked
  // value must be the one that stays.
  if (s > 0 && s >= L) {
    d.SetChallengeLevelNextWild(set_id, row_num, row_lv_index, L + R(streak_max + 1));
    d.SetChallengeLevelNextWildLimit(set_id, row_num, row_lv_index, L + streak_max + 1);
  }
}

// A draw of 0.5 becomes 50 and gives GetCostJackpot_1, while 0.75 becomes 75 and gives
// GetCostJackpot_2. The draw comes before the null check, so the random sequence advances even
// when the result is 0.
int32_t MatchMgr::GetCoinsJackpotCombo() {
  const float u = NextUniform();
  if (!dataMgr) return 0;
  return static_cast<int32_t>(std::floor(u * 100.0f)) >= 70 ? dataMgr->GetCostJackpot_2() : dataMgr->GetCostJackpot_1();
}

// Splits at 70 as GetCoinsJackpotCombo does, but pays the rewards of the challenge set. The
// fallback returns before the draw here, so either path uses a single draw.
int32_t MatchMgr::GetChalCoinsJackpotCombo() {
  IChallengeLocation* ch = GetChallengeLocation();
  if (!ch) return GetCoinsJackpotCombo();
  const float u = NextUniform();
  GameComponent* gs = GetGameStart();
  const int32_t set = gs ? gs->ch_set_id : -1;
  return static_cast<int32_t>(std::floor(u * 100.0f)) < 70 ? ch->GetJackpot1Reward(set) : ch->GetJackpot2Reward(set);
}

int32_t MatchMgr::GetStarCoinsCount(int32_t starCount) {
  if (!dataMgr || starCount < 0 || starCount > 3) return 0;
  static constexpr ConstType kStar[] = {ConstType::levelCompleteStar0, ConstType::levelCompleteStar1,
                                        ConstType::levelCompleteStar2, ConstType::levelCompleteStar3};
  return dataMgr->GetConstVal(kStar[starCount]);
}

// Undo and plus5 are priced by their uses in this game: the first costs a, the second b, and later
// ones c, so used_undo = 5 still gives the third price. A result of 0 can also mean that there is
// no game, no price source or an item type without a price.
int32_t MatchMgr::GetBoosterCost(PlayerItemType type) {
  GameComponent* gs = GetGameStart();
  if (!gs) return 0;
  auto step = [](int32_t used, int32_t a, int32_t b, int32_t c) { return used == 0 ? a : used == 1 ? b : c; };
  if (!gs->IsChallenge()) {
    if (!dataMgr) return 0;
    DataMgr& d = *dataMgr;
    switch (type) {
      case PlayerItemType::wild: return d.GetCostWild();
      case PlayerItemType::undo: return step(gs->used_undo, d.GetCostUndo_1(), d.GetCostUndo_2(), d.GetCostUndo_3());
      case PlayerItemType::plus5:
        return step(gs->used_plus5, d.GetCostCardPlus5_1(), d.GetCostCardPlus5_2(), d.GetCostCardPlus5_3());
      default: return 0;
    }
  }
  IChallengeLocation* ch = GetChallengeLocation();
  if (!ch) return 0;
  const int32_t s = gs->ch_set_id;
  switch (type) {
    case PlayerItemType::wild: return ch->GetWildCost(s);
    case PlayerItemType::undo: return step(gs->used_undo, ch->GetUndo1Cost(s), ch->GetUndo2Cost(s), ch->GetUndo3Cost(s));
    case PlayerItemType::plus5:
      return step(gs->used_plus5, ch->GetPlus5_1Cost(s), ch->GetPlus5_2Cost(s), ch->GetPlus5_3Cost(s));
    default: return 0;
  }
}

// Charges the full price for replay_num 0, applies the first sale percent for 1 and the second for
// every other value. A missing data manager makes the percent 0.
int32_t MatchMgr::GetChalLevelCost(int32_t set_id, int32_t row_num, int32_t replay_num) {
  IChallengeLocation* ch = GetChallengeLocation();
  if (!ch) {
    engine::Log::Error("GetChalLevelCost can't get location object");
    return 0;
  }
  const int32_t cost = ch->GetRowLevelCost(set_id, row_num);
  if (replay_num == 0) return cost;
  const ConstType t = replay_num == 1 ? ConstType::costLevelSaleProcent1 : ConstType::costLevelSaleProcent2;
  return SalePrice(cost, dataMgr ? dataMgr->GetConstVal(t) : 0);
}

int32_t MatchMgr::GetLevelReplayCost(int32_t replay_num) {
  if (!dataMgr) return 0;
  const int32_t cost = dataMgr->GetCostLevel();
  if (replay_num <= 0) return cost;
  const ConstType t = replay_num == 1 ? ConstType::costLevelSaleProcent1 : ConstType::costLevelSaleProcent2;
  return SalePrice(cost, dataMgr->GetConstVal(t));
}

// ---- sprites ----------------------------------------------------------------------------------------

engine::Sprite* MatchMgr::GetSpriteCashe(const std::string& spritename) {
  auto it = sprite_dic.find(spritename);
  if (it != sprite_dic.end()) return it->second;
  engine::Sprite* s = game_atlas ? game_atlas->GetSprite(spritename) : nullptr;
  // A failed lookup is stored too and is not tried again, so game_atlas has to be set before a
  // name is first asked for.
  sprite_dic.emplace(spritename, s);
  return s;
}

void MatchMgr::PrepareCardSprite() {
  for (const char* n : {"CardOpen", "Suit2", "Suit3", "Suit1", "Suit4"}) GetSpriteCashe(n);
  // A card's sprite name depends on the suit only through its colour, so the four suits give at
  // most two names per card, and the repeats are answered from sprite_dic.
  for (int32_t c = 1; c <= 13; ++c)
    for (SuitType s : {SuitType::clubs, SuitType::diamonds, SuitType::heart, SuitType::spades})
      GetSpriteCashe(GetCardSpriteName(static_cast<CardType>(c), s));
}

std::string MatchMgr::GetSuitSpriteName(SuitType suit) {
  switch (suit) {
    case SuitType::heart: return "Suit1";
    case SuitType::diamonds: return "Suit3";
    case SuitType::spades: return "Suit4";
    case SuitType::clubs: return "Suit2";
    default: return "";
  }
}

std::string MatchMgr::GetCardSpriteName(CardType card, SuitType suit) {
  const int32_t v = static_cast<int32_t>(card);
  if (v < static_cast<int32_t>(CardType::c_2) || v > static_cast<int32_t>(CardType::c_a)) return "";
  // The number counts up from 2 at c_2, so a card three steps above it is 5 and gives
  // CardNumberB_5 for a black suit. This relies on the ranks being consecutive in the enum.
  const int32_t rank = v - static_cast<int32_t>(CardType::c_2) + 2;
  return (IsBlack(suit) ? "CardNumberB_" : "CardNumberR_") + std::to_string(rank);
}

std::string MatchMgr::GetPlusCardNumberSpriteName(int32_t number) {
  return number >= 0 && number <= 9 ? "CardPlusNumbers_" + std::to_string(number) : "";
}

std::string MatchMgr::GetBombCardSpriteName(int32_t number) {
  return number >= 0 && number <= 9 ? "BonusNumbers_" + std::to_string(number) : "";
}

// ---- names and card rules ---------------------------------------------------------------------------

float MatchMgr::GetJackpotK(CardType card_type) {
  switch (card_type) {
    case CardType::jackpot: return 1.0f;
    case CardType::jackpot_500: return 0.5f;
    case CardType::jackpot_1000: return 1.0f;
    case CardType::jackpot_1500: return 1.5f;
    default: return 0.0f;
  }
}

// ---- geometry ---------------------------------------------------------------------------------------

float MatchMgr::GetFieldDownPos() {
  if (_cameraFilter->IsEmpty()) return 1.0f;
  auto& cam = _cameraFilter->Get<CameraComponent>(0);
  // A size of 800 yields 1.0 and a size of 1000 yields 1.25. With no camera the factor stays at
  // 1.0.
  return cam.camera2d ? cam.camera2d->orthographicSize / 800.0f : 1.0f;
}

engine::Vector2 MatchMgr::WorldToFieldPos(engine::Vector3 world) {
  GameComponent* gs = GetGameStart();
  if (!gs || !gs->fieldtr) return {0.0f, 0.0f};
  const engine::Vector3 root = gs->fieldtr->position();
  // Only the root's position is taken off, not its rotation or scale, and z is dropped: world
  // (130, 50) with the root at (100, 20) becomes (30, 30).
  return {world.x - root.x, world.y - root.y};
}

engine::Vector2 MatchMgr::CardPosToDescrPos(float x, float y, float discr) {
  // A step near zero or below means no grid, which also keeps the division below away from zero.
  if (discr < 0.0001f) return {x, y};
  // floor rounds down for negatives too: with a step of 5, x = 12 goes to 10 and x = -3 goes to
  // -5. Truncation would send -3 to 0 and make the cell around zero twice as wide.
  return {std::floor(x / discr) * discr, std::floor(y / discr) * discr};
}

engine::Vector2 MatchMgr::WorldToFieldDiscrPos(engine::Vector3 world, float discr) {
  if (!GetGameStart()) return {0.0f, 0.0f};
  const engine::Vector2 p = WorldToFieldPos(world);
  return CardPosToDescrPos(p.x, p.y, discr);
}

Cell* MatchMgr::GetTapCard(engine::Vector3 world) {
  GameFieldInfo* f = GetFieldInfo();
  if (!f) return nullptr;
  const engine::Vector2 p = WorldToFieldPos(world);
  return f->GetTopCard(p.x, p.y);
}

CSVLocEntity MatchMgr::GetDefaultEntity() {
  CSVLocEntity e;
  e.id = -1;
  e.res_start = PlayerItemType::none;
  e.res_start_amount = 0;
  e.res_complete = PlayerItemType::none;
  e.res_complete_amount = 0;
  e.back.clear();
  e.fine_happy = 0;
  return e;
}

}  // namespace Velk::Utilites

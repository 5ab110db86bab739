/*
 * Presents the coins kept after a lost level and takes payment for a replay. SetResults supplies
 * the amounts and the level number that the first Init writes into the labels, so it has to run
 * before Init. The replay button's face, its dimming and the payment itself follow one order of
 * preference: a free match, then a ticket, then coins. Both buttons end by setting isclose, which
 * guards against a second press and lets BeforeCloseCheck pass.
 */
#include "windows/LevelLose.h"

#include <algorithm>
#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "match/MatchMgr.h"

using namespace Velk::Utilites;

namespace {
constexpr const char* kFaceFree = "Center/ButtonReplay/Free";
constexpr const char* kFaceCoin = "Center/ButtonReplay/Coin";
constexpr const char* kFaceSale = "Center/ButtonReplay/CoinSale";
constexpr const char* kFaceFreeLevel = "Center/ButtonReplay/FreeLevel";
}  // namespace

void LevelLose::SetResults(int32_t sc, int32_t gc, int32_t lc, int32_t level) {
  star_coins = sc;
  game_coins = gc;
  level_coins = lc;
  play_level_num = level;
}

GameComponent* LevelLose::gs() { return matchMgr ? matchMgr->GetGameStart() : nullptr; }

// Button messages are looked up by name in a table built once; names not found there go on to the
// base window.
bool LevelLose::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<LevelLose> ops{{"OnBtnReplay", &LevelLose::OnBtnReplay},
                                              {"OnBtnQuit", &LevelLose::OnBtnQuit}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

// A missing widget or text component is skipped without an error.
void LevelLose::SetLabel(const char* path, int32_t value) {
  engine::Transform* t = GetWidget(path);
  engine::Text* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
  if (text) text->text = std::to_string(value);
}

void LevelLose::Init(bool fistTime) {
  // Labels and colours are taken once, while the replay face below is chosen again on each Init
  // because tickets and losses can change.
  if (fistTime) {
    dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
    matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
    eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
    if (engine::Transform* c = GetWidget("Center/Cheast")) chest_anim = c->gameObject().GetComponent<engine::Animator>();
    const int32_t price = GetLevelCost();
    SetLabel("Center/Reward/TextR", GetTotalCoins());
    SetLabel("Center/ButtonReplay/Coin/Text", price);
    // Without player data the full price falls back to the reduced one, so the sale face still
    // shows a number.
    SetLabel("Center/ButtonReplay/CoinSale/TextFullPrice", dataMgr ? dataMgr->GetCostLevel() : price);
    SetLabel("Center/ButtonReplay/CoinSale/TextSale", price);
    if (engine::Transform* t = GetWidget("Center/ButtonReplay")) {
      // Inactive faces too: the face shown changes with tickets and losses.
      for (engine::Graphic* g : t->gameObject().GetComponentsInChildren<engine::Graphic>(true))
        replay_graphics.emplace_back(g, g->color);
      for (const char* path : {"Center/ButtonReplay/Coin/Text", "Center/ButtonReplay/CoinSale/TextSale"})
        if (engine::Transform* p = GetWidget(path))
          if (auto* text = p->gameObject().GetComponent<engine::Text>()) replay_prices.push_back(text);
    }
    if (engine::Transform* t = GetWidget("Center/TextLevel"))
      if (auto* text = t->gameObject().GetComponent<engine::Text>())
        text->text = LocalizationUtility::GetFormatKey("level_count", play_level_num);
  }
  InitReplayLabel();
}

bool LevelLose::IsFreeReplay() {
  GameComponent* g = gs();
  return g && g->free_start;
}

void LevelLose::InitReplayLabel() {
  const char* face = kFaceSale;
  if (IsFreeReplay())
    face = kFaceFreeLevel;
  else if (GetFreeCount() > 0)
    face = kFaceFree;
  else if (!dataMgr || dataMgr->GetPlayerLevelLose() <= 0)
    face = kFaceCoin;
  // The comparison is between pointers, not text. It works because face is always one of these
  // same four constants; a path built elsewhere would not match.
  for (const char* path : {kFaceFree, kFaceCoin, kFaceSale, kFaceFreeLevel})
    if (engine::Transform* t = GetWidget(path)) t->gameObject().SetActive(path == face);
  SetReplayDimmed(!CanPayReplay());
}

// Mirrors the order in which OnBtnReplay takes payment, so the button looks dimmed exactly when a
// press would be refused for lack of coins. Change the two together.
bool LevelLose::CanPayReplay() {
  if (IsFreeReplay() || GetFreeCount() > 0) return true;
  return dataMgr && dataMgr->GetPlayerItemCount(PlayerItemType::coins) >= GetLevelCost();
}

void LevelLose::SetReplayDimmed(bool dimmed) {
  replay_dimmed = dimmed;
  for (auto& [g, base] : replay_graphics) {
    // Starts from the stored colour and not the current one, so repeated dimming does not add up
    // and un-dimming restores the original look. A white graphic with full alpha becomes 0.75 grey
    // at 0.55 alpha.
    engine::Color c = base;
    if (dimmed && std::find(replay_prices.begin(), replay_prices.end(), g) != replay_prices.end()) {
      c = engine::Color(1.0f, 0.42f, 0.38f, base.a);  // the price the purse lacks, as on the boosters
    } else if (dimmed) {
      c.r *= 0.75f, c.g *= 0.75f, c.b *= 0.75f, c.a *= 0.55f;  // the look of a disabled control
    }
    g->color = c;
  }
}

void LevelLose::OnAfterActive() {
  // With no coins to pay out, the chest stays still and silent.
  if (GetTotalCoins() <= 0 || !tweenMgr) return;
  tweenMgr->Wait(tmShow, &gameObject(), [this] {
    if (soundMgr) soundMgr->PlaySound(SoundName::chestopen);
    if (engine::Animator* a = chest_anim.get()) a->SetTrigger("Start");
  });
  // The lid opens 0.3 s after the "Start" trigger, giving that animation time to play first.
  tweenMgr->Wait(tmShow + 0.3f, &gameObject(), [this] {
    if (engine::Animator* a = chest_anim.get()) a->SetTrigger("Open");
  });
}

int32_t LevelLose::GetLevelCost() {
  if (!matchMgr) return 0;
  // The reduced price is computed in whole coins: the single-precision form charged one coin too
  // many where (1 - p / 100) rounds up (70 % of 100 gave 31).
  GameComponent* g = gs();
  if (g && g->free_start) return 0;
  // Asks for reduction 1 until the match's sale counter is above 0, then for reduction 2; with no
  // running match it counts as the first.
  return matchMgr->GetLevelReplayCost(g && g->level_sale_percent_count > 0 ? 2 : 1);
}

int32_t LevelLose::GetFreeCount() { return dataMgr ? dataMgr->GetPlayerItemCount(PlayerItemType::free) : 0; }

void LevelLose::OnBtnReplay() {
  // One press pays once: the window is already on its way out.
  if (isclose || !dataMgr || !matchMgr) return;
  if (gs() == nullptr) {
    // Without a running match there is nothing to restart; charging first would lose the payment.
    engine::Log::Error("LevelLose: replay without a running match, nothing paid");
    if (soundMgr) soundMgr->PlaySound(SoundName::nono);
    return;
  }
  // Read before anything is paid or restarted, since GetLevelCost depends on the running match
  // that RestartGame is about to change.
  const int32_t price = GetLevelCost();
  int32_t free_count = 0, coins_count = 0;
  if (IsFreeReplay()) {
    // Dealt for free, replayed for free: neither a ticket nor coins are taken.
  } else if (GetFreeCount() > 0) {
    dataMgr->RemovePlayerItem(PlayerItemType::free, 1);
    free_count = 1;
  } else {
    // A refusal leaves isclose false and the window open, so the player can still quit or try
    // again once there are enough coins.
    if (dataMgr->GetPlayerItemCount(PlayerItemType::coins) < price) {
      if (soundMgr) soundMgr->PlaySound(SoundName::nono);
      SetReplayDimmed(true);
      return;
    }
    dataMgr->RemovePlayerItem(PlayerItemType::coins, price);
    coins_count = price;
  }
  // The payment is saved before the restart, so it is on record by the time the new match begins.
  dataMgr->SaveData();
  // The price is noted even when a ticket paid: the restart is then told 1 ticket and 0 coins, but
  // level_start_coins still holds the coin price.
  if (GameComponent* g = matchMgr->RestartGame(free_count, coins_count)) g->level_start_coins = price;
  if (eventMgr) eventMgr->AddSender(nullptr, nullptr, EventMsgType::GameStart);
  // Has to come before CloseWindow, because BeforeCloseCheck returns this flag.
  isclose = true;
  CloseWindow();
}

// Shares the isclose guard with the replay button, so whichever is pressed first decides and the
// other does nothing.
void LevelLose::OnBtnQuit() {
  if (isclose) return;
  if (matchMgr) matchMgr->ExitGame(ExitGameResult::lose);
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::MainPanelUpdateStarChest);
  isclose = true;
  CloseWindow();
}

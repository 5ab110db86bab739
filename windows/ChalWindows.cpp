/*
 * Fills the challenge windows from values their creator sets, and turns button ops and closing
 * into calls on the match, the lobby and the player's data. The setters have to run before the
 * first Init, because that call writes most labels from the stored values. Button ops arrive as
 * strings in Invoke, which looks them up in a table for the class and passes unmatched ones to the
 * base class. A flag in each window keeps a second tap or a repeated close from doing the work
 * twice, and it is set before CloseWindow wherever closing depends on it. Widgets and managers are
 * tested for null, so a missing one skips its own step.
 */
#include "windows/ChalWindows.h"

#include <algorithm>
#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Messages.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/challenge/ChalLobby.h"
#include "meta/challenge/ChallengeLocation.h"
#include "meta/location/LocationMgr.h"

using namespace Velk::Utilites;
using engine::Vector3;

namespace {
// A missing widget and a missing component both come out as nullptr, so callers test the result
// once instead of checking each step.
template <class T>
T* ChalComp(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}
void ChalText(engine::Transform* t, const std::string& s) {
  if (auto* text = ChalComp<engine::Text>(t)) text->text = s;
}
void ChalShow(engine::Transform* t, bool on) {
  if (t) t->gameObject().SetActive(on);
}
// Without a data manager the count reads as 0, so the ticket tests below treat that case as having
// no ticket.
int32_t ChalTickets(DataMgr* d) { return d ? d->GetPlayerItemCount(PlayerItemType::free) : 0; }
int32_t ChalCoins(DataMgr* d) { return d ? d->GetPlayerItemCount(PlayerItemType::coins) : 0; }
// Looks the location up afresh on each call, so the result follows the current location; callers
// have to handle null.
ChallengeLocation* ChalLive() {
  auto* lm = WorldModelLocator::GetModelInstance<LocationMgr>();
  return lm ? lm->GetCurrentLocObj<ChallengeLocation>() : nullptr;
}
engine::Sprite* ChalAtlasSprite(const std::string& name) {
  ChallengeLocation* loc = ChalLive();
  return loc ? loc->GetSpriteChal(name) : nullptr;
}
}  // namespace

// The lobby's own registration is chained at the end, so a caller needs no separate call for it.
void RegisterChalWindows() {
  WindowClassOf<ChalBegin>();
  WindowClassOf<ChalStart>();
  WindowClassOf<ChalComplete>();
  WindowClassOf<ChalLose>();
  WindowClassOf<ChalRowComplete>();
  WindowClassOf<ChalSetComplete>();
  RegisterChalLobby();
}

// ---- ChalBegin --------------------------------------------------------------------------------------

bool ChalBegin::Invoke(std::string_view op, const engine::MsgArg& arg) {
  // The table is static, so it is built on the first call and shared by all instances; the object
  // to act on is passed to Call. The base class sees an op only when the table did not handle it.
  static const engine::OpTable<ChalBegin> ops{{"OnPlay", &ChalBegin::OnPlay}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void ChalBegin::Init(bool fistTime) {
  if (fistTime) back_go = GetWidget("back");
}

// is_play does two jobs: it stops a second tap from crediting the gift again, and OnClose hands it
// on to tell a played close from a plain one. It therefore has to be set before CloseWindow.
void ChalBegin::OnPlay() {
  if (is_play) return;
  is_play = true;
  // The gift is the player's before its coins fly: a flight without the credit would only dip the
  // counter and climb back.
  if (auto* d = WorldModelLocator::GetModelInstance<DataMgr>()) {
    d->AddPlayerItem(PlayerItemType::coins, kGiftCoins);
    d->SaveData();
  }
  if (wndMgr) wndMgr->CreateCoinsToMainPanel(kGiftCoins);
  CloseWindow();
}

// Runs for a close by any route; without a tap on play it passes false. handed_ limits
// CreateChalBegan to one call even if OnClose is repeated.
void ChalBegin::OnClose() {
  if (!handed_) {
    handed_ = true;
    if (wndMgr) wndMgr->CreateChalBegan(back_go.get(), is_play);
  }
  BaseWindow::OnClose();
}

// ---- ChalStart --------------------------------------------------------------------------------------

bool ChalStart::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ChalStart> ops{{"OnPlay", &ChalStart::OnPlay}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

// Init reads the level number and streak id, while GetStartCost reads the set and row, so all four
// have to be in place before the window initialises.
void ChalStart::SetData(int32_t s, int32_t r, int32_t st, int32_t l) {
  set_id = s;
  row_num = r;
  ch_streak_id = st;
  lv_ch_num = l;
}

// Uses the location cached by Init and falls back to a live lookup while that reference is empty,
// as it is before Init. With no location at all the cost is 0.
int32_t ChalStart::GetStartCost() {
  ChallengeLocation* loc = chal_loc ? chal_loc.get() : ChalLive();
  return loc ? loc->GetRowLevelCost(set_id, row_num) : 0;
}

// One ticket is enough whatever the price. Otherwise the comparison is inclusive: with no tickets
// and a cost of 300, 300 coins pass and 299 do not.
bool ChalStart::CanPay() { return ChalTickets(dataMgr) > 0 || ChalCoins(dataMgr) >= GetStartCost(); }

// The managers and the location are fetched first because GetStartCost and the ticket test further
// down read those members.
void ChalStart::Init(bool fistTime) {
  if (!fistTime) return;
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  chal_loc = ChalLive();
  ChalText(GetWidget("back/Text"), LocalizationUtility::GetFormatKey("level_count", lv_ch_num));
  if (engine::Transform* grid = GetWidget("Streak/Grid")) {
    const std::vector<GameFieldInfo::StreakCard> cards =
        chal_loc ? chal_loc->GetStreackInfo(ch_streak_id) : std::vector<GameFieldInfo::StreakCard>{};
    const int32_t n = grid->childCount();
    // The grid's children are ready-made slots: all are hidden, then the leading ones are filled
    // and shown again. With 5 slots and 3 cards, slots 0 to 2 appear and 3 and 4 stay hidden; with
    // 7 cards the last two are not drawn.
    for (int32_t i = 0; i < n; ++i) grid->GetChild(i)->gameObject().SetActive(false);
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(cards.size()); ++i) {
      engine::Transform* c = grid->GetChild(i);
      if (auto* img = ChalComp<engine::Image>(c))
        img->sprite = ChalAtlasSprite(WindowMgr::GetStreakSpriteName(cards[i].suit, cards[i].card));
      c->gameObject().SetActive(true);
    }
  }
  ChalText(GetWidget("Button/Coins/TextCoins"), engine::Format("{0}", GetStartCost()));
  // One flag drives both button faces, so they are never set to show together. A ticket takes
  // precedence even when the player could pay in coins.
  const bool free = ChalTickets(dataMgr) > 0;
  ChalShow(GetWidget("Button/Free"), free);
  ChalShow(GetWidget("Button/Coins"), !free);
}

// A refused start plays a sound and leaves the window open, while a repeated tap after a
// successful one is ignored silently. is_game is set before closing because OnClose reads it to
// choose the match state.
void ChalStart::OnPlay() {
  if (is_game || !CanPay()) {
    if (!is_game && soundMgr) soundMgr->PlaySound(SoundName::nono);
    return;
  }
  is_game = true;
  CloseWindow();
}

// Closing after a successful play sends hidegamepanel; any other close sends closelevelstart.
// closed_ keeps the match from being told twice.
void ChalStart::OnClose() {
  if (!closed_) {
    closed_ = true;
    if (matchMgr)
      matchMgr->SetShowChalState(static_cast<int32_t>(is_game ? ShowGameState::hidegamepanel : ShowGameState::closelevelstart));
  }
  BaseWindow::OnClose();
}

// ---- ChalComplete -----------------------------------------------------------------------------------

bool ChalComplete::Invoke(std::string_view op, const engine::MsgArg& arg) {
  // Unmatched ops go to LevelComplete rather than straight to BaseWindow, so the handlers
  // inherited from the ordinary win window stay reachable.
  static const engine::OpTable<ChalComplete> ops{{"OnBtnContinue", &ChalComplete::OnBtnContinue}};
  return ops.Call(*this, op, arg) || LevelComplete::Invoke(op, arg);
}

void ChalComplete::Init(bool fistTime) {
  if (fistTime) CDebug::LogFormat("chal problem: show star: {0}", star);
  LevelComplete::Init(fistTime);
}

void ChalComplete::OnClose() {
  if (!closed_) {
    closed_ = true;
    engine::Resources::UnloadUnusedAssets();
  }
  // The base close runs before the match is moved on, the reverse of ChalStart. It is called on
  // BaseWindow by name, so an OnClose override in LevelComplete would not run from here.
  BaseWindow::OnClose();
  if (closed_ == true && matchMgr) {
    matchMgr->SetExitChalState(static_cast<int32_t>(ExitGameState::starthidegameback));
    matchMgr = nullptr;  // once, whichever way the window closed
  }
}

// ---- ChalLose ---------------------------------------------------------------------------------------

bool ChalLose::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ChalLose> ops{{"OnBtnReplay", &ChalLose::OnBtnReplay}, {"OnBtnQuit", &ChalLose::OnBtnQuit}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

// The first price is only displayed; the second is the one a replay charges. The streak cards are
// copied, so the caller's vector need not outlive this call.
void ChalLose::SetResults(int32_t full, int32_t cost, int32_t coins, bool cards, bool streak,
                          const std::vector<GameFieldInfo::StreakCard>& arr) {
  full_price_cost = full;
  level_cost = cost;
  game_coins = coins;
  cards_complete = cards;
  streak_coplete = streak;
  streak_arr = arr;
}

// The results are written once, but the replay label is refreshed on every Init because the ticket
// count may have changed in between.
void ChalLose::Init(bool fistTime) {
  if (fistTime) {
    matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
    dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
    eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
    locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
    ChalText(GetWidget("Center/Reward/TextR"), engine::Format("{0}", game_coins));
    ChalShow(GetWidget("Center/Info/Streak/Check/Complete"), streak_coplete);
    ChalShow(GetWidget("Center/Info/Streak/Check/Uncomplete"), !streak_coplete);
    ChalShow(GetWidget("Center/Info/Cards/Check/Complete"), cards_complete);
    ChalShow(GetWidget("Center/Info/Cards/Check/Uncomplete"), !cards_complete);
    if (engine::Transform* row = GetWidget("Center/Info/Streak/Row"))
      for (int32_t i = 0; i < row->childCount(); ++i) {
        // Slots past the end of the streak are switched off: 3 cards in a row of 5 leave slots 3
        // and 4 hidden. Cards beyond the last slot are not drawn.
        engine::Transform* c = row->GetChild(i);
        const bool on = i < static_cast<int32_t>(streak_arr.size());
        c->gameObject().SetActive(on);
        if (on)
          if (auto* icon = ChalComp<engine::Image>(c->Find("Icon")))
            icon->sprite = ChalAtlasSprite(WindowMgr::GetStreakSpriteName(streak_arr[i].suit, streak_arr[i].card));
      }
  }
  InitReplayLabel();
}

// Picks the button face from the current ticket count: the free one with a ticket, otherwise the
// sale face with both prices. The plain coin face stays hidden in either case.
void ChalLose::InitReplayLabel() {
  ChalShow(GetWidget("Center/ButtonReplay/Coin"), false);
  ChalText(GetWidget("Center/ButtonReplay/CoinSale/TextFullPrice"), engine::Format("{0}", full_price_cost));
  ChalText(GetWidget("Center/ButtonReplay/CoinSale/TextSale"), engine::Format("{0}", level_cost));
  const bool free = ChalTickets(dataMgr) > 0;
  ChalShow(GetWidget("Center/ButtonReplay/Free"), free);
  ChalShow(GetWidget("Center/ButtonReplay/CoinSale"), !free);
}

// The match is restarted first and the player charged afterwards. If RestartGame returns null,
// nothing is removed, isclose stays false and the window remains usable for another try.
void ChalLose::OnBtnReplay() {
  if (isclose || !matchMgr || !dataMgr) return;
  if (!matchMgr->GetGameStart()) {
    engine::Log::Error("ChalLose: replay without a running match, nothing paid");
    return;
  }
  GameComponent* gs = nullptr;
  if (ChalTickets(dataMgr) > 0) {
    // The arguments mirror what is taken below: one ticket and no coins here, no ticket and
    // level_cost coins in the other branch.
    gs = matchMgr->RestartGame(1, 0);
    if (!gs) return;
    gs->level_start_coins = level_cost;
    if (eventMgr) eventMgr->AddSender(nullptr, nullptr, EventMsgType::GameStart);
    dataMgr->RemovePlayerItem(PlayerItemType::free, 1);
  } else if (ChalCoins(dataMgr) >= level_cost) {
    gs = matchMgr->RestartGame(0, level_cost);
    if (!gs) return;
    gs->level_start_coins = level_cost;
    if (eventMgr) eventMgr->AddSender(nullptr, nullptr, EventMsgType::GameStart);
    dataMgr->RemovePlayerItem(PlayerItemType::coins, level_cost);
  } else {
    if (soundMgr) soundMgr->PlaySound(SoundName::nono);
    return;
  }
  // gs cannot be null here, since both paying branches return early on null and the third returns
  // outright. The single save that follows covers both the payment and the recorded start.
  dataMgr->AddChallengeLevelStart(gs->ch_set_id, gs->ch_row_num, gs->ch_row_lv_index);
  dataMgr->SaveData();
  // BeforeCloseCheck answers with this flag, so it has to be true before the close is requested.
  // It also blocks any further tap on replay or quit.
  isclose = true;
  CloseWindow();
}

// Shares isclose with the replay button, so whichever succeeds first shuts out the other. Unlike
// replay, it still closes when there is no match manager.
void ChalLose::OnBtnQuit() {
  if (isclose) return;
  if (matchMgr) matchMgr->ExitChalGame(ExitGameResult::lose);
  isclose = true;
  CloseWindow();
}

// ---- ChalRowComplete --------------------------------------------------------------------------------

bool ChalRowComplete::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ChalRowComplete> ops{{"OnGetClick", &ChalRowComplete::OnGetClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void ChalRowComplete::SetData(int32_t r) { reward = r; }

void ChalRowComplete::Init(bool fistTime) {
  if (!fistTime) return;
  ChalText(GetWidget("Reward/Text"), LocalizationUtility::GetFormatKey("chel_t10", reward));
  ChalText(GetWidget("Reward/Coins/TextCoins"), engine::Format("{0}", reward));
}

// The lobby, if it exists, is brought up to date before the coin flight starts. Doing this on
// close rather than in the button handler covers every way of closing.
void ChalRowComplete::OnClose() {
  if (!closed_) {
    closed_ = true;
    if (wndMgr) {
      if (auto* lobby = wndMgr->GetWindowObj<ChalLobby>()) {
        lobby->CheckPlayerCoins();
        lobby->CheckSelectedRowComplete();
      }
      // The coins were credited when the level ended; the flight only shows them arriving.
      wndMgr->CreateCoinsToMainPanel(reward);
    }
  }
  BaseWindow::OnClose();
}

// ---- ChalSetComplete --------------------------------------------------------------------------------

bool ChalSetComplete::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ChalSetComplete> ops{{"OnOpenClick", &ChalSetComplete::OnOpenClick},
                                                    {"OnCloseClick", &ChalSetComplete::OnCloseClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void ChalSetComplete::SetData(int32_t coins, int32_t chest, int32_t set) {
  coins_reward = coins;
  chest_num = chest;
  set_num = set;
}

// Sets up the first of two steps: only the open button is shown, while the items and the claim
// button wait for OnOpenClick.
void ChalSetComplete::Init(bool fistTime) {
  if (!fistTime) return;
  chest_anim = ChalComp<engine::Animator>(GetWidget("Center/Cheast"));
  auto go = [this](const char* path) -> engine::GameObject* {
    engine::Transform* t = GetWidget(path);
    return t ? &t->gameObject() : nullptr;
  };
  item1_go = go("Center/Items/Item (1)");
  item2_go = go("Center/Items/Item (2)");
  item3_go = go("Center/Items/Item (3)");
  open_btn_go = go("Center/ButOpen");
  close_btn_go = go("Center/ButClaim");
  for (auto* g : {item1_go.get(), item2_go.get(), item3_go.get(), close_btn_go.get()})
    if (g) g->SetActive(false);
  if (open_btn_go) open_btn_go->SetActive(true);
  // A negative number, such as the default -1, leaves the chest images as they are. Otherwise the
  // number completes each sprite name: 2 gives Chest2_Body, Chest2_Hat and so on.
  if (chest_num >= 0 && wndMgr) {
    static const char* kParts[][2] = {{"Center/Cheast/Body/Reflect", "Chest{0}_Reflect"},
                                      {"Center/Cheast/Body/Body", "Chest{0}_Body"},
                                      {"Center/Cheast/Body/Hat", "Chest{0}_Hat"},
                                      {"Center/Cheast/Body/HatOpen", "Chest{0}_HatOpen"}};
    for (const auto& p : kParts)
      if (auto* img = ChalComp<engine::Image>(GetWidget(p[0])))
        img->sprite = wndMgr->GetSpriteCompressCashe(engine::Format(p[1], chest_num));
  }
  ChalText(GetWidget("Center/Text"), LocalizationUtility::GetFormatKey("chel_t6", set_num));
  // Only the second item is given content and later shown; the other two stay hidden.
  if (engine::Transform* item = item2_go ? &item2_go->transform() : nullptr) {
    if (auto* icon = ChalComp<engine::Image>(item->Find("Body/Icon")); icon && wndMgr)
      icon->sprite = wndMgr->GetSpriteCashe(WindowMgr::GetUIPlayerItemSpriteName(PlayerItemType::coins));
    ChalText(item->Find("Body/TextName"), LocalizationUtility::Get(WindowMgr::GetLocalizPlayerItemKey(PlayerItemType::coins)));
    // Left blank until the count-up in OnOpenClick writes the amount.
    ChalText(item->Find("Body/TextCount"), "");
  }
}

void ChalSetComplete::OnAfterActive() {
  if (soundMgr) soundMgr->PlaySound(SoundName::chestdrop);
  engine::Transform* open = open_btn_go ? &open_btn_go->transform() : nullptr;
  // Init left the button active, so without this it would be visible at full size before its timed
  // entrance.
  if (open) open->SetLocalScale({0.0f, 0.0f, 1.0f});
  if (!tweenMgr) return;
  engine::Ref<engine::Animator> chest = chest_anim;
  engine::Ref<engine::Transform> open_ref(open);
  // Delayed callbacks hold references and test them again when they fire, because the object may
  // be gone by then.
  tweenMgr->Wait(tmShow, &gameObject(), [chest] {
    if (engine::Animator* a = chest.get()) a->SetTrigger("Start");
  });
  // The button starts growing 0.3 after the chest's trigger and takes 0.25, so it reaches full
  // size at tmShow + 0.55.
  tweenMgr->Wait(tmShow + 0.3f, &gameObject(), [this, open_ref] {
    engine::Transform* o = open_ref.get();
    if (!o) return;
    o->gameObject().SetActive(true);
    TweenMgrExtension::SetEase(tweenMgr->Scale(o, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.25f), Easing::Ease::EaseOutBack);
  });
}

// With tweens, the button shrinks from 0 to 0.25 and is hidden at 0.3, the chest opens at 0.8, and
// the reward appears at 2.0. opening_ is never reset, so the sequence starts once per window.
void ChalSetComplete::OnOpenClick() {
  if (opening_) return;
  opening_ = true;
  engine::Ref<engine::Transform> open(open_btn_go ? &open_btn_go->transform() : nullptr);
  engine::Ref<engine::Animator> chest = chest_anim;
  if (soundMgr) soundMgr->PlaySound(SoundName::chestopen);
  // Shared by the timed path and the one without tweens, so both end with the item shown and the
  // claim button available.
  auto claim = [this] {
    engine::GameObject* item = item2_go.get();
    if (item) item->SetActive(true);
    if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
    // The number runs from 0 to the reward, so 500 ends as +500. Its 0.95 delay outlasts the claim
    // button's entrance, so the player can claim before the count has finished.
    if (item && tweenMgr)
      if (auto* t = ChalComp<engine::Text>(item->transform().Find("Body/TextCount")))
        TweenMgrExtension::SetDelay(tweenMgr->NumMove(t, "+{0}", 0, coins_reward, 0.25f), 0.95f);
    auto show_claim = [this] {
      engine::GameObject* c = close_btn_go.get();
      if (!c) return;
      c->SetActive(true);
      // Only the horizontal offset is cleared; the vertical position is kept. The cast is needed
      // because anchoredPosition belongs to RectTransform.
      if (auto* rt = dynamic_cast<engine::RectTransform*>(&c->transform())) rt->anchoredPosition.x = 0.0f;
      if (tweenMgr)
        TweenMgrExtension::SetEase(tweenMgr->Scale(&c->transform(), {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.25f),
                                   Easing::Ease::EaseOutBack);
    };
    if (tweenMgr) tweenMgr->Wait(0.01f, &gameObject(), show_claim);
    else show_claim();
  };
  // Without tweens the steps collapse into one: the button vanishes, the chest goes straight to
  // its last trigger without "Open", and the reward appears at once.
  if (!tweenMgr) {
    if (engine::Transform* o = open.get()) o->gameObject().SetActive(false);
    if (engine::Animator* a = chest.get()) a->SetTrigger("Pook");
    claim();
    return;
  }
  // Starts from the current scale rather than from 1, so a tap while the button is still growing
  // does not make it jump.
  if (engine::Transform* o = open.get())
    TweenMgrExtension::SetEase(tweenMgr->Scale(o, o->localScale(), {0.0f, 0.0f, 1.0f}, 0.25f), Easing::Ease::EaseInBack);
  tweenMgr->Wait(0.3f, &gameObject(), [open] {
    if (engine::Transform* o = open.get()) o->gameObject().SetActive(false);
  });
  tweenMgr->Wait(0.8f, &gameObject(), [chest] {
    if (engine::Animator* a = chest.get()) a->SetTrigger("Open");
  });
  tweenMgr->Wait(2.0f, &gameObject(), [chest, claim] {
    if (engine::Animator* a = chest.get()) a->SetTrigger("Pook");
    claim();
  });
}

// opened both blocks a second claim and is what BeforeCloseCheck returns, so it is set before
// CloseWindow. The lobby also gets SetMoveToNext here, which completing a single row does not
// request. Nothing is credited in this handler; the flight is display only.
void ChalSetComplete::OnCloseClick() {
  if (opened) return;
  opened = true;
  if (wndMgr) {
    if (auto* lobby = wndMgr->GetWindowObj<ChalLobby>()) {
      lobby->CheckPlayerCoins();
      lobby->CheckSelectedRowComplete();
      lobby->SetMoveToNext();
    }
    wndMgr->CreateCoinsToMainPanel(coins_reward);
  }
  CloseWindow();
}

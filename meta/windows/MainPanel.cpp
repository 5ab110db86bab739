#include "meta/windows/MainPanel.h"

#include <algorithm>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "engine/device/Random.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/Easing.h"
#include "framework/tween/PanelTween.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndParkedTypes.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"
#include "windows/LevelCompleteStars.h"
#include "windows/ResultFlights.h"

using namespace Velk::Utilites;

namespace {
template <class T>
T* Comp(BaseWindow& w, const std::string& path) {
  engine::Transform* t = w.GetWidget(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}
engine::GameObject* Go(BaseWindow& w, const std::string& path) {
  engine::Transform* t = w.GetWidget(path);
  return t ? &t->gameObject() : nullptr;
}
void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* go = g.get()) go->SetActive(on);
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->text = s;
}
constexpr const char* kTopLeft = "TopLeft/Container/Grid/";
constexpr const char* kTopRight = "TopRight/Container/Grid/";
}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

void MainPanel::InitUIComponents() {
  BaseConsole::InitUIComponents();
  auto button = [this](const std::string& path, void (MainPanel::*fn)()) {
    if (auto* b = Comp<engine::Button>(*this, path)) b->onClick.AddListener([this, fn] { (this->*fn)(); });
  };
  button("Bottom/Container/ButtonPlay", &MainPanel::OnPlayFist);
  button(std::string(kTopLeft) + "ButtonFreeCoins/Button", &MainPanel::OnFreeCoins);
  button(std::string(kTopLeft) + "ButtonChestStar/Button", &MainPanel::OnStarChestClick);
  button(std::string(kTopRight) + "ButtonChestFun/Button", &MainPanel::OnLevelChestClick);
  button("Bottom/Container/ButtonOptions", &MainPanel::OnOptions);
  button("Bottom/Container/ButtonStock", &MainPanel::OnStock);
}

void MainPanel::Init(bool fistTime) {
  BaseConsole::Init(fistTime);
  if (!fistTime && inited_) return;
  inited_ = true;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  const std::string tl = kTopLeft, tr = kTopRight;
  toppt = Comp<PanelTween>(*this, "Top/Container");
  bottompt = Comp<PanelTween>(*this, "Bottom/Container");
  btnbank_pt = Comp<PanelTween>(*this, tr + "ButtonBank/Button");
  btndailybonus_pt = Comp<PanelTween>(*this, tr + "ButtonDailyBonus/Button");
  btnsurprice_pt = Comp<PanelTween>(*this, tr + "ButtonSurprice/Button");
  btntrasures_pt = Comp<PanelTween>(*this, tr + "ButtonTreasures/Button");
  btnoffer_pt = offer_pt = Comp<PanelTween>(*this, tr + "ButtonOffer/Button");
  btncheststar_pt = Comp<PanelTween>(*this, tl + "ButtonChestStar/Button");
  btnchestfun_pt = Comp<PanelTween>(*this, tr + "ButtonChestFun/Button");
  btnfreecoins_pt = Comp<PanelTween>(*this, tl + "ButtonFreeCoins/Button");
  btn_fb_pt = Comp<PanelTween>(*this, tl + "ButtonFacebook/Button");
  chal_pt = Comp<PanelTween>(*this, tr + "ButtonChallenge/Button");
  level_text = Comp<engine::Text>(*this, "Bottom/Container/ButtonPlay/Container/Text");
  play_btn_coins_text = Comp<engine::Text>(*this, "Bottom/Container/ButtonPlay/Coin/Text");
  play_btn_coins_go = Go(*this, "Bottom/Container/ButtonPlay/Coin");
  play_btn_free_go = Go(*this, "Bottom/Container/ButtonPlay/Free");
  starChestBtnGO = Go(*this, tl + "ButtonChestStar/Button");
  starChestBtnTr = GetWidget(tl + "ButtonChestStar/Button");
  starchest_text = Comp<engine::Text>(*this, tl + "ButtonChestStar/Button/NotReady/Text");
  starchest_ready_go = Go(*this, tl + "ButtonChestStar/Button/Ready");
  starchest_notready_go = Go(*this, tl + "ButtonChestStar/Button/NotReady");
  levelChestBtnGO = Go(*this, tr + "ButtonChestFun/Button");
  levelchest_text = Comp<engine::Text>(*this, tr + "ButtonChestFun/Button/NotReady/Text");
  levelchest_ready_go = Go(*this, tr + "ButtonChestFun/Button/Ready");
  levelchest_notready_go = Go(*this, tr + "ButtonChestFun/Button/NotReady");
  main_freeCoinsBtnGo = Go(*this, tl + "ButtonFreeCoins");
  freeCoinsBtnGo = Go(*this, tl + "ButtonFreeCoins/Button");
  freeCoinsBtnTr = GetWidget(tl + "ButtonFreeCoins/Button");
  freeCoinsFullGo = Go(*this, tl + "ButtonFreeCoins/Button/Full");
  freeCoinsNotFullGo = Go(*this, tl + "ButtonFreeCoins/Button/NotFull");
  freeCoinsNotFullTextTimer = Comp<engine::Text>(*this, tl + "ButtonFreeCoins/Button/NotFull/TextTimer");
  bankBtnTr = GetWidget(tr + "ButtonBank/Button");
  const std::string coinPath = "Top/Container/Panel/Body/CoinPremium";
  coins_text = Comp<engine::Text>(*this, engine::Format("{0}/Text", coinPath));
  coins_body_tr = GetWidget(coinPath);
  coins_btn_tarject = GetWidget(engine::Format("{0}/Icon", coinPath));
  coins_btn_play = GetWidget("Bottom");
  taskBodyGo = Go(*this, "Top/Container/Task/Body");
  taskCheckGO = Go(*this, "Top/Container/Task/Body/Check");
  SetActive(taskBodyGo, false);
  SetActive(taskCheckGO, false);
  const bool freeCoins = dataMgr && dataMgr->IsFreeCoinsStarted();
  SetActive(main_freeCoinsBtnGo, freeCoins);
  SetActive(freeCoinsBtnGo, freeCoins);
  CheckPlayBtnLabel();
  CheckStarChestCount();
  CheckCoinsCount();
  CheckLevelText();
  CheckFreeCoins();
}

// ---- per frame ----------------------------------------------------------------------------------

void MainPanel::OnUpdate() {
  BaseConsole::OnUpdate();
  auto& start = _world->GetFilter<StartInteractiveMainPanel>();
  if (!start.IsEmpty()) {
    CDebug::Log("start main panel");
    if (wndMgr) wndMgr->ClearBlockMainPanel();
    StartInteractive(true);
    for (int i = start.Count() - 1; i >= 0; --i) _world->DelEntity(start.GetEntity(i));
    auto& held = _world->GetFilter<InteractiveMainPanelComponent>();
    for (int i = held.Count() - 1; i >= 0; --i) _world->DelEntity(held.GetEntity(i));
    _world->ProcessDelayedUpdates();
  }
  RunBtnPlay();
  RunStarToMP();
  RunBankToMP();
  OnCoinsMainPanel();
  RunCoinsToMainPanelClear();
}

void MainPanel::StartInteractive(bool start) {
  BaseConsole::StartInteractive(start);
  if (!start) return;
  const bool busy = locMgr && (locMgr->IsToPointScroll() || locMgr->IsCheckAftrePlay());
  if (!busy && !(matchMgr && matchMgr->IsGameStarted())) {
    UnBlockPanelOnCameraMove();
    CheckCoinsMainPanel();
  }
  CheckMimic();
  CheckLevelText();
  if (_world->GetFilter<StarToMainPanelComponent>().IsEmpty()) CheckStarChestCount();
  CheckCoinsCount();
  CheckPlayBtnLabel();
  CheckFreeCoins();
}

void MainPanel::OnDestroy() {}

// ---- buttons ------------------------------------------------------------------------------------

MainPanel::PlayGate MainPanel::CheckPlay() {
  if (!dataMgr || !wndMgr || !locMgr) return PlayGate::nothing;
  if (wndMgr->IsWaitTipsExists("MainPanel") || !_world->GetFilter<StartBtnPlayMainPanel>().IsEmpty() ||
      locMgr->IsWaitAfterPlayStartLevel() || wndMgr->IsWndActiveExists(WndType::window) || wndMgr->IsCoinsToMainPanel())
    return PlayGate::nothing;
  if (matchMgr && (matchMgr->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty())) return PlayGate::nothing;
  if (wndMgr->IsAnyActWndExists() || locMgr->IsToPointScroll()) return PlayGate::nothing;
  if (dataMgr->IsPlayerLocComplete()) return PlayGate::treasures;
  // A free level ticket pays the level as it does at the challenge start; a tap refused for coins
  // answers with a sound rather than nothing, so the player sees the button is not broken.
  if (dataMgr->GetPlayerItemCount(PlayerItemType::free) <= 0 &&
      dataMgr->GetPlayerItemCount(PlayerItemType::coins) < dataMgr->GetCostLevel())
    return PlayGate::refused_coins;
  return PlayGate::start;
}

void MainPanel::OnPlayFist() {
  switch (CheckPlay()) {
    case PlayGate::start: {
      MainLocation* map = locMgr ? locMgr->GetCurrentLocObj<MainLocation>() : nullptr;
      if (!map) return;
      ++plays;
      map->OnPlayNext();
      break;
    }
    case PlayGate::treasures: OnTreasuresClick(); break;
    case PlayGate::refused_coins:
      if (soundMgr) soundMgr->PlaySound(SoundName::nono);
      break;
    case PlayGate::nothing: break;
  }
}

void MainPanel::OnFreeCoins() {
  if (!dataMgr || !wndMgr) return;
  const int32_t left = dataMgr->GetTimeToFreeCoins();
  CDebug::Log(engine::Format("free coins problem: OnFreeCoins time={0}", left));
  if (left <= 0) {
    const int32_t coins = dataMgr->GetCostFreeCoinsLevel();
    dataMgr->SetTimeToFreeCoins();
    dataMgr->AddPlayerItem(PlayerItemType::coins, coins);
    dataMgr->ResetLoseLevelFreeCoins();
    dataMgr->SaveData();
    CoinsMainPanelComponent& c = wndMgr->CreateCoinsToMainPanel(coins);
    c.isplaybtn = false;
    c.isfreecoinsbtn = true;
    if (!dataMgr->IsCustomTipsActive(10)) c.activate_custom_tips = 10;
    CheckCoinsMainPanel();
    CheckFreeCoins();
    return;
  }
  if (!wndMgr->IsWndActiveExists(WndType::tips) && !wndMgr->IsWndExists<CustomTips>())
    if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"))) w->tipsId = 14;
}

bool MainPanel::CanTopWndOpen() {
  if (locMgr && locMgr->IsToPointScroll()) return false;
  if (!_world->GetFilter<InteractiveMainPanelComponent>().IsEmpty()) return false;
  return _world->GetFilter<ShowTaskMainPanel>().IsEmpty();
}

template <class T>
void MainPanel::ShowWndForTop(uint32_t hideId) {
  UnBlockPanelOnCameraMove();
  MoveEndPanelTween();
  SetInteractable(false);
  if (!wndMgr) return;
  wndMgr->CreateWindow<T>(WndType::window, hideId);
  wndMgr->HideWindow(hideId);
}
template void MainPanel::ShowWndForTop<Options>(uint32_t);
template void MainPanel::ShowWndForTop<Stock>(uint32_t);

void MainPanel::OnOptions() {
  if (!wndMgr || !CanTopWndOpen() || !_world->GetFilter<ChalBeginComponent>().IsEmpty()) return;
  if (uint32_t top = wndMgr->GetHideTopWndForMp(WndClassOf<MainPanel>()))
    ShowWndForTop<Options>(top);
  else
    wndMgr->CreateWindow<Options>(WndType::window);
}

void MainPanel::OnStock() {
  if (!wndMgr || !CanTopWndOpen() || wndMgr->IsCoinsToMainPanel()) return;
  if (uint32_t top = wndMgr->GetHideTopWndForMp(WndClassOf<MainPanel>()))
    ShowWndForTop<Stock>(top);
  else
    wndMgr->CreateWindow<Stock>(WndType::window);
}

void MainPanel::OnTreasuresClick() {
  if (!wndMgr || wndMgr->IsCoinsToMainPanel() || !_world->GetFilter<ChalBeginComponent>().IsEmpty()) return;
  wndMgr->CreateWindow<Treasures>(WndType::window);
}

void MainPanel::OnStarChestClick() {
  if (!wndMgr || !dataMgr || !locMgr) return;
  if (!_world->GetFilter<StarToMainPanelComponent>().IsEmpty() || wndMgr->IsWndExists<LevelCompleteStars>() ||
      wndMgr->IsActWndExists<LevelCompleteStars>() || wndMgr->IsWaitTipsExists("MainPanel") ||
      wndMgr->GetCustomTipsId() == 6 || locMgr->IsWaitAfterPlayStartLevel() || wndMgr->IsWndActiveExists(WndType::window) ||
      wndMgr->IsCoinsToMainPanel() || !_world->GetFilter<ChalBeginComponent>().IsEmpty())
    return;
  if (dataMgr->IsStarChestFull())
    wndMgr->CreateWindow<ChestStarOpen>(WndType::window);
  else
    wndMgr->CreateWindow<ChestStarClose>(WndType::window);
}

void MainPanel::OnLevelChestClick() {
  if (!wndMgr || !dataMgr || wndMgr->IsCoinsToMainPanel()) return;
  if (dataMgr->IsLevelChestFull())
    wndMgr->CreateWindow<ChestFunOpen>(WndType::window);
  else
    wndMgr->CreateWindow<ChestFunClose>(WndType::window);
}

// ---- labels -------------------------------------------------------------------------------------

void MainPanel::SetStartLevelText(int32_t level) {
  if (dataMgr && dataMgr->IsPlayerLocComplete()) {
    SetText(level_text, LocalizationUtility::Get("b_play"));
    return;
  }
  SetText(level_text, engine::Format("{0}", level));
}

void MainPanel::CheckLevelText() {
  if (!dataMgr || !_world->GetFilter<StartBtnPlayMainPanel>().IsEmpty()) return;
  SetStartLevelText(dataMgr->GetPlayerLevelIndex() + 1);
}

void MainPanel::CheckPlayBtnLabel() {
  if (!dataMgr) return;
  const int32_t price = dataMgr->GetCostLevel();
  SetText(play_btn_coins_text, engine::Format("{0}", price));
  const bool shown = !dataMgr->IsPlayerLocComplete() && price > 0;
  const bool free = shown && dataMgr->GetPlayerItemCount(PlayerItemType::free) > 0;
  SetActive(play_btn_free_go, free);
  SetActive(play_btn_coins_go, shown && !free);
}

void MainPanel::CheckStarChestCount() {
  if (!dataMgr) return;
  const int32_t need = dataMgr->GetStarChestOpenCount();
  last_starchest_count = std::min(dataMgr->GetStarChestCount(), need);
  SetText(starchest_text, engine::Format("{0}/{1}", last_starchest_count, need));
  const bool ready = dataMgr->GetStarChestCount() >= need;
  SetActive(starchest_ready_go, ready);
  SetActive(starchest_notready_go, !ready);
}

void MainPanel::AddStarChestCount() {
  if (!dataMgr) return;
  const int32_t need = dataMgr->GetStarChestOpenCount();
  last_starchest_count = std::min(last_starchest_count + 1, need);
  SetText(starchest_text, engine::Format("{0}/{1}", last_starchest_count, need));
  const bool ready = last_starchest_count >= need;
  SetActive(starchest_ready_go, ready);
  SetActive(starchest_notready_go, !ready);
  if (ready && soundMgr) soundMgr->PlaySound(SoundName::purpl);
}

void MainPanel::AddStarChestCountBtn(int32_t star_count) {
  last_starchest_count = star_count - 1;
  AddStarChestCount();
}

void MainPanel::SetCoinsText(int32_t coins) { SetText(coins_text, engine::Format("{0}", coins)); }

void MainPanel::CheckCoinsCount() {
  if (!dataMgr || (wndMgr && wndMgr->IsCoinsToMainPanel())) return;
  SetCoinsText(dataMgr->GetPlayerItemCount(PlayerItemType::coins));
}

void MainPanel::CheckFreeCoins() {
  if (!dataMgr || !dataMgr->IsFreeCoinsStarted()) return;
  SetActive(main_freeCoinsBtnGo, true);
  SetActive(freeCoinsBtnGo, true);
  const int32_t left = dataMgr->GetTimeToFreeCoins();
  SetActive(freeCoinsFullGo, left <= 0);
  SetActive(freeCoinsNotFullGo, left > 0);
  if (left > 0) SetText(freeCoinsNotFullTextTimer, LocalizationUtility::GetTimeLabel(left));
}

MimicSwitchType MainPanel::MimicFor(int32_t happy) {
  // Shares of the most joy a player can hold: half or more is joy, a fifth normal, less is sad.
  const int32_t max = DataMgr::GetMaxHappy();
  if (max <= 0) return MimicSwitchType::normal;
  if (happy * 2 >= max) return MimicSwitchType::joy;
  if (happy * 5 >= max) return MimicSwitchType::normal;
  return MimicSwitchType::sad;
}

void MainPanel::CheckMimic() {
  if (!dataMgr) return;
  mimic = MimicFor(dataMgr->GetPlayerItemCount(PlayerItemType::happy));
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::MimicSwitch, mimic);
}

int32_t MainPanel::CoinsShownOnArrival(int32_t from, int32_t to, int32_t landed) {
  if (landed >= kFlyingCoins) return to;
  const float t = static_cast<float>(landed) / static_cast<float>(kFlyingCoins);
  return static_cast<int32_t>(std::ceil(static_cast<float>(from) + (static_cast<float>(to - from)) * t));
}

// ---- flights ------------------------------------------------------------------------------------

void MainPanel::CheckCoinsMainPanel() {
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  if (reqs.IsEmpty() || !dataMgr) return;
  CoinsMainPanelComponent& r = reqs.Get<CoinsMainPanelComponent>(0);
  if (r.init) return;
  ClearCoinsPool();
  complete_coins_couint = 0;
  const auto* tmpl = engine::Resources::Load<engine::GameObject>("Windows/Element/MainPanel/FlyCoins_Coin");
  if (!tmpl) engine::Log::Error("MainPanel: no template Windows/Element/MainPanel/FlyCoins_Coin");
  engine::Vector3 source;
  if (r.isfreecoinsbtn && freeCoinsBtnTr) source = freeCoinsBtnTr->position() + engine::Vector3{50.0f, 0.0f, 0.0f};
  else if (coins_btn_play) source = coins_btn_play->position() + engine::Vector3{0.0f, 400.0f, 0.0f};
  const engine::Vector3 to = coins_btn_tarject ? coins_btn_tarject->position() : source;
  coins_pool.reserve(kFlyingCoins);
  for (int i = 0; i < kFlyingCoins; ++i) {
    CoinsMoveInfo c;
    if (tmpl) {
      engine::GameObject* go = engine::Instantiate(*tmpl, &transform(), false);
      go->SetActive(false);
      c.tr = &go->transform();
    }
    c.active = true;
    c.coins_index = engine::Random::Range(1, 16);
    const float s = engine::Random::Range(0.3f, 0.5f);
    c.start_scale = {s, s, 1.0f};
    const float a = engine::Random::Range(0.0f, 6.2831853f), rad = engine::Random::Range(0.0f, 150.0f);
    c.start_pos = source + engine::Vector3{std::cos(a) * rad, std::sin(a) * rad, 0.0f};
    c.to_pos = to;
    c.tmwait = 0.1f * static_cast<float>(i);
    coins_pool.push_back(c);
  }
  r.coins_start = std::max(0, dataMgr->GetPlayerItemCount(PlayerItemType::coins) - r.coins);
  SetCoinsText(r.coins_start);
  r.init = true;
}

void MainPanel::OnCoinsMainPanel() {
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  if (reqs.IsEmpty() || !dataMgr) return;
  CoinsMainPanelComponent& r = reqs.Get<CoinsMainPanelComponent>(0);
  if (!r.init) return;
  auto removeAll = [this, &reqs] {
    for (int i = reqs.Count() - 1; i >= 0; --i) _world->DelEntity(reqs.GetEntity(i));
    _world->ProcessDelayedUpdates();
  };
  if (r.complete) {
    ClearCoinsPool();
    removeAll();
    return;
  }
  const float dt = engine::Time::deltaTime();
  r.curtmmove += dt;
  if (!r.isstart_sound && r.curtmmove > 0.1f) {
    r.isstart_sound = true;
    if (soundMgr) soundMgr->PlaySound(SoundName::coinsappear);
  }
  const int32_t target = dataMgr->GetPlayerItemCount(PlayerItemType::coins);
  bool busy = false;
  for (CoinsMoveInfo& c : coins_pool) {
    if (!c.active) continue;
    busy = true;
    if (c.curtmwait < c.tmwait) {
      c.curtmwait += dt;
      continue;
    }
    engine::Transform* t = c.tr.get();
    if (!c.init) {
      c.init = true;
      if (t) {
        t->gameObject().SetActive(true);
        t->SetPosition(c.start_pos);
        t->SetLocalScale(c.start_scale);
      }
    }
    if (c.curtmscale < c.tmscale) {
      c.curtmscale = std::min(c.tmscale, c.curtmscale + dt);
      const float k = c.curtmscale / c.tmscale;
      if (t) t->SetLocalScale(c.start_scale + (engine::Vector3{1.0f, 1.0f, 1.0f} - c.start_scale) * k);
      continue;
    }
    c.curtmmove = std::min(c.tmmove, c.curtmmove + dt);
    const float k = Easing::EaseInBack(c.curtmmove / c.tmmove);
    if (t) t->SetPosition(c.start_pos + (c.to_pos - c.start_pos) * k);
    if (c.curtmmove < c.tmmove) continue;
    ++complete_coins_couint;
    SetCoinsText(CoinsShownOnArrival(r.coins_start, target, complete_coins_couint));
    if (t) engine::Object::Destroy(&t->gameObject());
    c.tr = nullptr;
    c.active = false;
    if (soundMgr) soundMgr->PlaySound(SoundName::coins3);
  }
  if (busy) return;
  const int32_t tip = r.activate_custom_tips;
  if (tip >= 0 && wndMgr) {
    CDebug::Log("tips problem: create tips 10");
    dataMgr->SetCustomTipsActive(tip);
    if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"))) w->tipsId = tip;
  }
  coins_pool.clear();
  removeAll();
}

void MainPanel::ClearCoinsPool() {
  for (CoinsMoveInfo& c : coins_pool)
    if (c.active)
      if (engine::Transform* t = c.tr.get()) engine::Object::Destroy(&t->gameObject());
  coins_pool.clear();
  if (dataMgr) SetCoinsText(dataMgr->GetPlayerItemCount(PlayerItemType::coins));
}

void MainPanel::RunCoinsToMainPanelClear() {
  auto& clear = _world->GetFilter<CoinsMainPanelClearComponent>();
  if (clear.IsEmpty()) return;
  ClearCoinsPool();
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  for (int i = reqs.Count() - 1; i >= 0; --i) _world->DelEntity(reqs.GetEntity(i));
  for (int i = clear.Count() - 1; i >= 0; --i) _world->DelEntity(clear.GetEntity(i));
  _world->ProcessDelayedUpdates();
}

void MainPanel::RunStarToMP() {
  auto& stars = _world->GetFilter<StarToMainPanelComponent>();
  const float dt = engine::Time::deltaTime();
  for (int i = stars.Count() - 1; i >= 0; --i) {
    auto& r = stars.Get<StarToMainPanelComponent>(i);
    if (!r.init) {
      r.init = true;
      if (dataMgr) {
        last_starchest_count = std::min(r.init_star_count, dataMgr->GetStarChestOpenCount());
        SetText(starchest_text, engine::Format("{0}/{1}", last_starchest_count, dataMgr->GetStarChestOpenCount()));
      }
    }
    if (r.curtmwait < r.tmcountwait) {
      r.curtmwait += dt;
      continue;
    }
    engine::Transform* t = r.tr.get();
    if (r.curtmmove == 0.0f) {
      if (engine::Animator* a = r.animator.get()) a->SetEnabled(false);
      if (engine::GameObject* o = r.original_go.get()) {
        if (t) {
          t->SetPosition(o->transform().position());
          t->gameObject().SetActive(true);
        }
        o->SetActive(false);
      }
      r.start_pos = t ? t->position() : engine::Vector3{};
    }
    r.curtmmove = std::min(r.tmcountmove, r.curtmmove + dt);
    const float k = r.tmcountmove > 0.0f ? r.curtmmove / r.tmcountmove : 1.0f;
    const engine::Vector3 to = starChestBtnTr ? starChestBtnTr->position() : r.start_pos;
    if (t) {
      const float ky = Easing::EaseInQuad(k);
      t->SetPosition({r.start_pos.x + (to.x - r.start_pos.x) * k, r.start_pos.y + (to.y - r.start_pos.y) * ky,
                      r.start_pos.z + (to.z - r.start_pos.z) * k});
    }
    if (k < 1.0f) continue;
    if (t) engine::Object::Destroy(&t->gameObject());
    AddStarChestCount();
    _world->DelEntity(stars.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void MainPanel::RunBankToMP() {
  auto& banks = _world->GetFilter<BankToMainPanelComponent>();
  const float dt = engine::Time::deltaTime();
  for (int i = banks.Count() - 1; i >= 0; --i) {
    auto& r = banks.Get<BankToMainPanelComponent>(i);
    engine::Transform* t = r.tr.get();
    if (!r.init) {
      r.init = true;
      if (bankBtnTr) bankBtnTr->gameObject().SetActive(false);
    }
    if (r.curtmwait < r.tmcountwait) {
      r.curtmwait += dt;
      continue;
    }
    if (r.curtmmove == 0.0f) {
      if (engine::Animator* a = r.animator.get()) a->SetEnabled(false);
      r.start_pos = t ? t->position() : engine::Vector3{};
    }
    r.curtmmove = std::min(r.tmcountmove, r.curtmmove + dt);
    const float k = r.tmcountmove > 0.0f ? r.curtmmove / r.tmcountmove : 1.0f;
    const engine::Vector3 to = bankBtnTr ? bankBtnTr->position() : r.start_pos;
    if (t) t->SetPosition(r.start_pos + (to - r.start_pos) * Easing::EaseInQuad(k));
    if (k < 1.0f) continue;
    if (t) t->gameObject().SetActive(false);
    if (bankBtnTr) bankBtnTr->gameObject().SetActive(true);
    if (soundMgr) soundMgr->PlaySound(SoundName::bank);
    _world->DelEntity(banks.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void MainPanel::RunBtnPlay() {
  auto& reqs = _world->GetFilter<StartBtnPlayMainPanel>();
  if (reqs.IsEmpty() || interactiveState != InteractiveState::start) return;
  StartBtnPlayMainPanel& r = reqs.Get<StartBtnPlayMainPanel>(0);
  if (r.wait) return;
  if (!r.init) {
    r.init = true;
    SetStartLevelText(r.start_level);
  }
  const float dt = engine::Time::deltaTime();
  if (r.curtmwait < r.tmwait) {
    r.curtmwait += dt;
    return;
  }
  r.curtmmove += dt;
  if (!r.init_text && (r.curtmmove > 0.3f || r.curtmmove >= r.tmmove)) {
    r.init_text = true;
    if (dataMgr) SetStartLevelText(dataMgr->GetPlayerLevelIndex() + 1);
    if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
  }
  if (r.curtmmove < r.tmmove) return;
  for (int i = reqs.Count() - 1; i >= 0; --i) _world->DelEntity(reqs.GetEntity(i));
  _world->ProcessDelayedUpdates();
}

// ---- blocking -----------------------------------------------------------------------------------

std::array<PanelTween*, 13> MainPanel::Tweens() const {
  return {toppt.get(),        btnbank_pt.get(),      bottompt.get(),   btndailybonus_pt.get(), btnsurprice_pt.get(),
          btntrasures_pt.get(), btnoffer_pt.get(),   btnfreecoins_pt.get(), btn_fb_pt.get(),     offer_pt.get(),
          chal_pt.get(),      btncheststar_pt.get(), btnchestfun_pt.get()};
}

void MainPanel::BlockPanelOnCameraMoveTop(bool bank_on_start, bool chest_on_start) {
  for (PanelTween* p : Tweens()) {
    if (!p) continue;
    bool toStart = false;
    if (p == btnbank_pt.get()) toStart = bank_on_start;
    else if (p == btncheststar_pt.get()) toStart = chest_on_start;
    else if (p == toppt.get()) toStart = true;
    if (toStart) p->MoveStartCurrent();
    else p->MoveEndCurrent();
  }
  for (PanelTween* p : Tweens())
    if (p) p->Block();
}

void MainPanel::BlockAllPanelOnCameraMoveTop() {
  for (PanelTween* p : Tweens())
    if (p) p->MoveEndCurrent();
  for (PanelTween* p : Tweens())
    if (p) p->Block();
}

void MainPanel::UnBlockPanelOnCameraMove() {
  for (PanelTween* p : Tweens())
    if (p) p->UnBlock();
}

void MainPanel::UnBlockAndRemovePanel() {
  UnBlockPanelOnCameraMove();
  MoveEndPanelTween();
}

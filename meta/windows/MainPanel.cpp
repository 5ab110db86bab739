/*
 * Binds the map panel's buttons, finds its widgets once and keeps labels and button states in step
 * with the data manager. Much of the moving work arrives as request components in _world: the Run
 * methods called by OnUpdate advance them by the frame time and delete them when done.
 * StartInteractive(true) refreshes the panel and starts a coin flight that waits for it. The
 * wallet already holds the new coins when a flight starts, so during a flight the coin label is
 * counted up by the landings and CheckCoinsCount keeps away from it. btnactdic holds the last
 * known state of buttons, so that an idle animation starts on a change and not at every check.
 */
#include "meta/windows/MainPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/anim/Animator.h"
#include "engine/scene/RectTransform.h"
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
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"
#include "windows/LevelCompleteStars.h"
#include "windows/ResultFlights.h"

using namespace Velk::Utilites;

namespace {
// Gives null both for a missing widget and for a widget without the component. Init stores that
// null in its reference, and the code using it tests first, so a template without some button
// still works.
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
  // The listener captures this and a member pointer, so it must not outlive the panel. A path
  // without a button is skipped.
  auto button = [this](const std::string& path, void (MainPanel::*fn)()) {
    if (auto* b = Comp<engine::Button>(*this, path)) b->onClick.AddListener([this, fn] { (this->*fn)(); });
  };
  button("Bottom/Container/ButtonPlay", &MainPanel::OnPlayFist);
  button(std::string(kTopLeft) + "ButtonFreeCoins/Button", &MainPanel::OnFreeCoins);
  button(std::string(kTopLeft) + "ButtonChestStar/Button", &MainPanel::OnStarChestClick);
  button(std::string(kTopRight) + "ButtonChestFun/Button", &MainPanel::OnLevelChestClick);
  button("Bottom/Container/ButtonOptions", &MainPanel::OnOptions);
  button("Bottom/Container/ButtonStock", &MainPanel::OnStock);
  button(std::string(kTopRight) + "ButtonDailyBonus/Button", &MainPanel::OnDailyBonus);
  button(std::string(kTopRight) + "ButtonTreasures/Button", &MainPanel::OnTreasuresClick);
  button(std::string(kTopRight) + "ButtonChallenge/Button", &MainPanel::OnChallenge);
  button(std::string(kTopRight) + "ButtonOffer/Button", &MainPanel::OnOfferClick);
  button(std::string(kTopRight) + "ButtonBank/Button", &MainPanel::OnStore);
}

void MainPanel::Init(bool fistTime) {
  BaseConsole::Init(fistTime);
  // A later Init keeps the widgets and event receivers of the first; running the rest again would
  // register the receivers twice. The remembered states are set to off, so the next check that
  // finds a button on starts its animation anew.
  if (!fistTime && inited_) {
    for (auto& [go, on] : btnactdic) on = false;
    SetActive(banktimer_go, false);
    return;
  }
  inited_ = true;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  // Room is reserved here, but the coin objects are made by MakeFlyingCoins at the first flight.
  coins_pool.reserve(kFlyingCoins);
  const std::string tl = kTopLeft, tr = kTopRight;
  toppt = Comp<PanelTween>(*this, "Top/Container");
  bottompt = Comp<PanelTween>(*this, "Bottom/Container");
  btnbank_pt = Comp<PanelTween>(*this, tr + "ButtonBank/Button");
  btndailybonus_pt = Comp<PanelTween>(*this, tr + "ButtonDailyBonus/Button");
  btnsurprice_pt = Comp<PanelTween>(*this, tr + "ButtonSurprice/Button");
  btntrasures_pt = Comp<PanelTween>(*this, tr + "ButtonTreasures/Button");
  // Both members refer to the same tween, so Tweens() lists it twice and a block or a move reaches
  // it twice.
  btnoffer_pt = offer_pt = Comp<PanelTween>(*this, tr + "ButtonOffer/Button");
  btncheststar_pt = Comp<PanelTween>(*this, tl + "ButtonChestStar/Button");
  btnchestfun_pt = Comp<PanelTween>(*this, tr + "ButtonChestFun/Button");
  btnfreecoins_pt = Comp<PanelTween>(*this, tl + "ButtonFreeCoins/Button");
  btn_fb_pt = Comp<PanelTween>(*this, tl + "ButtonFacebook/Button");
  fb_btn = Go(*this, tl + "ButtonFacebook/Button");
  chal_pt = Comp<PanelTween>(*this, tr + "ButtonChallenge/Button");
  chal_btn_go = Go(*this, tr + "ButtonChallenge");
  chalBtnTr = GetWidget(tr + "ButtonChallenge/Button");
  chal_timer_text = Comp<engine::Text>(*this, tr + "ButtonChallenge/Button/Body/TextTimer");
  dailyBonusBtnGO = Go(*this, tr + "ButtonDailyBonus");
  surpriceBtnGO = Go(*this, tr + "ButtonSurprice");
  treasuresBtnGO = Go(*this, tr + "ButtonTreasures");
  bankBtnGO = Go(*this, tr + "ButtonBank");
  bankBtnAnim = Go(*this, tr + "ButtonBank/Button/Body");
  banktimer_go = Go(*this, tr + "ButtonBank/Button/Full");
  banktimer = Comp<engine::Text>(*this, tr + "ButtonBank/Button/Full/TextTimer");
  bankcoins_go = Go(*this, tr + "ButtonBank/Button/NotFull");
  bankcoins = Comp<engine::Text>(*this, tr + "ButtonBank/Button/NotFull/TextCoins");
  teamChestBtnGO = Go(*this, tl + "ButtonTeamChest");
  teamchest_timer = Comp<engine::Text>(*this, tl + "ButtonTeamChest/Button/TextTimer");
  offer_btn = Go(*this, tr + "ButtonOffer");
  offer_timer_text = Comp<engine::Text>(*this, tr + "ButtonOffer/Button/Body/TextTimer");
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
  levelChestBtnTr = GetWidget(tr + "ButtonChestFun/Button");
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
  if (engine::GameObject* coin = Go(*this, "Top/Container/Panel/Body/Coin")) coin->SetActive(false);
  tak_parent_go = Go(*this, "Top/Container/Task");
  taskBodyTr = GetWidget("Top/Container/Task/Body");
  taskBodyGo = Go(*this, "Top/Container/Task/Body");
  taskCheckGO = Go(*this, "Top/Container/Task/Body/Check");
  taskGoalText = Comp<engine::Text>(*this, "Top/Container/Task/Body/Grid2/Goal/Text");
  taskResGo = Go(*this, "Top/Container/Task/Body/Grid2/Res");
  maintopBodyTr = GetWidget("Top/Container/Panel/Body");
  chat_notify_go = Go(*this, "Bottom/Container/ButtonPlayerTeam/Notify");
  // The key is the object's raw pointer, so widgets that weren't found are left out. Every entry
  // starts as off, which makes the first check that turns a button on count as a change.
  for (const auto* g : {&dailyBonusBtnGO, &surpriceBtnGO, &treasuresBtnGO, &bankBtnGO, &banktimer_go, &teamChestBtnGO,
                        &starChestBtnGO, &levelChestBtnGO, &main_freeCoinsBtnGo, &fb_btn, &offer_btn, &chal_btn_go})
    if (g->get()) btnactdic[g->get()] = false;
  // The level chest is shown or hidden by level straight away. The buttons switched off below wait
  // for their own checks, which run when the panel becomes interactive.
  SetActive(levelChestBtnGO, IsLevelChestByLevel());
  SetActive(dailyBonusBtnGO, false);
  SetActive(surpriceBtnGO, false);
  SetActive(treasuresBtnGO, false);
  SetActive(banktimer_go, false);
  SetActive(fb_btn, false);
  SetActive(chat_notify_go, false);
  SetActive(teamChestBtnGO, false);
  const bool freeCoins = dataMgr && dataMgr->IsFreeCoinsStarted();
  SetActive(main_freeCoinsBtnGo, freeCoins);
  SetActive(freeCoinsBtnGo, freeCoins);
  SetActive(taskBodyGo, false);
  SetActive(taskCheckGO, false);
  // The coin frames come from their own atlas; the window manager keeps them once one panel asked.
  if (wndMgr)
    if (auto* atlas = engine::Resources::Load<engine::SpriteAtlas>("Windows/Atlas/AtlasCoinsAnim")) wndMgr->SetCoinsAtlas(atlas);
  // The labels are filled during set-up so that the template's texts aren't seen before the first
  // StartInteractive.
  CheckPlayBtnLabel();
  CheckStarChestCount();
  CheckLevelChest();
  CheckCoinsCount();
  CheckLevelText();
  CheckFreeCoins();
  if (eventMgr) {
    // The handler stores the data and raises a flag; CheckShowResources picks it up at the next
    // StartInteractive(true). A second message before then replaces the first. The pointer form of
    // any_cast gives null for a payload of another type, which is then ignored.
    resourceR_ = eventMgr->AddReceiver(&gameObject(), EventMsgType::MainPanelShowResource, [this](engine::GameObject*, const std::any& d) {
                   if (const auto* r = std::any_cast<ShowResData>(&d)) {
                     showdata = *r;
                     waitshowres = true;
                   }
                 })->id;
    eventMgr->AddReceiver(&gameObject(), EventMsgType::MainPanelUpdateStarChest,
                          [this](engine::GameObject*, const std::any&) { CheckStarChestCount(); });
    // Just a flag is set here: CheckLevelChestParticles turns it into a delayed burst once the
    // panel is interactive and no level is running.
    levelChestFullR_ = eventMgr->AddReceiver(&gameObject(), EventMsgType::MainPanelShowLevelChestFull,
                                             [this](engine::GameObject*, const std::any&) { show_level_chest_full = true; })->id;
  }
}

// ---- per frame ----------------------------------------------------------------------------------

void MainPanel::OnUpdate() {
  BaseConsole::OnUpdate();
  // Effects are stepped before the test for a shown panel, so those already playing run out and
  // are hidden even while the panel itself is away.
  StepEffects(engine::Time::deltaTime());
  // Flights wait while the panel is not shown.
  if (acttype != WndActType::show) return;
  auto& start = _world->GetFilter<StartInteractiveMainPanel>();
  // Taken only once the camera rests: during a scripted move the parts stay blocked (see
  // StartInteractive), and nothing after the move would release them again.
  if (!start.IsEmpty() && !(locMgr && locMgr->IsToPointScroll())) {
    CDebug::Log("start main panel");
    if (wndMgr) wndMgr->ClearBlockMainPanel();
    StartInteractive(true);
    // Deletion goes from the last index down, so the indexes still to be visited stay valid. The
    // requests for a held panel go in the same step: while one exists, CanTopWndOpen refuses the
    // options and stock windows.
    for (int i = start.Count() - 1; i >= 0; --i) _world->DelEntity(start.GetEntity(i));
    auto& held = _world->GetFilter<InteractiveMainPanelComponent>();
    for (int i = held.Count() - 1; i >= 0; --i) _world->DelEntity(held.GetEntity(i));
    _world->ProcessDelayedUpdates();
  }
  const float now = engine::Time::realtimeSinceStartup();
  // Checks are spaced out by a clock: the daily bonus once a minute, the bank and free coin timers
  // twice a second, which is enough for labels that count whole seconds down.
  if (now - lastTimeCheckLong > 60.0f) {
    lastTimeCheckLong = now;
    CheckDailyBonus();
  }
  if (now - lastTimeCheckSmall > 0.5f) {
    lastTimeCheckSmall = now;
    ShowBankTimer();
    CheckFreeCoins();
  }
  if (now - last_data_query_check > last_data_query_time) SetActive(teamChestBtnGO, false);
  const float dt = engine::Time::deltaTime();
  // A negative value means no burst is due. The first test keeps an idle timer from being counted
  // down, and the crossing of zero happens once: 0.02 left with a frame of 0.03 gives -0.01, the
  // burst plays and the timer is idle again.
  if (fullStarChestIn >= 0.0f && (fullStarChestIn -= dt) < 0.0f) AddFullStarChestParticles();
  if (levelChestParticlesIn >= 0.0f && (levelChestParticlesIn -= dt) < 0.0f) AddFullLevelChestParticles();
  if (countUp.active) {
    countUp.cur += dt;
    // Below zero while the delay runs, so neither branch touches the label until then.
    const float t = countUp.cur - countUp.delay;
    if (t >= countUp.tm) {
      countUp.active = false;
      // The end value is read from the wallet and not from countUp.to, so coins gained or spent
      // during the count are shown too. If a coin flight is pending the call leaves the label to
      // it.
      CheckCoinsCount();
    } else if (t > 0.0f) {
      // Steps in proportion to the time: from 100 to 150, half of tm gives 100 + 25 = 125. The
      // cast drops the fraction.
      SetCoinsText(countUp.from + static_cast<int32_t>(static_cast<float>(countUp.to - countUp.from) * t / countUp.tm));
    }
  }
  if (coinBump_ >= 0.0f) {
    coinBump_ += dt;
    // Up for 0.05 seconds and down for the next 0.05: at 0.025 k is 0.5 and the scale 1.075, at
    // 0.05 it peaks at 1.15, at 0.075 it is back at 1.075. The lower bound of 0 keeps a long frame
    // from shrinking the counter below its normal size. A coin that lands meanwhile sets the clock
    // back to 0.
    const float k = coinBump_ < 0.05f ? coinBump_ / 0.05f : std::max(0.0f, 1.0f - (coinBump_ - 0.05f) / 0.05f);
    if (coins_body_tr) coins_body_tr->SetLocalScale({1.0f + 0.15f * k, 1.0f + 0.15f * k, 1.0f});
    if (coinBump_ >= 0.1f) coinBump_ = -1.0f;
  }
  RunTaskMainPanel();
  RunCheckNotify();
  RunBtnPlay();
  RunStarToMP();
  RunBankToMP();
  OnCoinsMainPanel();
  RunOfferTimer();
  RunChallengeTimer();
  RunChallengeBegan();
  // Runs after OnCoinsMainPanel, so a clear request present in this frame has the last word over
  // the flight and its label.
  RunCoinsToMainPanelClear();
  // The stamp is renewed at the end, after the same comparison above has hidden the team chest
  // button. Renewing it earlier in the frame would make that test fail.
  if (now - last_data_query_check > last_data_query_time) last_data_query_check = now;
}

void MainPanel::StartInteractive(bool start) {
  if (!start) {
    interactiveState = InteractiveState::end;
    // A window that keeps the top bar in use changes how the panel stops: its parts are not
    // released here, and input is given back after the base call, which would otherwise have the
    // last word.
    const bool keepTop = wndMgr && wndMgr->IsExceptTopActive();
    if (!keepTop && !(locMgr && locMgr->IsToPointScroll())) UnBlockPanelOnCameraMove();
    BaseConsole::StartInteractive(false);
    if (keepTop) SetInteractable(true);
    return;
  }
  // Back on the map the panel takes input again: a camera move before a level took it, and a lost
  // level (no result window that keeps the top bar) gives it back nowhere else.
  SetInteractable(true);
  // The parts are released before they slide in: a slide asked of a blocked part does nothing, and
  // a panel blocked while it stayed interactive (a story chain on the map) would stay out of sight.
  const bool busy = locMgr && (locMgr->IsToPointScroll() || locMgr->IsCheckAftrePlay());
  // Flights and bursts start on a map at rest. During a camera move, the check after a level or a
  // running level, the request and the flag simply stay and are taken up by a later call.
  if (!busy && !(matchMgr && matchMgr->IsGameStarted())) {
    UnBlockPanelOnCameraMove();
    CheckCoinsMainPanel();
    CheckLevelChestParticles();
  }
  BaseConsole::StartInteractive(true);
  CheckDailyBonus();
  CheckTreasures();
  CheckSurprice();
  CheckBank();
  CheckOffer();
  CheckChallenge();
  CheckTeamChest();
  ShowBankTimer();
  CheckBankCoins();
  CheckShowResources();
  CheckMimic();
  CheckLevelText();
  CheckLevelChest();
  // While stars are on their way the counter belongs to RunStarToMP, which adds one at each
  // landing. Reading the total here would overwrite that stepped number.
  if (_world->GetFilter<StarToMainPanelComponent>().IsEmpty()) {
    CheckStarChestCount();
    CheckStarChestBtn();
  }
  CheckLevelChestBtn();
  CheckCoinsCount();
  CheckPlayBtnLabel();
  CheckFreeCoins();
}

void MainPanel::OnDestroy() {
  // The receivers were registered under this game object, and their handlers capture this; they
  // have to go before the panel does.
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  BaseConsole::OnDestroy();
}

// ---- buttons ------------------------------------------------------------------------------------

MainPanel::PlayGate MainPanel::CheckPlay() {
  // The order of the tests decides the answer. Conditions under which a tap must do nothing come
  // first, then the finished location, and the price last, so a player without coins isn't refused
  // with a sound while a window or a camera move holds the button anyway.
  if (!dataMgr || !wndMgr || !locMgr) return PlayGate::nothing;
  if (IsPlayHeldByTip() || !_world->GetFilter<StartBtnPlayMainPanel>().IsEmpty() ||
      locMgr->IsWaitAfterPlayStartLevel() || wndMgr->IsWndActiveExists(WndType::window) || wndMgr->IsCoinsToMainPanel())
    return PlayGate::nothing;
  if (matchMgr && (matchMgr->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty())) return PlayGate::nothing;
  if (wndMgr->IsAnyActWndExists() || locMgr->IsToPointScroll()) return PlayGate::nothing;
  // Tested before the price: with no level left to pay for, the button leads to the treasures
  // however few coins there are.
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
      // Counted once a map is found, so a tap without a loaded location doesn't raise it.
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
    // The new waiting time, the coins and the save all come before the flight is requested. The
    // flight is display alone: if it is cut short, the player still has the coins.
    dataMgr->SetTimeToFreeCoins();
    dataMgr->AddPlayerItem(PlayerItemType::coins, coins);
    dataMgr->ResetLoseLevelFreeCoins();
    dataMgr->SaveData();
    CoinsMainPanelComponent& c = wndMgr->CreateCoinsToMainPanel(coins);
    c.isplaybtn = false;
    c.isfreecoinsbtn = true;
    // The tip travels with the request and opens when the last coin has landed. An active tip 10
    // leaves the request's own value as it was.
    if (!dataMgr->IsCustomTipsActive(10)) c.activate_custom_tips = 10;
    // Started at once here, as a tap brings no StartInteractive call that would pick the request
    // up.
    CheckCoinsMainPanel();
    CheckFreeCoins();
    return;
  }
  // The coins aren't due yet, so tip 14 is shown instead, unless a tips window is already active
  // or exists; repeated taps therefore don't stack tips.
  if (!wndMgr->IsWndActiveExists(WndType::tips) && !wndMgr->IsWndExists<CustomTips>())
    if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips")))
      if (auto d = CustomTipsData::GetTipsData(14)) w->SetTipsData(*d);
}

bool MainPanel::IsPlayHeldByTip() { return wndMgr && wndMgr->IsWaitTipsExists("MainPanel"); }

void MainPanel::OnDailyBonus() {
  if (!wndMgr || wndMgr->IsCoinsToMainPanel()) return;
  wndMgr->CreateWindow<DailyBonus>(WndType::window);
}

void MainPanel::OnChallenge() {
  // Refused while a challenge start is already under way, since RunChallengeBegan will begin the
  // same switch itself, and while coins are still flying into the panel.
  if (!locMgr || !_world->GetFilter<ChalBeginComponent>().IsEmpty() || (wndMgr && wndMgr->IsCoinsToMainPanel())) return;
  locMgr->StartChallengeLocation();
}

void MainPanel::OnStore() { (void)CanTopWndOpen(); }

// Shared gate of the options and stock buttons. A camera move, a pending hold of the panel or a
// task header sliding in each refuse the tap.
bool MainPanel::CanTopWndOpen() {
  if (locMgr && locMgr->IsToPointScroll()) return false;
  if (!_world->GetFilter<InteractiveMainPanelComponent>().IsEmpty()) return false;
  return _world->GetFilter<ShowTaskMainPanel>().IsEmpty();
}

// Swaps the window that shares the screen with the panel for a new one. The parts are released
// before MoveEndPanelTween, since a blocked part doesn't slide. The new window is created with
// hideId before the old one is hidden.
template <class T>
void MainPanel::ShowWndForTop(uint32_t hideId) {
  UnBlockPanelOnCameraMove();
  MoveEndPanelTween();
  SetInteractable(false);
  if (!wndMgr) return;
  wndMgr->CreateWindow<T>(WndType::window, hideId);
  wndMgr->HideWindow(hideId);
}
// The template's body is in this source file, so a class used from another file needs an explicit
// instantiation here, as Options and Stock have.
template void MainPanel::ShowWndForTop<Options>(uint32_t);
void MainPanel::ShowOptionsForTop(uint32_t hideId) { ShowWndForTop<Options>(hideId); }
template void MainPanel::ShowWndForTop<Stock>(uint32_t);

void MainPanel::OnOptions() {
  if (!wndMgr || !CanTopWndOpen() || !_world->GetFilter<ChalBeginComponent>().IsEmpty()) return;
  // A nonzero id names the window that has to make way; zero means there is none and the options
  // open as a plain window.
  if (uint32_t top = wndMgr->GetHideTopWndForMp(WndClassOf<MainPanel>()))
    ShowWndForTop<Options>(top);
  else
    wndMgr->CreateWindow<Options>(WndType::window);
}

void MainPanel::OnStock() {
  // Unlike the options, the stock is also refused during a coin flight, while the counter shows
  // less than the wallet holds.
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
  // A star still on its way, a level-complete window or tip 6 holds the chest: the count shown may
  // not have caught up with the data that decides between the open and the closed window below.
  if (!_world->GetFilter<StarToMainPanelComponent>().IsEmpty() || wndMgr->IsWndExists<LevelCompleteStars>() ||
      wndMgr->IsActWndExists<LevelCompleteStars>() || wndMgr->IsWaitTipsExists("MainPanel") ||
      wndMgr->GetCustomTipsId() == 6 || locMgr->IsWaitAfterPlayStartLevel() || wndMgr->IsActiveWindow() ||
      wndMgr->IsCoinsToMainPanel() || !_world->GetFilter<ChalBeginComponent>().IsEmpty())
    return;
  if (dataMgr->IsStarChestFull())
    wndMgr->CreateWindow<ChestStarOpen>(WndType::window);
  else
    wndMgr->CreateWindow<ChestStarClose>(WndType::window);
}

void MainPanel::OnLevelChestClick() {
  if (!wndMgr || !dataMgr || wndMgr->IsCoinsToMainPanel()) return;
  // Taps before the chest window is built (two fingers in one frame) ask for it once.
  if (wndMgr->IsWndExists<ChestFunOpen>() || wndMgr->IsActWndExists<ChestFunOpen>() ||
      wndMgr->IsWndExists<ChestFunClose>() || wndMgr->IsActWndExists<ChestFunClose>())
    return;
  if (dataMgr->IsLevelChestFull())
    wndMgr->CreateWindow<ChestFunOpen>(WndType::window);
  else
    wndMgr->CreateWindow<ChestFunClose>(WndType::window);
}

// ---- labels -------------------------------------------------------------------------------------

void MainPanel::SetStartLevelText(int32_t level) {
  // A finished location has no next level number, so the button shows a word whatever level was
  // passed in.
  if (dataMgr && dataMgr->IsPlayerLocComplete()) {
    SetText(level_text, LocalizationUtility::Get("b_play"));
    return;
  }
  SetText(level_text, engine::Format("{0}", level));
}

void MainPanel::CheckLevelText() {
  // A pending play button request owns this label: RunBtnPlay shows the old level first and
  // switches during its animation. The index counts from 0, the label from 1, so index 4 reads 5.
  if (!dataMgr || !_world->GetFilter<StartBtnPlayMainPanel>().IsEmpty()) return;
  SetStartLevelText(dataMgr->GetPlayerLevelIndex() + 1);
}

void MainPanel::CheckPlayBtnLabel() {
  if (!dataMgr) return;
  const int32_t price = dataMgr->GetCostLevel();
  SetText(play_btn_coins_text, engine::Format("{0}", price));
  // A finished location or a price of 0 hides both badges. Otherwise exactly one is on: with a
  // price of 50 and one free ticket the free badge shows, without the ticket the price does.
  const bool shown = !dataMgr->IsPlayerLocComplete() && price > 0;
  const bool free = shown && dataMgr->GetPlayerItemCount(PlayerItemType::free) > 0;
  SetActive(play_btn_free_go, free);
  SetActive(play_btn_coins_go, shown && !free);
}

void MainPanel::CheckStarChestCount() {
  if (!dataMgr) return;
  const int32_t need = dataMgr->GetStarChestOpenCount();
  // The shown count is capped and readiness is taken from the uncapped one: 12 stars of 10 read
  // "10/10" and the chest is ready.
  last_starchest_count = std::min(dataMgr->GetStarChestCount(), need);
  SetStarChestText(last_starchest_count, need);
  const bool ready = dataMgr->GetStarChestCount() >= need;
  SetActive(starchest_ready_go, ready);
  SetActive(starchest_notready_go, !ready);
}

void MainPanel::AddStarChestCount() {
  if (!dataMgr) return;
  const int32_t need = dataMgr->GetStarChestOpenCount();
  // Goes on from the number on screen and not from the data, which can already include stars that
  // haven't landed. With 10 needed, a shown 9 becomes "10/10" and the ready look comes on.
  last_starchest_count = std::min(last_starchest_count + 1, need);
  SetStarChestText(last_starchest_count, need);
  const bool ready = last_starchest_count >= need;
  SetActive(starchest_ready_go, ready);
  SetActive(starchest_notready_go, !ready);
  if (!ready) return;
  CheckStarChestBtn();
  // A short delay sets the chest's own burst apart from the star's landing effect; OnUpdate counts
  // it down.
  fullStarChestIn = 0.2f;
}

void MainPanel::AddStarChestCountBtn(int32_t star_count) {
  // One less, because AddStarChestCount adds it again. Going through it gives the same capping,
  // ready look and burst as a star that landed.
  last_starchest_count = star_count - 1;
  AddStarChestCount();
}

void MainPanel::SetNumberText(engine::Text& t, const char* prefix, int32_t n, int32_t of) {
  // Written into the label's own string: a counter stepping up each frame builds no string.
  char buf[40];
  // At most 8 characters of the prefix are copied, which is what the size of buf is reckoned with.
  // A longer prefix is cut, not written past the end.
  const size_t p = std::min(std::strlen(prefix), size_t{8});
  std::memcpy(buf, prefix, p);
  char* const last = buf + sizeof(buf);
  char* end = std::to_chars(buf + p, last, n).ptr;  // 8 + 11 + 1 + 11 characters at most: always fits
  // A negative second number leaves out the slash: "+" with 50 gives "+50", while 7 of 10 gives
  // "7/10".
  if (of >= 0 && end < last) {
    *end++ = '/';
    end = std::to_chars(end, last, of).ptr;
  }
  const std::string_view v(buf, static_cast<size_t>(end - buf));
  // An unchanged label isn't written, so callers may set it every frame. A changed one reuses the
  // string's storage where it is large enough.
  if (t.text != v) t.text.assign(v);
}

void MainPanel::SetStarChestText(int32_t count, int32_t need) {
  if (engine::Text* t = starchest_text.get()) SetNumberText(*t, "", count, need);
}

void MainPanel::SetCoinsText(int32_t coins) {
  if (engine::Text* t = coins_text.get()) SetNumberText(*t, "", coins);
}

void MainPanel::CheckCoinsCount() {
  // The wallet already includes coins still in the air; showing it now would give the result away
  // and then jump back at the next landing.
  if (!dataMgr || (wndMgr && wndMgr->IsCoinsToMainPanel())) return;
  SetCoinsText(dataMgr->GetPlayerItemCount(PlayerItemType::coins));
}

void MainPanel::CheckFreeCoins() {
  // Returns before touching the buttons if free coins haven't started, so this check can show them
  // but doesn't hide them. Once started, a remaining time of 0 or less shows the full face, and
  // any positive time shows the other face with its clock.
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
  // Guards the shares below: with a maximum of 0 the first one would call every count joy.
  if (max <= 0) return MimicSwitchType::normal;
  // Multiplying instead of dividing keeps whole numbers exact. With a maximum of 100, 50 is joy,
  // 20 to 49 normal and 19 sad.
  if (happy * 2 >= max) return MimicSwitchType::joy;
  if (happy * 5 >= max) return MimicSwitchType::normal;
  return MimicSwitchType::sad;
}

void MainPanel::CheckMimic() {
  if (!dataMgr) return;
  mimic = MimicFor(dataMgr->GetPlayerItemCount(PlayerItemType::happy));
  // Sent at every check, even if the mood hasn't changed, so a receiver must cope with repeats.
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::MimicSwitch, mimic);
}

int32_t MainPanel::CoinsShownOnArrival(int32_t from, int32_t to, int32_t landed) {
  // The last landing returns the target itself, free of rounding in the float sum below.
  if (landed >= kFlyingCoins) return to;
  const float t = static_cast<float>(landed) / static_cast<float>(kFlyingCoins);
  // Rounded up so that small gains show early: from 100 to 101 the first landing already reads
  // 101. With half of the coins landed, 100 to 150 reads 125.
  return static_cast<int32_t>(std::ceil(static_cast<float>(from) + (static_cast<float>(to - from)) * t));
}

// ---- flights ------------------------------------------------------------------------------------

bool MainPanel::MakeFlyingCoins() {
  // The pool counts as usable if it has its full number and every coin's object is still alive.
  // One lost object rebuilds them all.
  bool whole = coins_pool.size() == static_cast<size_t>(kFlyingCoins);
  for (const CoinsMoveInfo& c : coins_pool) whole = whole && c.tr;
  if (whole) return true;
  // Made once (again only when something took the objects away): later flights reuse them.
  for (CoinsMoveInfo& c : coins_pool)
    if (engine::Transform* t = c.tr.get()) engine::Object::Destroy(&t->gameObject());
  coins_pool.clear();
  const auto* tmpl = engine::Resources::Load<engine::GameObject>("Windows/Element/MainPanel/FlyCoins_Coin");
  if (!tmpl) {
    engine::Log::Error("MainPanel: no template Windows/Element/MainPanel/FlyCoins_Coin");
    // Coins without objects still run through their times, because each use tests the reference.
    // The counter therefore rises and the request ends as usual, just without visible coins, and
    // the next flight tries to load the template again.
    coins_pool.resize(kFlyingCoins);
    return false;
  }
  coins_pool.reserve(kFlyingCoins);
  for (int i = 0; i < kFlyingCoins; ++i) {
    CoinsMoveInfo c;
    engine::GameObject* go = engine::Instantiate(*tmpl, &transform(), false);
    // Hidden at first: a coin appears when its own wait is over and its first step switches it on.
    go->SetActive(false);
    c.tr = &go->transform();
    c.img = go->GetComponent<engine::Image>();
    coins_pool.push_back(c);
  }
  return true;
}

void MainPanel::CheckCoinsMainPanel() {
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  if (reqs.IsEmpty() || !dataMgr) return;
  CoinsMainPanelComponent& r = reqs.Get<CoinsMainPanelComponent>(0);
  // A flight under way isn't started again, so this may be called at every StartInteractive and
  // right after a tap.
  if (r.init) return;
  // Must come before the start amount is written below, because clearing also sets the label to
  // the whole wallet.
  ClearCoinsPool();
  complete_coins_couint = 0;
  missingCoinSprites = 0;
  MakeFlyingCoins();
  coinFaces_.Take(wndMgr);
  engine::Vector3 source;
  // Coins appear beside the free coins button or above the bottom bar. OnCoinsMainPanel places the
  // flying amount with the same two offsets, so they have to be changed together.
  if (r.isfreecoinsbtn && freeCoinsBtnTr) source = freeCoinsBtnTr->position() + engine::Vector3{50.0f, 0.0f, 0.0f};
  else if (coins_btn_play) source = coins_btn_play->position() + engine::Vector3{0.0f, 400.0f, 0.0f};
  // Without a counter icon the coins fly to where they started, so the flight still ends.
  const engine::Vector3 to = coins_btn_tarject ? coins_btn_tarject->position() : source;
  for (int i = 0; i < static_cast<int>(coins_pool.size()); ++i) {
    CoinsMoveInfo& c = coins_pool[static_cast<size_t>(i)];
    ResetFlyingCoin(c);
    c.active = true;
    // Random faces and sizes keep the coins from turning and growing in step.
    c.coins_index = engine::Random::Range(1, 16);
    const float s = engine::Random::Range(0.3f, 0.5f);
    c.start_scale = {s, s, 1.0f};
    // A random angle and distance scatter the coins within 150 of the source. As the distance is
    // drawn evenly, they lie denser towards the middle.
    const float a = engine::Random::Range(0.0f, 6.2831853f), rad = engine::Random::Range(0.0f, 150.0f);
    c.start_pos = source + engine::Vector3{std::cos(a) * rad, std::sin(a) * rad, 0.0f};
    c.to_pos = to;
    // Coins leave one after another: the one at index 3 waits 0.3, grows for 0.25 and flies for
    // 1.5, so it lands after about 2.05 seconds.
    c.tmwait = 0.1f * static_cast<float>(i);
  }
  // The reward is already in the wallet, so it is taken off to get the number to count up from:
  // 350 held with 50 in flight starts at 300. A reward larger than the wallet starts at 0.
  r.coins_start = std::max(0, dataMgr->GetPlayerItemCount(PlayerItemType::coins) - r.coins);
  SetCoinsText(r.coins_start);
  r.init = true;
}

void MainPanel::OnCoinsMainPanel() {
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  if (reqs.IsEmpty() || !dataMgr) return;
  CoinsMainPanelComponent& r = reqs.Get<CoinsMainPanelComponent>(0);
  if (!r.init) return;
  // Drops every queued request, not just the one that was shown. Their coins are in the wallet
  // already and the label counts up to the whole wallet, so no amount is lost from view.
  auto removeAll = [this, &reqs] {
    for (int i = reqs.Count() - 1; i >= 0; --i) _world->DelEntity(reqs.GetEntity(i));
    _world->ProcessDelayedUpdates();
  };
  // A request marked complete is cut short: the coins vanish, the label jumps to the wallet and
  // its tip isn't opened.
  if (r.complete) {
    ClearCoinsPool();
    removeAll();
    return;
  }
  const float dt = engine::Time::deltaTime();
  // This clock runs for the whole flight and times the opening sound and the amount text; each
  // coin has clocks of its own.
  r.curtmmove += dt;
  if (!r.isstart_sound && r.curtmmove > 0.1f) {
    r.isstart_sound = true;
    if (soundMgr) soundMgr->PlaySound(SoundName::coinsappear);
  }
  if (!r.issound && r.curtmmove > 0.1f) {
    r.issound = true;
    engine::Transform* src = r.isfreecoinsbtn ? freeCoinsBtnTr.get() : coins_btn_play.get();
    if (src)
      if (engine::GameObject* go = PlayEffect("Windows/Element/MainPanel/FlyCoins_Text", &transform(), 2.0f)) {
        go->transform().SetPosition(src->position() + (r.isfreecoinsbtn ? engine::Vector3{50.0f, 0.0f, 0.0f}
                                                                           : engine::Vector3{0.0f, 400.0f, 0.0f}));
        if (engine::Transform* t = go->transform().Find("Icon/Text"))
          if (auto* txt = t->gameObject().GetComponent<engine::Text>()) SetNumberText(*txt, "+", r.coins);
      }
  }
  // Read anew each frame, so a change to the wallet during the flight is part of the count from
  // the next landing on.
  const int32_t target = dataMgr->GetPlayerItemCount(PlayerItemType::coins);
  bool busy = false;
  for (CoinsMoveInfo& c : coins_pool) {
    if (!c.active) continue;
    busy = true;
    if (c.curtmwait < c.tmwait) {
      c.curtmwait += dt;
      continue;
    }
    StepCoin(c, dt);
    // StepFlyingCoin caps curtmmove at tmmove, so the two are equal exactly on arrival and this
    // test can't miss it.
    if (c.curtmmove < c.tmmove) continue;
    ++complete_coins_couint;
    // The landing is counted first: the number shown is that of all coins down so far, this one
    // included, and the last gives the full target.
    SetCoinsText(CoinsShownOnArrival(r.coins_start, target, complete_coins_couint));
    if (engine::Transform* t = c.tr.get()) t->gameObject().SetActive(false);
    c.active = false;
    coinBump_ = 0.0f;
    PlayParticle("Windows/Element/MainPanel/FlyCoins_Particle", coins_btn_tarject.get(), {}, 2.0f);
    if (soundMgr) soundMgr->PlaySound(SoundName::coins3);
  }
  // Coins that land in this frame still count as busy, so the request ends one frame after the
  // last landing. An empty pool ends it at once.
  if (busy) return;
  const int32_t tip = r.activate_custom_tips;
  if (tip >= 0 && wndMgr) {
    CDebug::Log("tips problem: create tips 10");
    // Marked before the window is created, so that later free coin taps don't ask for the same tip
    // again.
    dataMgr->SetCustomTipsActive(tip);
    if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips")))
      if (auto d = CustomTipsData::GetTipsData(tip)) w->SetTipsData(*d);
  }
  removeAll();
}

void MainPanel::ClearCoinsPool() {
  // The coins stay, hidden, for the next flight.
  for (CoinsMoveInfo& c : coins_pool) {
    if (engine::Transform* t = c.tr.get()) t->gameObject().SetActive(false);
    c.active = false;
  }
  // Callers that want another number on the label, as at the start of a flight, must write it
  // after this call.
  if (dataMgr) SetCoinsText(dataMgr->GetPlayerItemCount(PlayerItemType::coins));
}

void MainPanel::RunCoinsToMainPanelClear() {
  auto& clear = _world->GetFilter<CoinsMainPanelClearComponent>();
  if (clear.IsEmpty()) return;
  ClearCoinsPool();
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  // A flight that was asked for but hasn't started is dropped as well; its coins are already in
  // the label written just above.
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
        // Puts the label back to the count from before this star, so the landing has something to
        // add to. The cap keeps it from exceeding what the chest needs.
        last_starchest_count = std::min(r.init_star_count, dataMgr->GetStarChestOpenCount());
        SetStarChestText(last_starchest_count, dataMgr->GetStarChestOpenCount());
      }
    }
    if (r.curtmwait < r.tmcountwait) {
      r.curtmwait += dt;
      continue;
    }
    engine::Transform* t = r.tr.get();
    // A move clock still at 0 marks the first moving frame. The animator is switched off first,
    // since it could overwrite the position set here, and the flying star takes the place of the
    // original, which is hidden in the same frame so the two aren't seen together.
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
    // A move time of 0 lands at once instead of dividing by zero.
    const float k = r.tmcountmove > 0.0f ? r.curtmmove / r.tmcountmove : 1.0f;
    // Looked up every frame, because the button may itself be sliding. Without a button the star
    // stays where it is and still lands.
    const engine::Vector3 to = starChestBtnTr ? starChestBtnTr->position() : r.start_pos;
    if (t) {
      // Height is eased and width isn't, which bends the path: at k = 0.5 the star is half of the
      // way across but a quarter of the way in height.
      const float ky = Easing::EaseInQuad(k);
      t->SetPosition({r.start_pos.x + (to.x - r.start_pos.x) * k, r.start_pos.y + (to.y - r.start_pos.y) * ky,
                      r.start_pos.z + (to.z - r.start_pos.z) * k});
    }
    if (k < 1.0f) continue;
    // The flying object is used up here. The count is raised before the request goes, so
    // StartInteractive can't recount in between.
    if (t) engine::Object::Destroy(&t->gameObject());
    AddStarChestCount();
    AddStarChestParticles();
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
      CheckBankCoins();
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
    // One eased factor for all axes gives a straight path that speeds up, unlike the bent one of
    // the stars.
    if (t) t->SetPosition(r.start_pos + (to - r.start_pos) * Easing::EaseInQuad(k));
    if (k < 1.0f) continue;
    if (t) t->gameObject().SetActive(false);
    // The button comes back before the burst, which is made its child and wouldn't show under an
    // inactive parent.
    if (bankBtnTr) bankBtnTr->gameObject().SetActive(true);
    AddBankParticles();
    _world->DelEntity(banks.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void MainPanel::RunBtnPlay() {
  auto& reqs = _world->GetFilter<StartBtnPlayMainPanel>();
  // The request waits until the panel is interactive, so the level change isn't played behind a
  // window.
  if (reqs.IsEmpty() || interactiveState != InteractiveState::start) return;
  StartBtnPlayMainPanel& r = reqs.Get<StartBtnPlayMainPanel>(0);
  if (r.wait) return;
  if (!r.init) {
    r.init = true;
    // The old level is put on the button first; the number changes later, during the animation.
    SetStartLevelText(r.start_level);
  }
  const float dt = engine::Time::deltaTime();
  if (r.curtmwait < r.tmwait) {
    r.curtmwait += dt;
    if (r.curtmwait >= r.tmwait) StartBtnPlayAnimation();
    return;
  }
  r.curtmmove += dt;
  // The new number appears 0.3 seconds into the move. The second test covers a move shorter than
  // that, so the request never ends with the old level still on the button.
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
  // Entries can be null if the template lacks a part, so callers test each one.
  return {toppt.get(),        btnbank_pt.get(),      bottompt.get(),   btndailybonus_pt.get(), btnsurprice_pt.get(),
          btntrasures_pt.get(), btnoffer_pt.get(),   btnfreecoins_pt.get(), btn_fb_pt.get(),     offer_pt.get(),
          chal_pt.get(),      btncheststar_pt.get(), btnchestfun_pt.get()};
}

void MainPanel::BlockPanelOnCameraMoveTop(bool bank_on_start, bool chest_on_start) {
  // Two passes on purpose: first every part is sent to its place, then all are blocked. A blocked
  // part ignores a slide, and the offer's tween is in the list twice, so blocking within the first
  // pass would be too early.
  for (PanelTween* p : Tweens()) {
    if (!p) continue;
    bool toStart = false;
    // The top bar goes to its start in any case, the bank and the star chest as the caller asks,
    // and the rest to their end.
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
  // The same two passes as above, but with no exceptions: the top bar goes to its end too.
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
  // Released first, because a blocked part wouldn't answer the move that follows.
  UnBlockPanelOnCameraMove();
  MoveEndPanelTween();
}

void MainPanel::StepCoin(CoinsMoveInfo& c, float dt) { StepFlyingCoin(c, dt, coinFaces_, missingCoinSprites); }

void MainPanel::PlayParticle(const char* path, engine::Transform* at, engine::Vector3 local, float life) {
  if (!at) return;
  // The local position is set on reused effects too, so an old offset from an earlier use doesn't
  // remain.
  if (engine::GameObject* go = PlayEffect(path, at, life)) go->transform().SetLocalPosition(local);
}

engine::GameObject* MainPanel::PlayEffect(const char* path, engine::Transform* at, float life) {
  if (!at) return nullptr;
  // A shown effect of the same template whose time is up plays again: a flight's twenty landings
  // make no objects once the first flight has made them.
  for (Effect& e : effects_) {
    engine::GameObject* go = e.go.get();
    // Effects still running are passed over, so landings close together get objects of their own
    // and don't cut each other short.
    if (!go || e.left > 0.0f || e.path != path) continue;
    if (go->transform().parent() != at) go->transform().SetParent(at, false);
    go->SetActive(true);
    // Restarts the current state from time 0, as the object may have been hidden at the end of its
    // animation.
    if (auto* an = go->GetComponent<engine::Animator>()) an->Play(an->currentStateName(0), 0, 0.0f);
    e.left = life;
    return go;
  }
  // Looked up at each new object: a template kept from the panel's start can be unloaded since (the
  // loading window unloads what nothing holds).
  engine::GameObject* tmpl = engine::Resources::Load<engine::GameObject>(path);
  if (!tmpl) return nullptr;
  engine::GameObject* go = engine::Instantiate(*tmpl, at, false);
  // An entry whose object is gone, for example destroyed with its parent, is filled again before
  // the list grows.
  for (Effect& e : effects_)
    if (!e.go) {
      e = {path, go, life};
      return go;
    }
  effects_.push_back({path, go, life});
  return go;
}

void MainPanel::StepEffects(float dt) {
  for (Effect& e : effects_) {
    // Zero marks an entry free for PlayEffect. When time runs out the object is hidden and not
    // destroyed, and the exact 0 set below makes it free.
    if (e.left <= 0.0f) continue;
    if ((e.left -= dt) > 0.0f) continue;
    e.left = 0.0f;
    if (engine::GameObject* go = e.go.get()) go->SetActive(false);
  }
}

void MainPanel::AddStarChestParticles() {
  PlayParticle("Windows/Element/LevelCompleteParticle2", starChestBtnTr.get(), {}, 3.0f);
  if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
}
void MainPanel::AddBankParticles() {
  PlayParticle("Windows/Element/LevelCompleteParticle2", bankBtnTr.get(), {}, 3.0f);
  if (soundMgr) soundMgr->PlaySound(SoundName::bank);
}
void MainPanel::AddFullStarChestParticles() {
  PlayParticle("Windows/Element/MainPanel_ChestParticle", starChestBtnTr.get(), {}, 3.0f);
  if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
}
void MainPanel::AddFullLevelChestParticles() {
  PlayParticle("Windows/Element/MainPanel_ChestParticle", levelChestBtnTr.get(), {}, 3.0f);
  if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
}

// ---- button checks --------------------------------------------------------------------------------

void MainPanel::SetBtnState(const engine::Ref<engine::GameObject>& btn, bool on,
                            const engine::Ref<engine::GameObject>& anim) {
  engine::GameObject* b = btn.get();
  if (!b) return;
  // Must be read before the new state is stored at the end. A button not yet in the map is entered
  // as off by this very access.
  const bool was = btnactdic[b];
  b->SetActive(on);
  if (engine::GameObject* a = anim.get())
    if (auto* an = a->GetComponent<engine::Animator>()) {
      // Starts the animation only on a change from off to on; repeated checks would otherwise make
      // it jump. The random phase keeps several buttons from moving in step.
      if (on && !was) an->Play("MainPanelButtonDailyBonus", -1, engine::Random::Range(0.0f, 1.0f));
      an->SetEnabled(on);
    }
  btnactdic[b] = on;
}

namespace {
engine::Ref<engine::GameObject> ChildGo(const engine::Ref<engine::GameObject>& g, const char* path) {
  // Null for a missing button or child alike; SetBtnState then switches the button itself and
  // leaves the animation out.
  if (!g) return {};
  engine::Transform* t = g->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

void MainPanel::CheckDailyBonus() {
  if (dataMgr) SetBtnState(dailyBonusBtnGO, dataMgr->IsDailyBonus(), ChildGo(dailyBonusBtnGO, "Button/Body"));
}
void MainPanel::CheckTreasures() {
  if (dataMgr) SetBtnState(treasuresBtnGO, dataMgr->IsPlayerLocComplete(), ChildGo(treasuresBtnGO, "Button/Body"));
}
void MainPanel::CheckSurprice() {
  if (dataMgr) SetBtnState(surpriceBtnGO, dataMgr->IsSurpriceEnabled(), ChildGo(surpriceBtnGO, "Button/Body"));
}
// A bank index without its row in the bank table is no bank (the data answers a maximum of 0): the
// button stays away as for a bank not started, instead of showing "0/0".
bool MainPanel::IsBankShown() {
  return dataMgr && dataMgr->IsBankStart() && !dataMgr->IsBankDisable() && dataMgr->GetCSVBankInfo();
}
void MainPanel::CheckBank() {
  if (!dataMgr) return;
  const bool shown = IsBankShown();
  SetActive(bankBtnGO, shown);
  if (bankBtnGO) btnactdic[bankBtnGO.get()] = shown;
  // A shown bank button moves only while the bank is active; otherwise it stands still.
  if (engine::GameObject* a = bankBtnAnim.get())
    if (auto* an = a->GetComponent<engine::Animator>()) an->SetEnabled(shown && dataMgr->IsBankActive());
}
void MainPanel::ShowBankTimer() {
  if (!IsBankShown()) return;
  // A full bank shows the time left in place of the coins. The remembered state of the timer tells
  // that the swap was made, so the way back is done once and not at every half-second check.
  if (dataMgr->IsBankFull()) {
    SetText(banktimer, LocalizationUtility::GetTimeLabel(dataMgr->GetBankTimeLeft()));
    SetActive(banktimer_go, true);
    SetActive(bankcoins_go, false);
    if (banktimer_go) btnactdic[banktimer_go.get()] = true;
  } else if (banktimer_go && btnactdic[banktimer_go.get()]) {
    btnactdic[banktimer_go.get()] = false;
    SetActive(banktimer_go, false);
    SetActive(bankcoins_go, true);
  }
}
void MainPanel::CheckBankCoins() {
  if (!IsBankShown()) return;
  // For a full bank just the coin text is hidden here; the clock belongs to ShowBankTimer, which
  // StartInteractive calls first. Otherwise the label reads like "40/100".
  if (dataMgr->IsBankFull()) {
    SetActive(bankcoins_go, false);
    return;
  }
  SetActive(bankcoins_go, true);
  SetActive(banktimer_go, false);
  SetText(bankcoins, engine::Format("{0}/{1}", dataMgr->GetPlayerBankCount(), dataMgr->GetBankMaxCount()));
}
void MainPanel::CheckOffer() {
  if (dataMgr) SetBtnState(offer_btn, dataMgr->IsOfferActive(), {});
}
void MainPanel::CheckChallenge() {
  if (dataMgr) SetBtnState(chal_btn_go, dataMgr->GetChallengeId() > 0 && dataMgr->IsLocalChallengeActive(), {});
}
void MainPanel::CheckTeamChest() {
  SetActive(teamChestBtnGO, false);
  if (teamChestBtnGO) btnactdic[teamChestBtnGO.get()] = false;
}
void MainPanel::CheckStarChestBtn() {
  if (!dataMgr || !starChestBtnGO) return;
  // The state remembered for this chest is whether it is full, not whether it is shown; visibility
  // isn't touched here.
  const bool full = dataMgr->IsStarChestFull();
  if (engine::Transform* b = starChestBtnGO->transform().Find("Body"))
    if (auto* an = b->gameObject().GetComponent<engine::Animator>()) {
      if (full && !btnactdic[starChestBtnGO.get()]) an->Play("MainPanelButtonDailyBonus", -1, engine::Random::Range(0.0f, 1.0f));
      an->SetEnabled(full);
    }
  btnactdic[starChestBtnGO.get()] = full;
}
bool MainPanel::IsLevelChestByLevel() {
  // The chest appears above the limit and not at it: with a limit of 5, index 4 is level 5 and
  // still hidden, index 5 is level 6 and shown.
  return dataMgr && dataMgr->GetPlayerLevelIndex() + 1 > dataMgr->GetConstVal(ConstType::chestFunAmount);
}
void MainPanel::CheckLevelChestBtn() {
  if (!dataMgr || !levelChestBtnGO) return;
  SetActive(levelChestBtnGO, IsLevelChestByLevel());
  // Being shown depends on the level, the animation on a full chest, so a visible chest can stand
  // still.
  const bool full = dataMgr->IsLevelChestFull();
  if (engine::Transform* b = levelChestBtnGO->transform().Find("Body"))
    if (auto* an = b->gameObject().GetComponent<engine::Animator>()) {
      if (full && !btnactdic[levelChestBtnGO.get()]) an->Play("MainPanelButtonDailyBonus", -1, engine::Random::Range(0.0f, 1.0f));
      an->SetEnabled(full);
    }
  btnactdic[levelChestBtnGO.get()] = full;
}
void MainPanel::CheckFreecoinsBtn() {
  if (!dataMgr || !dataMgr->IsFreeCoinsStarted()) return;
  SetActive(main_freeCoinsBtnGo, true);
  SetActive(freeCoinsBtnGo, true);
  const bool ready = dataMgr->GetTimeToFreeCoins() <= 0;
  if (engine::GameObject* b = ChildGo(freeCoinsBtnGo, "Full/Body").get())
    if (auto* an = b->GetComponent<engine::Animator>()) {
      // The remembered state is kept under the outer button object while the animator sits on the
      // inner body; without the outer object no restart happens.
      if (ready && main_freeCoinsBtnGo && !btnactdic[main_freeCoinsBtnGo.get()])
        an->Play("MainPanelButtonDailyBonus", -1, engine::Random::Range(0.0f, 1.0f));
      an->SetEnabled(ready);
    }
  if (main_freeCoinsBtnGo) btnactdic[main_freeCoinsBtnGo.get()] = ready;
}
void MainPanel::CheckLevelChest() {
  if (!dataMgr) return;
  SetText(levelchest_text, engine::Format("{0}", dataMgr->GetLevelChestOpenNum()));
  const bool full = dataMgr->IsLevelChestFull();
  SetActive(levelchest_ready_go, full);
  SetActive(levelchest_notready_go, !full);
}
void MainPanel::CheckShowResources() {
  if (!waitshowres) return;
  // Cleared before the type is tested, so a message about anything but coins is used up without
  // effect.
  waitshowres = false;
  if (showdata.restype != PlayerItemType::coins) return;
  SetCoinsText(showdata.from);
  // Starts the count after a delay of 2 seconds. The lower bound on the move time keeps OnUpdate
  // from dividing by zero, and a time of 0 just finishes the count at once.
  countUp = {true, 2.0f, std::max(0.0001f, showdata.tmMove), 0.0f, showdata.from, showdata.to};
}
void MainPanel::CheckLevelChestParticles() {
  // Used once: the flag goes down and the burst follows half a second later, counted by OnUpdate.
  if (!show_level_chest_full) return;
  show_level_chest_full = false;
  levelChestParticlesIn = 0.5f;
}

void MainPanel::RunOfferTimer() {
  const float now = engine::Time::realtimeSinceStartup();
  // Four looks a second keep the clock label from skipping seconds without building its text every
  // frame.
  if (!dataMgr || now - last_time_check_offer < 0.25f) return;
  last_time_check_offer = now;
  if (dataMgr->IsOfferActive()) SetText(offer_timer_text, LocalizationUtility::GetTimeLabel(dataMgr->GetOfferActiveLeftTime()));
}

void MainPanel::RunChallengeTimer() {
  const float now = engine::Time::realtimeSinceStartup();
  if (!dataMgr || now - last_time_check_chal < 0.25f) return;
  last_time_check_chal = now;
  if (dataMgr->GetChallengeId() <= 0 || !chal_btn_go) return;
  // The last shown state is compared with the data, so CheckChallenge runs when the challenge
  // starts or ends and not at every look. The button thus comes and goes while the panel stays
  // open.
  const bool on = btnactdic[chal_btn_go.get()];
  if (dataMgr->IsLocalChallengeActive()) {
    SetText(chal_timer_text, LocalizationUtility::GetTimeLabel(dataMgr->GetLocalChallengeTimeActive()));
    if (!on) CheckChallenge();
  } else if (on) {
    CheckChallenge();
  }
}

// ---- members the game leaves without a caller ------------------------------------------------------

engine::Transform* MainPanel::GetFlyEndWorldPos(PlayerItemType item) {
  // The target depends on whether a task header is about to slide in, as it takes the place of the
  // usual counters.
  const bool taskPending = !_world->GetFilter<ShowTaskMainPanel>().IsEmpty();
  if (item == PlayerItemType::coins)
    return GetWidget(taskPending ? "Top/Container/_Pers/smile" : "Top/Container/Panel/Body/Coin");
  if (item == PlayerItemType::happy) return GetWidget("Top/Container/_Pers/smile");
  return GetWidget(taskPending ? "Top/Container/Task/Body/Grid2/Res/Icon" : "Top/Container/Panel/Body/Live");
}
int32_t MainPanel::GetFBLoginCoins() { return dataMgr ? dataMgr->GetConstVal(ConstType::fbCoinsLogin) : 0; }
bool MainPanel::IsLocationActive() { return locMgr && locMgr->IsWaitAfterPlayStartLevel(); }
bool MainPanel::IsTrasures() { return dataMgr && dataMgr->IsPlayerLocComplete(); }
engine::Color MainPanel::GetBorderColor(bool ismainlist) {
  return ismainlist ? engine::Color(0.1910169f, 0.8301887f, 0.0f, 1.0f) : engine::Color(0.9137255f, 0.4784314f, 0.172549f, 1.0f);
}
engine::Color MainPanel::GetTaskColor(bool ismainlist) {
  return ismainlist ? engine::Color(0.07456148f, 0.7924528f, 0.003737994f, 1.0f)
                    : engine::Color(0.9529412f, 0.450981f, 0.2196078f, 1.0f);
}

// ---- task header, chat mark, challenge token --------------------------------------------------------

bool MainPanel::OnInitTaskTop(int32_t num) {
  CDebug::Log(engine::Format("MainPanel: OnInitTaskTop {0}", num));
  SetActive(taskCheckGO, false);
  MainLocation* map = locMgr ? locMgr->GetCurrentLocObj<MainLocation>() : nullptr;
  // Null covers a negative number, a missing map and a node of another kind. A negative number is
  // a quiet no, the others are logged; either way the caller drops its request on false.
  auto* task = num >= 0 && map ? dynamic_cast<TaskNodeLevel*>(map->GetTaskNode(num)) : nullptr;
  if (!task) {
    if (num >= 0) engine::Log::Error(engine::Format("can't get task by id {0}", num));
    return false;
  }
  SetActive(tak_parent_go, true);
  SetActive(taskBodyGo, true);
  SetText(taskGoalText, LocalizationUtility::Get(task->header_lockey));
  SetActive(taskResGo, false);
  return true;
}

namespace {
void SetLocal2(engine::Transform* t, engine::Vector2 p) {
  if (!t) return;
  // UI parts are placed by their anchored position and plain transforms by their local one, with
  // depth set to 0. GetLocal2 makes the same choice, so a position read there can be written back
  // here.
  if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->anchoredPosition = p;
  else t->SetLocalPosition({p.x, p.y, 0.0f});
}
engine::Vector2 GetLocal2(engine::Transform* t) {
  if (!t) return {};
  if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) return rt->anchoredPosition;
  const engine::Vector3 p = t->localPosition();
  return {p.x, p.y};
}
engine::Vector2 Lerp2(engine::Vector2 a, engine::Vector2 b, float k) { return a + (b - a) * k; }
}  // namespace

void MainPanel::RunTaskMainPanel() {
  const float dt = engine::Time::deltaTime();
  auto& hides = _world->GetFilter<HideTaskMainPanel>();
  // Hides are handled before shows: if both exist in one frame, the show sets the positions last.
  for (int i = hides.Count() - 1; i >= 0; --i) {
    auto& r = hides.Get<HideTaskMainPanel>(i);
    if (r.curtmwait < r.tmcountwait) {
      r.curtmwait += dt;
      if (r.curtmwait < r.tmcountwait) continue;
    }
    // The start is taken from where the parts stand on the first moving frame, so a hide that
    // interrupts another slide doesn't jump.
    if (r.curtmmove == 0.0f) {
      r.task_startpos = GetLocal2(taskBodyTr.get());
      r.top_startpos = GetLocal2(maintopBodyTr.get());
    }
    r.curtmmove += dt;
    const float k = r.tmcountmove > 0.0f ? std::min(1.0f, r.curtmmove / r.tmcountmove) : 1.0f;
    // The main bar is in place after three quarters of the time, ahead of the leaving task: with a
    // move of 0.4 it arrives at 0.3.
    const float kt = r.tmcountmove > 0.0f ? std::min(1.0f, r.curtmmove / (0.75f * r.tmcountmove)) : 1.0f;
    r.task_curpos = Lerp2(r.task_startpos, taskhidepos, k);
    r.top_curpos = Lerp2(r.top_startpos, taskshowpos, kt);
    // The two bodies trade places between the same pair of positions: the task goes to the hidden
    // one while the main bar takes the shown one.
    SetLocal2(taskBodyTr.get(), r.task_curpos);
    SetLocal2(maintopBodyTr.get(), r.top_curpos);
    if (k < 1.0f) continue;
    SetLocal2(taskBodyTr.get(), taskhidepos);
    SetLocal2(maintopBodyTr.get(), taskshowpos);
    SetActive(taskBodyGo, false);
    SetActive(taskCheckGO, false);
    _world->DelEntity(hides.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
  auto& shows = _world->GetFilter<ShowTaskMainPanel>();
  for (int i = shows.Count() - 1; i >= 0; --i) {
    auto& r = shows.Get<ShowTaskMainPanel>(i);
    if (r.curtmwait < r.tmcountwait) {
      r.curtmwait += dt;
      continue;
    }
    // Set-up runs once, on the first frame after the wait. The extra flag is needed because the
    // move clock alone can't tell that the set-up was done.
    if (r.curtmmove == 0.0f && !r.iscomplete) {
      r.iscomplete = true;  // the header was set up
      if (!OnInitTaskTop(r.num)) {
        _world->DelEntity(shows.GetEntity(i));
        continue;
      }
      // After a won level both bodies are put in place at once and the move time merely delays the
      // check mark; at a level start they slide from the positions given in the request.
      if (r.show_type == ShowTopTaskType::level_win) {
        SetLocal2(taskBodyTr.get(), taskshowpos);
        SetLocal2(maintopBodyTr.get(), taskhidepos);
      }
    }
    r.curtmmove += dt;
    const float k = r.tmcountmove > 0.0f ? std::min(1.0f, r.curtmmove / r.tmcountmove) : 1.0f;
    if (r.show_type == ShowTopTaskType::open_levelstart) {
      SetLocal2(taskBodyTr.get(), Lerp2(r.task_hidepos, taskshowpos, k));
      SetLocal2(maintopBodyTr.get(), Lerp2(r.top_showpos, taskhidepos, k));
    }
    if (k < 1.0f) continue;
    SetLocal2(taskBodyTr.get(), taskshowpos);
    SetLocal2(maintopBodyTr.get(), taskhidepos);
    // The mark and its sound come at the end of the move for both kinds of show.
    SetActive(taskCheckGO, true);
    if (soundMgr) soundMgr->PlaySound(SoundName::lclevelcomplete);
    _world->DelEntity(shows.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void MainPanel::RunCheckNotify() {
  auto& reqs = _world->GetFilter<ShowChatNotify>();
  if (reqs.IsEmpty()) return;
  // The first request decides and any others in the same frame are dropped.
  SetActive(chat_notify_go, reqs.Get<ShowChatNotify>(0).eneble);
  for (int i = reqs.Count() - 1; i >= 0; --i) _world->DelEntity(reqs.GetEntity(i));
  _world->ProcessDelayedUpdates();
}

void MainPanel::RunChallengeBegan() {
  auto& reqs = _world->GetFilter<ChalBeginComponent>();
  if (reqs.IsEmpty()) return;
  ChalBeginComponent& r = reqs.Get<ChalBeginComponent>(0);
  const float dt = engine::Time::deltaTime();
  // The last stage, entered once the token has landed: it waits its time and then starts the
  // challenge.
  if (r.is_wait_play) {
    r.curtmwaitplay += dt;
    if (r.curtmwaitplay < r.tmwaitplay) return;
    // The switch's cover hides this panel: coins flying into it would freeze under the cover. Only a
    // flight under way holds the switch; one the panel has not started yet goes with the map.
    auto& flights = _world->GetFilter<CoinsMainPanelComponent>();
    if (!flights.IsEmpty() && flights.Get<CoinsMainPanelComponent>(0).init) return;
    if (wndMgr) wndMgr->ClearChalBegan();
    if (locMgr) locMgr->StartChallengeLocation();
    return;
  }
  engine::Transform* t = r.tr.get();
  // The token shrinks and travels on separate clocks, so the two may overlap in any way the
  // request's times allow.
  if (r.curtmwaitscale < r.tmwaitscale) {
    r.curtmwaitscale += dt;
  } else if (r.curtmscale < r.tmscale) {
    r.curtmscale = std::min(r.tmscale, r.curtmscale + dt);
    // Goes from a scale of 1 to 0.3. EaseInBack dips below 0 first, so the token swells a little
    // before it shrinks; at the end k is set to exactly 1 and the scale stays at 0.3.
    const float k = r.curtmscale >= r.tmscale ? 1.0f : Easing::EaseInBack(r.curtmscale / r.tmscale);
    const float sc = 1.0f + (0.3f - 1.0f) * k;
    if (t) t->SetLocalScale({sc, sc, 1.0f});
  }
  if (r.curtmwait < r.tmwait) {
    r.curtmwait += dt;
    return;
  }
  r.curtmmove = std::min(r.tmmove, r.curtmmove + dt);
  const float k = r.tmmove > 0.0f ? r.curtmmove / r.tmmove : 1.0f;
  // Aims 21.2 to the left of the button, the same offset that places the landing burst. Without a
  // button the token goes that far from its own start.
  const engine::Vector3 to = (chalBtnTr ? chalBtnTr->position() : engine::Vector3{r.from_pos.x, r.from_pos.y, 0.0f}) -
                             engine::Vector3{21.2f, 0.0f, 0.0f};
  // The start takes the target's depth, so the token moves in one plane.
  const engine::Vector3 from{r.from_pos.x, r.from_pos.y, to.z};
  engine::Vector3 p = from + (to - from) * k;
  // The sine bends the path downwards: nothing at either end and 200 below the straight line
  // halfway.
  p.y -= 200.0f * std::sin(3.14159265f * k);
  if (t) t->SetPosition(p);
  if (k < 1.0f) return;
  PlayParticle("Windows/Element/DailyBonusParticle", chalBtnTr.get(), {-21.2f, 0.0f, 0.0f}, 2.0f);
  if (soundMgr) soundMgr->PlaySound(SoundName::coins3);
  if (r.is_play) {
    if (t) engine::Object::Destroy(&t->gameObject());
    // The reference is emptied together with the object, since the request lives on through the
    // waiting stage.
    r.tr.reset();
    r.is_wait_play = true;
    return;
  }
  // A token that doesn't lead into play ends its request on landing, which frees the buttons that
  // refuse taps while one exists.
  if (wndMgr) wndMgr->ClearChalBegan();
}

void MainPanel::StartBtnPlayAnimation() {
  if (engine::GameObject* g = Go(*this, "Bottom/Container/ButtonPlay/Container"))
    if (auto* an = g->GetComponent<engine::Animator>()) an->Play("ButtonPlayActivate", -1, 0.0f);
}

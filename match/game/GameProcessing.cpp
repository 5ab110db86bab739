/*
 * Runs a match from its start request to its removal, as state machines stepped once a frame. Step
 * serves one thing at a time: a start, a challenge start, an exit, a challenge exit or, with none
 * of these pending, the running match. A start settles the price, has the level prepared and its
 * resources loaded, and passes to the field intro, which hands back at showgamepanel. An exit
 * shows the result, hides the field and ends in ClearGameComponents, which deletes the match's
 * records. A state without a case here waits until other code changes it.
 */
#include "match/game/GameProcessing.h"

#include <cmath>

#include "data/tables/CostRule.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/fx/ObjectPoolHelper.h"
#include "framework/log/CDebug.h"
#include "framework/windows/GameEditorPosComponent.h"
#include "match/flow/ILocationMgr.h"
#include "framework/tween/Easing.h"
#include "framework/windows/WndParkedTypes.h"
#include "match/MatchMgr.h"
#include "framework/core/WorldMgr.h"
#include "match/blur/BlurLevelChildProcessing.h"
#include "match/console/GameConsole.h"
#include "match/game/FieldShowHide.h"
#include "match/levelend/LevelEndWorld.h"
#include "match/views/ViewChildProcessing.h"
#include "match/flow/IResultWindows.h"
#include "match/flow/MatchWindows.h"
#include "match/records/MatchRecordsUnused.h"
#include "match/touch/TouchChildProcessing.h"
#include "match/touch/TouchComponents.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "match/records/MatchRecords.h"

using namespace Velk::Utilites;

namespace {
// These must equal the registered class names: the by-name helpers do nothing for a name they
// cannot find.
constexpr const char* kMainPanel = "MainPanel";
constexpr const char* kConsole = "GameConsole";
}  // namespace

// Managers and filters are fetched here, but scene objects and children have to wait for
// InitFieldScene, which the SplashSceneDestroy event calls. Without an event manager none of the
// three receivers is added.
void GameProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  loadMgr = WorldModelLocator::InitModelInstance<LoadMgr>(_world);
  eventMgr = WorldModelLocator::InitModelInstance<EventMgr>(_world);
  wndMgr = WorldModelLocator::InitModelInstance<WindowMgr>(_world);
  matchMgr = WorldModelLocator::InitModelInstance<MatchMgr>(_world);
  dataMgr = WorldModelLocator::InitModelInstance<DataMgr>(_world);
  soundMgr = WorldModelLocator::InitModelInstance<SoundMgr>(_world);
  locMgr = WorldModelLocator::GetInterface<ILocationMgr>();
  tweenMgr = WorldModelLocator::InitModelInstance<TweenMgr>(_world);
  _startFilter = &_world->GetFilter<GameComponent>();
  _exitFilter = &_world->GetFilter<ExitGameComponent>();
  _exitChalFilter = &_world->GetFilter<ExitChalGameComponent>();
  _showFilter = &_world->GetFilter<ShowGameComponent>();
  _showChalFilter = &_world->GetFilter<ShowChalGameComponent>();
  _editorFilter = &_world->GetFilter<GameEditorComponent>();
  _editorPosFilter = &_world->GetFilter<GameEditorPosComponent>();
  _hideFilter = &_world->GetFilter<HideGameFiled>();
  _initFilter = &_world->GetFilter<InitGameFieldComponent>();
  _bankBonusFilter = &_world->GetFilter<GameBankBonusComponent>();
  _quickFilter = &_world->GetFilter<QuickGameCompleteComponent>();
  _condFilter = &_world->GetFilter<LevelStartCondComponent>();
  _bonusFilter = &_world->GetFilter<StartBonusComponent>();
  _botFilter = &_world->GetFilter<BotComponent>();
  _waitLoadingFilter = &_world->GetFilter<WaitLoadingCloseComponent>();
  _levelEndTimerFilter = &_world->GetFilter<LevelEndTimerComponent>();
  if (!eventMgr) return;
  auto* rec = eventMgr->AddReceiver(nullptr, EventMsgType::SplashSceneDestroy,
                                    [this](engine::GameObject*, const std::any&) { InitFieldScene(); });
  // The id is kept so that InitFieldScene can remove the receiver once the scene is set up.
  if (rec) _splashReceiver = rec->id;
  eventMgr->AddReceiver(nullptr, EventMsgType::CloseGameTips, [this](engine::GameObject*, const std::any&) {
    // Button tips are cleared only while a match record exists, so the event changes nothing
    // outside a match.
    if (!_startFilter->IsEmpty() && wndMgr) wndMgr->ClearBtnTipsCmp();
  });
  eventMgr->AddReceiver(nullptr, EventMsgType::ChangeScreenOrientation, [this](engine::GameObject*, const std::any&) {
    if (!fieldtr) return;
    engine::Vector3 p = fieldtr->localPosition();
    // Only y follows the new orientation. x is kept because the level editor may have moved the
    // field aside.
    p.y = MatchMgr::GetFieldPos().y;
    fieldtr->SetLocalPosition(p);
  });
}

void GameProcessing::InitFieldScene() {
  // The guard makes set-up run once: a second call would initialise the children again.
  if (_sceneReady) return;
  _sceneReady = true;
  CDebug::Log("ViewProcessing Initialize");
  engine::GameObject* cam2d = engine::GameObject::Find("Camera2d");
  if (cam2d) {
    guicamera = cam2d->GetComponent<engine::Camera>();
    camera2dtr = &cam2d->transform();
  }
  if (engine::GameObject* cam3d = engine::GameObject::Find("Camera3d")) camera3d = cam3d->GetComponent<engine::Camera>();
  // A FieldMain already under the 2D camera is used where it stands. Otherwise one is made and put
  // at the field position, under the camera if there is one.
  engine::Transform* root = cam2d ? cam2d->transform().Find("FieldMain") : nullptr;
  if (!root) {
    engine::GameObject* go = engine::GameObject::Create("FieldMain");
    root = &go->transform();
    if (cam2d) root->SetParent(&cam2d->transform(), false);
    root->SetLocalPosition(MatchMgr::GetFieldPos());
  }
  fieldtr = root;
  if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) canvastr = &canvas->transform();
  // The children are initialised only now, after the field root and canvas are known, and before
  // the level-end calls are bound to their views.
  for (auto& c : children) c->Initialize(*_world);
  BindLevelEnd();
  if (eventMgr && _splashReceiver) eventMgr->RemoveReceiver(_splashReceiver);
  _splashReceiver = 0;
}

// The level end hands over to the match's exit, preloads the next level, opens the lose windows and
// draws through the view playback that plays it.
void GameProcessing::BindLevelEnd() {
  for (auto& c : children) {
    auto* view = dynamic_cast<ViewChildProcessing*>(c.get());
    WorldLevelEndHost* host = view ? view->GetLevelEndHost() : nullptr;
    if (!host) continue;
    // The callbacks capture these pointers rather than this system, so both managers must live as
    // long as the host that keeps the callbacks.
    MatchMgr* match = matchMgr;
    WindowMgr* wnd = wndMgr;
    host->exitGame = [match](bool win) { match->ExitGame(win ? ExitGameResult::win : ExitGameResult::lose); };
    host->exitChalGame = [match](bool win) { match->ExitChalGame(win ? ExitGameResult::win : ExitGameResult::lose); };
    host->prepareLastGameData = [match] { match->PrepareLastGameData(); };
    host->chalLevelCost = [match](int32_t set, int32_t row, int32_t replay) {
      return match->GetChalLevelCost(set, row, replay);
    };
    host->chalRowReward = [match](int32_t set, int32_t row) {
      IChallengeLocation* ch = match->GetChallengeLocation();
      // Without a challenge location the row reward is 0.
      return ch ? ch->GetRowLevelReward(set, row) : 0;
    };
    host->createChalRowComplete = [match](int32_t set, int32_t row, int32_t reward) {
      if (match->locMgr) match->locMgr->CreateChalRowComplete(set, row, reward);
    };
    host->createChalSetComplete = [match](int32_t set, int32_t reward) {
      if (match->locMgr) match->locMgr->CreateChalSetComplete(set, reward);
    };
    // What a won level shows: the tooltip with the level's number, the deck's coin chips, the hand drop.
    host->showTooltip = [view, match](bool show) {
      const GameComponent* gs = match->GetGameStart();
      // A ch_set_id of 0 or more marks a challenge level, whose index counts from zero: index 4
      // shows as 5. Other levels show play_level_num, and without a match the number is 0.
      const int32_t level = !gs ? 0 : gs->ch_set_id >= 0 ? gs->ch_set_lv_index + 1 : gs->play_level_num;
      view->ShowLevelCompleteTooltip(show, level);
    };
    host->showSavedCard = [view](const MoveToScoreView& rec) { view->ShowSavedCard(rec); };
    host->moveHandCardDown = [view] { view->MoveHandCardDown(); };
    host->openLevelLose = [wnd](int32_t star_coins, int32_t game_coins, int32_t level_coins, int32_t level) {
      if (!wnd) return;
      // The cast gives null both when the window could not be made and when it lacks this
      // interface; the results are then not shown.
      if (auto* w = dynamic_cast<ILevelLoseWindow*>(CreateWindowByName(*wnd, "LevelLose", WndType::window)))
        w->SetResults(star_coins, game_coins, level_coins, level);
    };
    host->openChalLose = [wnd](int32_t full, int32_t replay, int32_t reward, bool cards_done, bool streak_done,
                               const std::vector<GameFieldInfo::StreakCard>& streak_arr) {
      if (!wnd) return;
      if (auto* w = dynamic_cast<IChalLoseWindow*>(CreateWindowByName(*wnd, "ChalLose", WndType::window)))
        w->SetResults(full, replay, reward, cards_done, streak_done, streak_arr);
    };
  }
}

void GameProcessing::BindConsole() {
  // Called when a match starts, on its first frame and after it is cleared. Each call fetches the
  // current match record again, so the console and the views follow it, and after clearing they
  // are given null instead of a pointer to the deleted record.
  GameComponent* gs = matchMgr ? matchMgr->GetGameStart() : nullptr;
  auto* console = wndMgr ? dynamic_cast<::GameConsole*>(wndMgr->GetWindowObj(std::string(kConsole))) : nullptr;
  if (console) {
    console->matchMgr = matchMgr;
    console->game = gs;
    if (gs) {
      console->SetFieldInfo(gs->fieldinfo.get());
      console->level_num = gs->play_level_num;
    }
  }
  for (auto& c : children) {
    auto* view = dynamic_cast<ViewChildProcessing*>(c.get());
    if (!view) continue;
    // A console window can outlive the match, so the views get it only while there is a match
    // record.
    view->game_console = gs ? console : nullptr;
    view->console_effects.console = gs ? console : nullptr;
    view->console_effects.game = gs;
  }
  // The deal places the hand row at the console's height too.
  for (ViewChildProcessing* view : FieldShowHideViews()) view->game_console = gs ? console : nullptr;
}

// The intro's and outro's playbacks live in their own systems; never make a world manager to find them.
std::vector<ViewChildProcessing*> GameProcessing::FieldShowHideViews() {
  // The list is built anew on each call and is empty while the application quits or when no world
  // manager exists.
  std::vector<ViewChildProcessing*> out;
  WorldMgr* world = WorldMgr::IsApplicationQuitting() ? nullptr : engine::FindObjectOfType<WorldMgr>();
  engine::ecs::Systems* systems = world ? world->GetSystems() : nullptr;
  for (int i = 0; systems && i < systems->Count(); ++i) {
    std::vector<std::unique_ptr<IEcsChildRunSystem>>* list = nullptr;
    if (auto* show = dynamic_cast<ShowFieldProcessing*>(systems->GetSystem(i))) list = &show->children;
    if (auto* hide = dynamic_cast<HideFieldProcessing*>(systems->GetSystem(i))) list = &hide->children;
    // Only the intro and the outro system set the list; every other system is passed over.
    if (!list) continue;
    for (auto& c : *list)
      if (auto* view = dynamic_cast<ViewChildProcessing*>(c.get())) out.push_back(view);
  }
  return out;
}

// Objects of cleared records go at once: the playback does not run again once the match is gone.
void GameProcessing::ReleaseViews() {
  for (auto& c : children)
    if (auto* view = dynamic_cast<ViewChildProcessing*>(c.get())) view->ReleaseAll();
  // The intro's playback made the dealt cards' objects, so the intro and outro views are released
  // along with the match's own.
  for (ViewChildProcessing* view : FieldShowHideViews()) view->ReleaseAll();
}

void GameProcessing::Run() { Step(engine::Time::deltaTime()); }

void GameProcessing::Step(float dt) {
  // The object pool and the start bonuses advance on every frame, with or without a match.
  ObjectPoolHelper::OnUpdate(dt);
  RunStartBonus(dt);
  // The order sets the priority: while a start or exit request exists, RunGame is not called, so
  // the field does not play on beneath it.
  if (!_showFilter->IsEmpty()) {
    RunShowGame(_showFilter->Get<ShowGameComponent>(0), _showFilter->GetEntity(0), dt);
  } else if (!_showChalFilter->IsEmpty()) {
    RunShowChalGame(_showChalFilter->Get<ShowChalGameComponent>(0), _showChalFilter->GetEntity(0), dt);
  } else if (!_exitFilter->IsEmpty()) {
    RunExitGame(_exitFilter->Get<ExitGameComponent>(0), dt);
  } else if (!_exitChalFilter->IsEmpty()) {
    RunExitChalGame(_exitChalFilter->Get<ExitChalGameComponent>(0), dt);
  } else if (!_startFilter->IsEmpty()) {
    RunGame(dt);
  }
}

void GameProcessing::RunStartBonus(float dt) {
  for (auto c = _bonusFilter->Backward(); c.Next();) {
    auto& b = _bonusFilter->Get<StartBonusComponent>(c.Index());
    // Bonuses that are inactive or have arrived are skipped. Their records stay until
    // ClearGameComponents removes them.
    if (!b.active || b.curtmmove >= b.tmcountmove) continue;
    b.curtmmove += dt;
    if (b.curtmmove < b.tmcountmove && b.bodytr) {
      const float e = Easing::EaseInOutCubic(b.curtmmove / b.tmcountmove);
      b.bodytr->SetLocalPosition(engine::Vector3::Lerp(b.startpos, b.endpos, e));
    }
    if (b.curtmmove > 0.15f * b.tmcountmove && b.curtmmove < b.tmcountmove && b.shadowtr) {
      // The shadow sets off after 15% of the move and heads for a point 50 lower than the body's.
      // In a move of 1 second, at 0.65 its easing input is 0.5 while the body's is 0.65.
      const float e = Easing::EaseInOutCubic((b.curtmmove - 0.15f * b.tmcountmove) / b.tmcountmove);
      b.shadowtr->SetLocalPosition(
          engine::Vector3::Lerp(b.startpos, b.endpos - engine::Vector3{0.0f, 50.0f, 0.0f}, e));
    }
  }
}

void GameProcessing::ShowGamePanelStep(float& curTime, float dt, engine::ecs::Entity request) {
  // The intro leaves curTime at 0, so this block runs on the first frame of showgamepanel; adding
  // dt below keeps it from running again.
  if (curTime < 0.00001f) {
    if (soundMgr) soundMgr->PauseSoundArea(true);
    if (wndMgr) ShowWindowByName(*wndMgr, kConsole);
    if (eventMgr) {
      eventMgr->AddSender(nullptr, EventMsgType::MimicSwitch, MimicSwitchType::joy);
      eventMgr->AddSender(nullptr, EventMsgType::GameStart);
    }
  }
  curTime += dt;
  if (curTime <= 0.25f) return;
  // The start time is taken once the panel has had its quarter second, so the deal and the panel
  // do not count as playing time.
  if (GameComponent* gs = matchMgr->GetGameStart()) gs->tmStart = engine::Time::realtimeSinceStartup();
  if (locMgr) locMgr->ClearCheckAfterPlay();
  // Removing the request is what lets Step get to RunGame.
  _world->DelEntity(request);
}

void GameProcessing::RunShowGame(ShowGameComponent& s, engine::ecs::Entity e, float dt) {
  // A continue enters the next state within the same frame, while a return leaves it for the next
  // frame.
  for (;;) {
    switch (s.state) {
      case ShowGameState::checkhappy: {
        // Both are cleared first, so that PrepareGame is told only what this start has taken.
        s.coins_spent = 0;
        s.used_free = 0;
        if (s.checklife && dataMgr) {
          const int32_t tickets = dataMgr->GetPlayerItemCount(PlayerItemType::free);
          const int32_t coins = dataMgr->GetPlayerItemCount(PlayerItemType::coins);
          const int32_t price = dataMgr->GetCostLevel();
          s.level_start_coins = price;
          bool paid = false;
          // A free ticket is used before coins: with 1 ticket and 500 coins at a price of 100, the
          // ticket goes and the coins stay. Without a ticket, exactly 100 coins are enough.
          // level_start_coins holds the price in either case.
          if (tickets > 0) {
            dataMgr->RemovePlayerItem(PlayerItemType::free, 1);
            s.used_free = 1;
            paid = true;
          } else if (coins >= price) {
            dataMgr->RemovePlayerItem(PlayerItemType::coins, price);
            s.coins_spent = price;
            paid = true;
          }
          if (!paid) {
            // Never start unpaid: the start is cancelled through the close path.
            CDebug::Log("game start: not enough coins and no free ticket, start cancelled");
            if (soundMgr) soundMgr->PlaySound(SoundName::nono);
            s.state = ShowGameState::closehappy;
            continue;
          }
          if (s.trlevelindex >= 0) dataMgr->SetTreasuresLoseCount(1);
          // One save covers the payment and, for a treasure level, the lose count.
          dataMgr->SaveData();
          s.state = ShowGameState::hidegamepanel;
          return;
        }
        // A start with checklife off skips the payment and goes on within this frame, with
        // coins_spent and used_free at 0.
        s.state = ShowGameState::hidegamepanel;
        continue;
      }
      // This state joins the start after the payment step, so nothing is charged here.
      case ShowGameState::closehappystartgame:
        s.state = ShowGameState::hidegamepanel;
        return;
      case ShowGameState::closehappy:
      case ShowGameState::closelevelstart:
        if (wndMgr) {
          ShowWindowByName(*wndMgr, kMainPanel);
          if (s.state == ShowGameState::closehappy) {
            wndMgr->ClearInteractiveMainPanel();
            // The refused start's camera move slid the panel out and took its input: it comes back
            // once the camera rests, so the player can reach the free coins or the shop.
            wndMgr->StartInteractiveMainPanel();
          }
        }
        // This deletes the request that s refers to, so s must not be read from here on.
        ClearGameComponents();
        matchMgr->ClearGameResComponent();
        return;
      case ShowGameState::hidegamepanel:
        if (wndMgr) {
          // For an ordinary level the main panel is blocked now and hidden later, in
          // hidemainpanel. For a treasure level it is hidden at once.
          if (s.trlevelindex < 0) {
            SetWndInteractableByName(*wndMgr, kMainPanel, false);
            wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
          } else {
            HideWindowByName(*wndMgr, kMainPanel);
          }
        }
        // Applies only to a countdown that was started and has run out; exactly 0 left counts as
        // run out.
        if (dataMgr && dataMgr->IsFreeCoinsStarted() && dataMgr->GetTimeToFreeCoins() <= 0) dataMgr->AddLoseLevelFreeCoins();
        s.curTime = 0.0f;
        s.state = ShowGameState::loaddata;
        continue;
      case ShowGameState::loaddata:
        s.curTime = 0.0f;
        // The state is set before the prepare call, so a change made during that call is not
        // overwritten. Nothing in this switch leaves waitloaddata: the move to waitgamepanel comes
        // from elsewhere.
        s.state = ShowGameState::waitloaddata;
        // A treasure index comes first, then an editor start, which names its level itself; any
        // other start uses PrepareGame.
        if (s.trlevelindex >= 0)
          matchMgr->PrepareGameTreasure(s.trlevelindex);
        else if (s.starteditonly)
          matchMgr->EditorPrepareGame(s.fast_play_level_num, s.coins_spent, s.used_free);
        else
          matchMgr->PrepareGame(s.coins_spent, s.used_free);
        return;
      case ShowGameState::waitgamepanel: {
        GameComponent* gs = matchMgr->GetGameStart();
        // Preparation must have made the match record by now. If not, the error is logged and the
        // state stays, so the check repeats next frame.
        if (!gs) {
          engine::Log::Error("game filter not created before  ShowGameState.waitgamepanel");
          return;
        }
        // Price and free start are written before the analytics call, which is handed this record.
        gs->level_start_coins = s.level_start_coins;
        gs->free_start = !s.checklife;
        matchMgr->SendAnalyticOnStart(*gs);
        if (wndMgr) wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
        // Loading begins here and is polled in loadres, with the main panel hidden in between.
        matchMgr->LoadGameRes();
        s.curTime = 0.0f;
        s.state = ShowGameState::hidemainpanel;
        return;
      }
      case ShowGameState::hidemainpanel:
        if (wndMgr) {
          HideWindowByName(*wndMgr, kMainPanel);
          wndMgr->HideTaskMainPanel(0.0f, 0.0f);
          wndMgr->ClearMaunPanelPlayBtn();
          wndMgr->CompleteCoinsToMainPanel();
        }
        s.state = ShowGameState::loadres;
        return;
      case ShowGameState::loadres: {
        // Asked once a frame until loading ends. A null from StartGame also keeps this state, so
        // the start is tried again next frame.
        if (!matchMgr->IsGameResLoadComplete()) return;
        GameComponent* gs = matchMgr->StartGame();
        if (!gs) return;
        // The field root must be on the record before startshowfield, because the intro positions
        // it and hands it to the views.
        gs->fieldtr = fieldtr;
        s.curTime = 0.0f;
        if (s.show_game_back)
          if (IMatchLocation* loc = matchMgr->GetMapLocation()) loc->ShowBack(0.25f);
        // The console is created hidden so that BindConsole can find it by name; ShowGamePanelStep
        // shows it after the deal.
        if (wndMgr) CreateHideWindowByName(*wndMgr, kConsole, WndType::console);
        BindConsole();
        s.state = ShowGameState::startshowfield;
        return;
      }
      case ShowGameState::showgamepanel:
        ShowGamePanelStep(s.curTime, dt, e);
        // ShowGamePanelStep may just have deleted the request, so IsAlive has to be tested before
        // s is read.
        if (_world->IsAlive(e) && s.curTime > 0.25f) s.state = ShowGameState::removecomponent;
        return;
      default:
        return;  // waits (the intro runs 14 and 15)
    }
  }
}

void GameProcessing::RunShowChalGame(ShowChalGameComponent& s, engine::ecs::Entity e, float dt) {
  // There is no loop here as there is in RunShowGame: a challenge start handles one state per
  // frame.
  switch (s.state) {
    case ShowGameState::showlevelstart:
      // The window gets the level counted from one: ch_lv_index 0 is passed as 1. After that
      // waitlevelstart has no case here, so the start rests until other code moves it on.
      if (wndMgr)
        if (auto* w = dynamic_cast<IChalStartWindow*>(CreateWindowByName(*wndMgr, "ChalStart", WndType::window)))
          w->SetData(s.ch_set_id, s.ch_row_num, s.ch_streak_id, s.ch_lv_index + 1);
      s.state = ShowGameState::waitlevelstart;
      return;
    case ShowGameState::hidegamepanel:
      if (wndMgr) HideWindowByName(*wndMgr, "ChalLobby");
      s.state = ShowGameState::loaddata;
      return;
    case ShowGameState::loaddata: {
      const int32_t plus5 = dataMgr ? dataMgr->GetCostCardPlus5_1() : 0;
      // The budget is the price of the first five extra cards scaled by the level's cost_k.
      // Without a data manager the price counts as 0.
      const int32_t budget = CostByFactor(plus5, s.cost_k);
      const int32_t taken = dataMgr ? dataMgr->GetChalLevelCoinsSpend(s.ch_set_id, s.ch_row_num, s.ch_row_lv_index) : 0;
      // As in RunShowGame, the state is set first, so that the prepare call can change it.
      s.state = ShowGameState::waitloaddata;
      matchMgr->PrepareChalGame(s.ch_id, s.ch_set_num, s.ch_set_id, s.ch_lv_index, s.ch_row_num, s.ch_row_lv_index,
                                s.chlevelid, budget, taken, s.used_free, s.ch_streak_id, s.streak_min, s.streak_max,
                                s.streak_limit, s.ch_diff);
      return;
    }
    case ShowGameState::waitgamepanel:
      CDebug::Log("chal problem: load game res");
      if (!matchMgr->GetGameStart()) {
        engine::Log::Error("game filter not created before  ShowGameState.waitgamepanel");
        return;
      }
      matchMgr->LoadGameRes();
      s.curTime = 0.0f;
      s.state = ShowGameState::loadres;
      return;
    case ShowGameState::loadres: {
      if (!matchMgr->IsGameResLoadComplete()) return;
      CDebug::Log("chal problem: load game res -> complete");
      IChallengeLocation* ch = matchMgr->GetChallengeLocation();
      // Without a challenge location the price is 0, and the level is not refused for lack of
      // coins.
      const int32_t price = ch ? ch->GetRowLevelCost(s.ch_set_id, s.ch_row_num) : 0;
      const int32_t tickets = dataMgr ? dataMgr->GetPlayerItemCount(PlayerItemType::free) : 0;
      const int32_t coins = dataMgr ? dataMgr->GetPlayerItemCount(PlayerItemType::coins) : 0;
      // A single ticket is enough whatever the price. Without one, 90 coins against a price of 100
      // are refused and 100 are accepted.
      if (tickets <= 0 && coins < price) {
        // The price is checked before it is taken: a short purse plays nothing.
        CDebug::Log("chal problem: not enough coins for the level, start refused");
        if (soundMgr) soundMgr->PlaySound(SoundName::nono);
        if (wndMgr) ShowWindowByName(*wndMgr, "ChalLobby");
        // The request behind s is gone after this call, which is why the lobby is shown first and
        // nothing reads s afterwards.
        ClearGameComponents();
        matchMgr->ClearGameResComponent();
        return;
      }
      GameComponent* gs = matchMgr->StartGame();
      if (!gs) return;
      gs->fieldtr = fieldtr;
      gs->level_start_coins = price;
      s.curTime = 0.0f;
      if (ch) ch->ShowBack(0.25f);
      if (wndMgr) CreateHideWindowByName(*wndMgr, kConsole, WndType::console);
      BindConsole();
      // Payment waits until StartGame has returned a match, so a null there costs the player
      // nothing.
      if (dataMgr) {
        // The payment is written straight to the match record, because PrepareChalGame ran before
        // anything was taken.
        if (tickets <= 0) {
          dataMgr->RemovePlayerItem(PlayerItemType::coins, price);
          gs->coins_spent = price;
        } else {
          dataMgr->RemovePlayerItem(PlayerItemType::free, 1);
          gs->used_free = 1;
        }
        dataMgr->AddChallengeLevelStart(s.ch_set_id, s.ch_row_num, s.ch_row_lv_index);
        dataMgr->SetChallengeAnalyticInfo(s.ch_id, s.ch_set_num, s.ch_lv_index + 1);
        // The payment and the noted level start are saved together.
        dataMgr->SaveData();
      }
      s.state = ShowGameState::startshowfield;
      return;
    }
    case ShowGameState::showgamepanel:
      ShowGamePanelStep(s.curTime, dt, e);
      if (_world->IsAlive(e) && s.curTime > 0.25f) s.state = ShowGameState::removecomponent;
      return;
    case ShowGameState::closelevelstart:
      ClearGameComponents();
      return;
    default:
      return;
  }
}

void GameProcessing::RunExitGame(ExitGameComponent& ex, float) {
  // gs can be null here, so the win branches test it before they read the match's results.
  GameComponent* gs = matchMgr->GetGameStart();
  for (;;) {
    switch (ex.exitstate) {
      case ExitGameState::hidegamepanel:
        if (wndMgr) {
          wndMgr->ClearCoinsToMainPanel();
          HideWindowByName(*wndMgr, kConsole);
        }
        if (!_editorFilter->IsEmpty()) matchMgr->EnableEditor(false);
        ex.curTime = 0.0f;
        // A loss, a pause or a missing match record skips the result window and starts hiding the
        // field within this frame.
        if (ex.showlevelcomplete != ExitGameResult::win || !gs) {
          ex.exitstate = ExitGameState::starthidegameback;
          continue;
        }
        {
          const int32_t star_coins = matchMgr->GetStarCoinsCount(gs->fieldinfo->GetUserStarCount());
          const int32_t reward = dataMgr ? dataMgr->GetCostRewardLevel(gs->play_level_num) : 0;
          if (wndMgr)
            if (auto* w = dynamic_cast<ILevelCompleteWindow*>(CreateWindowByName(*wndMgr, "LevelComplete", WndType::dialog)))
              w->SetResults(gs->level_complete_star, star_coins, gs->fieldinfo->GetUserCoinsCount(), reward,
                            gs->play_level_num);
        }
        // waitgamecomplete has no case in this switch: the exit rests there until other code sets
        // the next state.
        ex.exitstate = ExitGameState::waitgamecomplete;
        return;
      case ExitGameState::checkcore:
        // In core gameplay the next level follows directly, without a return to the map.
        if (dataMgr && dataMgr->IsCoreGameplay()) {
          if (wndMgr) wndMgr->ShowFrontPlane(false);
          // This deletes the exit and match records, so neither ex nor gs may be used in the lines
          // that follow.
          ClearGameComponents();
          matchMgr->ClearGameResComponent();
          // Pending removals are applied before ShowGame makes the next request, so the old
          // match's records do not mix with the new ones.
          _world->ProcessDelayedUpdates();
          ShowGameComponent* next = matchMgr->ShowGame();
          // The follow-up start is free, and with show_game_back off, loadres does not bring the
          // backdrop in a second time.
          next->nolevelstart = true;
          next->checklife = false;
          next->fast_play_level_num = dataMgr->GetPlayerLevelIndex();
          next->show_game_back = false;
          _world->ProcessDelayedUpdates();
          return;
        }
        ex.exitstate = ExitGameState::starthidegameback;
        continue;
      case ExitGameState::starthidegameback:
        ex.curTime = 0.0f;
        if (ex.showlevelcomplete == ExitGameResult::win && wndMgr && gs) {
          // Only an ordinary level prepares the main panel's button with its number; a treasure
          // level leaves it alone.
          if (gs->trlevelindex < 0) {
            wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
            wndMgr->PrepareMainPanelBtn(gs->play_level_num);
          }
          wndMgr->SetNoInteractiveMainPanel();
        }
        // The outro reads the result from the exit record when it begins, so hiding has to start
        // before removecomponent deletes that record.
        matchMgr->StartHideField();
        if (IMatchLocation* loc = matchMgr->GetMapLocation()) {
          loc->BeforeStart();
          loc->HideBack(0.0f);
        }
        if (wndMgr) {
          ShowWindowByName(*wndMgr, kMainPanel);
          wndMgr->ShowFrontPlane(false);
        }
        if (soundMgr) {
          soundMgr->PlayMusic(SoundName::loc01);
          // Undoes the pause that ShowGamePanelStep made when the level began.
          soundMgr->PauseSoundArea(false);
        }
        ex.exitstate = ExitGameState::hidegameback;
        return;
      case ExitGameState::hidegameback:
        // The views are cleared one frame after hiding began; the match record stays, because
        // showmainpanel still reads it.
        ClearViewsOnExit();
        ex.curTime = 0.0f;
        ex.exitstate = ExitGameState::showmainpanel;
        return;
      case ExitGameState::showmainpanel: {
        // By default the match is removed next. Only the branch that opens the stars window makes
        // the exit wait for it.
        ExitGameState next = ExitGameState::removecomponent;
        const bool treasure = gs && gs->trlevelindex >= 0;
        // A treasure level goes back to the treasure window after a win or a loss, but not after a
        // pause.
        if (treasure && ex.showlevelcomplete != ExitGameResult::pause) {
          if (wndMgr) {
            wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
            CreateWindowByName(*wndMgr, "Treasures", WndType::window);
          }
        } else if (!treasure && ex.showlevelcomplete == ExitGameResult::win && gs && dataMgr) {
          const LocType loc = dataMgr->GetPlayerLoc();
          const int32_t node = dataMgr->GetLevelTaskNodeId(loc, gs->play_level_num);
          // The stars window needs one reason: chest stars, a task node, where 0 is a valid id, or
          // a bank that is started and not disabled. With 0 stars, node -1 and no bank it is
          // skipped, and the location's after-play step is started instead.
          if (gs->chest_star > 0 || node >= 0 || (dataMgr->IsBankStart() && !dataMgr->IsBankDisable())) {
            if (wndMgr) {
              wndMgr->BlockMainPanel(TopOnStart::top_on_start, true, dataMgr->IsBankStart());
              if (auto* w = dynamic_cast<ILevelCompleteStarsWindow*>(
                      CreateWindowByName(*wndMgr, "LevelCompleteStars", WndType::dialog)))
                w->SetResults(gs->chest_star, gs->play_level_num);
            }
            next = ExitGameState::waitgamecomplete;
          } else if (locMgr) {
            locMgr->StartInteractiveAftrePlay(0.2f);
          }
        }
        if (wndMgr) {
          wndMgr->ClearBtnTipsCmp();
          wndMgr->ClearBtnBoosterCmp();
        }
        ex.exitstate = next;
        return;
      }
      case ExitGameState::removecomponent:
        if (wndMgr) wndMgr->ClearUIInfinity();
        // The card objects are released before the resource record that their templates came from
        // is cleared. ex is deleted here as well.
        ClearGameComponents();
        matchMgr->ClearGameResComponent();
        return;
      default:
        return;
    }
  }
}

void GameProcessing::RunExitChalGame(ExitChalGameComponent& ex, float) {
  GameComponent* gs = matchMgr->GetGameStart();
  for (;;) {
    switch (ex.exitstate) {
      case ExitGameState::hidegamepanel:
        if (wndMgr) HideWindowByName(*wndMgr, kConsole);
        if (!_editorFilter->IsEmpty()) matchMgr->EnableEditor(false);
        ex.curTime = 0.0f;
        // As in RunExitGame, only a win with a match record opens the result window.
        if (ex.showlevelcomplete != ExitGameResult::win || !gs) {
          ex.exitstate = ExitGameState::starthidegameback;
          continue;
        }
        {
          const int32_t star_coins = matchMgr->GetStarCoinsCount(gs->fieldinfo->GetUserStarCount());
          IChallengeLocation* ch = matchMgr->GetChallengeLocation();
          // The reward depends on the challenge set and is 0 without a challenge location. The
          // window is given the level counted from one, so ch_set_lv_index 2 is passed as 3.
          const int32_t reward = ch ? ch->GetLevelReward(gs->ch_set_id) : 0;
          if (wndMgr)
            if (auto* w = dynamic_cast<IChalCompleteWindow*>(CreateWindowByName(*wndMgr, "ChalComplete", WndType::dialog)))
              w->SetResults(gs->level_complete_star, star_coins, gs->fieldinfo->GetUserCoinsCount(), reward,
                            gs->ch_set_lv_index + 1);
        }
        ex.exitstate = ExitGameState::waitgamecomplete;
        return;
      case ExitGameState::starthidegameback: {
        ex.curTime = 0.0f;
        IChallengeLocation* ch = matchMgr->GetChallengeLocation();
        // The lobby is updated before it is shown below and while the match record still holds the
        // stars. The row's level index is passed counting from zero.
        if (ex.showlevelcomplete == ExitGameResult::win && gs && gs->fieldinfo && wndMgr)
          if (auto* lobby = dynamic_cast<IChalLobbyWindow*>(wndMgr->GetWindowObj(std::string("ChalLobby"))))
            lobby->MoveLevelComplete(gs->ch_set_id, gs->ch_row_num, gs->ch_row_lv_index, gs->fieldinfo->GetUserStarCount());
        matchMgr->StartHideField();
        if (ch) {
          ch->BeforeStart();
          ch->HideBack(0.0f);
        }
        if (wndMgr) {
          ShowWindowByName(*wndMgr, "ChalLobby");
          wndMgr->ShowFrontPlane(false);
        }
        if (soundMgr) {
          soundMgr->PlayMusic(SoundName::loc01);
          // The start paused the location's sound areas; leaving the level resumes them.
          soundMgr->PauseSoundArea(false);
        }
        ex.exitstate = ExitGameState::hidegameback;
        return;
      }
      case ExitGameState::hidegameback:
        // The stars have already gone to the lobby, so the field's records can be cleared.
        ClearViewsOnExit();
        ex.curTime = 0.0f;
        ex.exitstate = ExitGameState::showmainpanel;
        return;
      case ExitGameState::showmainpanel:
        // A challenge has no further window at this point, so this state only leaves a frame
        // before the removal.
        ex.exitstate = ExitGameState::removecomponent;
        return;
      case ExitGameState::removecomponent:
        if (wndMgr) wndMgr->ClearUIInfinity();
        ClearGameComponents();
        matchMgr->ClearGameResComponent();
        return;
      default:
        return;
    }
  }
}

void GameProcessing::RunGame(float dt) {
  // The match stands still while the loading screen closes, and its first-frame set-up waits with
  // it.
  if (!_waitLoadingFilter->IsEmpty()) return;
  GameComponent* gs = matchMgr->GetGameStart();
  if (!gs) return;
  // The init mark exists only for the match's first frame here; it is deleted at the end of this
  // method, so the set-up runs once.
  if (!_initFilter->IsEmpty()) {
    gs->fieldtr = fieldtr;
    gs->canvastr = canvastr;
    gs->guicamera = guicamera;
    for (auto& c : children) c->InitField();
    // The dealt cards' objects were made by the intro's playback: the match's playback moves them on.
    for (auto& c : children)
      if (auto* view = dynamic_cast<ViewChildProcessing*>(c.get()))
        for (ViewChildProcessing* other : FieldShowHideViews()) view->AdoptBinds(*other);
    BindConsole();
    // The deal placed the hand row before the console was shown and measured: place it again at the
    // console's height now.
    auto* console = wndMgr ? dynamic_cast<::GameConsole*>(wndMgr->GetWindowObj(std::string(kConsole))) : nullptr;
    // Without the console's wild-card position there is nothing to align to, and the row stays
    // where the deal put it.
    if (console && console->wild_position_tr) gs->fieldinfo->CreateBottomCorrect();
  }
  // The playbacks run before the field's own update, so what OnUpdate records in this frame is
  // played in the next.
  for (auto& c : children) c->Run(dt);
  float dir = 0.0f;
  bool step = false;
  if (!_editorFilter->IsEmpty()) {
    auto& ed = _editorFilter->Get<GameEditorComponent>(0);
    // An open editor moves the field by its full offset; without an editor dir stays 0 and the
    // field stands at home.
    dir = 1.0f;
    switch (ed.editorstate) {
      case GameEditorState::play: step = true; break;
      case GameEditorState::startplay:
        matchMgr->DisableActiveEditorType();
        ed.editorstate = GameEditorState::play;
        break;
      // Play resumes in stages: prepareplay takes one frame and startplay another, so the field is
      // updated again on the third.
      case GameEditorState::prepareplay: ed.editorstate = GameEditorState::startplay; break;
      case GameEditorState::replay: matchMgr->RunReplay(dt); break;
      default: break;
    }
  } else {
    // Outside the editor the field stops updating as soon as it starts to hide.
    step = _hideFilter->IsEmpty();
  }
  if (step) {
    gs->fieldinfo->OnUpdate(dt);
    // The bot taps after the update and only on frames where the field advances.
    if (!_botFilter->IsEmpty()) gs->fieldinfo->OnBotCardTap();
  }
  if (!_editorPosFilter->IsEmpty() && fieldtr) {
    auto& p = _editorPosFilter->Get<GameEditorPosComponent>(0);
    // is_field_pos marks the request as done, so the field is placed once and not on each frame.
    if (!p.is_field_pos) {
      // Showing the tips sends the field home, and hiding them applies the full offset; otherwise
      // the editor decides. With an offset of 200 and the editor open, the field stands 200 to the
      // side, or 0 while tips are shown.
      const float d = p.is_show_tips ? 0.0f : p.is_hide_tips ? 1.0f : dir;
      fieldtr->SetLocalPosition(MatchMgr::GetFieldPos() + engine::Vector3{d * p.editor_delta_field_x, 0.0f, 0.0f});
      p.is_field_pos = true;
    }
  }
  // The marks go last, so the children can still see them during this frame.
  for (auto c = _initFilter->Backward(); c.Next();) _world->Del<InitGameFieldComponent>(c.GetEntity());
}

void GameProcessing::ClearViewsOnExit() {
  if (GameComponent* gs = matchMgr->GetGameStart()) gs->fieldinfo->ClearViewTables();
  matchMgr->ClearHideField();
}

void GameProcessing::ClearGameComponents() {
  // The blur is told first, while the match record still exists.
  for (auto& c : children)
    if (auto* blur = dynamic_cast<BlurLevelChildProcessing*>(c.get())) blur->OnMatchCleared();
  // A cancelled start gets here without passing through ClearViewsOnExit, so the view tables are
  // cleared here as well.
  if (GameComponent* gs = matchMgr->GetGameStart()) gs->fieldinfo->ClearViewTables();
  ReleaseViews();
  // The filters are walked backwards because each deletion removes an entry from the one being
  // walked. References that callers hold to these records end here.
  for (auto c = _showFilter->Backward(); c.Next();) _world->Del<ShowGameComponent>(c.GetEntity());
  for (auto c = _showChalFilter->Backward(); c.Next();) _world->Del<ShowChalGameComponent>(c.GetEntity());
  for (auto c = _initFilter->Backward(); c.Next();) _world->Del<InitGameFieldComponent>(c.GetEntity());
  for (auto c = _exitFilter->Backward(); c.Next();) _world->Del<ExitGameComponent>(c.GetEntity());
  for (auto c = _exitChalFilter->Backward(); c.Next();) _world->Del<ExitChalGameComponent>(c.GetEntity());
  for (auto c = _startFilter->Backward(); c.Next();) {
    auto& gs = _startFilter->Get<GameComponent>(c.Index());
    // The record lets go of its scene objects but does not destroy them: the field root, canvas
    // and camera serve the next match too.
    gs.canvastr.reset();
    gs.guicamera.reset();
    gs.camera2dtr.reset();
    gs.fieldtr.reset();
    _world->Del<GameComponent>(c.GetEntity());
  }
  for (auto c = _bankBonusFilter->Backward(); c.Next();) {
    auto& b = _bankBonusFilter->Get<GameBankBonusComponent>(c.Index());
    b.lightsr.reset();
    // Unlike the field root, the bonus objects belong to this match and are destroyed with their
    // record.
    if (b.tr) engine::Object::Destroy(&b.tr->gameObject());
    _world->Del<GameBankBonusComponent>(c.GetEntity());
  }
  for (auto c = _quickFilter->Backward(); c.Next();) _world->Del<QuickGameCompleteComponent>(c.GetEntity());
  // The level end's timers start fresh in the next match.
  for (auto c = _levelEndTimerFilter->Backward(); c.Next();) _world->Del<LevelEndTimerComponent>(c.GetEntity());
  for (auto c = _condFilter->Backward(); c.Next();) _world->Del<LevelStartCondComponent>(c.GetEntity());
  for (auto c = _bonusFilter->Backward(); c.Next();) {
    auto& b = _bonusFilter->Get<StartBonusComponent>(c.Index());
    if (b.tr) engine::Object::Destroy(&b.tr->gameObject());
    // The record is emptied after its object is destroyed, so no reference to that object remains
    // in it.
    b = StartBonusComponent{};
    _world->Del<StartBonusComponent>(c.GetEntity());
  }
  matchMgr->ClearHideField();
  // The deletions must take effect before BindConsole, which otherwise could still find the old
  // match and hand it out again.
  _world->ProcessDelayedUpdates();
  BindConsole();  // the match record is gone: nobody keeps it
}

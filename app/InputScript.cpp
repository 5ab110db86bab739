#include "app/InputScript.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/backend/sdl/SdlBackend.h"
#include "game/DebugUi.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/ecs/Ecs.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "data/manager/DataMgr.h"
#include "field/GameFieldInfo.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "framework/windows/BaseWindow.h"
#include "framework/widgets/BaseButton.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/MatchWindows.h"
#include "match/records/MatchRecords.h"
#include "windows/ChangeScreen.h"

using namespace Velk::Utilites;

namespace {

bool ToFloat(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
bool ToInt(const std::string& s, int32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Commands and their argument counts.
int Arity(const std::string& op) {
  if (op == "wait-ready" || op == "wait-map" || op == "wait-playing" || op == "wait-end" || op == "click-deck" || op == "quit" ||
      op == "play-to-end" || op == "play-level" || op == "give-up" || op == "leave-result" || op == "replay" ||
      op == "next-location" || op == "expect-not-playing")
    return 0;
  if (op == "wait-window" || op == "wait-no-window" || op == "wait-level" || op == "wait" || op == "wait-tip" || op == "click-card" || op == "right-click-card" || op == "play-moves" ||
      op == "expect-cards" ||
      op == "click-widget" || op == "hold" || op == "release" || op == "screenshot" || op == "click-point" || op == "key" ||
      op == "open-window" || op == "wait-text" || op == "wait-ui")
    return 1;
  if (op == "click" || op == "right-click" || op == "window-size") return 2;
  if (op == "drag") return 5;
  return -1;
}

// Commands whose one argument is the rest of the line (it may hold spaces).
bool TakesRestOfLine(const std::string& op) {
  return op == "type" || op == "click-widget" || op == "hold" || op == "release" || op == "wait-text" || op == "wait-ui";
}

// SDL's key for a script's key name: "back" is the Android back key, other names as SDL spells them
// ("escape", "return", "backspace", "F2", "a").
SDL_Keycode KeyOfName(const std::string& name) {
  if (name == "back") return SDLK_AC_BACK;
  return SDL_GetKeyFromName(name.c_str());
}

engine::ecs::World* World() { return WorldMgr::IsInit() ? WorldMgr::GetWorld() : nullptr; }

// The windows shown or asked for, by class, for a failure's message.
std::string WindowsUp() {
  engine::ecs::World* w = World();
  if (!w) return "";
  std::string out;
  auto& wnds = w->GetFilter<WndComponent>();
  for (int i = 0; i < wnds.Count(); ++i) {
    const WndComponent& c = wnds.Get<WndComponent>(i);
    out += WindowClasses::NameOf(c.stype) + "(" + std::string(engine::EnumToString(c.wndtype)) + "," +
           std::string(engine::EnumToString(c.acttype)) + ") ";
  }
  auto& acts = w->GetFilter<WndActComponent>();
  for (int i = 0; i < acts.Count(); ++i) out += "asked:" + WindowClasses::NameOf(acts.Get<WndActComponent>(i).stype) + " ";
  return out;
}

// The map is shown and idle: no level runs or starts, no window is up or asked for, the camera rests.
bool IsMapIdle() {
  engine::ecs::World* w = World();
  auto* loc = WorldModelLocator::GetModelInstance<Velk::Utilites::LocationMgr>();
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  if (!w || !loc || !m || !wnd || Velk::Utilites::LocationStart::ShownTime() < 0.0f) return false;
  if (!loc->GetCurrentLocObj<MainLocation>() || m->IsGameStarted() || !w->GetFilter<ShowGameComponent>().IsEmpty())
    return false;
  if (!w->GetFilter<ExitGameComponent>().IsEmpty() || loc->IsCameraScroll()) return false;
  // The story is still telling its chain (a state change plays, a dialogue is about to open).
  if (!w->GetFilter<Velk::Utilites::TaskNodeQueueComponent>().IsEmpty()) return false;
  // A closed window's back plane still takes clicks while it fades out.
  if (const engine::GameObject* plane = engine::GameObject::Find("BackPlane"); plane && plane->activeInHierarchy())
    return false;
  return !wnd->IsAnyActWndExists() && wnd->GetActiveWndType() == WndType::none;
}

// A level is dealt and playable: a match runs, no start or exit request is pending and its end has
// not been announced.
bool IsPlaying(int32_t level) {
  engine::ecs::World* w = World();
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!w || !m || !m->IsGame() || m->IsGameShowInProgress()) return false;
  if (!w->GetFilter<ShowGameComponent>().IsEmpty() || !w->GetFilter<ExitGameComponent>().IsEmpty()) return false;
  GameComponent* gs = m->GetGameStart();
  if (!gs || !gs->fieldinfo || gs->fieldinfo->GetViewTable<GameCompleteView>().Count() > 0) return false;
  return level < 0 || gs->play_level_num == level;
}

// The window of that class is shown and done opening.
bool IsWindowShown(const std::string& name) {
  WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  if (!wnd) return false;
  const WndClass cls = FindWndClass(name);
  if (cls == NoWndClass || !wnd->IsWndActive(cls)) return false;
  BaseWindow* w = wnd->GetWindowObj(cls);
  // A location change's cover takes no input at all: it is shown once its opening has covered the
  // screen, until the new location's report closes it.
  if (auto* cover = dynamic_cast<ChangeScreen*>(w)) return cover->unloadRequested;
  // Ready for input: closable, or (a window that holds the player until a choice) interactive.
  return w && (w->canClose || w->interactiveState == InteractiveState::start);
}

// A shown scene object with a rectangle to click on; with "A|B" the first of the paths that is shown.
engine::GameObject* ShownWidget(const std::string& paths) {
  size_t from = 0;
  while (from <= paths.size()) {
    size_t bar = paths.find('|', from);
    if (bar == std::string::npos) bar = paths.size();
    const std::string path = paths.substr(from, bar - from);
    from = bar + 1;
    if (path.empty()) continue;
    engine::GameObject* go = engine::GameObject::Find(path);
    if (go && go->activeInHierarchy() && dynamic_cast<engine::RectTransform*>(&go->transform())) return go;
  }
  return nullptr;
}

// A shown button that a player can press now.
bool IsPressable(engine::GameObject* go) {
  if (!go) return false;
  if (auto* b = go->GetComponent<engine::Button>()) return b->IsInteractable();
  // The game windows' buttons: a click trigger with a fixed action.
  auto* wb = go->GetComponent<BaseButton>();
  return wb && wb->btn_enabled && !(wb->clickOnce && wb->clicked);
}

// The first pressable button below `root` whose name holds one of the words (in the words' order).
engine::GameObject* FindButton(engine::GameObject& root, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    std::vector<engine::Transform*> todo{&root.transform()};
    while (!todo.empty()) {
      engine::Transform* t = todo.back();
      todo.pop_back();
      engine::GameObject& go = t->gameObject();
      if (!go.activeInHierarchy()) continue;
      if (go.name.find(word) != std::string::npos && IsPressable(&go)) return &go;
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) todo.push_back(*it);
    }
  }
  return nullptr;
}

// The root object of a shown window of that class.
engine::GameObject* ShownWindowObject(const std::string& name) {
  if (!IsWindowShown(name)) return nullptr;
  WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  BaseWindow* w = wnd ? wnd->GetWindowObj(FindWndClass(name)) : nullptr;
  return w ? &w->gameObject() : nullptr;
}

constexpr const char* kWinWindows[] = {"LevelComplete", "LevelCompleteStars", "ChalComplete", "Treasures"};
constexpr const char* kLoseWindows[] = {"LevelLose", "ChalLose"};

// The result window now shown and whether it is a loss.
const char* ShownResultWindow(bool& lost) {
  for (const char* n : kLoseWindows)
    if (IsWindowShown(n)) return lost = true, n;
  for (const char* n : kWinWindows)
    if (IsWindowShown(n)) return lost = false, n;
  return nullptr;
}

// The console's controls, as the game window shows them.
constexpr const char* kPlus5Button = "GameConsole(Clone)/Bottom/Container/ButtonAdd5Cards";
constexpr const char* kEndGameButton = "GameConsole(Clone)/Bottom/Container/ButtonEndGame";
constexpr const char* kOptionsToggle = "GameConsole(Clone)/Options/Container/ButtonOptions";
constexpr const char* kOptionsEndGame = "GameConsole(Clone)/Options/Container/ButtonEndGame";

// The player can pay for the plus-five booster now: one owned, free in the tutorial, or coins enough.
bool CanPayPlus5(GameFieldInfo& f) {
  DataMgr* d = WorldModelLocator::GetModelInstance<DataMgr>();
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!d || !m) return false;
  if (f.IsBoosterFreeTips(PlayerItemType::plus5) || d->GetPlayerItemCount(PlayerItemType::plus5) > 0) return true;
  return d->GetPlayerItemCount(PlayerItemType::coins) >= m->GetBoosterCost(PlayerItemType::plus5);
}

int32_t PlayerCoins() {
  DataMgr* d = WorldModelLocator::GetModelInstance<DataMgr>();
  return d ? d->GetPlayerItemCount(PlayerItemType::coins) : 0;
}

// The card a player would tap now: the bot's pick on the field, else the deck to draw from.
Cell* HintCard(GameFieldInfo& f) {
  if (Cell* c = f.GetBotTapCard()) return c;
  return f.GetTopDeckCard();
}

}  // namespace

bool InputScript::ClickCard(engine::SdlBackend& backend, const Cell& cell, bool right) {
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  GameComponent* gs = m ? m->GetGameStart() : nullptr;
  engine::GameObject* camGo = engine::GameObject::Find("Camera2d");
  engine::Camera* cam = camGo ? camGo->GetComponent<engine::Camera>() : nullptr;
  if (!gs || !gs->fieldtr || !cam) return Fail("no running field to click on");
  const engine::Vector3 world = gs->fieldtr->TransformPoint(engine::Vector3(cell.x, cell.y, 0.0f));
  const engine::Vector3 screen = cam->WorldToScreenPoint(world);
  return ClickAt(backend, screen.x, screen.y, right);
}

bool InputScript::ClickObject(engine::SdlBackend& backend, engine::GameObject& go) {
  auto* rt = dynamic_cast<engine::RectTransform*>(&go.transform());
  if (!rt) return Fail("no rectangle to click on: " + go.name);
  engine::Canvas* root = nullptr;
  for (engine::Transform* t = rt; t; t = t->parent())
    if (auto* cv = t->gameObject().GetComponent<engine::Canvas>()) root = cv;
  const engine::Camera* cam =
      root && root->renderMode != engine::RenderMode::ScreenSpaceOverlay ? root->worldCamera.get() : nullptr;
  engine::Vector3 corners[4];
  rt->GetWorldCorners(corners);
  const engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, mid);
  return ClickAt(backend, screen.x, screen.y);
}

bool InputScript::GiveUpStep(engine::SdlBackend& backend) {
  // The quit window asks to confirm: its confirm button, else the stand-in's single button.
  if (engine::GameObject* quit = ShownWindowObject("LevelQuit")) {
    engine::GameObject* confirm = FindButton(*quit, {"Quit", "Exit", "EndGame", "Yes", "Ok", "Close"});
    if (!confirm) return Fail("the quit window shows no button to confirm");
    std::printf("game: give-up confirms with %s\n", confirm->name.c_str());
    return ClickObject(backend, *confirm);
  }
  // Beside the plus-five button (from the fourth level on, or earlier to a player who cannot pay for
  // five cards) the console offers the end of the game.
  for (const char* path : {kEndGameButton, kOptionsEndGame}) {
    engine::GameObject* go = ShownWidget(path);
    if (IsPressable(go)) {
      std::printf("game: give-up clicks %s\n", path);
      return ClickObject(backend, *go);
    }
  }
  // The options panel holds the end game; open it unless it is opening or open already.
  engine::GameObject* toggle = ShownWidget(kOptionsToggle);
  if (IsPressable(toggle) && !ShownWidget(kOptionsEndGame)) {
    std::printf("game: give-up opens the options\n");
    return ClickObject(backend, *toggle);
  }
  if (!toggle) return Fail("no console to give the level up with");
  DataMgr* d = WorldModelLocator::GetModelInstance<DataMgr>();
  if (d && d->IsCoreGameplay() && !ShownWidget(kOptionsEndGame)) {
    // The first levels show the end game beside the five-card button only to a player who cannot pay
    // for five cards; until it has faded in (or where it never comes) the player can only close the
    // game, and the level books nothing.
    abandoned_ = true;
    return true;
  }
  return true;  // an options animation runs: the next beat goes on
}

void InputScript::ReportResult() {
  bool lost = false;
  const char* wnd = ShownResultWindow(lost);
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  DataMgr* d = WorldModelLocator::GetModelInstance<DataMgr>();
  GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
  // What the level end books: the field's coins after a win, the consolation after a loss.
  const int32_t credited = lost ? (d ? d->GetConstVal(ConstType::rewardLevelLose) : 0) : (f ? f->GetUserCoinsCount() : 0);
  std::printf("game: level %d %s (%s): coins %d -> %d, credited %d, spent %d, plus5 %d, %d cards left\n", run_.level,
              lost ? "lost" : "won", wnd ? wnd : "?", run_.coinsBefore, PlayerCoins(), credited, run_.spent, run_.plus5,
              f ? f->GetFieldCardCount() : -1);
  std::fflush(stdout);
}

bool InputScript::PlayBeat(engine::SdlBackend& backend, bool giveUp, bool& done) {
  done = false;
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  GameComponent* gs = m ? m->GetGameStart() : nullptr;
  GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
  if (!run_.started) {
    if (!gs || !f) return Fail(std::string(giveUp ? "give-up" : "play-level") + " without a running field");
    run_ = LevelRun{};
    run_.started = true;
    run_.level = gs->play_level_num;
    // The purse before the level: its price, taken at the start, counts among the coins spent in it.
    run_.coinsBefore = PlayerCoins() + (gs ? gs->coins_spent : 0);
  }
  if (gs) run_.spent = gs->coins_spent;
  bool lost = false;
  if (ShownResultWindow(lost)) {
    if (giveUp && !lost) return Fail("give-up: the level was won");
    ReportResult();
    done = true;
    return true;
  }
  if (!f) return true;  // between the level end and its window
  if (f->GetViewTable<GameCompleteView>().Count() > 0) return true;  // the end plays; its window follows
  if (giveUp || ShownWindowObject("LevelQuit")) return GiveUpStep(backend) && (!abandoned_ || Abandon(done));
  if (Cell* hint = HintCard(*f)) {
    run_.stuck = 0.0f;
    // A click that lands takes the card away (or turns the deck); the same card again and again means
    // the clicks do not reach it.
    run_.sameHint = hint->card_id == run_.lastHint ? run_.sameHint + 1 : 0;
    run_.lastHint = hint->card_id;
    if (run_.sameHint >= 8)
      return Fail("card " + std::to_string(hint->card_id) + " does not take the clicks on it (tutorial balloon " +
                  std::to_string(f->GetViewTable<BaloonTipsView>().Count()) + ", act wait " +
                  std::to_string(f->GetViewTable<TipsActWaitView>().Count()) + ", no-click wait " +
                  std::to_string(f->GetViewTable<TipsNoClickWaitView>().Count()) + ", five cards flying " +
                  std::to_string(f->GetViewTable<Plus5AddMoveCardView>().Count()) + ", windows up: " + WindowsUp() + ")");
    std::printf("game: play-level clicks card %d at (%.0f, %.0f) (%d left on the field)\n", hint->card_id, hint->x,
                hint->y, f->GetFieldCardCount());
    ++run_.clicks;
    return ClickCard(backend, *hint);
  }
  // Nothing to play: the deck is empty (or its new cards are still dealt). Once the plus-five button
  // has come, a player buys five cards if the purse allows, else gives the level up.
  run_.stuck += 0.6f;
  engine::GameObject* plus5 = ShownWidget(kPlus5Button);
  std::printf("game: play-level has nothing to play (%.1f s): five-card button %s, tip %s\n", run_.stuck,
              IsPressable(plus5) ? "shown" : "not shown", f->IsBaloonTipsExists() ? "shown" : "none");
  if (IsPressable(plus5) && CanPayPlus5(*f) && run_.plus5 < kPlus5Limit) {
    if (run_.stuck < 1.0f) return true;  // the button is still fading in
    ++run_.plus5;
    run_.stuck = 0.0f;
    std::printf("game: play-level buys five cards (%d coins)\n", PlayerCoins());
    ++run_.clicks;
    return ClickObject(backend, *plus5);
  }
  if (run_.stuck < 2.0f) return true;
  return GiveUpStep(backend) && (!abandoned_ || Abandon(done));
}

bool InputScript::Abandon(bool& done) {
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  const int32_t price = m ? m->GetBoosterCost(PlayerItemType::plus5) : 0;
  GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
  std::printf("game: level %d abandoned: nothing to play, five cards cost %d of %d coins and the first levels offer "
              "no end game: coins %d -> %d, %d cards left\n",
              run_.level, price, PlayerCoins(), run_.coinsBefore, PlayerCoins(), f ? f->GetFieldCardCount() : -1);
  std::fflush(stdout);
  engine::Log::Warning("input script: level " + std::to_string(run_.level) +
                       " cannot be played on or ended; the player closes the game");
  // What is left of the script needs a level that goes on: the run ends here, as the player's does.
  pc_ = cmds_.size();
  engine::Application::Quit();
  done = true;
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read input script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

bool InputScript::Parse(const std::string& text, std::string& error) {
  cmds_.clear();
  std::istringstream lines(text);
  std::string line;
  size_t n = 0;
  while (std::getline(lines, line)) {
    ++n;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    Cmd c;
    c.line = n;
    if (!(words >> c.op)) continue;
    if (TakesRestOfLine(c.op)) {
      std::string rest;
      std::getline(words, rest);
      const size_t first = rest.find_first_not_of(" \t");
      const size_t last = rest.find_last_not_of(" \t\r");
      if (first == std::string::npos) {
        error = "input script line " + std::to_string(n) + ": " + c.op + " takes a text";
        return false;
      }
      c.args.push_back(rest.substr(first, last - first + 1));
      cmds_.push_back(std::move(c));
      continue;
    }
    for (std::string w; words >> w;) c.args.push_back(w);
    const int arity = Arity(c.op);
    if (arity < 0) {
      error = "input script line " + std::to_string(n) + ": unknown command " + c.op;
      return false;
    }
    if (static_cast<int>(c.args.size()) != arity) {
      error = "input script line " + std::to_string(n) + ": " + c.op + " takes " + std::to_string(arity) +
              " argument(s)";
      return false;
    }
    cmds_.push_back(std::move(c));
  }
  pc_ = 0;
  return true;
}

InputScript::Status InputScript::Failed(const std::string& what) {
  Fail(what);
  return status_;
}

bool InputScript::Fail(const std::string& what) {
  error_ = "input script line " + std::to_string(line()) + ": " + what;
  status_ = Status::failed;
  return false;
}

void InputScript::PushButton(bool down, int32_t x, int32_t y, bool right) {
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.clicks = 1;
  ev.button.x = x;
  ev.button.y = y;
  SDL_PushEvent(&ev);
}

void InputScript::PushMotion(int32_t x, int32_t y, bool pressed) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  ev.motion.state = pressed ? SDL_BUTTON_LMASK : 0;
  SDL_PushEvent(&ev);
}

void InputScript::PushKey(int32_t key, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = key;
  ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&ev);
}

bool InputScript::ClickAt(engine::SdlBackend& backend, float px, float py, bool right) {
  const engine::SdlEventState& s = backend.events();
  if (s.pixelScaleX <= 0.0f || s.pixelScaleY <= 0.0f) return Fail("no window to click in");
  // Engine pixels (origin lower-left) back to SDL window points (origin top-left).
  const int32_t x = static_cast<int32_t>(std::lround(px / s.pixelScaleX));
  const int32_t y = static_cast<int32_t>(std::lround((static_cast<float>(s.heightPixels) - py) / s.pixelScaleY));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = x;
  move.motion.y = y;
  SDL_PushEvent(&move);
  PushButton(true, x, y, right);
  // The release comes two frames later: the press is seen as a touch that began, then one that ended.
  releasePending_ = 2;
  releaseRight_ = right;
  releaseX_ = x;
  releaseY_ = y;
  return true;
}

InputScript::Status InputScript::Step(engine::SdlBackend& backend, float dt) {
  if (status_ != Status::running) return status_;
  if (releasePending_ > 0 && --releasePending_ == 0) PushButton(false, releaseX_, releaseY_, releaseRight_);
  if (releasePending_ > 0) return status_;
  if (keyUp_ != 0) {
    SDL_Event ev{};
    ev.type = SDL_KEYUP;
    ev.key.state = SDL_RELEASED;
    ev.key.keysym.sym = keyUp_;
    SDL_PushEvent(&ev);
    keyUp_ = 0;
    return status_;  // a frame of its own: the next press never shares a frame with this release
  }
  while (pc_ < cmds_.size()) {
    const Cmd& c = cmds_[pc_];
    bool done = true;
    bool isWait = false;
    if (c.op == "wait-map") {
      isWait = true;
      done = IsMapIdle();
    } else if (c.op == "wait-ready") {
      isWait = true;
      done = Velk::Utilites::LocationStart::ShownTime() >= 0.0f;
    } else if (c.op == "wait-playing") {
      isWait = true;
      done = IsPlaying(-1);
    } else if (c.op == "wait-end") {
      // The running level has announced its end (won or lost), whoever played it: the editor's bot too.
      isWait = true;
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
      done = f && f->GetViewTable<GameCompleteView>().Count() > 0;
    } else if (c.op == "wait-level") {
      int32_t level = 0;
      if (!ToInt(c.args[0], level)) return Failed("wait-level needs a level number");
      isWait = true;
      done = IsPlaying(level);
    } else if (c.op == "wait-tip") {
      int32_t step = 0;
      if (!ToInt(c.args[0], step)) return Failed("wait-tip needs a step number");
      isWait = true;
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
      const int32_t steps = f ? static_cast<int32_t>(f->originaltipsdata.size()) : 0;
      // The step is the current one; a step that has a balloon shows it.
      done = f && f->user_tips_index == step &&
             (step >= steps || f->originaltipsdata[static_cast<size_t>(step)].lk.empty() || f->IsBaloonTipsExists());
    } else if (c.op == "wait-window") {
      isWait = true;
      done = IsWindowShown(c.args[0]);
    } else if (c.op == "wait-text") {
      const size_t eq = c.args[0].find(" = ");
      if (eq == std::string::npos) return Failed("wait-text needs PATH = TEXT");
      isWait = true;
      engine::GameObject* go = ShownWidget(c.args[0].substr(0, eq));
      auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
      done = text && text->text == c.args[0].substr(eq + 3);
    } else if (c.op == "wait-ui") {
      isWait = true;
      done = DebugUiShows(c.args[0]);
    } else if (c.op == "wait-no-window") {
      isWait = true;
      WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
      const WndClass cls = FindWndClass(c.args[0]);
      done = !wnd || cls == NoWndClass || !wnd->IsWndActive(cls);
    } else if (c.op == "wait") {
      float seconds = 0.0f;
      if (!ToFloat(c.args[0], seconds) || seconds < 0.0f) return Failed("wait needs seconds");
      done = waited_ >= seconds;
      if (!done) {
        waited_ += dt;
        return status_;
      }
    } else if (c.op == "click-deck") {
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
      Cell* top = f ? f->GetTopDeckCard() : nullptr;
      if (!top) return Failed("click-deck without a deck card on a running field");
      if (!ClickCard(backend, *top)) return status_;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "click-card" || c.op == "right-click-card") {
      int32_t id = -1;
      if (!ToInt(c.args[0], id)) return Failed(c.op + " needs a card id");
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameComponent* gs = m ? m->GetGameStart() : nullptr;
      Cell* cell = gs && gs->fieldinfo ? gs->fieldinfo->GetCard(id) : nullptr;
      if (!cell) return Failed("no card " + c.args[0] + " on a running field");
      if (!ClickCard(backend, *cell, c.op == "right-click-card")) return status_;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "play-to-end") {
      // Clicks what a player would every 0.6 s until the level announces its end.
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
      if (!f) return Failed("play-to-end without a running field");
      if (f->GetViewTable<GameCompleteView>().Count() == 0) {
        waited_ += dt;
        if (waited_ > 4.0f * kWaitLimit) return Failed("the level did not end");
        clickTimer_ += dt;
        if (clickTimer_ < 0.6f) return status_;
        clickTimer_ = 0.0f;
        Cell* hint = HintCard(*f);
        if (!hint) return Failed("nothing left to play and the level goes on");
        std::printf("game: play-to-end clicks card %d at (%.0f, %.0f) (%d left on the field)\n", hint->card_id, hint->x,
                    hint->y, f->GetFieldCardCount());
        ClickCard(backend, *hint);
        return status_;
      }
      clickTimer_ = 0.0f;
    } else if (c.op == "play-level" || c.op == "give-up" || c.op == "play-moves") {
      int32_t moves = 0;
      if (c.op == "play-moves" && (!ToInt(c.args[0], moves) || moves < 0)) return Failed("play-moves needs a count");
      if (c.op == "play-moves" && movesTarget_ < 0) movesTarget_ = run_.clicks + moves;
      // A beat every 0.6 s, as a player looks and taps; the level may take a while with its animations.
      waited_ += dt;
      if (waited_ > 4.0f * kWaitLimit) return Failed(c.op + ": the level did not end");
      clickTimer_ += dt;
      if (clickTimer_ < 0.6f) return status_;
      clickTimer_ = 0.0f;
      bool done = false;
      if (c.op == "play-moves" && run_.clicks >= movesTarget_) {
        movesTarget_ = -1;  // the level goes on; play-level takes it over with its counts
      } else {
        if (!PlayBeat(backend, c.op == "give-up", done)) return status_;
        if (!done) return status_;
        run_ = LevelRun{};
        movesTarget_ = -1;
      }
      clickTimer_ = 0.0f;
    } else if (c.op == "leave-result") {
      // Win windows close; a loss is left by its quit (the stand-in has only its close button).
      bool lost = false;
      const char* name = ShownResultWindow(lost);
      if (!name) {
        isWait = true;
        done = leaveTimer_ > 0.0f;  // clicked, and the window has gone
      } else {
        waited_ += dt;
        if (waited_ > kWaitLimit) return Failed(std::string("leave-result: ") + name + " does not close");
        leaveTimer_ += dt;
        if (leaveTimer_ < 0.6f) return status_;
        leaveTimer_ = 0.01f;
        engine::GameObject* root = ShownWindowObject(name);
        engine::GameObject* btn =
            root ? (lost ? FindButton(*root, {"Quit", "Exit", "Close"}) : FindButton(*root, {"Close", "Claim", "Continue", "Ok"}))
                 : nullptr;
        if (!btn) return Failed(std::string("leave-result: ") + name + " shows no button to leave it");
        std::printf("game: leave-result clicks %s/%s\n", name, btn->name.c_str());
        ClickObject(backend, *btn);
        return status_;
      }
      if (done) leaveTimer_ = 0.0f;
    } else if (c.op == "replay") {
      engine::GameObject* btn = ShownWidget("LevelLose(Clone)/Center/ButtonReplay|ChalLose(Clone)/Center/ButtonReplay");
      if (!btn) return Failed("replay: no lose window with a replay button");
      if (!ClickObject(backend, *btn)) return status_;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "click-widget") {
      engine::GameObject* go = ShownWidget(c.args[0]);
      if (!go) return Failed("no shown widget " + c.args[0]);
      if (!ClickObject(backend, *go)) return status_;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "type") {
      // As a keyboard types: SDL's text events, each at most one event's text long, split on whole
      // code points; the focused input field takes them in the next frame.
      const std::string& t = c.args[0];
      size_t i = 0;
      while (i < t.size()) {
        size_t end = i;
        while (end < t.size()) {
          size_t next = end + 1;
          while (next < t.size() && (static_cast<unsigned char>(t[next]) & 0xC0) == 0x80) ++next;
          if (next - i >= sizeof(SDL_TextInputEvent::text)) break;
          end = next;
        }
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        std::memcpy(ev.text.text, t.data() + i, end - i);
        SDL_PushEvent(&ev);
        i = end;
      }
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "key") {
      const SDL_Keycode k = KeyOfName(c.args[0]);
      if (k == SDLK_UNKNOWN) return Failed("key: no key named " + c.args[0]);
      SDL_Event ev{};
      ev.type = SDL_KEYDOWN;
      ev.key.state = SDL_PRESSED;
      ev.key.keysym.sym = k;
      SDL_PushEvent(&ev);
      keyUp_ = k;  // released in the next frame, as a real key press spans frames
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "hold" || c.op == "release") {
      const SDL_Keycode k = KeyOfName(c.args[0]);
      if (k == SDLK_UNKNOWN) return Failed(c.op + ": no key named " + c.args[0]);
      SDL_Event ev{};
      ev.type = c.op == "hold" ? SDL_KEYDOWN : SDL_KEYUP;
      ev.key.state = c.op == "hold" ? SDL_PRESSED : SDL_RELEASED;
      ev.key.keysym.sym = k;
      SDL_PushEvent(&ev);
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "click" || c.op == "right-click") {
      float x = 0.0f, y = 0.0f;
      if (!ToFloat(c.args[0], x) || !ToFloat(c.args[1], y)) return Failed(c.op + " needs two numbers");
      const engine::SdlEventState& s = backend.events();
      // Window points to engine pixels; ClickAt turns them back.
      if (!ClickAt(backend, x * s.pixelScaleX, static_cast<float>(s.heightPixels) - y * s.pixelScaleY, c.op == "right-click"))
        return status_;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "click-point") {
      int32_t n = 0;
      if (!ToInt(c.args[0], n)) return Failed("click-point needs a level number");
      auto* loc = WorldModelLocator::GetModelInstance<Velk::Utilites::LocationMgr>();
      MainLocation* map = loc ? loc->GetCurrentLocObj<MainLocation>() : nullptr;
      MainLocation::PointInfo* p = map ? map->GetLevelPoint(n) : nullptr;
      engine::GameObject* camGo = engine::GameObject::Find("Camera3d");
      engine::Camera* cam = camGo ? camGo->GetComponent<engine::Camera>() : nullptr;
      if (!p || !cam) return Failed("no level point " + c.args[0] + " on the map");
      // The point is brought on screen first (as a player scrolls to it), the click comes a frame later.
      if (pointClicked_ != n) {
        const engine::Vector3 world = map->GetPointWorldPos(p);
        if (loc) loc->CameraToEntity(world.x, world.y, world.z, true);
        pointClicked_ = n;
        return status_;
      }
      const engine::Vector3 screen = cam->WorldToScreenPoint(map->GetPointWorldPos(p));
      if (!ClickAt(backend, screen.x, screen.y)) return status_;
      pointClicked_ = -1;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "drag") {
      float v[5] = {};
      for (int i = 0; i < 5; ++i)
        if (!ToFloat(c.args[static_cast<size_t>(i)], v[i])) return Failed("drag needs X1 Y1 X2 Y2 SECONDS");
      if (!drag_.active) {
        drag_ = Drag{true, v[0], v[1], v[2], v[3], std::max(v[4], 0.0f), 0.0f};
        PushMotion(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), true);
        PushButton(true, static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
        return status_;
      }
      drag_.t += dt;
      const float k = drag_.seconds > 0.0f ? std::min(1.0f, drag_.t / drag_.seconds) : 1.0f;
      const int32_t x = static_cast<int32_t>(std::lround(drag_.x1 + (drag_.x2 - drag_.x1) * k));
      const int32_t y = static_cast<int32_t>(std::lround(drag_.y1 + (drag_.y2 - drag_.y1) * k));
      PushMotion(x, y, true);
      if (k < 1.0f) return status_;
      drag_.active = false;
      // The release follows two frames later, so the last move is seen before the finger lifts.
      releasePending_ = 2;
      releaseX_ = x;
      releaseY_ = y;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "expect-cards") {
      int32_t n = 0;
      if (!ToInt(c.args[0], n)) return Failed("expect-cards needs a number");
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameFieldInfo* f = m ? m->GetFieldInfo() : nullptr;
      if (!f) return Failed("expect-cards without a running field");
      if (f->GetFieldCardCount() != n)
        return Failed("expected " + std::to_string(n) + " field cards, found " + std::to_string(f->GetFieldCardCount()));
    } else if (c.op == "expect-not-playing") {
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      if (m && m->IsGame()) {
        const GameComponent* gs = m->GetGameStart();
        return Failed("expected no level under way, level " + std::to_string(gs ? gs->play_level_num : 0) + " is");
      }
    } else if (c.op == "open-window") {
      WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
      const WindowClassInfo* cls = WindowClasses::Find(c.args[0]);
      if (!wnd || !cls) return Failed("open-window: no window class " + c.args[0]);
      wnd->GetOrCreateWindow(*cls, WndType::window, 0, "");
    } else if (c.op == "window-size") {
      int32_t w = 0, h = 0;
      if (!ToInt(c.args[0], w) || !ToInt(c.args[1], h) || !backend.SetWindowSize(w, h))
        return Failed("window-size needs a width and a height in pixels");
    } else if (c.op == "screenshot") {
      if (!backend.SaveScreenshot(c.args[0])) return Failed("cannot write " + c.args[0]);
      std::printf("game: wrote %s\n", c.args[0].c_str());
    } else if (c.op == "next-location") {
      LocationMgr* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
      DataMgr* d = WorldModelLocator::GetModelInstance<DataMgr>();
      if (!loc || !d || !loc->StartNextLocation(d->GetPlayerLoc(), false)) return Failed("next-location refused");
    } else if (c.op == "quit") {
      engine::Application::Quit();
    }
    if (isWait && !done) {
      // Start-up and level loads run on worker threads: the limit holds in real time too, so that a
      // fast fixed-step loop on a busy machine does not give up early.
      if (waited_ == 0.0f) waitStart_ = std::chrono::steady_clock::now();
      waited_ += dt;
      if (waited_ > kWaitLimit && std::chrono::steady_clock::now() - waitStart_ > std::chrono::seconds(60)) {
        const std::string up = WindowsUp();
        return Failed(c.op + " still waiting after " + std::to_string(int(kWaitLimit)) + " s" +
                      (up.empty() ? std::string() : " (windows up: " + up + ")"));
      }
      return status_;
    }
    ++pc_;
    waited_ = 0.0f;
  }
  status_ = Status::done;
  return status_;
}

#include "app/InputScript.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/ecs/Ecs.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "field/GameFieldInfo.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/startup/StartupLoading.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/MatchWindows.h"
#include "match/records/MatchRecords.h"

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
  if (op == "wait-ready" || op == "wait-playing" || op == "quit" || op == "play-to-end") return 0;
  if (op == "wait-window" || op == "wait-no-window" || op == "wait-level" || op == "wait" || op == "click-card" ||
      op == "expect-cards" ||
      op == "click-widget" || op == "screenshot")
    return 1;
  if (op == "click") return 2;
  return -1;
}

engine::ecs::World* World() { return WorldMgr::IsInit() ? WorldMgr::GetWorld() : nullptr; }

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
  return w && w->canClose;
}

// The card a player would tap now: the bot's pick on the field, else the deck to draw from.
Cell* HintCard(GameFieldInfo& f) {
  if (Cell* c = f.GetBotTapCard()) return c;
  return f.GetTopDeckCard();
}

}  // namespace

bool InputScript::ClickCard(engine::SdlBackend& backend, const Cell& cell) {
  MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
  GameComponent* gs = m ? m->GetGameStart() : nullptr;
  engine::GameObject* camGo = engine::GameObject::Find("Camera2d");
  engine::Camera* cam = camGo ? camGo->GetComponent<engine::Camera>() : nullptr;
  if (!gs || !gs->fieldtr || !cam) return Fail("no running field to click on");
  const engine::Vector3 world = gs->fieldtr->TransformPoint(engine::Vector3(cell.x, cell.y, 0.0f));
  const engine::Vector3 screen = cam->WorldToScreenPoint(world);
  return ClickAt(backend, screen.x, screen.y);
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

void InputScript::PushButton(bool down, int32_t x, int32_t y) {
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.clicks = 1;
  ev.button.x = x;
  ev.button.y = y;
  SDL_PushEvent(&ev);
}

bool InputScript::ClickAt(engine::SdlBackend& backend, float px, float py) {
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
  PushButton(true, x, y);
  // The release comes two frames later: the press is seen as a touch that began, then one that ended.
  releasePending_ = 2;
  releaseX_ = x;
  releaseY_ = y;
  return true;
}

InputScript::Status InputScript::Step(engine::SdlBackend& backend, float dt) {
  if (status_ != Status::running) return status_;
  if (releasePending_ > 0 && --releasePending_ == 0) PushButton(false, releaseX_, releaseY_);
  if (releasePending_ > 0) return status_;
  while (pc_ < cmds_.size()) {
    const Cmd& c = cmds_[pc_];
    bool done = true;
    bool isWait = false;
    if (c.op == "wait-ready") {
      isWait = true;
      done = StartupLoading::ReadyTime() >= 0.0f;
    } else if (c.op == "wait-playing") {
      isWait = true;
      done = IsPlaying(-1);
    } else if (c.op == "wait-level") {
      int32_t level = 0;
      if (!ToInt(c.args[0], level)) return Failed("wait-level needs a level number");
      isWait = true;
      done = IsPlaying(level);
    } else if (c.op == "wait-window") {
      isWait = true;
      done = IsWindowShown(c.args[0]);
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
    } else if (c.op == "click-card") {
      int32_t id = -1;
      if (!ToInt(c.args[0], id)) return Failed("click-card needs a card id");
      MatchMgr* m = WorldModelLocator::GetModelInstance<MatchMgr>();
      GameComponent* gs = m ? m->GetGameStart() : nullptr;
      Cell* cell = gs && gs->fieldinfo ? gs->fieldinfo->GetCard(id) : nullptr;
      if (!cell) return Failed("no card " + c.args[0] + " on a running field");
      if (!ClickCard(backend, *cell)) return status_;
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
    } else if (c.op == "click-widget") {
      engine::GameObject* go = engine::GameObject::Find(c.args[0]);
      auto* rt = go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
      if (!rt || !go->activeInHierarchy()) return Failed("no shown widget " + c.args[0]);
      engine::Canvas* root = nullptr;
      for (engine::Transform* t = rt; t; t = t->parent())
        if (auto* cv = t->gameObject().GetComponent<engine::Canvas>()) root = cv;
      const engine::Camera* cam =
          root && root->renderMode != engine::RenderMode::ScreenSpaceOverlay ? root->worldCamera.get() : nullptr;
      engine::Vector3 corners[4];
      rt->GetWorldCorners(corners);
      const engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
      const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, mid);
      if (!ClickAt(backend, screen.x, screen.y)) return status_;
      ++pc_;
      waited_ = 0.0f;
      return status_;
    } else if (c.op == "click") {
      float x = 0.0f, y = 0.0f;
      if (!ToFloat(c.args[0], x) || !ToFloat(c.args[1], y)) return Failed("click needs two numbers");
      const engine::SdlEventState& s = backend.events();
      // Window points to engine pixels; ClickAt turns them back.
      if (!ClickAt(backend, x * s.pixelScaleX, static_cast<float>(s.heightPixels) - y * s.pixelScaleY)) return status_;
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
    } else if (c.op == "screenshot") {
      if (!backend.SaveScreenshot(c.args[0])) return Failed("cannot write " + c.args[0]);
      std::printf("game: wrote %s\n", c.args[0].c_str());
    } else if (c.op == "quit") {
      engine::Application::Quit();
    }
    if (isWait && !done) {
      // Start-up and level loads run on worker threads: the limit holds in real time too, so that a
      // fast fixed-step loop on a busy machine does not give up early.
      if (waited_ == 0.0f) waitStart_ = std::chrono::steady_clock::now();
      waited_ += dt;
      if (waited_ > kWaitLimit && std::chrono::steady_clock::now() - waitStart_ > std::chrono::seconds(60))
        return Failed(c.op + " still waiting after " + std::to_string(int(kWaitLimit)) + " s");
      return status_;
    }
    ++pc_;
    waited_ = 0.0f;
  }
  status_ = Status::done;
  return status_;
}

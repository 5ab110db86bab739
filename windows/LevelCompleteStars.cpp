/*
 * Plays the end-of-level show as one coroutine, StarShowCor, which OnShow starts through
 * OnAfterActive while the black hole is still fading in. The coroutine adds flight records for the
 * stars and the bank to the ECS world, then waits until both filters are empty before it closes
 * the window. The records are the shared state: each carries a wait timer and a move timer, and
 * deleting a record is what reports its landing. While no main panel exists, OnUpdate runs those
 * timers here. SetResults has to come before the show, because the coroutine works out its delays
 * from the star count when it starts.
 */
#include "windows/LevelCompleteStars.h"

#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "match/flow/ILocationMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"
#include "windows/ResultFlights.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "data/tables/LocationTables.h"

using namespace Velk::Utilites;
using engine::Vector3;

namespace {

// Null passes straight through Go and Active, so a widget missing from the layout is skipped
// instead of crashing the show.
engine::GameObject* Go(engine::Transform* tr) { return tr ? &tr->gameObject() : nullptr; }
void Active(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void LevelCompleteStars::SetResults(int32_t s, int32_t level) {
  star = s;
  play_level_num = level;
}

void LevelCompleteStars::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  locMgr = WorldModelLocator::GetModelInterface<ILocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  // Without a world both filters stay null; StarShowCor then counts them as empty and OnUpdate
  // plays no flights.
  if (_world) {
    star_to_mp = &_world->GetFilter<StarToMainPanelComponent>();
    bank_to_mp = &_world->GetFilter<BankToMainPanelComponent>();
  }
  star1_go = Go(GetWidget("Center/Stars1"));
  star2_go = Go(GetWidget("Center/Stars2"));
  star3_go = Go(GetWidget("Center/Stars3"));
  full_bank_go = Go(GetWidget("Center/Bank/Full"));
  not_full_bank_go = Go(GetWidget("Center/Bank/NotFull"));
  // Everything starts hidden, so that ShowStrs and StartBank can each reveal the one group that
  // fits the result.
  for (engine::GameObject* go : {full_bank_go.get(), not_full_bank_go.get(), star1_go.get(), star2_go.get(), star3_go.get()})
    Active(go, false);
  GetBankMoveVals();
  GetHoleGO();
  CDebug::Log("LevelCompleteStars");
}

// Makes the same IsBankFull test as StartBank, so the pig that flies belongs to the bank group
// that gets shown, as long as the bank does not fill up in between.
void LevelCompleteStars::GetBankMoveVals() {
  const bool full = dataMgr && dataMgr->IsBankFull();
  engine::Transform* pig = GetWidget(full ? "Center/Bank/Full/Pig" : "Center/Bank/NotFull/Pig");
  bank_move_tr = pig;
  bank_animator = pig ? pig->gameObject().GetComponent<engine::Animator>() : nullptr;
}

// True only with a data manager present, which lets StartBank use dataMgr without a check of its
// own.
bool LevelCompleteStars::IsBankShow() { return dataMgr && dataMgr->IsBankStart() && !dataMgr->IsBankDisable(); }

void LevelCompleteStars::OnShow() {
  // The window can neither be closed nor pressed until the fade-in is over; ready lifts both locks
  // together.
  canClose = false;
  if (engine::CanvasGroup* cg = blackHoleCG.get()) cg->alpha = 0.0f;
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  auto ready = [this] {
    canClose = true;
    StartInteractive(true);
  };
  // With no tween manager there is nothing to wait for, so the locks are lifted at once instead of
  // staying on for good.
  if (!tweenMgr) {
    ready();
    return;
  }
  if (engine::CanvasGroup* cg = blackHoleCG.get()) tweenMgr->CGAlpha(cg, 0.0f, 1.0f, 0.5f, true);
  if (engine::Transform* hole = blackHoleTr.get())
    tweenMgr->Scale(hole, {4.0f, 4.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, true);
  // The 0.5 s wait equals the length of the alpha and scale tweens, so input returns as the hole
  // settles.
  tweenMgr->Wait(0.5f, &gameObject(), ready);
}

// The completion is handed on in both branches, since the close depends on it: at once without
// tweens, otherwise after 0.2 s, slightly longer than the 0.15 s fade.
void LevelCompleteStars::CloseAction(std::function<void()> completion) {
  StartInteractive(false);
  if (!tweenMgr) {
    if (completion) completion();
    return;
  }
  if (engine::CanvasGroup* cg = blackHoleCG.get()) tweenMgr->CGAlpha(cg, 1.0f, 0.0f, 0.15f, true);
  tweenMgr->Wait(0.2f, &gameObject(), std::move(completion));
}

void LevelCompleteStars::OnAfterActive() { StartRoutine(StarShowCor()); }

// Gives null for 0 stars and for counts above 3. Active ignores that null, and CreateMoveToMPStars
// tells the two cases apart itself.
engine::GameObject* LevelCompleteStars::StarGroup() const {
  switch (star) {
    case 1: return star1_go.get();
    case 2: return star2_go.get();
    case 3: return star3_go.get();
    default: return nullptr;
  }
}

// With 3 stars and a bank, W is 0.15, K is 1 and C is 2.4. The stars leave from 1.15 s on, the
// bank appears at W + K = 1.15 s and its pig leaves at 3.55 s, 2.4 s later. With a bank but no
// stars, W and K are 0: the bank appears at once and the pig leaves at 2.4 s.
engine::Routine LevelCompleteStars::StarShowCor() {
  const int32_t S = star;
  const bool B = IsBankShow();
  const int32_t N = dataMgr ? dataMgr->GetLevelTaskNodeId(dataMgr->GetPlayerLoc(), play_level_num) : -1;
  const float W = S > 0 ? 0.15f : 0.0f;
  const float b = S > 0 ? 1.0f : 0.0f;
  const float K = S > 0 && B ? 1.0f : 0.0f;
  const float C = B ? 2.4f : 0.0f;
  // With neither stars nor bank to present, the hole has nothing to frame and is switched off.
  if (S == 0 && !B) Active(Go(blackHoleTr.get()), false);
  // T is the shortest time the show stays up after StartBank; the first matching case wins, and
  // the loop on the filters below extends it when flights are still under way.
  float T = 2.65f;
  if (S > 0 && !(dataMgr && dataMgr->IsCustomTipsActive(4)))
    T = 2.7f;
  else if (!B && S > 0)
    T = 1.25f;
  else if (B && S == 0)
    T = 2.65f;
  else if (N >= 0)
    T = 2.7f;

  // The records are made before the first wait, so their timers and the coroutine's own delays
  // count from about the same moment. They must also exist before the filters are tested, or the
  // window would close with the flights still to come.
  CreateMoveToMPStars(b + W);
  CreateBankToMovePanel(bank_move_tr.get(), bank_animator.get(), W + C + K);
  ShowStrs();

  co_await engine::WaitSeconds{W};
  co_await engine::WaitSeconds{K};
  StartBank();
  co_await engine::WaitSeconds{T};
  // With 3 stars and a bank the fixed waits can end at 3.85 s while the pig, leaving at 3.55 s and
  // moving for 0.6 s, needs until about 4.15 s; this loop covers the difference.
  while ((star_to_mp && !star_to_mp->IsEmpty()) || (bank_to_mp && !bank_to_mp->IsEmpty()))
    co_await engine::NextFrame{};

  if (wndMgr) wndMgr->HideTaskMainPanel(0.45f, 0.15f);
  const bool tip6 = dataMgr && dataMgr->GetStarChestCount() >= dataMgr->GetStarChestOpenCount() &&
                    !dataMgr->IsCustomTipsActive(6);
  // A window already closing is left alone. Otherwise ready_to_close has to be set before
  // CloseWindow, because BeforeCloseCheck answers with it.
  if (acttype != WndActType::close) {
    ready_to_close = true;
    canClose = true;
    CloseWindow();
  }
  if (tip6 && wndMgr) wndMgr->AddCustomTips(6);
}

// Removes fly-star records left in the world before the new group appears; with 0 stars no group
// is shown.
void LevelCompleteStars::ShowStrs() {
  ClearFlyStars();
  Active(StarGroup(), true);
}

void LevelCompleteStars::ClearFlyStars() {
  if (!_world) return;
  engine::ecs::Filter& f = _world->GetFilter<FlyStarsComponent>();
  // Runs from the back, so that deleting a record cannot shift the ones still to be visited.
  for (int i = f.Count() - 1; i >= 0; --i) {
    const engine::ecs::Entity e = f.GetEntity(i);
    if (!_world->Has<FlyStarsComponent>(e)) continue;
    FlyStarsComponent& fly = f.Get<FlyStarsComponent>(i);
    if (fly.tr_en) {
      engine::Object::Destroy(&fly.tr_en->gameObject());
      if (engine::Transform* dis = fly.tr_dis.get()) engine::Object::Destroy(&dis->gameObject());
      // The references are cleared before the entity goes, so the record does not keep pointing at
      // destroyed objects.
      fly.tr_en = nullptr;
      fly.rt_en = nullptr;
      fly.tr_dis = nullptr;
      fly.rt_dis = nullptr;
    }
    _world->DelEntity(e);
  }
}

void LevelCompleteStars::CreateMoveToMPStars(float wait) {
  // No star will land to refresh the chest display, so the update message is sent directly.
  if (star == 0) {
    if (eventMgr) eventMgr->AddSender(&gameObject(), nullptr, EventMsgType::MainPanelUpdateStarChest);
    return;
  }
  engine::GameObject* group = StarGroup();
  if (!group) {
    // Chest stars come from a level's 0 to 3 stars; a count beyond that has no group to fly.
    engine::Log::Error("LevelCompleteStars: no star group for " + std::to_string(star) + " stars");
    return;
  }
  engine::Animator* anim = group->GetComponent<engine::Animator>();
  engine::Transform& gtr = group->transform();
  // Each child of the group becomes one flight, and its index sets its place in the queue. The
  // group's single animator is shared by all these records.
  for (int i = 0; i < gtr.childCount(); ++i) CreateStarToMainPanel(gtr.GetChild(i), anim, i, wait);
  if (_world) _world->ProcessDelayedUpdates();
}

// The flight uses a copy placed under the camera's canvas at the star's own position. The copy
// stays hidden while it waits, and the original stays visible until the flight starts.
void LevelCompleteStars::CreateStarToMainPanel(engine::Transform* child, engine::Animator* animator, int32_t i,
                                               float wait) {
  if (!child || !_world) return;
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  engine::Transform* canvas = cam && cam->canvas ? &cam->canvas->transform() : nullptr;
  engine::GameObject* copy = engine::Instantiate(child->gameObject(), canvas, true);
  if (!copy) return;
  copy->transform().SetPosition(child->position());
  copy->SetActive(false);
  StarToMainPanelComponent& r = *_world->Add<StarToMainPanelComponent>(_world->NewEntity());
  r.init = false;
  r.animator = animator;
  r.original_go = &child->gameObject();
  r.tr = &copy->transform();
  r.rt = dynamic_cast<engine::RectTransform*>(&copy->transform());
  // The chest already holds this win's stars, so subtracting them gives the count from before it:
  // a chest of 12 after a 3-star win gives 9.
  r.init_star_count = (dataMgr ? dataMgr->GetStarChestCount() : 0) - star;
  r.curtmwait = 0.0f;
  // Stars leave 0.15 s apart: with a wait of 1.15 s the third one, i = 2, starts at 1.45 s.
  r.tmcountwait = static_cast<float>(i) * 0.15f + wait;
  r.curtmmove = 0.0f;
  r.tmcountmove = 0.6f;
}

// Unlike the stars, the pig is not copied: the record moves the window's own object. rt refers to
// a child named "Pig" inside it and may be null.
void LevelCompleteStars::CreateBankToMovePanel(engine::Transform* pig, engine::Animator* animator, float wait) {
  if (!IsBankShow() || !_world) return;
  BankToMainPanelComponent& r = *_world->Add<BankToMainPanelComponent>(_world->NewEntity());
  r.init = false;
  r.animator = animator;
  r.tr = pig;
  r.rt = pig ? dynamic_cast<engine::RectTransform*>(pig->Find("Pig")) : nullptr;
  r.curtmwait = 0.0f;
  r.tmcountwait = wait;
  r.curtmmove = 0.0f;
  r.tmcountmove = 0.6f;
  _world->ProcessDelayedUpdates();
}

void LevelCompleteStars::StartBank() {
  if (!IsBankShow()) return;
  Active(dataMgr->IsBankFull() ? full_bank_go.get() : not_full_bank_go.get(), true);
}

// Closes on request from OnJournalNext without waiting for the coroutine; the flags come first so
// that BeforeCloseCheck lets the close through.
void LevelCompleteStars::WaitClose() {
  if (acttype == WndActType::close) return;
  ready_to_close = true;
  canClose = true;
  CloseWindow();
}

void LevelCompleteStars::OnClose() {
  // The exit state is set once even if OnClose is called again, while the base class still gets
  // each call.
  if (!closing_) {
    closing_ = true;
    CDebug::Log("LevelCompleteStars OnClose");
    if (matchMgr) matchMgr->SetExitState(static_cast<int32_t>(ExitGameState::removecomponent));
  }
  BaseHoleWindow::OnClose();
}

void LevelCompleteStars::OnUpdate() {
  // Requiring both filters also guarantees a world, which PlayFlightsWithoutPanel uses unchecked.
  // The panel test keeps these timers from running here while a main panel exists.
  if (star_to_mp && bank_to_mp && !HasMainPanel()) PlayFlightsWithoutPanel(engine::Time::deltaTime());
}

bool LevelCompleteStars::HasMainPanel() { return wndMgr && wndMgr->GetWindowObj(std::string("MainPanel")) != nullptr; }

void LevelCompleteStars::PlayFlightsWithoutPanel(float dt) {
  // Without a main panel nothing would ever land the flights and the window would wait for good: each
  // flight rises off the top of the screen on its own timers and its record goes.
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  auto* canvas = cam && cam->canvas ? dynamic_cast<engine::RectTransform*>(&cam->canvas->transform()) : nullptr;
  // Half the canvas height is the distance from the centre to the top edge; 640 stands in when
  // there is no canvas.
  const float top = canvas ? canvas->rect().height * 0.5f : 640.0f;
  auto fly = [&](engine::Transform* tr, Vector3 to, float tm, bool destroy) {
    if (!tr || !tweenMgr) return;
    auto* move = TweenMgrExtension::SetEase(tweenMgr->Move(tr, tr->localPosition(), to, tm), Easing::Ease::EaseInBack);
    // The callback holds a Ref and not a raw pointer, so an object destroyed during the move is
    // found as null. Star copies are destroyed at the end, while the pig belongs to the window and
    // is just hidden.
    engine::Ref<engine::GameObject> go(&tr->gameObject());
    TweenMgrExtension::OnComplete(move, nullptr, [go, destroy] {
      if (engine::GameObject* g = go.get()) destroy ? engine::Object::Destroy(g) : g->SetActive(false);
    });
  };
  for (int i = star_to_mp->Count() - 1; i >= 0; --i) {
    const engine::ecs::Entity e = star_to_mp->GetEntity(i);
    if (!_world->Has<StarToMainPanelComponent>(e)) continue;
    StarToMainPanelComponent& r = star_to_mp->Get<StarToMainPanelComponent>(i);
    r.curtmwait += dt;
    if (r.curtmwait < r.tmcountwait) continue;
    if (!r.init) {
      r.init = true;
      Active(r.original_go.get(), false);
      if (engine::Transform* tr = r.tr.get()) {
        tr->gameObject().SetActive(true);
        const Vector3 at = tr->localPosition();
        // Pulls the star towards the middle as it rises: from x = 200 it heads for x = 60, ending
        // 80 units above the top edge.
        fly(tr, {at.x * 0.3f, top + 80.0f, at.z}, r.tmcountmove, true);
      }
    }
    r.curtmmove += dt;
    // Deleting the record is what lets StarShowCor go on. It follows the timer and not the tween,
    // so the window still closes when no tween could be played.
    if (r.curtmmove >= r.tmcountmove) _world->DelEntity(e);
  }
  for (int i = bank_to_mp->Count() - 1; i >= 0; --i) {
    const engine::ecs::Entity e = bank_to_mp->GetEntity(i);
    if (!_world->Has<BankToMainPanelComponent>(e)) continue;
    BankToMainPanelComponent& r = bank_to_mp->Get<BankToMainPanelComponent>(i);
    r.curtmwait += dt;
    if (r.curtmwait < r.tmcountwait) continue;
    if (!r.init) {
      r.init = true;
      if (engine::Transform* tr = r.tr.get()) {
        const Vector3 at = tr->localPosition();
        // Twice top is a full canvas height, added to the pig's own position because its parent
        // need not be the canvas.
        fly(tr, {at.x, at.y + 2.0f * top, at.z}, r.tmcountmove, false);
      }
    }
    r.curtmmove += dt;
    if (r.curtmmove >= r.tmcountmove) _world->DelEntity(e);
  }
}

/*
 * Deals a new field onto the screen and, when the match ends, covers it and clears its card
 * records. ShowFieldProcessing acts on a start request: startshowfield binds the field to the
 * child playbacks, showfield steps those children and then FieldIntro, and once both deal tables
 * are empty the request moves to showgamepanel. HideFieldProcessing waits for a hide record,
 * spends one step on set-up and then fades. Both systems step their children themselves, and
 * FieldIntro moves the card objects held by the first view playback among them.
 */
#include "match/game/FieldShowHide.h"

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "field/GameFieldInfo.h"
#include "field/views/CardMoveViews.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WndParkedTypes.h"
#include "match/MatchMgr.h"
#include "match/views/ViewChildProcessing.h"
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

using namespace Velk::Utilites;

namespace {
// The renderer in front of the match backdrop: the map's, or the challenge location's.
engine::SpriteRenderer* FrontRenderer(MatchMgr& m) {
  // The map location is asked first, then the challenge location. With neither the result is null,
  // and both systems then run without a front sprite.
  if (IMatchLocation* loc = m.GetMapLocation()) return loc->GetGameFrontSR();
  if (IChallengeLocation* ch = m.GetChallengeLocation()) return ch->GetGameFrontSR();
  return nullptr;
}
constexpr const char* kMissing = "cant find CardView EmptyMoveView";

void Place(engine::Transform* tr, engine::Vector2 p) {
  // Only x and y change: z is kept, so a depth held there survives the flight.
  if (tr) tr->SetLocalPosition({p.x, p.y, tr->localPosition().z});
}
void Turn(engine::Transform* tr, float angle) {
  if (tr) tr->SetLocalEulerAngles({0.0f, 0.0f, angle});
}
}  // namespace

// ---- deal -------------------------------------------------------------------------------------------

void FieldIntro::InitField(GameFieldInfo* field, engine::SpriteRenderer* front) {
  CDebug::Log("chal problem: init ShowFieldChildProcessing");
  fieldinfo = field;
  front_sr = front;
  color = engine::Color::white;
  // Timers and one-shot flags start over here, so one FieldIntro can deal field after field; the
  // durations keep their values.
  curShow = 0.0f;
  curShowWait = 0.0f;
  ispreparemove = false;
  is_sound_start = false;
}

void FieldIntro::Play(int32_t sound) {
  // The request is recorded even when there is no sound manager to play it.
  played.push_back(sound);
  if (soundMgr) soundMgr->PlaySound(static_cast<SoundName>(sound));
}

bool FieldIntro::Run(float dt, ViewChildProcessing* view) {
  played.clear();
  if (!fieldinfo) return false;
  curShowWait += dt;
  // At a dt of 0.1 the first frame ends here and the second, reaching 0.2, goes on to the fade and
  // the deal.
  if (curShowWait < tmWait) return false;
  // Front sprite fade-out.
  if (curShow < tmShow) {
    // A curShow still near zero means the fade has not begun, so the sprite is raised and switched
    // on once.
    if (curShow < 0.001f && front_sr) {
      front_sr->sortingOrder = 190;
      front_sr->gameObject().SetActive(true);
    }
    curShow += dt;
    // Alpha falls in a straight line: at 0.05 of the 0.2 seconds it is 0.75.
    color.a = engine::Mathf::Lerp(1.0f, 0.0f, curShow / tmShow);
    if (front_sr) front_sr->color = color;
  } else {
    if (front_sr) front_sr->gameObject().SetActive(false);
    // This branch runs on every frame after the fade, so the flag keeps the music from starting
    // again each time.
    if (!is_sound_start) {
      is_sound_start = true;
      if (soundMgr) soundMgr->PlayMusic(SoundName::loc01gp);
    }
  }
  // The records are made once, in the frame where the fade starts, so cards already fly while the
  // front sprite clears. The value returned for the field is passed on to the deck's records.
  // SetChanged is needed because RunDeckDeal returns at once without it; it also lets an empty
  // deck table reach MoveInitHandCardToHand.
  if (!ispreparemove) {
    ispreparemove = true;
    const float duration = fieldinfo->CreateShowFieldMoveView(0.0f);
    fieldinfo->CreateShowDeckMoveView(duration);
    fieldinfo->GetViewTable<ShowDeckMoveView>().SetChanged(true);
    Play(static_cast<int32_t>(SoundName::card_start));
  }
  RunFieldDeal(dt, view);
  RunDeckDeal(dt, view);
  return fieldinfo->GetViewTable<ShowFieldMoveView>().Count() == 0 &&
         fieldinfo->GetViewTable<ShowDeckMoveView>().Count() == 0;
}

void FieldIntro::RunFieldDeal(float dt, ViewChildProcessing* view) {
  auto& table = fieldinfo->GetViewTable<ShowFieldMoveView>();
  // The walk goes backwards because RemoveView takes records out of the table being walked.
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    ShowFieldMoveView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* card = view ? view->GetCardView(rec->card_type, rec->card_id) : nullptr;
      engine::Transform* tr = card ? view->GetInitTr(card) : nullptr;
      // A record without a card object is dropped, since Run reports the end only when the table
      // is empty.
      if (!tr) {
        engine::Log::Error(kMissing);
        fieldinfo->RemoveView(rec);
        continue;
      }
      view->SetObjUp(card, false);
      view->SetCardModUp(rec->card_id, false);
      rec->init = true;
      Place(tr, rec->from);
    }
    BaseCardView* card = view->GetCardView(rec->card_type, rec->card_id);
    engine::Transform* tr = card ? view->GetTr(card) : nullptr;
    rec->curtmwait += dt;
    // The frame that ends the wait also counts its whole dt as flight time.
    if (rec->curtmwait < rec->tmwait) continue;
    rec->curtmmove += dt;
    if (rec->curtmmove < rec->tmmove) {
      const float t = rec->curtmmove / rec->tmmove;
      Place(tr, engine::Vector2::Lerp(rec->from, rec->to, t));
      // The card spins from -480 degrees to its final angle: for an angle of 0 it stands at -240
      // halfway through.
      Turn(tr, engine::Mathf::Lerp(-480.0f, rec->angle, t));
      if (!rec->is_sound) {
        rec->is_sound = true;
        Play(static_cast<int32_t>(SoundName::place1));
      }
      continue;
    }
    // The last frame does not interpolate, so the card lands exactly on its target and angle
    // however long that frame was.
    Place(tr, rec->to);
    Turn(tr, rec->angle);
    fieldinfo->RemoveView(rec);
  }
}

void FieldIntro::RunDeckDeal(float dt, ViewChildProcessing* view) {
  auto& table = fieldinfo->GetViewTable<ShowDeckMoveView>();
  // The flag stays set while records remain and is cleared with the last one, which keeps the hand
  // cards from being moved to the hand again on later frames.
  if (!table.Changed()) return;
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    ShowDeckMoveView* rec = table.arr[i].get();
    if (!rec->init) {
      BaseCardView* card = view ? view->GetCardView(rec->card_type, rec->card_id) : nullptr;
      engine::Transform* tr = card ? view->GetInitTr(card) : nullptr;
      if (!tr) {
        engine::Log::Error(kMissing);
        fieldinfo->RemoveView(rec);
        continue;
      }
      rec->init = true;
      Place(tr, rec->from);
      rec->curtmmove = 0.0f;
      rec->gravity = start_gravity;
      // This launch speed makes the arc return to the straight path just as the flight ends. With
      // a tmmove of 0.2 and gravity 60000 the speed is 6000, and halfway, at 0.1, the card is 600
      // - 300 = 300 above the line.
      rec->speed = rec->tmmove * rec->gravity * 0.5f;
      // Drawn above every other card while in flight.
      view->SetObjDepth(card, rec->depth + 150);
      view->SetObjUp(card, false);
    }
    BaseCardView* card = view->GetCardView(rec->card_type, rec->card_id);
    engine::Transform* tr = card ? view->GetTr(card) : nullptr;
    rec->curtmwait += dt;
    if (rec->curtmwait < rec->tmwait) continue;
    const float c = rec->curtmmove;
    if (c < rec->tmmove) {
      engine::Vector2 p = engine::Vector2::Lerp(rec->from, rec->to, c / rec->tmmove);
      // The arc is added to y only, on top of the straight path. Time advances after the placing,
      // so the first flight frame shows the card at its start.
      p.y += c * rec->speed - c * c * rec->gravity * 0.5f;
      Place(tr, p);
      if (!rec->is_sound) {
        rec->is_sound = true;
        Play(static_cast<int32_t>(SoundName::place3));
      }
      rec->curtmmove += dt;
      continue;
    }
    if (card && tr) {
      // Landing replaces the raised flight depth with the card's own depth in the stack.
      view->SetObjDepth(card, rec->depth * MatchMgr::CartDeltaDepth());
      Place(tr, rec->to);
    } else {
      engine::Log::Error(kMissing);
    }
    fieldinfo->RemoveView(rec);
  }
  // The hand cards move only after the last deck record is gone, and only then does the flag
  // clear.
  if (table.Count() == 0) fieldinfo->MoveInitHandCardToHand();
  table.SetChanged(table.Count() > 0);
}

// ---- intro system -----------------------------------------------------------------------------------

void ShowFieldProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  intro.soundMgr = WorldModelLocator::GetModelInstance<SoundMgr>();
  _showFilter = &_world->GetFilter<ShowGameComponent>();
  _showChalFilter = &_world->GetFilter<ShowChalGameComponent>();
  _waitLoadingFilter = &_world->GetFilter<WaitLoadingCloseComponent>();
  for (auto& c : children) c->Initialize(world);
}

void ShowFieldProcessing::Run() { Step(engine::Time::deltaTime()); }

void ShowFieldProcessing::InitIntro() {
  for (auto& c : children) c->InitField();
  GameComponent* gs = matchMgr ? matchMgr->GetGameStart() : nullptr;
  GameResComponent* res = matchMgr ? matchMgr->GetGameRes() : nullptr;
  if (!gs) return;
  // The field root is shared between matches and the editor can shift it, so each deal puts it
  // back home at normal scale.
  if (gs->fieldtr) {
    gs->fieldtr->SetLocalPosition(MatchMgr::GetFieldPos());
    gs->fieldtr->SetLocalScale({1.0f, 1.0f, 1.0f});
  }
  ViewTemplates t;
  if (res) {
    t.cardobj = res->cardobj.get();
    t.wild_cardobj = res->wild_cardobj.get();
    t.jackpot_cardobj = res->jackpot_cardobj.get();
    t.pluscardobj = res->pluscardobj.get();
    t.carrot_cardobj = res->carrot_cardobj.get();
    t.rabbit_cardobj = res->rabbit_cardobj.get();
    t.icemodobj = res->icemodobj.get();
    t.coinsmodobj = res->coinsmodobj.get();
    t.updownmodobj = res->updownmodobj.get();
    t.coloricemodobj = res->coloricemodobj.get();
    t.bombmodobj = res->bombmodobj.get();
    t.icesplinersobj = res->icesplinersobj.get();
    t.colorice_black_splinterobj = res->colorice_black_splinterobj.get();
    t.colorice_red_splinterobj = res->colorice_red_splinterobj.get();
    t.colorice_splinterobj = res->colorice_splinterobj.get();
    t.coinssplinersobj = res->coinssplinersobj.get();
    t.carrot_pairobj = res->carrot_pairobj.get();
    t.hit01_splinterobj = res->hit01_splinterobj.get();
  }
  for (auto& c : children)
    if (auto* v = dynamic_cast<ViewChildProcessing*>(c.get())) v->BindField(gs->fieldinfo.get(), gs->fieldtr.get(), t);
  intro.InitField(gs->fieldinfo.get(), FrontRenderer(*matchMgr));
}

void ShowFieldProcessing::Step(float dt) {
  // Nothing is dealt while the loading screen is still closing; the request keeps its state until
  // then.
  if (!_waitLoadingFilter->IsEmpty() || !matchMgr) return;
  auto step = [&](ShowGameState& state, float& curTime) {
    if (state == ShowGameState::startshowfield) {
      InitIntro();
      state = ShowGameState::showfield;
    } else if (state == ShowGameState::showfield) {
      ViewChildProcessing* view = nullptr;
      for (auto& c : children) {
        c->Run(dt);
        // The children run before the intro, which draws on the first view playback found. If
        // there is none, the intro drops the records that are not yet set up.
        if (!view) view = dynamic_cast<ViewChildProcessing*>(c.get());
      }
      const bool done = intro.Run(dt, view);
      curTime = intro.curShow;
      if (done) {
        state = ShowGameState::showgamepanel;
        // The time must go back to zero here: GameProcessing::ShowGamePanelStep takes a curTime
        // near zero as its first frame.
        curTime = 0.0f;
        matchMgr->OnGameStart(0.5f);
      }
    }
  };
  if (!_showFilter->IsEmpty()) {
    auto& s = _showFilter->Get<ShowGameComponent>(0);
    step(s.state, s.curTime);
  }
  if (!_showChalFilter->IsEmpty()) {
    auto& s = _showChalFilter->Get<ShowChalGameComponent>(0);
    step(s.state, s.curTime);
  }
}

// ---- outro system -----------------------------------------------------------------------------------

void HideFieldProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  _hideFilter = &_world->GetFilter<HideGameFiled>();
  _exitFilter = &_world->GetFilter<ExitGameComponent>();
  _waitLoadingFilter = &_world->GetFilter<WaitLoadingCloseComponent>();
  for (auto& c : children) c->Initialize(world);
}

void HideFieldProcessing::Run() { Step(engine::Time::deltaTime()); }

void HideFieldProcessing::Step(float dt) {
  if (_hideFilter->IsEmpty()) return;
  auto& h = _hideFilter->Get<HideGameFiled>(0);
  // The first step only prepares; the children and the fade start with the next one.
  if (!h.init) {
    for (auto& c : children) c->InitField();
    front_sr = matchMgr ? FrontRenderer(*matchMgr) : nullptr;
    // Win is assumed when there is no ordinary exit record, as when a challenge level ends, which
    // has a record type of its own.
    int32_t result = static_cast<int32_t>(ExitGameResult::win);
    if (!_exitFilter->IsEmpty()) {
      CDebug::Log("found _exitFilter");
      result = static_cast<int32_t>(_exitFilter->Get<ExitGameComponent>(0).showlevelcomplete);
    }
    // Every exit result skips the fade.
    if (result >= static_cast<int32_t>(ExitGameResult::pause) && result <= static_cast<int32_t>(ExitGameResult::lose))
      tmShow = 0.0f;
    curShow = 0.0f;
    color = engine::Color::white;
    complete_hide = false;
    h.init = true;
    return;
  }
  // The children keep running after the fade is complete, for as long as the hide record exists.
  for (auto& c : children) c->Run(dt);
  if (complete_hide) return;
  engine::SpriteRenderer* sr = front_sr.get();
  // With tmShow at 0 the sprite is neither raised nor switched on.
  if (curShow < 0.0001f && tmShow > 0.001f && sr) {
    sr->sortingOrder = 190;
    sr->gameObject().SetActive(true);
    sr->color = color;
  }
  curShow += dt;
  // The test avoids dividing by zero; a duration of 0 gives full alpha at once.
  color.a = tmShow > 0.0f ? engine::Mathf::Lerp(0.0f, 1.0f, curShow / tmShow) : 1.0f;
  if (sr) sr->color = color;
  // With tmShow at 0 the first frame with a dt above 0 ends the outro. Only the CardView table is
  // cleared here; GameProcessing clears the other tables on exit.
  if (curShow > tmShow) {
    if (GameFieldInfo* f = matchMgr ? matchMgr->GetFieldInfo() : nullptr) f->ClearViewTable<CardView>();
    complete_hide = true;
  }
}

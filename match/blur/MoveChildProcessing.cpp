// The card move child: its constants, the hover move of card objects and the small move helpers.
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "field/GameFieldInfo.h"
#include "field/views/CardMoveViews.h"
#include "field/views/CardViews.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "match/MatchMgr.h"
#include "match/blur/BlurLevelChildProcessing.h"
#include "match/game/GameProcessing.h"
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

// The view playback among the game system's children: it owns the card objects.
ViewChildProcessing* FindViews() {
  // A world manager that is not set up, or one without systems, gives null, and the caller then
  // works without views.
  WorldMgr* mgr = WorldMgr::IsInit() ? WorldMgr::Instance() : nullptr;
  engine::ecs::Systems* systems = mgr ? mgr->GetSystems() : nullptr;
  if (!systems) return nullptr;
  for (int i = 0; i < systems->Count(); ++i) {
    auto* game = dynamic_cast<GameProcessing*>(systems->GetSystem(i));
    if (!game) continue;
    // A game system that has no view playback among its children does not end the search; the loop
    // goes on to the next system, and the first match wins.
    for (auto& c : game->children)
      if (auto* v = dynamic_cast<ViewChildProcessing*>(c.get())) return v;
  }
  return nullptr;
}

}  // namespace

// Nothing of a match is read here. The filter is only kept, and gs, fieldinfo and fieldtr stay
// null until InitField runs, so RunCarToPosHover does nothing before that.
void MoveChildProcessing::Initialize(engine::ecs::World& world) {
  _world = &world;
  _startFilter = &world.GetFilter<GameComponent>();
  soundMgr = WorldModelLocator::InitModelInstance<SoundMgr>(&world);
  matchMgr = WorldModelLocator::InitModelInstance<MatchMgr>(&world);
  startpos = endpos = engine::Vector3{};
  startscale = topscale = startrecsacle = engine::Vector3{1.0f, 1.0f, 1.0f};
  endscale = engine::Vector3{1.0f, 0.9f, 1.0f};
  endrecsacle = engine::Vector3{0.0f, 0.0f, 1.0f};
  speed = engine::Vector3{0.0f, MatchMgr::move_speed, 0.0f};
}

// Takes the first game component of the world. With an empty filter all three pointers become
// null, which also drops those of an earlier match.
void MoveChildProcessing::InitField() {
  gs = _startFilter && !_startFilter->IsEmpty() ? &_startFilter->Get<GameComponent>(0) : nullptr;
  fieldinfo = gs ? gs->fieldinfo.get() : nullptr;
  fieldtr = gs ? gs->fieldtr.get() : nullptr;
  // Views handed over through SetViews win, and views found once are kept when InitField runs
  // again.
  if (!views) views = FindViews();
}

// The walk goes down from the last index because RemoveView takes records out during the loop.
// Inactive records are passed over and stay in the table.
void MoveChildProcessing::RunCarToPosHover() {
  if (!fieldinfo) return;
  auto& hover = fieldinfo->GetViewTable<CardToPosHoverView>();
  auto& cards = fieldinfo->GetViewTable<CardView>();
  for (int32_t i = hover.Count() - 1; i >= 0; --i) {
    CardToPosHoverView* rec = hover.arr[i].get();
    if (!rec->active) continue;
    rec->init = true;
    ChangeCardPos(cards, rec->card_id, rec->x, rec->y, rec->depth);
    fieldinfo->RemoveView(rec);
  }
}

template <class T>
void MoveChildProcessing::ChangeCardPos(lPoolInfoView<T>& table, int32_t card_id, float x, float y, int32_t depth) {
  // The record holds its depth in steps: a depth of 3 becomes three times CartDeltaDepth.
  const int32_t d = depth * MatchMgr::CartDeltaDepth();
  for (int32_t i = 0; i < table.Count(); ++i) {
    T* rec = table.arr[i].get();
    // There is no break after a match, so when several records carry the same card id all of them
    // move.
    if (!rec->active || !rec->init || rec->card_id != card_id) continue;
    if (views)
      views->SetObjDepth(rec, d);
    else
      rec->SetDepth(d);
    // Without views the record still gets its depth, but there is no transform to shift and the
    // card keeps its place.
    engine::Transform* tr = views ? views->GetTr(rec) : nullptr;
    // The shift is relative, so playing the same hover record twice would move the card twice as
    // far; that is why the caller removes the record right after this call.
    if (tr) tr->SetLocalPosition(tr->localPosition() + engine::Vector3{x, y, 0.0f});
  }
}

// The template's body lives in this source file, so other sources can link only against the record
// types listed here. A new card record type needs its own line.
template void MoveChildProcessing::ChangeCardPos(lPoolInfoView<CardView>&, int32_t, float, float, int32_t);
template void MoveChildProcessing::ChangeCardPos(lPoolInfoView<WildCardView>&, int32_t, float, float, int32_t);
template void MoveChildProcessing::ChangeCardPos(lPoolInfoView<JackpotCardView>&, int32_t, float, float, int32_t);
template void MoveChildProcessing::ChangeCardPos(lPoolInfoView<PlusCardView>&, int32_t, float, float, int32_t);
template void MoveChildProcessing::ChangeCardPos(lPoolInfoView<CardCarrotView>&, int32_t, float, float, int32_t);
template void MoveChildProcessing::ChangeCardPos(lPoolInfoView<CardRabbitView>&, int32_t, float, float, int32_t);

engine::Vector3 MoveChildProcessing::LerpPos(engine::Vector3 startpos, engine::Vector3 endpos, float tmCur,
                                             float tmMove) {
  // Written as a negated comparison so that a NaN duration also ends at endpos; zero and negative
  // ones never reach the division. With tmCur 0.1 and tmMove 0.4 the result lies a quarter of the
  // way.
  if (!(tmMove > 0.0f)) return endpos;
  const float t = engine::Mathf::Clamp01(tmCur / tmMove);
  return startpos + (endpos - startpos) * t;
}

// Distance covered from a starting speed under constant acceleration, v t + a t^2 / 2. The time is
// not clamped, so the result keeps growing with tmCur.
float MoveChildProcessing::GetHeigth(float tmCur) {
  return MatchMgr::move_speed * tmCur + tmCur * tmCur * MatchMgr::move_acceleration * 0.5f;
}

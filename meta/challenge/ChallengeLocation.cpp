/*
 * Prepares the challenge location, feeds its lobby and prices everything bought or won there.
 * SetSettings runs first: it books the bundle and atlas, creates the hidden windows and starts the
 * table loads. Init then takes the backdrops and atlas from the loaded resources, and OnUpdate
 * polls until the tables are answered, fills the lobby and reports ready. The price methods share
 * one path: find the set's row, take a base price from dataMgr and apply the row's factor through
 * GetCost. OnUnload undoes what Init placed outside the location's own object.
 */
#include "meta/challenge/ChallengeLocation.h"

#include "data/manager/DataMgr.h"
#include "data/tables/CostRule.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "match/console/GameConsole.h"
#include "meta/challenge/ChalLobby.h"
#include "meta/location/LocationMgr.h"
#include "meta/windows/MainPanel.h"

using namespace Velk::Utilites;
using engine::Vector3;

// ---- start ------------------------------------------------------------------------------------------

void ChallengeLocation::SetSettings() {
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  AddResInfo(LoadType::StreamingAssets, kBundle, ObjectType::Bundle, "GameObject");
  AddResInfo(LoadType::AsyncResorces, kAtlas, ObjectType::Default, "SpriteAtlas");
  sprite_dic.clear();
  PrepareConsole<MainPanel>(true);
  PrepareConsole<GameConsole>(true);
  // The lobby exists, hidden, before any table arrives, so RunWait has a console to fill;
  // ShowPanel shows it later. Without a window manager console stays empty and RunWait skips the
  // fill.
  if (wndMgr) console = wndMgr->CreateHideWindow<ChalLobby>(WndType::console);
  tables = std::make_unique<ChallengeTables>(_world);
  int32_t id = dataMgr ? dataMgr->GetChallengeId() : 0;
  // A missing data manager gives id 0, and zero or a negative id is replaced here, so a table load
  // is requested either way.
  if (id <= 0) id = ChallengeTables::error_struct_id;
  StartLoadCSVChallengeTotal(id);
  StartLoadCSVStreak();
}

void ChallengeLocation::StartLoadCSVChallengeTotal(int32_t id) {
  if (tables) tables->StartLoadCSVChallengeTotal(id);
}
void ChallengeLocation::StartLoadCSVStreak() {
  if (tables) tables->StartLoadCSVStreak();
}
void ChallengeLocation::StartLoadCSVChallengeSet(int32_t set_id) {
  if (tables) tables->StartLoadCSVChallengeSet(set_id);
}

bool ChallengeLocation::IsTablesLoaded() const {
  // True means the loads have finished, not that they succeeded; RunWait tests tables->error
  // afterwards. The null test comes first because the flags live in tables.
  return tables && tables->isChallengeLoaded && tables->isStreakLoaded && tables->AllSetsAnswered();
}

namespace {
// The accessors below return references, so they need empty vectors that outlive the call when
// tables is not yet set.
const std::vector<CSVChallengeTotal> kChalNoRows;
const std::vector<ChallengeSetInfo> kChalNoSets;
const std::vector<CSVStreak> kChalNoStreaks;
}  // namespace

const std::vector<CSVChallengeTotal>& ChallengeLocation::Structure() const { return tables ? tables->structure : kChalNoRows; }
const std::vector<ChallengeSetInfo>& ChallengeLocation::SetInfo() const { return tables ? tables->set_info_arr : kChalNoSets; }
const std::vector<CSVStreak>& ChallengeLocation::Streaks() const { return tables ? tables->streak : kChalNoStreaks; }
int32_t ChallengeLocation::GetChallengeId() const { return tables ? tables->chal_id : ChallengeTables::error_struct_id; }

// ---- scene ------------------------------------------------------------------------------------------

void ChallengeLocation::Init() {
  if (!locMgr) return;
  auto& cams = _world->GetFilter<CameraComponent>();
  CameraComponent* cam = cams.IsEmpty() ? nullptr : &cams.Get<CameraComponent>(0);
  if (cam && cam->camera3d) cam->camera3d->gameObject().SetActive(true);
  engine::Transform* cam2dTr = cam && cam->camera2d ? &cam->camera2d->transform() : nullptr;
  LocationResInfoComponent* bundle = locMgr->GetResInfo(locId, kBundle, ObjectType::Bundle);
  auto* main = bundle ? dynamic_cast<engine::GameObject*>(bundle->obj.get()) : nullptr;
  if (main) {
    for (const char* name : {"BackMeta", "BackCore"}) {
      engine::Transform* t = main->transform().Find(name);
      if (!t) {
        engine::Log::Error(engine::Format("challenge: the bundle {0} has no {1}", kBundle, name));
        continue;
      }
      // Moves the backdrop out of the bundle object and under the 2D camera. This has to happen
      // before main is destroyed at the end of Init, or the backdrop would go with it.
      t->SetParent(cam2dTr, false);
      t->SetLocalPosition({0.0f, 0.0f, 1000.0f});
      (std::string_view(name) == "BackMeta" ? backTr : gamebacktr) = t;
    }
    if (engine::Transform* gb = gamebacktr.get()) {
      // The match backdrop starts hidden behind the lobby; its renderers are still gathered into
      // game_back_arr.
      gb->gameObject().SetActive(false);
      for (auto* sr : gb->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) game_back_arr.emplace_back(sr);
    }
  } else {
    engine::Log::Error(engine::Format("challenge: the bundle {0} did not load", kBundle));
  }
  locMgr->CameraToEntity(0.0f, 0.0f, 0.0f, false);
  ScaleBacks();
  locMgr->SetStopScroll();
  if (LocationResInfoComponent* atlas = locMgr->GetResInfo(locId, kAtlas, ObjectType::Default))
    ui_atlas = dynamic_cast<engine::SpriteAtlas*>(atlas->obj.get());
  if (!ui_atlas) engine::Log::Error(engine::Format("challenge: no atlas {0}", kAtlas));
  if (main) engine::Object::Destroy(main);
}

Vector3 ChallengeLocation::BackScale(float width, float height, float k) {
  // A screen without a size returns plain k, which also keeps the divisions below away from zero.
  if (height <= 0.0f || width <= 0.0f) return {k, k, 1.0f};
  if (height < width) {
    // For k = 1.63 on 1920x1080, height / width is 0.5625 and s is about 5.15.
    const float s = k * 1.7777778f / (height / width);
    return {s, s, s};
  }
  const float aspect = width / height;
  // For k = 1.63, 1080x1920 gives aspect 0.5625 and s stays 1.63; the narrower 1080x2400 gives
  // 0.45 and s = 2.0375, so the width stays covered. A square screen also lands here and keeps k.
  const float s = aspect > 0.5625f ? k : k * 0.5625f / aspect;
  return {s, s, 1.0f};
}

void ChallengeLocation::ScaleBacks() {
  // Depends only on the current screen size, not on the previous scale, so Init and each
  // orientation change can call it without the scale building up.
  const Vector3 s = BackScale(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), kBackScale);
  if (engine::Transform* t = backTr.get()) t->SetLocalScale(s);
  if (engine::Transform* t = gamebacktr.get()) t->SetLocalScale(s);
}

void ChallengeLocation::OnChangeOrientation(engine::GameObject*, const std::any&) { ScaleBacks(); }

void ChallengeLocation::ShowPanel() {
  if (wndMgr) wndMgr->ShowWindow<ChalLobby>();
}

engine::SpriteRenderer* ChallengeLocation::GetGameFrontSR() {
  engine::Transform* back = gamebacktr ? gamebacktr->Find("Back") : nullptr;
  if (!back) {
    engine::Log::Error(engine::Format("Location: can't get child game back path[{0}]", "Back"));
    return nullptr;
  }
  engine::Transform* front = back->Find("Front_Back");
  if (!front) {
    engine::GameObject* copy = engine::Instantiate(back->gameObject(), back, false);
    // The name is what the Find above looks for: the copy is made on the first call and reused
    // later. Without it each call would add another copy under Back.
    copy->name = "Front_Back";
    copy->transform().SetLocalPosition(Vector3::zero);
    copy->transform().SetLocalScale(Vector3::one);
    front = &copy->transform();
  }
  return front->gameObject().GetComponent<engine::SpriteRenderer>();
}

engine::Sprite* ChallengeLocation::GetSpriteChal(const std::string& name) {
  if (auto it = sprite_dic.find(name); it != sprite_dic.end()) return it->second.get();
  engine::Sprite* sp = ui_atlas ? ui_atlas->GetSprite(name) : nullptr;
  // A null result is stored too, so a name missing from the atlas is looked up only once. Call
  // this after Init has set ui_atlas, since a name asked for earlier stays null until SetSettings
  // clears the cache.
  sprite_dic.emplace(name, engine::Ref<engine::Sprite>(sp));
  return sp;
}

// ---- each frame -------------------------------------------------------------------------------------

void ChallengeLocation::OnUpdate() {
  // One phase runs per call. If RunWait requests the leave, the countdown starts with the next
  // update, not in the same one.
  if (is_wait_load)
    RunWait();
  else if (is_unload_loc)
    RunLeave();
}

void ChallengeLocation::RunWait() {
  if (!IsTablesLoaded()) return;
  if (tables->error)
    is_unload_loc = true;
  else if (ChalLobby* lobby = console.get())
    lobby->SetData(tables->structure, tables->set_info_arr, tables->streak, ui_atlas.get());
  CDebug::Log("challenge problem: send LocationReady");
  // Sent after a table error as well, with the lobby left unfilled. Clearing is_wait_load below
  // makes this a single message.
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::LocationReady);
  is_wait_load = false;
}

void ChallengeLocation::RunLeave() {
  tmwaitunload -= engine::Time::deltaTime();
  if (tmwaitunload > 0.0f) return;
  // Cleared before the request so that the next location is asked for once, not again on each
  // later frame.
  is_unload_loc = false;
  if (locMgr && dataMgr) locMgr->StartNextLocation(dataMgr->GetPlayerLoc(), false);
}

void ChallengeLocation::OnUnload() {
  // Init put the backdrops under the camera, so they do not disappear with this location's object
  // and must be destroyed here.
  if (engine::Transform* t = gamebacktr.get()) engine::Object::Destroy(&t->gameObject());
  if (engine::Transform* t = backTr.get()) engine::Object::Destroy(&t->gameObject());
  if (wndMgr) {
    wndMgr->CloseWindow<ChalLobby>();
    wndMgr->CreateCoinsToMainPanelRemover();
  }
  // Pairs with SetStopScroll in Init; without it the scroll stop would outlast the challenge.
  if (locMgr) locMgr->ClearStopScroll();
}

// ---- prices and rewards -----------------------------------------------------------------------------

int32_t ChallengeLocation::GetCost(int32_t cost, float factor) { return CostByFactor(cost, factor); }

const CSVChallengeTotal* ChallengeLocation::GetCSVChallengeTotal(int32_t set_id) const {
  // The first row with the id wins. The pointer leads into the tables' own vector, so use it at
  // once and do not keep it across a reload.
  for (const CSVChallengeTotal& r : Structure())
    if (r.set == set_id) return &r;
  return nullptr;
}

// The caller names the factor column by a pointer to member, so one lookup serves every price. The
// base is worked out before the row is searched for.
int32_t ChallengeLocation::Priced(int32_t set_id, int32_t base, float CSVChallengeTotal::*factor) {
  const CSVChallengeTotal* row = GetCSVChallengeTotal(set_id);
  return row ? GetCost(base, row->*factor) : 0;
}

namespace {
// Both arrays are indexed by row_num - 1: row 1 reads the first column and row 5 the last. Keep
// their order and the 1 to 5 range checks below in step.
constexpr float CSVChallengeTotal::*kChalCostCol[] = {&CSVChallengeTotal::cost1, &CSVChallengeTotal::cost2, &CSVChallengeTotal::cost3,
                                               &CSVChallengeTotal::cost4, &CSVChallengeTotal::cost5};
constexpr float CSVChallengeTotal::*kChalRewardCol[] = {&CSVChallengeTotal::reward1, &CSVChallengeTotal::reward2,
                                                 &CSVChallengeTotal::reward3, &CSVChallengeTotal::reward4,
                                                 &CSVChallengeTotal::reward5};
}  // namespace

int32_t ChallengeLocation::GetRowLevelCost(int32_t set_id, int32_t row_num) {
  // Rejects a bad row before it can index past the column array.
  if (row_num < 1 || row_num > 5 || !dataMgr) return 0;
  return Priced(set_id, dataMgr->GetCostLevel(), kChalCostCol[row_num - 1]);
}

int32_t ChallengeLocation::GetRowLevelReward(int32_t set_id, int32_t row_num) {
  if (row_num < 1 || row_num > 5 || !dataMgr) return 0;
  // The base follows the player's current level number, index + 1, so the same row's reward is
  // worked out anew as the player advances.
  return Priced(set_id, dataMgr->GetCostRewardLevel(dataMgr->GetPlayerLevelIndex() + 1), kChalRewardCol[row_num - 1]);
}

int32_t ChallengeLocation::GetLevelReward(int32_t set_id) {
  if (!dataMgr) return 0;
  const CSVChallengeTotal* row = GetCSVChallengeTotal(set_id);
  if (!row) return 0;
  const int32_t base = dataMgr->GetCostRewardLevel(dataMgr->GetPlayerLevelIndex() + 1);
  // Same calculation as Priced with the complete column, written out because the log line also
  // needs the base and the factor.
  const int32_t count = GetCost(base, row->complete);
  CDebug::LogFormat("chal problem: level reward cost={0}, complete={1}, count={2}", base, row->complete, count);
  return count;
}

int32_t ChallengeLocation::GetPlus5_1Cost(int32_t s) {
  // In this and the following getters dataMgr is tested first because the base price argument is
  // read through it.
  return dataMgr ? Priced(s, dataMgr->GetCostCardPlus5_1(), &CSVChallengeTotal::card_plus5_1) : 0;
}
int32_t ChallengeLocation::GetPlus5_2Cost(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostCardPlus5_2(), &CSVChallengeTotal::card_plus5_2) : 0;
}
int32_t ChallengeLocation::GetPlus5_3Cost(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostCardPlus5_3(), &CSVChallengeTotal::card_plus5_3) : 0;
}
int32_t ChallengeLocation::GetWildCost(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostWild(), &CSVChallengeTotal::wild) : 0;
}
int32_t ChallengeLocation::GetUndo1Cost(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostUndo_1(), &CSVChallengeTotal::undo1) : 0;
}
int32_t ChallengeLocation::GetUndo2Cost(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostUndo_2(), &CSVChallengeTotal::undo2) : 0;
}
int32_t ChallengeLocation::GetUndo3Cost(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostUndo_3(), &CSVChallengeTotal::undo3) : 0;
}
int32_t ChallengeLocation::GetJackpot1Reward(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostJackpot_1(), &CSVChallengeTotal::jackpot1) : 0;
}
int32_t ChallengeLocation::GetJackpot2Reward(int32_t s) {
  return dataMgr ? Priced(s, dataMgr->GetCostJackpot_2(), &CSVChallengeTotal::jackpot2) : 0;
}

int32_t ChallengeLocation::GetChestNum(int32_t set_id) const {
  const CSVChallengeTotal* row = GetCSVChallengeTotal(set_id);
  // A set without a row answers -1 rather than 0, which keeps it apart from a chest value of 0.
  return row ? row->chest : -1;
}

int32_t ChallengeLocation::GetSetLevelLimit(int32_t set_id) const {
  const CSVChallengeTotal* row = GetCSVChallengeTotal(set_id);
  return row ? row->limit : 0;
}

bool ChallengeLocation::IsSetByLevelAwalable(int32_t set_id) {
  const int32_t index = dataMgr ? dataMgr->GetPlayerLevelIndex() : 0;
  // The player's level number, index + 1, must be above the limit. With limit 20, index 19 gives
  // 20 < 20 and the set stays closed; index 20 gives 20 < 21 and it opens. A set without a row has
  // limit 0, so it passes even at index 0.
  return GetSetLevelLimit(set_id) < index + 1;
}

std::vector<GameFieldInfo::StreakCard> ChallengeLocation::GetStreackInfo(int32_t streak_id) {
  std::vector<GameFieldInfo::StreakCard> out;
  // The loop runs to the end, so the last row with the id wins, unlike GetCSVChallengeTotal where
  // the first does. An unknown id gives an empty list.
  for (const CSVStreak& r : Streaks())
    if (r.id == streak_id) out = MatchMgr::GetStreackInfo(r);
  return out;
}

// DataMgr: replay slots, editor level saves, the cloud copy of the progress and the server markers.
#include "data/manager/DataMgr.h"
#include "engine/device/Application.h"
#include "data/records/LevelData.h"

namespace Velk::Utilites {

// ---- level names that become paths ----------------------------------------------------------------------

bool DataMgr::IsLevelFileName(std::string_view name) {
  // Seven characters is the prefix plus at least four digits: "gl_0012" passes, "gl_12" is too
  // short and "gl_12a4" has a letter. Since only digits may follow the prefix, an accepted name
  // has no separator or dot and stays inside the folder it is joined to.
  if (name.size() < 7 || name.substr(0, 3) != "gl_") return false;
  for (char c : name.substr(3))
    if (c < '0' || c > '9') return false;
  return true;
}

// Looser than IsLevelFileName: other spellings are allowed as long as the name stays a single path
// component. "bonus.a" passes, while "a/b", "a..b" and an empty name do not. The treasure levels
// use this test.
bool DataMgr::IsSafeLevelName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

// ---- replays -------------------------------------------------------------------------------------------

void DataMgr::SaveUserAct(std::shared_ptr<WrapUserAction> data) {
  CDebug::Log("SaveUserAct");
  // Slots run from 1 to kReplaySlots and then start over at 1, so a new recording takes over a
  // slot used before. Slot 0 is not handed out.
  saveuaiter = saveuaiter + 1 > kReplaySlots ? 1 : saveuaiter + 1;
  // Nothing is written here: the request is left in the world as an entity with a component, so a
  // return from this method does not mean the replay is stored.
  auto e = _world->NewEntity();
  SaveUserActComponent& req = *_world->Add<SaveUserActComponent>(e);
  req.data = std::move(data);
  req.iteration = saveuaiter;
  req.compress = false;
}

// Common entry for playing a replay and for describing one. The slot is passed on without a range
// check, and the outcome arrives only through the callback.
void DataMgr::LoadUserAct(int32_t slot, DataLoadCallback<WrapUserAction> callback) {
  CDebug::Log(LogColor::green, engine::Format("Replay: LoadUserActData: start iteration={0}", slot));
  auto e = _world->NewEntity();
  LoadUserActComponent& req = *_world->Add<LoadUserActComponent>(e);
  req.iteration = slot;
  req.callback = std::move(callback);
}

void DataMgr::StartLoadUserActData(int32_t slot) {
  // The lambda keeps a bare pointer to this manager, so the manager has to outlive the request.
  LoadUserAct(slot, [this](std::shared_ptr<WrapUserAction> d, uint32_t, bool ok) { OnLoadUserActData(std::move(d), ok); });
}

void DataMgr::OnLoadUserActData(std::shared_ptr<WrapUserAction> data, bool success) {
  CDebug::Log(LogColor::green, engine::Format("Replay: LoadUserActData: OnLoadUserActData success={0}",
                                              success ? "True" : "False"));
  if (!success || !data || data->level.empty()) return;
  // The name comes from a file: only a level file name may become a resource path.
  if (!IsLevelFileName(data->level)) {
    engine::Log::Error(engine::Format("Replay: LoadUserActData: refused level name [{0}]", data->level));
    return;
  }
  // The name is copied out first because data is moved away below, and the callback needs the name
  // after this method has returned.
  const std::string level = data->level;
  const std::string path = engine::Format("Levels/{0}", level);
  CDebug::Log(LogColor::green, engine::Format("Replay: LoadUserActData: StartLoadJsonTable path={0}", path));
  std::shared_ptr<const WrapUserAction> act = std::move(data);
  StartLoadJsonTable<GameWrapData>(path, [this, level, act](std::shared_ptr<GameWrapData> body) {
    CDebug::Log("game start: load callback");
    // The host is asked when the level arrives, not when loading starts, because the editor may
    // have left the replay state meanwhile. Without a replayHost the empty host has no
    // createField, and the next check stops the replay.
    const ReplayHost host = replayHost ? replayHost() : ReplayHost{};
    CDebug::Log(LogColor::green,
                engine::Format("Replay: LoadUserActData: callback load level GameEditorState={0}", host.editorState));
    if (!body || !host.createField || host.editorState != kEditorStateLoadReplay) return;
    // The field has to be built before the replay is started on it. startReplay is optional:
    // without it the level is only shown.
    host.createField(body);
    if (host.startReplay) host.startReplay(level, act);
  });
}

void DataMgr::GetUserActInfo(int32_t slot, std::function<void(const std::string&)> callback) {
  LoadUserAct(slot, [callback](std::shared_ptr<WrapUserAction> d, uint32_t, bool ok) {
    // A slot that cannot be loaded still gets an answer, "[none]", so a list of slots can show an
    // entry for it.
    if (!callback) return;
    if (!ok || !d) {
      callback("[none]");
      return;
    }
    callback(engine::Format("[{0}]: [{1}]", GlobalUtilites::ToDateTime(d->date_time).ToString("dd/MM/yyyy HH:mm:ss"),
                            d->level));
  });
}

// True means that the name was accepted and a save request was queued, not that the level is
// stored. A refused name leaves no request behind.
bool DataMgr::SaveLevel(std::shared_ptr<GameWrapData> data, const std::string& levelid) {
  if (!IsLevelFileName(levelid)) {
    engine::Log::Error(engine::Format("save level data refused levelindex=[{0}]", levelid));
    return false;
  }
  auto e = _world->NewEntity();
  SaveLevelComponent& req = *_world->Add<SaveLevelComponent>(e);
  req.data = std::move(data);
  req.levelid = levelid;
  req.compress = false;
  CDebug::LogFormat("save level data levelindex={0}", levelid);
  return true;
}

// ---- cloud copy ----------------------------------------------------------------------------------------

bool DataMgr::SetComparedToCurrentData() {
  if (!from_server_data) return false;
  // An older body would run the migrations again over progress that already has them.
  if (from_server_data->v < WrapData::kVersion) {
    // A refusal keeps the cloud copy and the compare flags as they were; ClearCompareCmp is what
    // ends the comparison.
    engine::Log::Error(engine::Format("cloud copy refused: version {0} is older than {1}", from_server_data->v,
                                      WrapData::kVersion));
    return false;
  }
  // Has to come before ClearCompareCmp, which releases the body being read here.
  SetCurrentWrapData(*from_server_data);
  ClearCompareCmp();
  return true;
}

void DataMgr::ClearCompareCmp() {
  from_server_data.reset();
  need_compare_data = false;
  canServerSaveData = true;
}

int32_t DataMgr::GetWrapDtataPlayerItemCount(const WrapData* body, PlayerItemType type) {
  // -1 stands for no body or no row of this item, which keeps it apart from a stored count of 0.
  if (!body) return -1;
  for (const PlayerItemInfo& r : body->pi)
    if (r.playerType() == type) return r.count();
  return -1;
}

int32_t DataMgr::GetWrapDtataPlayerLevelIndex(const WrapData* body) {
  if (!body || body->pg.empty()) return 0;
  // Bodies above version 1 keep the level in the general record, older ones in the first ls row.
  // An old body with no ls row gives 0.
  if (body->v > 1) return body->pg.front().level_index();
  return body->ls.empty() ? 0 : body->ls.front().levels();
}

int32_t DataMgr::GetWrapDtataLastTaskNum(const WrapData* body) {
  if (!body || body->pg.empty()) return -1;
  return body->pg.front().lasttasknum();
}

// Ranks two bodies by last task number alone: 1 if a is further, -1 if b is, 0 if equal. A missing
// body counts as -1, so it loses to one at task 0 (-1 against 0 gives -1), and two missing bodies
// are equal.
int32_t DataMgr::CompareWrapData(const WrapData* a, const WrapData* b) {
  const int32_t x = GetWrapDtataLastTaskNum(a), y = GetWrapDtataLastTaskNum(b);
  return x == y ? 0 : (x > y ? 1 : -1);
}

int32_t DataMgr::GetLoginSocialPlatform() {
  return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? 4 : 5;
}

// ---- server markers --------------------------------------------------------------------------------------

void DataMgr::CreateCheckChestReward() { _world->Add<ContestChestRewardComponent>(_world->NewEntity()); }
void DataMgr::CreateGroupmenChestReward() { _world->Add<ContestGroupmentRewardComponent>(_world->NewEntity()); }
// Each call makes a new entity, so calling twice leaves two markers. The wait starts from zero.
void DataMgr::AddChestTopCompleteCmp() { _world->Add<GetChestTopComplete>(_world->NewEntity())->tm_wait = 0; }
void DataMgr::AddGroupmenTopCompleteCmp() { _world->Add<GetGrouopmenTopComplete>(_world->NewEntity())->tm_wait = 0; }

// Publishes the outcome of a query as an entity, which IsCallbackExists can find for as long as it
// carries the component.
void DataMgr::CreateQueryResult(DataResult result, bool success) {
  DataCallbackComponernt& c = *_world->Add<DataCallbackComponernt>(_world->NewEntity());
  c.result = result;
  c.success = success;
  c.curtmwait = 0;
  c.tmcountwait = 0.6f;
}

// Matches on the kind of result only, so a failed query is found just like a successful one.
bool DataMgr::IsCallbackExists(DataResult result) const {
  for (int i = 0; i < _callback->Count(); ++i)
    if (const auto* c = _world->TryGet<DataCallbackComponernt>(_callback->GetEntity(i)); c && c->result == result)
      return true;
  return false;
}

}  // namespace Velk::Utilites

/*
 * Keeps templates in originals, their copies in copyarr and delayed returns in waitarr, all in one
 * lazily created instance behind the static calls. Add records a template and fills its copies;
 * Get marks a free copy as used and starts or shows it; DestroyCopy resets and parks it, directly
 * or through waitarr once OnUpdate has run its time down. Templates must be added before Get can
 * serve their type.
 */
#include "framework/fx/ObjectPoolHelper.h"

#include <memory>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/Format.h"

using engine::GameObject;
using ObjectType = ObjectPoolHelper::ObjectType;

namespace {

// These checks rely on the enum's order: particles are 0..7, gems 8..12 and the interface types
// 13..16. An entry inserted inside a range joins it.
bool IsParticle(ObjectType t) { return t >= ObjectType::fxrocketv && t <= ObjectType::fxjem5; }
bool IsGem(ObjectType t) { return t >= ObjectType::jem1 && t <= ObjectType::jem5; }
// game_field_task_fx is left out, so GetCopy hands out its pooled copies still inactive and the
// caller has to activate them.
bool IsShownByActivation(ObjectType t) {
  return t == ObjectType::wnd_levelstart || t == ObjectType::game_field_task || t == ObjectType::game_field_task_shadow;
}
bool IsPoolType(ObjectType t) { return t >= ObjectType::fxrocketv && t <= ObjectType::game_field_task_shadow; }

// ResetForTests empties this holder, which invalidates references obtained from Instance earlier.
std::unique_ptr<ObjectPoolHelper>& Holder() {
  static std::unique_ptr<ObjectPoolHelper> instance;
  return instance;
}

}  // namespace

ObjectPoolHelper& ObjectPoolHelper::Instance() {
  auto& h = Holder();
  if (!h) h = std::make_unique<ObjectPoolHelper>();
  return *h;
}

void ObjectPoolHelper::ResetForTests() { Holder().reset(); }

// Adding each of the 17 types once makes 3 * 10 + 10 * 15 + 1 + 3 * 8 = 205 copies.
int32_t ObjectPoolHelper::CopyCount(ObjectType type) {
  if (type >= ObjectType::fxrocketv && type <= ObjectType::fxbomb) return 10;
  if (type >= ObjectType::fxjem1 && type <= ObjectType::jem5) return 15;
  if (type == ObjectType::wnd_levelstart) return 1;
  if (type >= ObjectType::game_field_task && type <= ObjectType::game_field_task_shadow) return 8;
  return 0;
}

void ObjectPoolHelper::Init() { init = true; }

void ObjectPoolHelper::Add(GameObject* go, ObjectType type) {
  ObjectPoolHelper& self = Instance();
  if (!self.init) self.Init();
  self.AddOriginalGO(go, type);
  self.CreateCopy(type);
}

GameObject* ObjectPoolHelper::Get(ObjectType type) {
  ObjectPoolHelper& self = Instance();
  if (!self.init) self.Init();
  return self.GetCopy(type);
}

void ObjectPoolHelper::DestroyCopy(GameObject* go, float time) {
  ObjectPoolHelper& self = Instance();
  if (!self.init) self.Init();
  if (time < 0.0001f) {
    self.DestroyGO(go);
  } else {
    self.AddWaitInfo(go, time);
  }
}

void ObjectPoolHelper::OnUpdate(float dt) {
  ObjectPoolHelper& self = Instance();
  if (!self.init) self.Init();
  self.CheckWaitInfo(dt);
}

void ObjectPoolHelper::SetPoolParentTr() {
  ObjectPoolHelper& self = Instance();
  if (!self.init) self.Init();
  if (self.copyarr.empty()) return;
  GameObject* field = GameObject::Find("Camera2d/FieldMain");
  if (!field) return;
  // Copies in use are moved as well as idle ones.
  for (CopyInfo& c : self.copyarr) {
    if (c.type >= ObjectType::wnd_levelstart) continue;
    if (GameObject* go = c.go.get()) go->transform().SetParent(&field->transform(), false);
  }
}

void ObjectPoolHelper::AddOriginalGO(GameObject* go, ObjectType type) {
  if (!go) engine::Log::Error(engine::Format("ObjectPooolHelper: go is null for type={0}", type));
  originals.push_back(ObjectInfo{type, go});
}

// The first entry of a type wins, so adding a type again makes more copies of the first template.
GameObject* ObjectPoolHelper::GetOriginal(ObjectType type) const {
  for (const ObjectInfo& o : originals)
    if (o.type == type) return o.go.get();
  return nullptr;
}

void ObjectPoolHelper::Park(GameObject& go) const { go.transform().SetLocalPosition(hidepos); }

bool ObjectPoolHelper::MakeCopy(ObjectType type, CopyInfo& info) {
  GameObject* original = GetOriginal(type);
  if (!original) return false;
  GameObject* copy = engine::Instantiate(*original);
  if (!copy) return false;
  Park(*copy);
  info.type = type;
  info.go = copy;
  info.isused = false;
  info.ps = IsParticle(type) ? copy->GetComponent<engine::ParticleSystem>() : nullptr;
  // Interface copies wait inactive; particles and gems stay active and are hidden by their parked
  // position alone.
  if (type >= ObjectType::wnd_levelstart) copy->SetActive(false);
  return true;
}

void ObjectPoolHelper::CreateCopy(ObjectType type) {
  if (!IsPoolType(type)) return;
  const int32_t n = CopyCount(type);
  for (int32_t i = 0; i < n; ++i) {
    CopyInfo info;
    if (!MakeCopy(type, info)) return;
    copyarr.push_back(std::move(info));
  }
}

// The pointer leads into copyarr, so it must not be kept across CreateCopy, which may reallocate
// the vector.
ObjectPoolHelper::CopyInfo* ObjectPoolHelper::GetCopyInfo(const GameObject* go) {
  if (!go) return nullptr;
  for (CopyInfo& c : copyarr)
    if (c.go.get() == go) return &c;
  return nullptr;
}

ObjectPoolHelper::WaitInfo* ObjectPoolHelper::GetWaitInfo(const GameObject* go) {
  if (!go) return nullptr;
  for (int32_t i = waitarr.Count() - 1; i >= 0; --i) {
    WaitInfo* w = waitarr.GetItem(i);
    if (w->go.get() == go) return w;
  }
  return nullptr;
}

// An object has at most one entry: asking again replaces the time left, so 2 s followed by 0.5 s
// returns it after 0.5 s.
void ObjectPoolHelper::AddWaitInfo(GameObject* go, float time) {
  if (!go) return;
  WaitInfo* w = GetWaitInfo(go);
  if (!w) {
    w = waitarr.AddItem();
    w->go = go;
  }
  w->tmWait = time;
}

void ObjectPoolHelper::CheckWaitInfo(float dt) {
  // Walking backwards lets entry i be removed without skipping one still to be visited. With 0.05
  // s to wait and steps of 0.016 s, the object goes back on the fourth update.
  for (int32_t i = waitarr.Count() - 1; i >= 0; --i) {
    WaitInfo* w = waitarr.GetItem(i);
    w->tmWait -= dt;
    if (w->tmWait > 0.0001f) continue;
    // Taken out before the entry is removed, since w must not be used after that. An object
    // destroyed while waiting gives null, which DestroyGO ignores.
    GameObject* go = w->go.get();
    w->go.reset();
    waitarr.RemoveItem(i);
    DestroyGO(go);
  }
}

void ObjectPoolHelper::DestroyGO(GameObject* go) {
  if (!go) return;
  CopyInfo* c = GetCopyInfo(go);
  if (!c) {
    engine::Object::Destroy(go);
    return;
  }
  if (IsParticle(c->type)) {
    if (engine::ParticleSystem* ps = c->ps.get()) {
      ps->Simulate(0.0f, true, true);
      ps->Stop(true);
    }
  } else if (IsGem(c->type)) {
    // Undoes any scaling by the last user, so the next one starts at scale 1.
    go->transform().SetLocalScale(hidesacle);
  } else if (c->type == ObjectType::game_field_task_fx) {
    // Detached before Park, which sets a local position: without a parent that is the world
    // position, and the idle copy no longer goes away with its former parent.
    go->transform().SetParent(nullptr, true);
    go->SetActive(false);
  } else {
    go->SetActive(false);
  }
  Park(*go);
  c->isused = false;
}

// Takes the first free copy in list order. It is still at its parked position, so the caller has
// to place it. Null is returned when there is neither a free copy nor a template.
GameObject* ObjectPoolHelper::GetCopy(ObjectType type) {
  for (CopyInfo& c : copyarr) {
    if (c.type != type) continue;
    if (!c.go) {
      // A field task effect destroyed with its parent, in use or not, is made again; other copies
      // that are gone are skipped.
      if (type != ObjectType::game_field_task_fx || !MakeCopy(type, c)) continue;
    } else if (c.isused) {
      continue;
    }
    c.isused = true;
    GameObject* go = c.go.get();
    if (IsParticle(type)) {
      if (engine::ParticleSystem* ps = c.ps.get()) ps->Play(true);
    } else if (IsShownByActivation(type)) {
      go->SetActive(true);
    }
    return go;
  }
  GameObject* original = GetOriginal(type);
  if (!original) {
    engine::Log::Error(engine::Format("ObjectPooolHelper: no template for type={0}", type));
    return nullptr;
  }
  // Not tracked: giving it back destroys it.
  GameObject* extra = engine::Instantiate(*original);
  if (extra && IsParticle(type)) {
    if (auto* ps = extra->GetComponent<engine::ParticleSystem>()) ps->Play(true);
  }
  return extra;
}

/*
 * Holds the game objects, scenes and routines in one static State and drives behaviours through
 * their callbacks. A frame begins with BeginFrame, which moves time and the frame number on; the
 * Run functions then carry out one phase each over the shared lists. Changes of activity, parent
 * or components arrive through the On... functions, which wake or disable the affected behaviours
 * at once, while Start waits in a queue for RunStart. Callbacks may create, destroy or move
 * things, so passes over behaviours walk copies made of Refs and test an entry again before using
 * it.
 */
#include "engine/scene/SceneSystem.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"

namespace engine {

struct SceneInternals;

namespace {

// `order` is the value ExecutionOrder() gave at registration; a later change of it does not move
// the entry.
struct BehaviourEntry {
  Ref<Behaviour> ref;
  int order = 0;
};

// `at` is in the scaled time of State::time. The Ref lets the object die earlier by another way;
// the entry then has nothing to do.
struct PendingDestroy {
  Ref<Object> obj;
  double at = 0.0;
};

// Owns the coroutine through a bare handle: dropping an entry does not free the frame, so
// DestroyRoutine must run first. An entry with an empty handle is dead and waits for Compact.
struct RoutineEntry {
  RoutineId id = 0;
  Ref<Behaviour> owner;
  Routine::Handle handle;
  bool stopped = false;
};

// Due times compare with a little slack: frame times are floats summed into a double.
constexpr double kTimeSlack = 1e-6;

}  // namespace

struct SceneInternals {
  struct State {
    // Owns the objects, templates included. The raw pointer as key lets code ask whether an object
    // still exists without dereferencing it.
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> kept;                  // objects kept across scene loads
    Scene* active = nullptr;
    std::vector<BehaviourEntry> behaviours;  // by order, then registration
    std::vector<Ref<Behaviour>> startQueue;
    std::vector<PendingDestroy> destroys;
    std::vector<std::unique_ptr<Object>> loose;
    std::vector<RoutineEntry> routines;
    std::vector<RoutineId> running;  // routines inside resume(), innermost last
    RoutineId nextRoutine = 1;
    // Above zero while StepRoutines walks `routines` by index; Compact must not shift entries
    // then.
    int iterating = 0;
    double time = 0.0;
    int64_t frame = 0;

    ~State() { Clear(true); }

    // `all`: templates too (they belong to the resource store, which frees them itself otherwise).
    void Clear(bool all) {
      // Coroutine frames go first, while the objects their locals may refer to still exist.
      for (auto& r : routines)
        if (r.handle) r.handle.destroy();
      routines.clear();
      running.clear();
      startQueue.clear();
      destroys.clear();
      behaviours.clear();
      // No callbacks: whatever the behaviours refer to may be gone already.
      for (auto it = objects.begin(); it != objects.end();) {
        GameObject* g = it->second.get();
        // No scene means a template.
        if (!all && g->scene_ == nullptr) {
          ++it;
          continue;
        }
        // The life records lose their pointer before the memory goes, so that Refs left elsewhere
        // read null.
        for (auto& c : g->components_) c->life_->object = nullptr;
        g->life_->object = nullptr;
        it = objects.erase(it);
      }
      scenes.clear();
      kept.reset();
      active = nullptr;
      loose.clear();
      // Time restarts, but `frame` and `nextRoutine` run on: a routine id handed out before the
      // reset can't match a routine started after it.
      time = 0.0;
    }
  };

  static State& S() {
    static State s;
    return s;
  }

  // False for templates, which have no scene, and for objects whose destruction has begun, even
  // while their last callbacks run.
  static bool IsLive(const GameObject& g) { return g.scene_ != nullptr && !g.destroying_; }

  // The behaviours of an activation or deactivation pass, in lists kept between passes (one per depth:
  // an OnEnable may activate another object), so showing and hiding an object allocates nothing once
  // the lists have grown.
  class PassList {
   public:
    // Takes the list of the current depth. An outermost pass uses lists[0]; if an OnEnable in it
    // activates another object, that pass finds depth 1 and uses lists[1]. Instances must end in
    // reverse order of creation, which holds for locals.
    PassList() {
      auto& s = Lists();
      if (Depth() == s.size()) s.emplace_back();
      list_ = &s[Depth()++];
    }
    ~PassList() {
      // clear() keeps the capacity for the next pass at this depth.
      list_->clear();
      --Depth();
    }
    PassList(const PassList&) = delete;
    PassList& operator=(const PassList&) = delete;
    std::vector<Ref<Behaviour>>& get() { return *list_; }

   private:
    // A deque: a deeper list joining moves none of the lists in use.
    static std::deque<std::vector<Ref<Behaviour>>>& Lists() {
      static std::deque<std::vector<Ref<Behaviour>>> lists;
      return lists;
    }
    static size_t& Depth() {
      static size_t depth = 0;
      return depth;
    }
    std::vector<Ref<Behaviour>>* list_;
  };

  // Depth first, a parent before its children and siblings in their order.
  static void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform_->children_) CollectSubtree(child->gameObject(), out);
  }

  // Same order as CollectSubtree, so a parent's behaviours get their callbacks before those of its
  // children. With `activeOnly` an inactive object cuts off its whole subtree.
  static void CollectBehaviours(GameObject& root, std::vector<Ref<Behaviour>>& out, bool activeOnly) {
    if (activeOnly && !root.activeSelf_) return;
    for (auto& c : root.components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
    for (Transform* child : root.transform_->children_) CollectBehaviours(child->gameObject(), out, activeOnly);
  }

  static void Register(Behaviour& b) {
    if (b.registered_) return;
    b.registered_ = true;
    auto& list = S().behaviours;
    int order = b.ExecutionOrder();
    // upper_bound lands behind equal orders: with orders 0, 0, 10 in the list a new 0 goes to
    // index 2, which keeps registration order among equals.
    auto it = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const BehaviourEntry& e) { return o < e.order; });
    list.insert(it, BehaviourEntry{Ref<Behaviour>(&b), order});
  }

  // The flag keeps a behaviour that is toggled several times before RunStart from being queued
  // twice.
  static void QueueStart(Behaviour& b) {
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    S().startQueue.emplace_back(&b);
  }

  // Awake (once) and OnEnable, for a behaviour on a live object active in the hierarchy.
  static void WakeAndEnable(Behaviour& b) {
    // Awake may destroy the behaviour; the Ref tells whether `b` may still be touched.
    Ref<Behaviour> self(&b);
    if (!b.awoken_) {
      // Set before the call, so that enabling the behaviour from inside its own Awake does not run
      // Awake again.
      b.awoken_ = true;
      b.Awake();
      if (!self) return;
    }
    GameObject& g = b.gameObject();
    // Tested after Awake, which may have disabled the behaviour, deactivated its object or already
    // caused the OnEnable. A disabled behaviour on an active object thus gets Awake but no
    // OnEnable.
    if (b.enabled_ && !b.enableCalled_ && !b.destroying_ && IsLive(g) && g.activeInHierarchy()) {
      // Set before OnEnable, so that a disable from within that callback finds it and OnDisable
      // follows as the counterpart.
      b.enableCalled_ = true;
      QueueStart(b);
      b.OnEnable();
    }
  }

  static void ActivatePass(GameObject& root) {
    PassList scratch;
    std::vector<Ref<Behaviour>>& list = scratch.get();
    // The list is complete before the first callback. Each behaviour then gets Awake and OnEnable
    // together, before the next one gets its Awake.
    CollectBehaviours(root, list, true);
    for (auto& r : list) {
      Behaviour* b = r.get();
      // An earlier callback in this pass may have destroyed this behaviour or deactivated its
      // object.
      if (b == nullptr || b->destroying_) continue;
      GameObject& g = b->gameObject();
      if (!IsLive(g) || !g.activeInHierarchy()) continue;
      WakeAndEnable(*b);
    }
  }

  // OnDisable for behaviours that are no longer enabled-and-active (all of them when `all`).
  static void DisablePass(const std::vector<Ref<Behaviour>>& list, bool all) {
    for (auto& r : list) {
      Behaviour* b = r.get();
      if (b == nullptr || !b->enableCalled_) continue;
      // An earlier OnDisable may have made the object active again; its behaviours then stay
      // enabled.
      if (!all && b->gameObject().activeInHierarchy() && IsLive(b->gameObject())) continue;
      // Cleared before the callback, so a nested disable does not call OnDisable a second time.
      b->enableCalled_ = false;
      b->OnDisable();
    }
  }

  static void DeactivatePass(GameObject& root) {
    PassList scratch;
    std::vector<Ref<Behaviour>>& list = scratch.get();
    // Not `activeOnly`: the root may be inactive by now and would cut the walk off at once.
    // Behaviours that were already disabled or inactive are skipped through enableCalled_.
    CollectBehaviours(root, list, false);
    DisablePass(list, false);
    // Routines end when their object leaves the active hierarchy, as on the original platform.
    for (auto& r : list)
      if (Behaviour* b = r.get(); b && !b->gameObject().activeInHierarchy()) SceneSystem::StopRoutines(*b);
  }

  static void SetSceneOfSubtree(GameObject& root, Scene* scene) {
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub);
    for (GameObject* g : sub) g->scene_ = scene;
  }

  // Finds the list through g.scene_, so it must run before the scene of the object is changed.
  // Does nothing for an object that is not in the list.
  static void RemoveRoot(GameObject& g) {
    if (g.scene_ == nullptr) return;
    auto& roots = g.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &g), roots.end());
  }

  static void Detach(GameObject& g) {
    Transform* t = g.transform_;
    if (t->parent_ != nullptr) {
      auto& siblings = t->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
      t->parent_ = nullptr;
    } else {
      RemoveRoot(g);
    }
  }

  static void Free(const std::vector<GameObject*>& list) {
    std::unordered_set<const GameObject*> set(list.begin(), list.end());
    for (GameObject* g : list) {
      Transform* p = g->transform_->parent_;
      // Only the tops of the listed trees are unlinked; links between two listed objects vanish
      // with them. An object moved under a foreign parent by a callback counts as a top and leaves
      // that parent here.
      if (p == nullptr || set.count(&p->gameObject()) == 0) Detach(*g);
    }
    // A loop of its own before the erasing: a destructor of one object must not reach another,
    // already freed one through a Ref.
    for (GameObject* g : list) {
      for (auto& c : g->components_) c->life_->object = nullptr;
      g->life_->object = nullptr;
    }
    for (GameObject* g : list) S().objects.erase(g);
  }

  static void DestroyGameObject(GameObject& g) {
    if (g.destroying_) return;
    std::vector<GameObject*> first;
    CollectSubtree(g, first);
    // The whole subtree is marked before the first callback, so destroying part of it again from
    // OnDisable or OnDestroy returns at once, and StartRoutine refuses its behaviours.
    for (GameObject* x : first) x->destroying_ = true;
    if (g.scene_ != nullptr) {
      std::vector<Ref<Behaviour>> list;
      CollectBehaviours(g, list, false);
      // OnDisable runs for the whole subtree before the first OnDestroy.
      DisablePass(list, true);
      for (auto& r : list) {
        Behaviour* b = r.get();
        if (b == nullptr) continue;
        // A behaviour whose object was never active had no Awake and gets no OnDestroy either.
        if (b->awoken_) b->OnDestroy();
      }
      for (auto& r : list)
        if (Behaviour* b = r.get()) SceneSystem::StopRoutines(*b);
    }
    // Callbacks may have added children or moved some away: free both the old and the new subtree.
    std::vector<GameObject*> now;
    if (S().objects.count(&g)) CollectSubtree(g, now);
    // An object that stayed in place is in both lists and must enter `all` once.
    std::unordered_set<const GameObject*> seen;
    std::vector<GameObject*> all;
    for (auto* list : {&first, &now})
      for (GameObject* x : *list)
        if (S().objects.count(x) && seen.insert(x).second) all.push_back(x);
    Free(all);
  }

  static void DestroyComponent(Component& c) {
    GameObject& g = c.gameObject();
    // The object keeps a plain pointer to its Transform and its parent links run through it, so it
    // can't go alone.
    if (dynamic_cast<Transform*>(&c) != nullptr) {
      Log::Error("can't destroy the Transform of \"" + g.name + "\"; destroy the object instead");
      return;
    }
    if (c.destroying_ || g.destroying_) return;
    c.destroying_ = true;
    Ref<Component> self(&c);
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && IsLive(g)) {
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
      if (b->awoken_ && self) b->OnDestroy();
      if (self) SceneSystem::StopRoutines(*b);
    }
    if (!self) return;
    auto& list = g.components_;
    // Searched for after the callbacks, which may have added or removed components and shifted the
    // positions.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it == list.end()) return;
    // Moved out before the erase, so the component's destructor runs at the end of the scope, when
    // the list is whole again and Refs to it read null.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned->life_->object = nullptr;
  }

  // A component counts as part of the template its object belongs to.
  static bool IsTemplatePart(Object* obj) {
    if (auto* g = dynamic_cast<GameObject*>(obj)) return g->isTemplate();
    if (auto* c = dynamic_cast<Component*>(obj)) return c->gameObject().isTemplate();
    return false;
  }

  static std::unique_ptr<Object>* FindLoose(Object* obj) {
    for (auto& p : S().loose)
      if (p.get() == obj) return &p;
    return nullptr;
  }

  static void DestroyLoose(Object* obj) {
    auto& loose = S().loose;
    auto it = std::find_if(loose.begin(), loose.end(), [&](auto& p) { return p.get() == obj; });
    if (it == loose.end()) return;
    std::unique_ptr<Object> owned = std::move(*it);
    loose.erase(it);
    owned->life_->object = nullptr;
  }

  // Empties the entry but leaves it in the list, so indexes and loops over the list stay valid;
  // Compact removes it later.
  static void DestroyRoutine(RoutineEntry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
  }

  static bool IsRunning(RoutineId id) {
    auto& r = S().running;
    return std::find(r.begin(), r.end(), id) != r.end();
  }

  static void Compact() {
    auto& s = S();
    // A walk or a resume() still under way may rely on the positions; the outermost one compacts
    // when it is done.
    if (s.iterating > 0 || !s.running.empty()) return;
    std::erase_if(s.routines, [](const RoutineEntry& e) { return !e.handle; });
  }

  static void Resume(RoutineId id) {
    auto& s = S();
    auto find = [&]() -> RoutineEntry* {
      for (auto& e : s.routines)
        if (e.id == id) return &e;
      return nullptr;
    };
    RoutineEntry* e = find();
    if (e == nullptr || !e->handle || e->stopped) return;
    // A copy of the handle, because the body may start routines, and growing the list moves the
    // entries.
    Routine::Handle h = e->handle;
    SceneChanges::Note();
    s.running.push_back(id);
    h.resume();
    s.running.pop_back();
    e = find();  // the list may have grown meanwhile
    // A body that stopped itself is freed here, now that it is suspended or finished. No entry is
    // found if the list was cleared meanwhile.
    if (e != nullptr && (h.done() || e->stopped)) DestroyRoutine(*e);
  }

  // One routine pass: `endOfFrame` selects end-of-frame waits, else every other kind.
  static void StepRoutines(bool endOfFrame) {
    auto& s = S();
    ++s.iterating;
    // Routines started during the pass lie beyond `n` and are not stepped in it. The second test
    // in the loop covers a list cleared by a callback.
    size_t n = s.routines.size();
    for (size_t i = 0; i < n && i < s.routines.size(); ++i) {
      RoutineEntry& e = s.routines[i];
      if (!e.handle || e.stopped) continue;
      Behaviour* b = e.owner.get();
      // The owner is tested before the wait, so a routine whose owner is gone is freed without
      // evaluating its predicate.
      if (b == nullptr || !IsLive(b->gameObject()) || !b->gameObject().activeInHierarchy()) {
        DestroyRoutine(e);
        continue;
      }
      const detail::Wait& w = e.handle.promise().wait;
      // A wait begun in frame 7 is not `later` until frame 8, which keeps even WaitSeconds{0} from
      // resuming in its own frame.
      bool later = w.frame < s.frame;
      bool ready = false;
      switch (w.kind) {
        // Does not ask for `later`, so a wait begun in the update phase ends in the same frame. A
        // body that waits for the end of frame again goes on in the next pass, since a pass visits
        // an entry once.
        case detail::WaitKind::EndOfFrame: ready = endOfFrame; break;
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame: ready = !endOfFrame && later; break;
        case detail::WaitKind::Seconds: ready = !endOfFrame && later && s.time + kTimeSlack >= w.until; break;
        case detail::WaitKind::Realtime:
          ready = !endOfFrame && later && Time::realtimeSinceStartupAsDouble() + kTimeSlack >= w.until;
          break;
        // An empty predicate counts as fulfilled here and for While, so such a wait lasts one
        // frame instead of forever.
        case detail::WaitKind::Until: ready = !endOfFrame && later && (!w.predicate || w.predicate()); break;
        case detail::WaitKind::While: ready = !endOfFrame && later && !(w.predicate && w.predicate()); break;
        // Does not ask for `later` either: an operation that is already done resumes in the next
        // routine pass.
        case detail::WaitKind::Operation: ready = !endOfFrame && (!w.op || w.op->isDone()); break;
      }
      // Indexed anew, because a predicate may have started a routine and moved the entries, which
      // leaves `e` dangling.
      if (ready) Resume(s.routines[i].id);
    }
    --s.iterating;
    Compact();
  }
};

namespace {
using SI = SceneInternals;
}

// ---- frame phases ----

void SceneSystem::BeginFrame() {
  // Must come before the other phases: waits and delayed destroys compare with these two values.
  auto& s = SI::S();
  s.time += Time::deltaTime();
  ++s.frame;
}

void SceneSystem::RunStart() {
  auto& s = SI::S();
  // Behaviours enabled during a Start get theirs in the same phase.
  while (!s.startQueue.empty()) {
    // The batch is swapped out, because a Start that enables another behaviour appends to
    // startQueue while the batch is walked.
    std::vector<Ref<Behaviour>> batch;
    batch.swap(s.startQueue);
    for (auto& r : batch) {
      Behaviour* b = r.get();
      if (b == nullptr) continue;
      // Cleared even if Start is skipped below, so that a behaviour disabled meanwhile is queued
      // again when it is next enabled.
      b->startQueued_ = false;
      if (b->started_ || !b->enableCalled_) continue;
      b->started_ = true;
      b->Start();
    }
  }
}

void SceneSystem::RunUpdate() {
  auto& s = SI::S();
  // A snapshot: behaviours made during the phase are not started and wait for the next frame.
  // The snapshot's buffer is kept between frames (a nested run, which nothing does, gets its own).
  static std::vector<Ref<Behaviour>> shared;
  static bool running = false;
  std::vector<Ref<Behaviour>> local;
  std::vector<Ref<Behaviour>>& list = running ? local : shared;
  const bool outer = !running;
  running = true;
  list.clear();
  list.reserve(s.behaviours.size());
  for (auto& e : s.behaviours) list.push_back(e.ref);
  for (auto& r : list) {
    Behaviour* b = r.get();
    // Tested at the moment of the call: a behaviour disabled or destroyed by an earlier Update
    // gets none in this frame.
    if (b == nullptr || !b->started_ || !b->enableCalled_) continue;
    b->Update();
  }
  list.clear();
  if (outer) running = false;
}

void SceneSystem::RunRoutines() {
  // Operations advance first, so a routine waiting for one that completes here goes on in the same
  // phase.
  AsyncOperation::AdvanceAll();
  SI::StepRoutines(false);
}

void SceneSystem::RunDestroy() {
  auto& s = SI::S();
  // Repeats until nothing is due, because an OnDestroy may queue further objects without delay.
  for (;;) {
    std::vector<Ref<Object>> due;
    auto& q = s.destroys;
    for (auto it = q.begin(); it != q.end();) {
      // A delay of 0.3f queued at time 0 is due at 0.3000000119, but three frames of 0.1f add up
      // to 0.3000000045. The slack lets it go in the third frame, not the fourth.
      if (it->at <= s.time + kTimeSlack) {
        due.push_back(std::move(it->obj));
        it = q.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) break;
    // The due entries have left the queue by now, so callbacks may append to it.
    for (auto& r : due)
      if (Object* o = r.get()) DestroyNow(o);
  }
  // Dead entries stay in these lists until here; the phases skip them through their null Refs.
  std::erase_if(s.behaviours, [](const BehaviourEntry& e) { return !e.ref; });
  std::erase_if(s.startQueue, [](const Ref<Behaviour>& r) { return !r; });
}

void SceneSystem::RunEndOfFrame() { SI::StepRoutines(true); }

void SceneSystem::Reset() {
  auto& s = SI::S();
  s.Clear(false);
  AsyncOperation::DropAll();
}

double SceneSystem::time() { return SI::S().time; }
int64_t SceneSystem::frame() { return SI::S().frame; }

// Asks for an awoken behaviour on an active object, not for an enabled one: disabled behaviours
// are told too.
void SceneSystem::ApplicationPause(bool paused) {
  std::vector<Ref<Behaviour>> list;
  for (auto& e : SI::S().behaviours) list.push_back(e.ref);
  for (auto& r : list)
    if (Behaviour* b = r.get(); b && b->awoken_ && b->gameObject().activeInHierarchy()) b->OnApplicationPause(paused);
}

void SceneSystem::ApplicationQuit() {
  std::vector<Ref<Behaviour>> list;
  for (auto& e : SI::S().behaviours) list.push_back(e.ref);
  for (auto& r : list)
    if (Behaviour* b = r.get(); b && b->awoken_ && b->gameObject().activeInHierarchy()) b->OnApplicationQuit();
}

// ---- objects ----

GameObject* SceneSystem::NewObject(std::string name, Scene* scene, bool rect) {
  SceneChanges::Note();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
  GameObject* g = owned.get();
  std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
  t->gameObject_ = g;
  g->transform_ = t.get();
  g->components_.push_back(std::move(t));
  SI::S().objects.emplace(g, std::move(owned));
  // Without a scene the object is a template and enters no root list.
  if (scene != nullptr) scene->roots_.push_back(g);
  return g;
}

void SceneSystem::OnComponentAdded(Component& c) {
  SceneChanges::Note();
  auto* b = dynamic_cast<Behaviour*>(&c);
  GameObject& g = c.gameObject();
  // Components of templates are left alone; MakeLive registers those of the clones.
  if (b == nullptr || !SI::IsLive(g)) return;
  SI::Register(*b);
  // On an inactive object the behaviour is registered at once, but its Awake waits for the first
  // ActivatePass.
  if (g.activeInHierarchy()) SI::WakeAndEnable(*b);
}

void SceneSystem::OnActiveChanged(GameObject& go, bool wasActiveInHierarchy) {
  SceneChanges::Note();
  // Compares the state in the hierarchy, not the object's own flag: switching on a child of an
  // inactive parent is false before and after, so nothing runs.
  if (!SI::IsLive(go)) return;
  bool now = go.activeInHierarchy();
  if (!wasActiveInHierarchy && now) SI::ActivatePass(go);
  if (wasActiveInHierarchy && !now) SI::DeactivatePass(go);
}

void SceneSystem::OnEnabledChanged(Behaviour& b) {
  SceneChanges::Note();
  GameObject& g = b.gameObject();
  if (!SI::IsLive(g) || !g.activeInHierarchy() || b.destroying_) return;
  if (b.enabled_) {
    SI::WakeAndEnable(b);
  } else if (b.enableCalled_) {
    b.enableCalled_ = false;
    b.OnDisable();
  }
}

void SceneSystem::OnParentChanged(GameObject& go, Scene* oldScene, bool wasActiveInHierarchy) {
  SceneChanges::Note();
  (void)oldScene;
  // A move matters to behaviours when it changes their activity, for example under an inactive
  // parent.
  OnActiveChanged(go, wasActiveInHierarchy);
}

// Gives a cloned tree its scene and registers its behaviours, inactive ones included, without any
// callback. ActivateNew follows once the other trees of the load are in place.
void SceneSystem::MakeLive(GameObject& root, Scene* scene) {
  SceneChanges::Note();
  SI::SetSceneOfSubtree(root, scene);
  std::vector<Ref<Behaviour>> list;
  SI::CollectBehaviours(root, list, false);
  for (auto& r : list) SI::Register(*r.get());
}

void SceneSystem::ActivateNew(GameObject& root) {
  if (SI::IsLive(root) && root.activeInHierarchy()) SI::ActivatePass(root);
}

void SceneSystem::DestroyNow(Object* obj) {
  SceneChanges::Note();
  if (obj == nullptr) return;
  if (SI::IsTemplatePart(obj)) {
    Log::Error("can't destroy \"" + obj->name + "\": it belongs to a loaded template (an asset)");
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(obj)) {
    SI::DestroyGameObject(*g);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    SI::DestroyComponent(*c);
  } else if (SI::FindLoose(obj) != nullptr) {
    SI::DestroyLoose(obj);
  } else {
    // What is neither an object, a component nor in the loose list has another owner and must not
    // be freed here.
    Log::Error("can't destroy the asset \"" + obj->name + "\"; assets are released through the resource store");
  }
}

void SceneSystem::QueueDestroy(Object* obj, float delay) {
  if (obj == nullptr) return;
  if (SI::IsTemplatePart(obj)) {
    Log::Error("can't destroy \"" + obj->name + "\": it belongs to a loaded template (an asset)");
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(obj); g && g->destroying_) return;
  auto& s = SI::S();
  // A negative delay counts as 0. Queuing an object twice does no harm: the second entry finds a
  // null Ref.
  s.destroys.push_back(PendingDestroy{Ref<Object>(obj), s.time + std::max(0.0f, delay)});
}

void SceneSystem::FreeTemplate(GameObject* root) {
  if (root == nullptr || !root->isTemplate() || root->destroying_) return;
  std::vector<GameObject*> sub;
  SI::CollectSubtree(*root, sub);
  // Marked like a normal destroy, but templates get no callbacks: their behaviours were not woken.
  for (GameObject* g : sub) g->destroying_ = true;
  SI::Free(sub);
}

GameObject* SceneSystem::NewTemplateObject(std::string name, bool rect) { return NewObject(std::move(name), nullptr, rect); }

void SceneSystem::KeepAcrossLoads(GameObject& root) {
  if (!SI::IsLive(root)) return;
  if (root.transform().parent() != nullptr) {
    Log::Warning("DontDestroyOnLoad works for root objects only: \"" + root.name + "\"");
    return;
  }
  auto& s = SI::S();
  if (!s.kept) {
    s.kept.reset(new Scene("DontDestroyOnLoad"));
    s.kept->loaded_ = true;
  }
  // The kept scene is not part of scenes(), so a single load does not reach its objects.
  MoveToScene(root, s.kept.get());
}

void SceneSystem::MoveToScene(GameObject& root, Scene* scene) {
  SceneChanges::Note();
  if (root.transform().parent() != nullptr || scene == nullptr || root.scene_ == scene) return;
  // Before the scene changes, since RemoveRoot looks in the list of the scene the object names.
  SI::RemoveRoot(root);
  SI::SetSceneOfSubtree(root, scene);
  scene->roots_.push_back(&root);
}

void SceneSystem::Relink(Transform& t, Transform* newParent) {
  SceneChanges::Note();
  GameObject& g = t.gameObject();
  if (t.parent_ != nullptr) {
    auto& siblings = t.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
  } else {
    SI::RemoveRoot(g);
  }
  t.parent_ = newParent;
  if (newParent != nullptr) {
    newParent->children_.push_back(&t);
    Scene* scene = newParent->gameObject().scene_;
    // The whole subtree follows into the parent's scene; a child that becomes a root stays in the
    // scene it is in.
    if (scene != g.scene_) SI::SetSceneOfSubtree(g, scene);
  } else if (g.scene_ != nullptr) {
    g.scene_->roots_.push_back(&g);
  }
}

// Does not look for an existing entry. It is meant for roots made without a scene, such as clones
// after MakeLive; NewObject lists its own.
void SceneSystem::AddRoot(GameObject& root) {
  SceneChanges::Note();
  if (root.scene_ != nullptr && root.transform_->parent_ == nullptr) root.scene_->roots_.push_back(&root);
}

Component* SceneSystem::AttachComponent(GameObject& g, std::unique_ptr<Component> c) {
  return g.AddComponentPtr(std::move(c));
}

std::vector<GameObject*>* SceneSystem::RootsOf(GameObject& root) {
  return root.scene_ != nullptr && root.transform_->parent_ == nullptr ? &root.scene_->roots_ : nullptr;
}

void SceneSystem::DestroySceneObjects(Scene& scene) {
  // Destroying a root takes it out of roots_, and its callbacks may destroy others, hence the copy
  // as Refs.
  std::vector<Ref<GameObject>> roots;
  for (GameObject* g : scene.roots_) roots.emplace_back(g);
  for (auto& r : roots)
    if (GameObject* g = r.get()) SI::DestroyGameObject(*g);
}

std::vector<Scene*> SceneSystem::ScenesForSearch() {
  auto& s = SI::S();
  std::vector<Scene*> out;
  for (auto& sc : s.scenes) out.push_back(sc.get());
  if (s.kept) out.push_back(s.kept.get());
  return out;
}

Scene* SceneSystem::ActiveSceneOrDefault() {
  auto& s = SI::S();
  if (s.active != nullptr) return s.active;
  // The choice is stored, so later calls give the same scene until it is removed or another is
  // set.
  if (!s.scenes.empty()) return s.active = s.scenes.front().get();
  return s.active = AddScene("Untitled");
}

Scene* SceneSystem::AddScene(std::string name) {
  auto& s = SI::S();
  s.scenes.push_back(std::unique_ptr<Scene>(new Scene(std::move(name))));
  s.scenes.back()->loaded_ = true;
  return s.scenes.back().get();
}

void SceneSystem::RemoveScene(Scene* scene) {
  auto& s = SI::S();
  if (s.active == scene) s.active = nullptr;
  auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
  if (it == s.scenes.end()) return;
  (*it)->loaded_ = false;
  // Objects made during the unload's callbacks end up in no scene: free them with it.
  std::vector<Ref<GameObject>> rest;
  for (GameObject* g : (*it)->roots_) rest.emplace_back(g);
  for (auto& r : rest)
    if (GameObject* g = r.get()) SI::DestroyGameObject(*g);
  s.scenes.erase(it);
  // The oldest remaining scene takes over; with none left the active scene stays null until the
  // next load or request.
  if (s.active == nullptr && !s.scenes.empty()) s.active = s.scenes.front().get();
}

const std::vector<std::unique_ptr<Scene>>& SceneSystem::scenes() { return SI::S().scenes; }
Scene* SceneSystem::activeScene() { return SI::S().active; }
void SceneSystem::SetActive(Scene* scene) { SI::S().active = scene; }
Scene* SceneSystem::keptScene() { return SI::S().kept.get(); }

size_t SceneSystem::objectCount() { return SI::S().objects.size(); }

// ---- routines ----

RoutineId SceneSystem::StartRoutine(Behaviour& owner, Routine routine) {
  // 0 stands for "no routine"; real ids start at 1.
  if (!routine.valid()) return 0;
  GameObject& g = owner.gameObject();
  if (!SI::IsLive(g) || !g.activeInHierarchy()) {
    Log::Error("routine not started: the object \"" + g.name + "\" is inactive");
    // `routine` still owns the coroutine here, and its destructor frees the body that never ran.
    return 0;
  }
  auto& s = SI::S();
  RoutineId id = s.nextRoutine++;
  // Release passes the coroutine to the entry; from here on DestroyRoutine or Clear must free it.
  s.routines.push_back(RoutineEntry{id, Ref<Behaviour>(&owner), routine.Release(), false});
  SI::Resume(id);  // runs up to its first wait
  // Drops the entry if the body ended without waiting; the id returned then names no routine.
  SI::Compact();
  return id;
}

void SceneSystem::StopRoutine(Behaviour& owner, RoutineId id) {
  for (auto& e : SI::S().routines) {
    // An id that belongs to another behaviour is ignored.
    if (e.id != id || e.owner.get() != &owner || !e.handle) continue;
    if (SI::IsRunning(id)) {
      e.stopped = true;  // freed once it suspends
    } else {
      SI::DestroyRoutine(e);
    }
  }
  SI::Compact();
}

void SceneSystem::StopRoutines(Behaviour& owner) {
  for (auto& e : SI::S().routines) {
    if (!e.handle || e.owner.get() != &owner) continue;
    if (SI::IsRunning(e.id)) {
      // A coroutine may not be destroyed while it runs, as when its body destroys its own
      // behaviour; Resume frees it afterwards.
      e.stopped = true;
    } else {
      SI::DestroyRoutine(e);
    }
  }
  SI::Compact();
}

size_t SceneSystem::routineCount() {
  size_t n = 0;
  // Ended and stopped routines may still have entries here and are not counted.
  for (auto& e : SI::S().routines)
    if (e.handle && !e.stopped) ++n;
  return n;
}

// ---- searches ----

std::vector<Component*> FindComponentsIf(bool includeInactive, bool (*match)(Component*)) {
  std::vector<Component*> out;
  // Results come in load order with the kept scene last, and within a root parents before
  // children.
  for (Scene* scene : SceneSystem::ScenesForSearch()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      std::vector<GameObject*> sub;
      SI::CollectSubtree(*root, sub);
      for (GameObject* g : sub) {
        if (!SI::IsLive(*g) || (!includeInactive && !g->activeInHierarchy())) continue;
        for (auto& c : g->components()) {
          if (match(c.get())) out.push_back(c.get());
        }
      }
    }
  }
  return out;
}

int SceneSystem::FreeUnusedLoose() {
  auto& loose = SI::S().loose;
  int freed = 0;
  for (auto it = loose.begin(); it != loose.end();) {
    // The handle count alone decides; Refs to a freed object read null afterwards.
    if ((*it)->AssetHandleCount() == 0) {
      (*it)->life_->object = nullptr;
      it = loose.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  return freed;
}

// Takes over an object that belongs to no scene. It lives until it is destroyed by hand, freed as
// unused or dropped by Clear.
void Object::AdoptLoose(std::unique_ptr<Object> obj) {
  if (obj) SI::S().loose.push_back(std::move(obj));
}

}  // namespace engine

// Scene objects: life-cycle order, lookups, destroy semantics, routines, messages, scenes, Instantiate.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "scene_fixture.h"

namespace engine::test {
namespace {

// Probe callbacks append here in call order, so one string comparison checks the order across
// several objects. CleanEngine does not empty it; a test that compares it after a reset must clear
// it too.
std::vector<std::string> gCalls;

class Probe : public Behaviour {
 public:
  std::function<void(Probe&)> onUpdate;
  int updates = 0;

  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override {
    Rec("Update");
    ++updates;
    // Runs after the counter has gone up, so a hook that checks updates == 1 acts in the first
    // Update only.
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }

 private:
  // The name is read at the time of the call, so the game object must still be alive while
  // OnDisable and OnDestroy run.
  void Rec(const char* what) { gCalls.push_back(gameObject().name + "." + what); }
};

class FirstProbe : public Probe {
 public:
  int ExecutionOrder() const override { return -100; }
};

std::string Joined() {
  std::string out;
  // The separator is left out before the first entry: "A.Awake", "|", "A.Start" become "A.Awake |
  // A.Start", the form the expected strings use.
  for (auto& c : gCalls) out += (out.empty() ? "" : " ") + c;
  return out;
}

class SceneObjectsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    gCalls.clear();
  }
  template <class T = Probe>
  static T* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    // Parented before the component is added, because adding it to an active object runs Awake and
    // OnEnable at once; those callbacks then already see the final hierarchy.
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g->AddComponent<T>();
  }
};

// ---- life cycle ----

struct LifeCase {
  const char* name;
  // Builds the objects before the first frame, so its calls come before the first "|". Probes that
  // later steps need are stored in the map by name.
  std::function<void(std::map<std::string, Probe*>&)> setup;
  // Keyed by frame number, counted from 1. The action runs after that frame's "|" is logged and
  // before the step, so calls it triggers directly appear at the start of that section.
  std::map<int, std::function<void(std::map<std::string, Probe*>&)>> beforeFrame;
  int frames;
  const char* expected;  // "|" starts a frame
};

// Each row builds its scene, steps its frames and compares the whole call log as one string, so a
// missing, extra or misplaced call fails the row.
TEST_F(SceneObjectsTest, LifeCycleOrder) {
  using P = std::map<std::string, Probe*>;
  const LifeCase cases[] = {
      {"created active", [](P& p) { p["A"] = Make("A"); }, {}, 2,
       "A.Awake A.OnEnable | A.Start A.Update | A.Update"},
      {"created inactive, activated in frame 2",
       [](P& p) {
         GameObject* g = GameObject::Create("A");
         // Deactivated before the probe is added, so Awake and OnEnable are held back. Frame 1
         // logs nothing; activation in frame 2 runs them at once, and Start and Update follow in
         // the same frame.
         g->SetActive(false);
         p["A"] = g->AddComponent<Probe>();
       },
       {{2, [](P& p) { p["A"]->gameObject().SetActive(true); }}}, 3,
       "| | A.Awake A.OnEnable A.Start A.Update | A.Update"},
      {"parent disabled in frame 2, enabled in frame 3",
       [](P& p) { p["C"] = Make("C", GameObject::Create("P")); },
       {{2, [](P& p) { p["C"]->transform().parent()->gameObject().SetActive(false); }},
        {3, [](P& p) { p["C"]->transform().parent()->gameObject().SetActive(true); }}},
       3, "C.Awake C.OnEnable | C.Start C.Update | C.OnDisable | C.OnEnable C.Update"},
      {"parent destroyed in frame 2",
       [](P& p) {
         // Destroy is requested before frame 2 steps, yet both probes still update in it. After
         // the updates the whole subtree is disabled and then destroyed, parent before child in
         // both passes, and frame 3 is empty.
         p["P"] = Make("P");
         p["C"] = Make("C", &p["P"]->gameObject());
       },
       {{2, [](P& p) { Object::Destroy(&p["P"]->gameObject()); }}}, 3,
       "P.Awake P.OnEnable C.Awake C.OnEnable | P.Start C.Start P.Update C.Update | P.Update C.Update "
       "P.OnDisable C.OnDisable P.OnDestroy C.OnDestroy |"},
      {"made during an update",
       [](P& p) {
         p["A"] = Make("A");
         // B wakes and is enabled inside A's Update, but its Start and first Update wait for frame
         // 2. There B.Start comes before A.Update because pending starts run ahead of the updates.
         p["A"]->onUpdate = [](Probe& self) {
           if (self.updates == 1) Make("B");
         };
       },
       {}, 2, "A.Awake A.OnEnable | A.Start A.Update B.Awake B.OnEnable | B.Start A.Update B.Update"},
      {"destroyed during an update: still updated in that frame",
       [](P& p) {
         p["A"] = Make("A");
         Probe* b = p["B"] = Make("B");
         // A updates before B, so the request is made while B's turn is still to come. B keeps
         // that turn and is disabled and destroyed after the updates.
         p["A"]->onUpdate = [b](Probe& self) {
           if (self.updates == 1) Object::Destroy(&b->gameObject());
         };
       },
       {}, 2,
       "A.Awake A.OnEnable B.Awake B.OnEnable | A.Start B.Start A.Update B.Update B.OnDisable B.OnDestroy | "
       "A.Update"},
      {"destroyed immediately during an update: no more calls",
       [](P& p) {
         p["A"] = Make("A");
         Probe* b = p["B"] = Make("B");
         // Here OnDisable and OnDestroy run inside the call, so the update pass already under way
         // has to skip B, whose object is gone.
         p["A"]->onUpdate = [b](Probe& self) {
           if (self.updates == 1) Object::DestroyImmediate(&b->gameObject());
         };
       },
       {}, 2,
       "A.Awake A.OnEnable B.Awake B.OnEnable | A.Start B.Start A.Update B.OnDisable B.OnDestroy | A.Update"},
      {"disabled before its first frame, enabled in frame 2",
       [](P& p) {
         // Awake and OnEnable run as the component is added, so disabling it logs OnDisable. Start
         // waits until the probe is enabled in frame 2 and comes after the second OnEnable.
         p["A"] = Make("A");
         p["A"]->SetEnabled(false);
       },
       {{2, [](P& p) { p["A"]->SetEnabled(true); }}}, 2,
       "A.Awake A.OnEnable A.OnDisable | | A.OnEnable A.Start A.Update"},
      {"a negative execution order updates first",
       [](P& p) {
         // A is made first and starts first. The order -100 of W moves its Update ahead of A's but
         // leaves the starts in creation order.
         p["A"] = Make("A");
         p["W"] = Make<FirstProbe>("W");
       },
       {}, 1, "A.Awake A.OnEnable W.Awake W.OnEnable | A.Start W.Start W.Update A.Update"},
  };
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each row resets the engine itself. Probe pointers
    // from the row before must not be used after this, which is why the map is made anew.
    CleanEngine();
    gCalls.clear();
    std::map<std::string, Probe*> probes;
    c.setup(probes);
    for (int f = 1; f <= c.frames; ++f) {
      gCalls.push_back("|");
      if (auto it = c.beforeFrame.find(f); it != c.beforeFrame.end()) it->second(probes);
      Frame();
    }
    EXPECT_EQ(Joined(), c.expected);
  }
}

// ---- lookups ----

TEST_F(SceneObjectsTest, FindSkipsInactiveObjectsButPathLookupUnderAParentDoesNot) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel");
  panel->transform().SetParent(&canvas->transform(), false);
  GameObject* button = GameObject::Create("Button");
  button->transform().SetParent(&panel->transform(), false);
  // Button hangs below Panel, so this makes it inactive in the hierarchy although its own flag is
  // untouched.
  panel->SetActive(false);

  struct Q {
    const char* query;
    const GameObject* expected;
  };
  // The global search skips Panel itself as well as what is below it, and spelling out the full
  // path does not change that.
  const Q globalWhilePanelInactive[] = {
      {"Canvas", canvas}, {"Button", nullptr}, {"Canvas/Panel/Button", nullptr}, {"Panel", nullptr}};
  for (auto& q : globalWhilePanelInactive) EXPECT_EQ(GameObject::Find(q.query), q.expected) << q.query;

  struct L {
    const char* path;
    const Transform* expected;
  };
  // Paths start at the direct children of the transform. The empty path is the transform itself,
  // "Button" fails because it is a grandchild, and the empty segment in "Panel//Button" matches
  // nothing.
  const L local[] = {{"Panel/Button", &button->transform()},
                     {"Panel", &panel->transform()},
                     {"", &canvas->transform()},
                     {"Button", nullptr},
                     {"Panel//Button", nullptr},
                     {"Panel/Nope", nullptr}};
  for (auto& q : local) EXPECT_EQ(canvas->transform().Find(q.path), q.expected) << q.path;

  panel->SetActive(true);
  // Without a leading slash the first name may match below a root, so "Panel/Button" is found
  // under Canvas. A leading slash ties it to a root, and "/Panel/Button" fails because Panel has a
  // parent.
  const Q globalActive[] = {{"Button", button},
                            {"Canvas/Panel/Button", button},
                            {"Panel/Button", button},
                            {"/Canvas/Panel", panel},
                            {"/Panel/Button", nullptr}};
  for (auto& q : globalActive) EXPECT_EQ(GameObject::Find(q.query), q.expected) << q.query;
}

TEST_F(SceneObjectsTest, ComponentsInChildrenArePreOrderAndSkipInactiveUnlessAsked) {
  Probe* root = Make("R");
  Probe* a = Make("A", &root->gameObject());
  Probe* a1 = Make("A1", &a->gameObject());
  Probe* b = Make("B", &root->gameObject());
  b->gameObject().SetActive(false);

  std::vector<Probe*> found;
  root->GetComponentsInChildren(found);
  EXPECT_EQ(found, (std::vector<Probe*>{root, a, a1}));
  // The same vector is passed again and ends with four entries, not seven: the call replaces the
  // old contents.
  root->GetComponentsInChildren(found, true);
  EXPECT_EQ(found, (std::vector<Probe*>{root, a, a1, b}));
  // The upward search begins at the object itself, so a1 is found before its parents.
  EXPECT_EQ(a1->GetComponentInParent<Probe>(), a1);
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 3u);
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 4u);
}

// ---- destroy ----

TEST_F(SceneObjectsTest, DeferredDestroyNullsEveryHandleOfTheSubtreeAtTheEndOfTheFrame) {
  Probe* parent = Make("P");
  Probe* child = Make("C", &parent->gameObject());
  // Handles to the root object, a child's component and a child's transform: one destroy of the
  // parent must clear them all. Raw pointers could not be checked once the frame has freed the
  // objects.
  Ref<GameObject> parentObj(&parent->gameObject());
  Ref<Probe> childProbe(child);
  Ref<Transform> childTransform(&child->transform());

  Object::Destroy(&parent->gameObject());
  EXPECT_TRUE(parentObj && childProbe && childTransform) << "not before the destroy phase";
  Frame();
  EXPECT_FALSE(parentObj);
  EXPECT_FALSE(childProbe);
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(GameObject::Find("P"), nullptr);
}

TEST_F(SceneObjectsTest, TimedDestroyHappensInTheFirstFrameTheDelayHasPassed) {
  struct C {
    float delay;
    int lastAliveFrame;
  };
  // At 1/60 s a frame, 0.5 s is 30 frames, so the object is alive after 29 and gone after the
  // 30th; 2 s gives 119 and 120 in the same way. With no delay, Frame(0) steps nothing and the
  // first real frame destroys it.
  for (C c : {C{0.0f, 0}, C{0.5f, 29}, C{2.0f, 119}}) {
    SCOPED_TRACE(c.delay);
    CleanEngine();
    Ref<GameObject> g(GameObject::Create("Fx"));
    Object::Destroy(g.get(), c.delay);
    Frame(c.lastAliveFrame);
    EXPECT_TRUE(g);
    Frame();
    EXPECT_FALSE(g);
  }
}

TEST_F(SceneObjectsTest, ImmediateAndComponentDestroy) {
  Probe* p = Make("A");
  Ref<Probe> probe(p);
  Ref<GameObject> obj(&p->gameObject());
  // Destroying a component leaves its game object alive; after the frame both the handle and
  // GetComponent report the component gone.
  Object::Destroy(p);
  Frame();
  EXPECT_FALSE(probe);
  EXPECT_TRUE(obj);
  EXPECT_EQ(obj->GetComponent<Probe>(), nullptr);

  {
    LogCapture log;
    // A transform cannot be destroyed apart from its game object: the request is refused with a
    // log message and the object stays.
    Object::DestroyImmediate(&obj->transform());
    EXPECT_TRUE(log.Contains("Transform"));
    EXPECT_TRUE(obj);
  }
  // No frame is stepped here: the handle is already empty when the call returns.
  Object::DestroyImmediate(obj.get());
  EXPECT_FALSE(obj);
}

TEST_F(SceneObjectsTest, DontDestroyOnLoadSurvivesASingleSceneLoad) {
  GameObject* kept = GameObject::Create("(singleton) WorldMgr");
  Object::DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);
  Ref<GameObject> gone(GameObject::Create("Temp"));
  // The old scene is replaced before the call returns, so no frame is needed before the checks.
  // Temp goes with that scene, while the kept object can still be found by name.
  ASSERT_TRUE(SceneManager::LoadScene("SampleScene"));
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(gone);
  EXPECT_EQ(GameObject::Find("(singleton) WorldMgr"), kept);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "SampleScene");
}

// ---- routines ----

struct Guard {
  // Set when the guard is destroyed. For a local of a routine that means its coroutine frame has
  // been freed, so the flag must outlive the routine.
  bool* gone;
  ~Guard() { *gone = true; }
};

// The parameters are copied into the coroutine frame, but log and flag are plain pointers, so the
// caller's variables must live until the routine ends.
Routine Steps(std::vector<std::string>* log, bool* flag, std::shared_ptr<int> kept) {
  log->push_back("start");
  co_await NextFrame{};
  log->push_back("next");
  co_await WaitSeconds{0.05f};  // 3 frames of 1/60 s
  log->push_back("seconds");
  // The lambda takes its own copy of kept. While this wait is pending the count is therefore
  // three: the test, the parameter and the capture.
  Until flagSet{[flag, kept] { return *flag; }};  // named: see the note in Routine.h
  co_await flagSet;
  log->push_back("until");
  co_await EndOfFrame{};
  log->push_back("end of frame");
}

TEST_F(SceneObjectsTest, RoutineWaitsResumeInTheirFrames) {
  Probe* p = Make("A");
  std::vector<std::string> log;
  bool flag = false;
  auto kept = std::make_shared<int>(0);  // captured by a wait: released exactly once
  p->StartRoutine(Steps(&log, &flag, kept));
  EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "runs to its first wait at once";
  Frame();
  EXPECT_EQ(log.back(), "next");
  // The 0.05 s wait began in frame 1, so frames 2 and 3 pass without progress and the routine
  // resumes in frame 4.
  Frame(2);
  EXPECT_EQ(log.back(), "next");
  Frame();
  EXPECT_EQ(log.back(), "seconds");
  Frame(2);
  EXPECT_EQ(log.back(), "seconds");
  // The condition is polled once per frame and was false in frames 5 and 6. Frame 7 logs both
  // "until" and "end of frame", which makes five entries.
  flag = true;
  Frame();
  EXPECT_EQ(log.back(), "end of frame") << "the end-of-frame wait resumes in the same frame";
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(SceneSystem::routineCount(), 0u);
  // Only the test's own pointer is left. A higher count would mean that the coroutine frame or the
  // wait's capture had leaked.
  EXPECT_EQ(kept.use_count(), 1);
}

Routine Forever(bool* gone, int* steps) {
  // The loop has no exit, so the guard is destroyed only when the engine frees the suspended
  // coroutine from outside.
  Guard g{gone};
  for (;;) {
    ++*steps;
    co_await NextFrame{};
  }
}

TEST_F(SceneObjectsTest, RoutinesEndWithTheirObjectDeactivationOrStop) {
  struct C {
    const char* name;
    std::function<void(Probe&, RoutineId)> end;
    int steps;  // a deferred destroy comes after the routine phase: one more step
  };
  const C cases[] = {
      {"object destroyed", [](Probe& p, RoutineId) { Object::Destroy(&p.gameObject()); }, 4},
      {"object deactivated", [](Probe& p, RoutineId) { p.gameObject().SetActive(false); }, 3},
      {"stopped by id", [](Probe& p, RoutineId id) { p.StopRoutine(id); }, 3},
      {"all stopped", [](Probe& p, RoutineId) { p.StopAllRoutines(); }, 3},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    CleanEngine();
    Probe* p = Make("A");
    bool gone = false;
    int steps = 0;
    RoutineId id = p->StartRoutine(Forever(&gone, &steps));
    Frame(2);
    // One step at the start, which runs at once, and one in each of the two frames.
    EXPECT_EQ(steps, 3);
    c.end(*p, id);
    // In the destroy row, the first of these frames still resumes the routine and takes the count
    // to 4 before the object goes. The other endings act at once and leave it at 3.
    Frame(2);
    EXPECT_TRUE(gone) << "the routine's frame is freed";
    EXPECT_EQ(steps, c.steps);
  }
}

Routine StopsItself(Probe* self, int* steps) {
  ++*steps;
  co_await NextFrame{};
  ++*steps;
  // Called from inside the running routine, so its coroutine frame cannot be freed on the spot:
  // the body still runs on to its next wait and is not resumed from there. The count stays at 2.
  self->StopAllRoutines();
  co_await NextFrame{};
  ++*steps;
}

TEST_F(SceneObjectsTest, ARoutineMayStopItselfAndDisablingTheBehaviourDoesNotStopIt) {
  Probe* p = Make("A");
  int steps = 0;
  // Disabled before the routine starts, which shows that a disabled behaviour can both start and
  // continue one. Deactivating the game object, in contrast, ends its routines.
  p->SetEnabled(false);
  p->StartRoutine(StopsItself(p, &steps));
  Frame(3);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(SceneSystem::routineCount(), 0u);
}

Routine AwaitScene(std::shared_ptr<AsyncOperation> op, int* resumedAtFrame) {
  // The routine holds the operation by shared pointer, so it stays alive during the wait even if
  // the caller lets go of its own.
  co_await WaitFor{op};
  *resumedAtFrame = static_cast<int>(SceneSystem::frame());
}

TEST_F(SceneObjectsTest, AdditiveAsyncSceneLoadAndUnloadRunTheLifeCycle) {
  GameObject::Create("Splash");
  // Operations now finish in the second frame after the request, which lets the test look at the
  // state in between, where nothing of the scene can be found yet.
  AsyncOperation::SetCompletionFrames(2);
  auto load = SceneManager::LoadSceneAsync("SampleScene", true);
  Probe* waiter = Make("Waiter");
  int resumed = -1;
  // Taken before any step, so start + 2 shows that the waiter resumes in the very frame in which
  // the load completes, not one later.
  int64_t start = SceneSystem::frame();
  waiter->StartRoutine(AwaitScene(load, &resumed));
  Frame();
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(GameObject::Find("Director"), nullptr);
  Frame();
  ASSERT_TRUE(load->isDone());
  EXPECT_TRUE(load->ok());
  EXPECT_EQ(resumed, start + 2);
  EXPECT_EQ(gSampleCalls, (std::vector<std::string>{"director.Awake"}));

  // The scene's cross-root reference points at the scene's own camera, not at the asset's.
  GameObject* director = GameObject::Find("Director");
  ASSERT_NE(director, nullptr);
  auto* link = director->GetComponent<SampleLink>();
  ASSERT_TRUE(link->camera);
  EXPECT_EQ(&link->camera->gameObject(), GameObject::Find("Camera2d"));
  EXPECT_FALSE(link->camera->gameObject().isTemplate());
  EXPECT_EQ(link->target->name, "Image");
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled") << "an additive load keeps the active scene";

  // The unload takes the same two frames as the load. Its objects get their OnDestroy, and the
  // scene count falls back to the one scene the test began with.
  auto unload = SceneManager::UnloadSceneAsync("SampleScene");
  Frame(2);
  EXPECT_TRUE(unload->isDone());
  EXPECT_EQ(gSampleCalls.back(), "director.OnDestroy");
  EXPECT_EQ(GameObject::Find("Director"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);

  LogCapture log;
  // One scene must stay loaded, so this request fails at the call: the operation is returned with
  // ok() false and the reason is logged, without a frame being stepped.
  auto last = SceneManager::UnloadSceneAsync("Untitled");
  EXPECT_FALSE(last->ok());
  EXPECT_TRUE(log.Contains("last loaded scene"));
}

// ---- messages ----

class Window : public Behaviour {
 public:
  std::vector<std::string> got;
  void OnBtnReplay() { got.push_back("replay"); }
  void OnItem(GameObject* g) { got.push_back(std::string("item:") + (g ? g->name : "null")); }
  void PlaySound(std::string_view s) { got.push_back("sound:" + std::string(s)); }
  // SendMessage reaches the class through this override. The table maps names to methods, and a
  // name it does not handle is passed on to the base class.
  bool Invoke(std::string_view op, const MsgArg& arg) override {
    // Static, so it is built on the first call and shared by all windows; the target object is
    // passed with each call instead.
    static const OpTable<Window> ops{
        {"OnBtnReplay", &Window::OnBtnReplay}, {"OnItem", &Window::OnItem}, {"PlaySound", &Window::PlaySound}};
    return ops.Call(*this, op, arg) || Behaviour::Invoke(op, arg);
  }
};

TEST_F(SceneObjectsTest, SendMessageGoesThroughTheClassTableOnly) {
  GameObject* g = GameObject::Create("LevelLose");
  Window* w = g->AddComponent<Window>();
  GameObject* button = GameObject::Create("ButtonReplay");
  struct C {
    const char* op;
    MsgArg arg;
    // True also when the name is known but the argument has the wrong kind, so a true result does
    // not prove that the method ran.
    bool handled;
    const char* got;  // last call, "" for none
    bool error;
  };
  const C cases[] = {
      {"OnBtnReplay", {}, true, "replay", false},
      {"OnBtnReplay", button, true, "replay", false},  // a parameterless operation ignores the argument
      {"OnItem", button, true, "item:ButtonReplay", false},
      {"OnItem", {}, true, "item:null", false},
      {"PlaySound", std::string_view("coins"), true, "sound:coins", false},
      {"PlaySound", button, true, "", true},  // wrong kind: logged, not called
      {"Destroy", {}, false, "", false},      // not in the table: silent
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.op);
    // Cleared for each row; otherwise the call of an earlier row would pass for one of this row
    // where none is expected.
    w->got.clear();
    LogCapture log;
    EXPECT_EQ(g->SendMessage(c.op, c.arg), c.handled);
    EXPECT_EQ(w->got.empty() ? "" : w->got.back(), std::string(c.got));
    EXPECT_EQ(!log.Errors().empty(), c.error);
  }
  LogCapture log;
  // With this option a message that nobody handles is logged by name. The "Destroy" row above
  // sends without it and logs no error.
  EXPECT_FALSE(g->SendMessage("Nope", {}, SendMessageOptions::RequireReceiver));
  EXPECT_TRUE(log.Contains("Nope"));
}

// ---- Instantiate ----

TEST_F(SceneObjectsTest, InstantiatingATemplateTwiceGivesIndependentCopiesWithRemappedReferences) {
  auto* tpl = Resources::Load<GameObject>("Samples/Prefabs/SampleWindow");
  ASSERT_NE(tpl, nullptr);
  ASSERT_TRUE(tpl->isTemplate());
  EXPECT_TRUE(gSampleCalls.empty()) << "a template is never awake";
  // Lives outside the window's template, so the copies must point at this same object and not at a
  // copy of it.
  GameObject* item = Resources::Load<GameObject>("Samples/Prefabs/SampleItem");

  GameObject* a = Instantiate(*tpl);
  GameObject* b = Instantiate(*tpl);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name, "SampleWindow(Clone)");
  EXPECT_EQ(gSampleCalls, (std::vector<std::string>{"window.Awake", "window.Awake"}))
      << "the inactive Title is not woken";

  for (GameObject* copy : {a, b}) {
    auto* link = copy->GetComponent<SampleLink>();
    // Looked up in the copy itself, so the pointers compared below belong to this copy; a
    // reference still aimed at the template or at the other copy would fail.
    GameObject* body = &copy->transform().Find("Body")->gameObject();
    GameObject* title = &copy->transform().Find("Body/Title")->gameObject();
    EXPECT_EQ(link->target.get(), title);
    EXPECT_EQ(link->targets.size(), 3u);
    EXPECT_EQ(link->targets[0].get(), body);
    EXPECT_EQ(link->targets[1].get(), title);
    EXPECT_EQ(link->targets[2].get(), copy);
    // The remapping also works upwards, from a child to the root of the copy, and reaches
    // components on inactive objects.
    EXPECT_EQ(title->GetComponent<SampleLink>()->target.get(), copy);
    EXPECT_EQ(link->item.get(), item) << "references outside the template are kept";
    EXPECT_EQ(link->label, "window");
    EXPECT_EQ(link->count, 3);
    EXPECT_EQ(link->mode, CameraClearFlags::Depth);
    EXPECT_FALSE(title->activeSelf());
    EXPECT_EQ(copy->layer, 5);
  }
  // Changing one copy must reach neither the other copy nor the template, which would be the case
  // if they shared field storage.
  a->GetComponent<SampleLink>()->label = "changed";
  EXPECT_EQ(b->GetComponent<SampleLink>()->label, "window");
  EXPECT_EQ(tpl->GetComponent<SampleLink>()->label, "window");
  // The template's own references still point inside the template: remapping has written to the
  // copies alone.
  EXPECT_EQ(tpl->GetComponent<SampleLink>()->target.get(), &tpl->transform().Find("Body/Title")->gameObject());
}

TEST_F(SceneObjectsTest, CopyOfALiveObjectKeepsLocalOrWorldPoseAsAsked) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({100, 0, 0});
  GameObject* row = GameObject::Create("Row");
  row->transform().SetParent(&parent->transform(), false);
  // With the parent at (100, 0, 0) this local position puts the row at (105, 6, 0) in the world.
  row->transform().SetLocalPosition({5, 6, 0});
  auto* link = row->AddComponent<SampleLink>();
  link->target = parent;  // outside the copied subtree
  link->targets = {row};  // inside
  GameObject* other = GameObject::Create("Other");
  other->transform().SetPosition({-50, 0, 0});

  // Keeps the local pose: (5, 6, 0) under a parent at (-50, 0, 0), so the copy moves to (-45, 6,
  // 0) in the world.
  GameObject* local = Instantiate(*row, &other->transform(), false);
  EXPECT_EQ(local->transform().localPosition(), Vector3(5, 6, 0));
  // Keeps the world pose (105, 6, 0), so the local position has to become (155, 6, 0) under the
  // new parent.
  GameObject* world = Instantiate(*row, &other->transform(), true);
  EXPECT_EQ(world->transform().position(), Vector3(105, 6, 0));
  auto* copied = local->GetComponent<SampleLink>();
  EXPECT_EQ(copied->target.get(), parent);
  EXPECT_EQ(copied->targets[0].get(), local);
  // Copying a component copies its whole game object and returns the matching component of the
  // copy, so targets[0] now leads to the new object.
  SampleLink* viaComponent = Instantiate(*link, &other->transform());
  ASSERT_NE(viaComponent, nullptr);
  EXPECT_NE(viaComponent, link);
  EXPECT_EQ(viaComponent->targets[0].get(), &viaComponent->gameObject());
}

}  // namespace
}  // namespace engine::test

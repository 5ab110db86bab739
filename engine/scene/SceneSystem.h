#pragma once
// SceneSystem: the scene parts of the frame loop and the bookkeeping behind GameObject, Behaviour,
// Destroy and routines. Engine::Step calls the phase bodies:
//   Start      pending Start calls
//   Update     Update of every started, enabled behaviour on an active object (ExecutionOrder, then
//              creation order); behaviours made during the phase wait for the next frame
//   Routines   async operations advance, then routines resume
//   Destroy    deferred and due timed destroys
//   EndOfFrame end-of-frame waits resume
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {

class Scene;

class SceneSystem {
 public:
  // Tests: frees every scene object, scene, routine, queued destroy and adopted object, without
  // callbacks. Loaded templates stay (the resource store owns them).
  static void Reset();

  // Phase bodies, called by Engine::Step in the frame order.
  static void BeginFrame();  // events phase: advances the scene clock
  static void RunStart();
  static void RunUpdate();
  static void RunRoutines();
  static void RunDestroy();
  static void RunEndOfFrame();

  // Application events for every awake behaviour on an active object.
  static void ApplicationPause(bool paused);
  static void ApplicationQuit();

  // Game time used by timed destroys and WaitSeconds (sum of frame times), and the frame number.
  static double time();
  static int64_t frame();
  static size_t objectCount();   // scene and template objects
  static size_t routineCount();  // running routines

  // ---- engine-internal ----
  static GameObject* NewObject(std::string name, Scene* scene, bool rect);
  static GameObject* NewTemplateObject(std::string name, bool rect);
  static void FreeTemplate(GameObject* root);
  static int FreeUnusedLoose();  // adopted objects without handles
  // A built subtree (in no scene yet, not parented) joins `scene`; then ActivateNew wakes it.
  static void MakeLive(GameObject& root, Scene* scene);
  static void ActivateNew(GameObject& root);
  static void OnComponentAdded(Component& c);
  static void OnActiveChanged(GameObject& go, bool wasActiveInHierarchy);
  static void OnEnabledChanged(Behaviour& b);
  static void OnParentChanged(GameObject& go, Scene* oldScene, bool wasActiveInHierarchy);
  static void DestroyNow(Object* obj);
  static void QueueDestroy(Object* obj, float delay);
  static void KeepAcrossLoads(GameObject& root);
  static void MoveToScene(GameObject& root, Scene* scene);
  static void Relink(Transform& t, Transform* newParent);  // hierarchy links only
  static void AddRoot(GameObject& root);                    // a parentless live object joins its scene's roots
  static Component* AttachComponent(GameObject& g, std::unique_ptr<Component> c);
  static std::vector<GameObject*>* RootsOf(GameObject& root);
  static void DestroySceneObjects(Scene& scene);
  static std::vector<Scene*> ScenesForSearch();  // loaded scenes + the kept-objects scene
  static Scene* ActiveSceneOrDefault();
  static Scene* AddScene(std::string name);
  static void RemoveScene(Scene* scene);
  static const std::vector<std::unique_ptr<Scene>>& scenes();
  static Scene* activeScene();
  static void SetActive(Scene* scene);
  static Scene* keptScene();

  static RoutineId StartRoutine(Behaviour& owner, Routine routine);
  static void StopRoutine(Behaviour& owner, RoutineId id);
  static void StopRoutines(Behaviour& owner);
};

}  // namespace engine

#pragma once
// Scenes: named sets of root objects loaded from "Scenes/<name>" (a *.scene.json resource).
//
// A single load unloads every loaded scene first (objects kept with DontDestroyOnLoad survive) and makes
// the new scene active; an additive load adds a scene and leaves the active scene as it is. Unloading a
// scene destroys its objects with OnDisable/OnDestroy. Asynchronous loads and unloads complete on a
// later frame (AsyncOperation). New objects are created in the active scene; when no scene is loaded an
// empty one named "Untitled" is made on demand.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AsyncOperation.h"

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

 private:
  friend class SceneManager;
  friend class SceneSystem;
  friend struct SceneInternals;
  explicit Scene(std::string n) : name_(std::move(n)) {}
  std::string name_;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

class SceneOperation : public AsyncOperation {
 public:
  enum class Kind { Load, LoadAdditive, Unload };
  SceneOperation(Kind kind, std::string scene) : kind_(kind), scene_(std::move(scene)) {}
  const std::string& sceneName() const { return scene_; }
  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }

 protected:
  void Finish() override;

 private:
  Kind kind_;
  std::string scene_;
  bool ok_ = true;
};

class SceneManager {
 public:
  // Loaded scenes in load order (the scene of kept objects is not counted).
  static int sceneCount();
  static Scene* GetSceneAt(int index);
  static Scene* GetSceneByName(std::string_view name);
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  // The scene holding the objects kept across scene loads.
  static Scene* dontDestroyOnLoadScene();

  // Synchronous load; false (logged) when the scene resource is missing or broken. A single load
  // destroys the other scenes at once: from inside a frame, prefer LoadSceneAsync.
  static bool LoadScene(std::string_view name, bool additive = false);
  // Completes on a later frame (in the routine phase); a failed operation completes with ok() false.
  static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name, bool additive = false);
  // Fails (logged) when the scene is not loaded or is the last loaded one.
  static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);

  // An empty loaded scene (tests, tools).
  static Scene* CreateScene(std::string_view name);
};

}  // namespace engine

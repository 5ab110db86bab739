/*
 * Carries out scene requests by name on top of SceneSystem, which holds the scene list. Immediate
 * and asynchronous loads meet in LoadNow: the first calls it directly, the second schedules an
 * operation that reaches it through Finish. A load finds the asset, clears the old scenes unless
 * it is additive, clones the asset's roots into a new scene and activates them last. The name
 * checks of the asynchronous calls run at request time, the work itself when the operation
 * finishes.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

std::string ScenePath(std::string_view name) { return "Scenes/" + std::string(name); }

bool LoadNow(const std::string& name, bool additive) {
  auto* asset = Resources::Load<SceneAsset>(ScenePath(name));
  if (asset == nullptr) {
    Log::Error("scene \"" + name + "\" can't be loaded");
    return false;
  }
  // The asset is already found here, so a load that fails above leaves the current scenes
  // untouched.
  if (!additive) {
    // A copy of the pointers, because RemoveScene erases from the very vector that scenes()
    // returns.
    std::vector<Scene*> old;
    for (auto& s : SceneSystem::scenes()) old.push_back(s.get());
    for (Scene* s : old) {
      SceneSystem::DestroySceneObjects(*s);
      SceneSystem::RemoveScene(s);
    }
  }
  Scene* scene = SceneSystem::AddScene(name);
  if (!additive || SceneSystem::activeScene() == nullptr) SceneSystem::SetActive(scene);
  std::vector<const GameObject*> originals;
  for (GameObject* g : asset->roots()) originals.push_back(g);
  RefRemap remap;
  // Held as Refs because the Awake of one root may destroy another, which then reads null and is
  // skipped.
  std::vector<Ref<GameObject>> roots;
  for (GameObject* g : detail::CloneTrees(originals, remap)) {
    // MakeLive sets the scene of the tree but leaves the scene's root list alone; AddRoot fills
    // it.
    SceneSystem::MakeLive(*g, scene);
    SceneSystem::AddRoot(*g);
    roots.emplace_back(g);
  }
  // Awake once the whole scene exists.
  for (auto& r : roots)
    if (GameObject* g = r.get()) SceneSystem::ActivateNew(*g);
  return true;
}

void UnloadNow(const std::string& name) {
  // Looked up again by name: the scene may have gone between the request and this call.
  Scene* scene = SceneManager::GetSceneByName(name);
  if (scene == nullptr) return;
  SceneSystem::DestroySceneObjects(*scene);
  SceneSystem::RemoveScene(scene);
}

}  // namespace

void SceneOperation::Finish() {
  // An operation failed at request time ends here, with nothing loaded or unloaded.
  if (!ok_) return;
  switch (kind_) {
    case Kind::Load: ok_ = LoadNow(scene_, false); break;
    case Kind::LoadAdditive: ok_ = LoadNow(scene_, true); break;
    case Kind::Unload: UnloadNow(scene_); break;
  }
}

int SceneManager::sceneCount() { return static_cast<int>(SceneSystem::scenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
  auto& s = SceneSystem::scenes();
  if (index < 0 || index >= static_cast<int>(s.size())) return nullptr;
  return s[static_cast<size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  // With duplicate names the scene loaded first wins.
  for (auto& s : SceneSystem::scenes())
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene* SceneManager::GetActiveScene() { return SceneSystem::ActiveSceneOrDefault(); }

bool SceneManager::SetActiveScene(Scene* scene) {
  if (scene == nullptr || !scene->isLoaded() || scene == SceneSystem::keptScene()) return false;
  SceneSystem::SetActive(scene);
  return true;
}

Scene* SceneManager::dontDestroyOnLoadScene() { return SceneSystem::keptScene(); }

Scene* SceneManager::CreateScene(std::string_view name) { return SceneSystem::AddScene(std::string(name)); }

bool SceneManager::LoadScene(std::string_view name, bool additive) { return LoadNow(std::string(name), additive); }

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name, bool additive) {
  auto op = std::make_shared<SceneOperation>(additive ? SceneOperation::Kind::LoadAdditive : SceneOperation::Kind::Load,
                                             std::string(name));
  if (!Resources::Exists(ScenePath(name))) {
    Log::Error("scene \"" + std::string(name) + "\" not found (" + ScenePath(name) + ")");
    op->Fail();
  }
  // Scheduled even after Fail(), so that code waiting for the operation still sees it complete.
  AsyncOperation::Schedule(op);
  return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  auto op = std::make_shared<SceneOperation>(SceneOperation::Kind::Unload, std::string(name));
  if (GetSceneByName(name) == nullptr) {
    Log::Error("can't unload the scene \"" + std::string(name) + "\": it is not loaded");
    op->Fail();
  } else if (sceneCount() <= 1) {
    Log::Error("can't unload the scene \"" + std::string(name) + "\": it is the last loaded scene");
    op->Fail();
  }
  AsyncOperation::Schedule(op);
  return op;
}

}  // namespace engine

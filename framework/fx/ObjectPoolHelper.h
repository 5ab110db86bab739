#pragma once
// The effect object pool: ready-made copies of a fixed set of effect and interface templates, so
// showing one costs no instantiation. A caller takes a copy and gives it back, at once or after a
// delay; idle copies are parked far behind the camera. When a type has no free copy, a new untracked
// instance is made, and giving that back destroys it. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"
#include "framework/pools/lPoolInfo.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

class ObjectPoolHelper {
 public:
#define OBJECT_POOL_TYPE_VALUES(X)                                                                        \
  X(fxrocketv, 0) X(fxrocketh) X(fxbomb) X(fxjem1) X(fxjem2) X(fxjem3) X(fxjem4) X(fxjem5) X(jem1) X(jem2) \
  X(jem3) X(jem4) X(jem5) X(wnd_levelstart) X(game_field_task) X(game_field_task_fx) X(game_field_task_shadow)
  ENGINE_ENUM_MEMBER(ObjectType, int32_t, OBJECT_POOL_TYPE_VALUES);
#undef OBJECT_POOL_TYPE_VALUES

  struct ObjectInfo {
    ObjectType type = ObjectType::fxrocketv;
    engine::Ref<engine::GameObject> go;
  };
  struct CopyInfo {
    ObjectType type = ObjectType::fxrocketv;
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::ParticleSystem> ps;
    bool isused = false;
  };
  struct WaitInfo {
    engine::Ref<engine::GameObject> go;
    float tmWait = 0.0f;
  };

  std::vector<ObjectInfo> originals;
  std::vector<CopyInfo> copyarr;
  lPoolInfo<WaitInfo> waitarr;
  bool init = false;
  engine::Vector3 hidepos{0.0f, 0.0f, -10000.0f};
  engine::Vector3 hidesacle{1.0f, 1.0f, 1.0f};

  static ObjectPoolHelper& Instance();
  // Copies made per template at registration.
  static int32_t CopyCount(ObjectType type);

  static void AddFXRocketV(engine::GameObject* go) { Add(go, ObjectType::fxrocketv); }
  static void AddFXRocketH(engine::GameObject* go) { Add(go, ObjectType::fxrocketh); }
  static void AddFXBomb(engine::GameObject* go) { Add(go, ObjectType::fxbomb); }
  static void AddFXJem1(engine::GameObject* go) { Add(go, ObjectType::fxjem1); }
  static void AddFXJem2(engine::GameObject* go) { Add(go, ObjectType::fxjem2); }
  static void AddFXJem3(engine::GameObject* go) { Add(go, ObjectType::fxjem3); }
  static void AddFXJem4(engine::GameObject* go) { Add(go, ObjectType::fxjem4); }
  static void AddFXJem5(engine::GameObject* go) { Add(go, ObjectType::fxjem5); }
  static void AddJem1(engine::GameObject* go) { Add(go, ObjectType::jem1); }
  static void AddJem2(engine::GameObject* go) { Add(go, ObjectType::jem2); }
  static void AddJem3(engine::GameObject* go) { Add(go, ObjectType::jem3); }
  static void AddJem4(engine::GameObject* go) { Add(go, ObjectType::jem4); }
  static void AddJem5(engine::GameObject* go) { Add(go, ObjectType::jem5); }
  static void AddWndLevelStart(engine::GameObject* go) { Add(go, ObjectType::wnd_levelstart); }
  static void AddGameTask(engine::GameObject* go) { Add(go, ObjectType::game_field_task); }
  static void AddGameTaskFX(engine::GameObject* go) { Add(go, ObjectType::game_field_task_fx); }
  static void AddGameTaskShadow(engine::GameObject* go) { Add(go, ObjectType::game_field_task_shadow); }

  static engine::GameObject* GetFXRocketV() { return Get(ObjectType::fxrocketv); }
  static engine::GameObject* GetFXRocketH() { return Get(ObjectType::fxrocketh); }
  static engine::GameObject* GetFXBomb() { return Get(ObjectType::fxbomb); }
  static engine::GameObject* GetFXJem1() { return Get(ObjectType::fxjem1); }
  static engine::GameObject* GetFXJem2() { return Get(ObjectType::fxjem2); }
  static engine::GameObject* GetFXJem3() { return Get(ObjectType::fxjem3); }
  static engine::GameObject* GetFXJem4() { return Get(ObjectType::fxjem4); }
  static engine::GameObject* GetFXJem5() { return Get(ObjectType::fxjem5); }
  static engine::GameObject* GetJem1() { return Get(ObjectType::jem1); }
  static engine::GameObject* GetJem2() { return Get(ObjectType::jem2); }
  static engine::GameObject* GetJem3() { return Get(ObjectType::jem3); }
  static engine::GameObject* GetJem4() { return Get(ObjectType::jem4); }
  static engine::GameObject* GetJem5() { return Get(ObjectType::jem5); }
  static engine::GameObject* GetWndLevelStart() { return Get(ObjectType::wnd_levelstart); }
  static engine::GameObject* GetGameTask() { return Get(ObjectType::game_field_task); }
  static engine::GameObject* GetGameTaskShadow() { return Get(ObjectType::game_field_task_shadow); }
  static engine::GameObject* GetGameTaskFX() { return Get(ObjectType::game_field_task_fx); }

  // Gives an object back: below 0.0001 s at once, otherwise after `time` seconds.
  static void DestroyCopy(engine::GameObject* go, float time);
  // Advances the delayed returns; once per frame from the game system.
  static void OnUpdate(float dt);
  // Every copy but the window and field-task ones goes under "Camera2d/FieldMain", keeping its local pose.
  static void SetPoolParentTr();

  void Init();
  void AddOriginalGO(engine::GameObject* go, ObjectType type);
  void CreateCopy(ObjectType type);
  engine::GameObject* GetOriginal(ObjectType type) const;
  CopyInfo* GetCopyInfo(const engine::GameObject* go);
  WaitInfo* GetWaitInfo(const engine::GameObject* go);
  void AddWaitInfo(engine::GameObject* go, float time);
  void CheckWaitInfo(float dt);
  void DestroyGO(engine::GameObject* go);
  engine::GameObject* GetCopy(ObjectType type);

  // Tests: forgets every template and copy.
  static void ResetForTests();

 private:
  static void Add(engine::GameObject* go, ObjectType type);
  static engine::GameObject* Get(ObjectType type);
  // A parked copy of the type's template (none without a template).
  bool MakeCopy(ObjectType type, CopyInfo& info);
  void Park(engine::GameObject& go) const;
};

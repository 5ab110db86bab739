/*
 * Tests ObjectPoolHelper, which makes a fixed number of copies of a template for each type and
 * lends them out. A copy goes from parked to in use with a Get call and back with DestroyCopy, at
 * once or after a delay that OnUpdate counts down. When a type runs out, the pool may hand out an
 * extra instance that it does not track. The pool is a single shared instance, so the fixture
 * resets it together with the scene around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "framework/fx/ObjectPoolHelper.h"

using engine::GameObject;
using engine::Vector3;
using Type = ObjectPoolHelper::ObjectType;

class FxPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneSystem::Reset();
    ObjectPoolHelper::ResetForTests();
    engine::RegisterAnimTypes();
  }
  void TearDown() override {
    ObjectPoolHelper::ResetForTests();
    engine::SceneSystem::Reset();
  }
  static ObjectPoolHelper& Pool() { return ObjectPoolHelper::Instance(); }
  static GameObject* Template(const char* name, bool particles = false) {
    GameObject* go = GameObject::Create(name);
    // Turned off so that a playing system later can only have been started by the pool.
    if (particles) go->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    return go;
  }
  // Counts the copies of one type, parked and in use alike.
  static int Copies(Type t) {
    int n = 0;
    for (auto& c : Pool().copyarr) n += c.type == t ? 1 : 0;
    return n;
  }
};

TEST_F(FxPoolTest, EmptyPoolStepsAndReparentsNothing) {
  // The pool is not told about these objects, so it has to look up the field itself; with no
  // copies the field must stay without children.
  GameObject* field = GameObject::Create("Camera2d");
  GameObject::Create("FieldMain")->transform().SetParent(&field->transform());
  ObjectPoolHelper::OnUpdate(1.0f);
  ObjectPoolHelper::SetPoolParentTr();
  EXPECT_TRUE(Pool().copyarr.empty());
  EXPECT_EQ(Pool().waitarr.Count(), 0);
  EXPECT_EQ(field->transform().GetChild(0)->childCount(), 0);
}

TEST_F(FxPoolTest, RegistrationMakesEachTypesCopiesParked) {
  const std::vector<std::pair<Type, int>> counts = {
      {Type::fxrocketv, 10}, {Type::fxbomb, 10}, {Type::fxjem3, 15}, {Type::jem5, 15},
      {Type::wnd_levelstart, 1}, {Type::game_field_task, 8}, {Type::game_field_task_fx, 8},
      {Type::game_field_task_shadow, 8}};
  // CopyCount is fixed for each type and can be asked before a template is registered.
  for (auto [type, n] : counts) EXPECT_EQ(ObjectPoolHelper::CopyCount(type), n) << engine::EnumToString(type);
  ObjectPoolHelper::AddJem1(Template("jem"));
  ObjectPoolHelper::AddGameTask(Template("task"));
  EXPECT_EQ(Copies(Type::jem1), 15);
  EXPECT_EQ(Copies(Type::game_field_task), 8);
  for (auto& c : Pool().copyarr) {
    EXPECT_FALSE(c.isused);
    EXPECT_EQ(c.go->transform().localPosition(), Vector3(0, 0, -10000));
    // Being parked does not always mean inactive: jems stay active and are only moved far away,
    // while the task copies are switched off.
    EXPECT_EQ(c.go->activeSelf(), c.type != Type::game_field_task);
  }
  ObjectPoolHelper::AddJem1(Template("jem again"));  // twice: another set
  EXPECT_EQ(Copies(Type::jem1), 30);

  engine::LogCapture cap;
  ObjectPoolHelper::AddFXBomb(nullptr);
  // A null template is logged with the name of its type and adds no copies.
  EXPECT_TRUE(cap.Contains("ObjectPooolHelper: go is null for type=fxbomb"));
  EXPECT_EQ(Copies(Type::fxbomb), 0);
}

TEST_F(FxPoolTest, EleventhBombIsAnUntrackedInstanceThatGoesForGood) {
  ObjectPoolHelper::AddFXBomb(Template("bomb", true));
  std::set<GameObject*> taken;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = ObjectPoolHelper::GetFXBomb();
    ASSERT_NE(go, nullptr);
    EXPECT_NE(Pool().GetCopyInfo(go), nullptr);
    EXPECT_TRUE(go->GetComponent<engine::ParticleSystem>()->isPlaying());
    taken.insert(go);
  }
  // Ten calls gave ten different objects, so no copy was lent twice.
  EXPECT_EQ(taken.size(), 10u);
  GameObject* extra = ObjectPoolHelper::GetFXBomb();
  ASSERT_NE(extra, nullptr);
  // No record in the pool means that returning it destroys it instead of parking it.
  EXPECT_EQ(Pool().GetCopyInfo(extra), nullptr);
  EXPECT_TRUE(extra->GetComponent<engine::ParticleSystem>()->isPlaying());
  // The reference turns empty once the object is destroyed, so it can be tested afterwards without
  // touching the object.
  engine::Ref<GameObject> extraRef(extra);
  ObjectPoolHelper::DestroyCopy(extra, 0.0f);
  // Destruction is only queued by DestroyCopy; this carries it out.
  engine::SceneSystem::RunDestroy();
  EXPECT_FALSE(extraRef);

  // A pool copy given back is stopped, parked and taken again first.
  GameObject* first = *taken.begin();
  first->transform().SetLocalPosition({5, 5, 0});
  ObjectPoolHelper::DestroyCopy(first, 0.0f);
  EXPECT_FALSE(Pool().GetCopyInfo(first)->isused);
  EXPECT_FALSE(first->GetComponent<engine::ParticleSystem>()->isPlaying());
  EXPECT_EQ(first->transform().localPosition(), Vector3(0, 0, -10000));
  // The other nine are still lent out, so the returned copy is the only free one.
  EXPECT_EQ(ObjectPoolHelper::GetFXBomb(), first);
}

TEST_F(FxPoolTest, DelayedReturnKeepsOneEntryTimedFromTheLastCall) {
  ObjectPoolHelper::AddJem2(Template("jem"));
  GameObject* go = ObjectPoolHelper::GetJem2();
  // Changed so that the reset to scale 1 on return can be seen.
  go->transform().SetLocalScale({3, 3, 3});
  ObjectPoolHelper::DestroyCopy(go, 0.5f);
  ObjectPoolHelper::OnUpdate(0.3f);
  // Restarts the wait at 0.3 without adding a second entry, so the copy is due at 0.8. It is still
  // in use at 0.6, when the first request would have run out, and is parked at 0.8.
  ObjectPoolHelper::DestroyCopy(go, 0.5f);
  EXPECT_EQ(Pool().waitarr.Count(), 1);
  ObjectPoolHelper::OnUpdate(0.3f);
  EXPECT_TRUE(Pool().GetCopyInfo(go)->isused);
  ObjectPoolHelper::OnUpdate(0.2f);
  EXPECT_FALSE(Pool().GetCopyInfo(go)->isused);
  EXPECT_EQ(Pool().waitarr.Count(), 0);
  EXPECT_EQ(go->transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(go->transform().localPosition(), Vector3(0, 0, -10000));
}

TEST_F(FxPoolTest, ShownTypesActivateAndFieldTaskEffectsAreRemadeWhenDestroyed) {
  ObjectPoolHelper::AddWndLevelStart(Template("levelstart"));
  GameObject* wnd = ObjectPoolHelper::GetWndLevelStart();
  EXPECT_TRUE(wnd->activeSelf());
  ObjectPoolHelper::DestroyCopy(wnd, 0.0f);
  // Windows are switched off when returned and on when taken, with no call by the user of the
  // pool.
  EXPECT_FALSE(wnd->activeSelf());

  ObjectPoolHelper::AddGameTaskFX(Template("taskfx"));
  GameObject* parent = GameObject::Create("card");
  GameObject* fx = ObjectPoolHelper::GetGameTaskFX();
  EXPECT_FALSE(fx->activeSelf());  // handed out unchanged
  // Hung under a card as the game does would tie the copy's life to that card, so the return has
  // to detach it.
  fx->transform().SetParent(&parent->transform());
  fx->SetActive(true);
  ObjectPoolHelper::DestroyCopy(fx, 0.0f);
  EXPECT_EQ(fx->transform().parent(), nullptr);  // detached
  EXPECT_FALSE(fx->activeSelf());

  // A copy destroyed with its parent while in use comes back as a new copy.
  std::vector<GameObject*> all;
  // Takes all eight, so the next Get finds no free copy.
  for (int i = 0; i < 8; ++i) all.push_back(ObjectPoolHelper::GetGameTaskFX());
  all[3]->transform().SetParent(&parent->transform());
  // Destroys all[3] along with its parent while the pool still lists it as in use.
  engine::Object::DestroyImmediate(parent);
  GameObject* again = ObjectPoolHelper::GetGameTaskFX();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(Pool().GetCopyInfo(again), nullptr);
  // The new copy takes the place of the destroyed one: it is tracked, and the total stays 8
  // instead of growing to 9.
  EXPECT_EQ(Copies(Type::game_field_task_fx), 8);
}

TEST_F(FxPoolTest, ReparentingMovesTheFieldCopiesOnly) {
  GameObject* cam = GameObject::Create("Camera2d");
  GameObject* field = GameObject::Create("FieldMain");
  field->transform().SetParent(&cam->transform());
  // Moved off the origin on purpose: if reparenting kept the world position, the local x would
  // become -100 instead of 0.
  field->transform().SetPosition({100, 0, 0});
  ObjectPoolHelper::AddJem3(Template("jem"));
  ObjectPoolHelper::AddGameTaskShadow(Template("shadow"));
  ObjectPoolHelper::SetPoolParentTr();
  for (auto& c : Pool().copyarr) {
    const bool moved = c.go->transform().parent() == &field->transform();
    // Jem copies go under FieldMain, while the shadow copies keep their old parent.
    EXPECT_EQ(moved, c.type == Type::jem3);
    EXPECT_EQ(c.go->transform().localPosition(), Vector3(0, 0, -10000));
  }
}

/*
 * Checks the tween manager and its systems by stepping a small world in fixed frames, a quarter of
 * a second unless stated otherwise, and reading the targets after each run. The manager makes a
 * record, the X helpers set its ease, delay, loop or callbacks and hand it back, and the next runs
 * move the target. A finished record stays in the world until the following run, which is why
 * entity counts drop one frame after completion. The last part covers sequences, whose levels
 * start one after another and which own the end callback for the whole group.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TweenTestWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace Velk::Utilites;
using engine::Color;
using engine::Vector3;
using Ease = Easing::Ease;
using X = TweenMgrExtension;

namespace {

// One target of each kind.
struct Targets {
  // Member initialisers run in declaration order, so go and ui must stay above the components that
  // are added to them. The material and the mesh belong to this struct and die with it.
  engine::GameObject* go = engine::GameObject::Create("t");
  engine::GameObject* ui = engine::GameObject::Create("ui");
  engine::RectTransform* rect = ui->AddComponent<engine::RectTransform>();
  engine::CanvasGroup* cg = ui->AddComponent<engine::CanvasGroup>();
  engine::Image* image = ui->AddComponent<engine::Image>();
  engine::SpriteRenderer* sr = go->AddComponent<engine::SpriteRenderer>();
  engine::Text* text = engine::GameObject::Create("text")->AddComponent<engine::Text>();
  engine::CircleFill* circle = engine::GameObject::Create("circle")->AddComponent<engine::CircleFill>();
  std::unique_ptr<engine::Material> material = std::make_unique<engine::Material>();
  std::unique_ptr<engine::Mesh> mesh = std::make_unique<engine::Mesh>();
  Color colour;
  // The colour channels differ from each other and between vertices, so a fade that disturbs more
  // than alpha, or copies the wrong vertex, shows up in a read value.
  Targets() {
    image->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    mesh->colors = {Color(0.1f, 0.2f, 0.3f, 1.0f), Color(0.9f, 0.9f, 0.9f, 1.0f), Color::white};
  }
};

// One row of the table below: make a tween, run it for a while, read one number back from the
// target.
struct KindCase {
  const char* name;
  // Makes a 1 s tween with the ease; returns it.
  std::function<TweenBaseComponent*(TweenMgr&, Targets&)> make;
  Ease ease;
  float seconds;  // read after this much time, in quarter-second frames
  std::function<float(Targets&)> read;
  float expected;
};

}  // namespace

class TweenSystemTest : public TweenFixture {};

TEST_F(TweenSystemTest, EachKindAppliesItsEasedValue) {
  auto move = [](TweenMgr& m, Targets& t) { return m.Move(&t.go->transform(), {0, 0, 0}, {10, 20, 0}, 1.0f); };
  auto posX = [](Targets& t) { return t.go->transform().localPosition().x; };
  auto num = [](TweenMgr& m, Targets& t) { return m.NumMove(t.text, "{0} pts", 0, 100, 1.0f); };
  // stof stops at the first character that is no part of a number, so "50 pts" reads as 50.
  auto numRead = [](Targets& t) { return std::stof(t.text->text); };
  auto circle = [](TweenMgr& m, Targets& t) { return m.CircleMove(t.circle, 0, 100, 1.0f); };
  auto circleRead = [](Targets& t) { return static_cast<float>(t.circle->fillPercent); };
  // Expected values are start + eased part * distance. In-quad at 0.5 is 0.25, so 10 gives 2.5;
  // in-out-quad at 0.25 is 2 * 0.0625 = 0.125. The circle at 0.25 in-quad is 6.25 and is rounded
  // up to 7; out-back at 0.5 is about 1.088, so the circle shows 109 while the number is held at
  // 100. Rows read at 1.25 s run one frame past the end.
  const std::vector<KindCase> cases = {
      {"move linear", move, Ease::Linear, 0.5f, posX, 5.0f},
      {"move in-quad", move, Ease::EaseInQuad, 0.5f, posX, 2.5f},
      {"move overshoots with out-back", move, Ease::EaseOutBack, 0.5f, posX, 10.0f * Easing::EaseOutBack(0.5f)},
      {"move ends exactly", move, Ease::EaseOutBounce, 1.25f, posX, 10.0f},
      {"rect move", [](TweenMgr& m, Targets& t) { return m.RecMove(t.rect, {0, 0, 0}, {-8, 4, 0}, 1.0f); },
       Ease::Linear, 0.75f, [](Targets& t) { return t.rect->anchoredPosition.x; }, -6.0f},
      {"scale", [](TweenMgr& m, Targets& t) { return m.Scale(&t.go->transform(), {1, 1, 1}, {3, 3, 3}, 1.0f); },
       Ease::EaseOutQuad, 0.5f, [](Targets& t) { return t.go->transform().localScale().y; }, 2.5f},
      {"rotate", [](TweenMgr& m, Targets& t) { return m.Rotate(&t.go->transform(), {0, 0, 0}, {0, 0, 90}, 1.0f); },
       Ease::Linear, 0.5f, [](Targets& t) { return t.go->transform().eulerAngles().z; }, 45.0f},
      {"canvas group", [](TweenMgr& m, Targets& t) { return m.CGAlpha(t.cg, 1.0f, 0.0f, 1.0f); }, Ease::Linear,
       0.25f, [](Targets& t) { return t.cg->alpha; }, 0.75f},
      {"ui graphic", [](TweenMgr& m, Targets& t) { return m.UIAlpha(t.image, 0.0f, 1.0f, 1.0f); },
       Ease::EaseInCubic, 0.5f, [](Targets& t) { return t.image->color.a; }, 0.125f},
      {"ui graphic keeps its colour", [](TweenMgr& m, Targets& t) { return m.UIAlpha(t.image, 0.0f, 1.0f, 1.0f); },
       Ease::Linear, 0.5f, [](Targets& t) { return t.image->color.g; }, 0.4f},
      {"sprite", [](TweenMgr& m, Targets& t) { return m.SpriteAlpha(t.sr, 0.0f, 1.0f, 1.0f); },
       Ease::EaseInOutQuad, 0.25f, [](Targets& t) { return t.sr->color.a; }, 0.125f},
      {"material", [](TweenMgr& m, Targets& t) { return m.MaterialAlpha(t.material.get(), 1.0f, 0.5f, 1.0f); },
       Ease::Linear, 0.5f, [](Targets& t) { return t.material->color.a; }, 0.75f},
      {"vertex alpha on every vertex", [](TweenMgr& m, Targets& t) { return m.VertexAlpha(t.mesh.get(), 1.0f, 0.0f, 1.0f); },
       Ease::Linear, 0.5f, [](Targets& t) { return t.mesh->colors[2].a; }, 0.5f},
      {"vertex alpha takes the first vertex's colour",
       [](TweenMgr& m, Targets& t) { return m.VertexAlpha(t.mesh.get(), 1.0f, 0.0f, 1.0f); }, Ease::Linear, 0.5f,
       [](Targets& t) { return t.mesh->colors[1].r; }, 0.1f},
      {"number", num, Ease::Linear, 0.5f, numRead, 50.0f},
      {"number never passes its end", num, Ease::EaseOutBack, 0.5f, numRead, 100.0f},
      {"number at its end", num, Ease::EaseOutBack, 1.25f, numRead, 100.0f},
      {"circle rounds up", circle, Ease::EaseInQuad, 0.25f, circleRead, 7.0f},
      {"circle may pass its end", circle, Ease::EaseOutBack, 0.5f, circleRead, 109.0f},
      {"colour", [](TweenMgr& m, Targets& t) {
         // A colour tween has no target of its own, so the update callback carries the value out.
         // It holds t by reference, which lasts for the whole round.
         return X::OnUpdate(m.ColorMove(Color::white, Color::black, 1.0f), nullptr, [&t](Color c) { t.colour = c; });
       },
       Ease::Linear, 0.75f, [](Targets& t) { return t.colour.r; }, 0.25f},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before the targets and the mgr() call, so each row begins with its own world and
    // objects.
    Fresh();
    Targets t;
    TweenBaseComponent* tween = X::SetEase(c.make(mgr(), t), c.ease);
    ASSERT_NE(tween, nullptr);
    // Quarters are exact in a float, so the division gives a whole number and the cast drops no
    // frame: 1.25 / 0.25 is 5.
    tw->Frames(static_cast<int>(c.seconds / 0.25f));
    EXPECT_NEAR(c.read(t), c.expected, 1e-4f);
  }
}

TEST_F(TweenSystemTest, TextShowsTheTemplateAndMoveStartsAtItsFirstEnd) {
  Targets t;
  auto* move = mgr().Move(&t.go->transform(), {3, 4, 0}, {10, 20, 0}, 1.0f);
  EXPECT_EQ(t.go->transform().localPosition(), Vector3(3, 4, 0));  // at once
  auto* rec = mgr().RecMove(t.rect, {7, 8, 0}, {0, 0, 0}, 1.0f);
  EXPECT_EQ(t.rect->anchoredPosition, engine::Vector2(7, 8));
  // A scale unlike either end of the tween, so that an early write by Scale would be noticed.
  t.go->transform().SetLocalScale({5, 5, 5});
  mgr().Scale(&t.go->transform(), {1, 1, 1}, {2, 2, 2}, 1.0f);
  EXPECT_EQ(t.go->transform().localScale(), Vector3(5, 5, 5));  // untouched until the first step
  mgr().NumMove(t.text, "x{0}", 0, 8, 1.0f);
  tw->Frame();
  // One frame is a quarter of the way from 0 to 8, put in place of {0}.
  EXPECT_EQ(t.text->text, "x2");
  // Ids are told apart across kinds, since Kill and IsTweenExists take nothing but the id.
  EXPECT_NE(move->id, rec->id);
}

TEST_F(TweenSystemTest, ZeroDurationEndsOnItsFirstStepAndGoesInTheNextRun) {
  Targets t;
  int called = 0;
  auto* tween = X::OnComplete(mgr().CGAlpha(t.cg, 1.0f, 0.0f, 0.0f), nullptr, [&] { ++called; });
  const uint32_t id = tween->id;
  // Counted after the tween was made, so its own entity is included and must be gone one run after
  // it finished.
  const int entities = tw->world.GetEntitiesCount();
  tw->Frame();
  EXPECT_EQ(t.cg->alpha, 0.0f);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(mgr().IsTweenExists(id));  // finished in this run
  EXPECT_EQ(tw->world.GetEntitiesCount(), entities);
  tw->Frame();
  EXPECT_EQ(tw->world.GetEntitiesCount(), entities - 1);
  EXPECT_EQ(called, 1);
}

TEST_F(TweenSystemTest, TheFrameThatEndsTheDelayAlsoMoves) {
  Targets t;
  X::SetDelay(mgr().Move(&t.go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f), 0.5f);
  std::vector<float> xs;
  for (int i = 0; i < 6; ++i) {
    tw->Frame();
    xs.push_back(t.go->transform().localPosition().x);
  }
  // The first frame only waits. The second brings the delay to 0.5 s and also moves by its full
  // 0.25 s, giving 2; the move ends in frame 5 and the last frame changes nothing.
  EXPECT_EQ(xs, (std::vector<float>{0, 2, 4, 6, 8, 8}));
}

TEST_F(TweenSystemTest, LoopsPlayTheirCyclesAndCallBackOnce) {
  struct Case {
    const char* name;
    LoopType type;
    int count;
    float delay;
    std::vector<float> xs;
  };
  // A cycle is four frames of 2 units each. Ping-pong goes on from 8 to 6, while restart goes from
  // 8 to 2, as the return to 0 and the first step fall in one frame. In the delayed row the target
  // stays at 8 for one frame of the second wait, and the next frame ends that wait and shows 2.
  // The extra entry at the end of each list proves that the target then rests.
  const std::vector<Case> cases = {
      {"ping-pong turns at each end", LoopType::PingPong, 3, 0.0f, {2, 4, 6, 8, 6, 4, 2, 0, 2, 4, 6, 8, 8}},
      {"restart begins again from the first end", LoopType::Restart, 3, 0.0f, {2, 4, 6, 8, 2, 4, 6, 8, 2, 4, 6, 8, 8}},
      {"count 1 plays once", LoopType::PingPong, 1, 0.0f, {2, 4, 6, 8, 8}},
      {"the delay is waited before every cycle", LoopType::Restart, 2, 0.5f, {0, 2, 4, 6, 8, 8, 2, 4, 6, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Targets t;
    int called = 0;
    auto* tween = mgr().Move(&t.go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f);
    X::OnComplete(X::SetDelay(X::SetLoop(tween, c.type, c.count), c.delay), nullptr, [&] { ++called; });
    std::vector<float> xs;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      tw->Frame();
      xs.push_back(t.go->transform().localPosition().x);
    }
    EXPECT_EQ(xs, c.xs);
    // Once for the whole tween, not once per cycle.
    EXPECT_EQ(called, 1);
  }
}

TEST_F(TweenSystemTest, PingPongNumberTurnsAtItsEndsInsteadOfJumpingBack) {
  Targets t;
  X::SetLoop(mgr().NumMove(t.text, "{0}", 0, 100, 1.0f), LoopType::PingPong, 2);
  std::vector<std::string> shown;
  for (int i = 0; i < 8; ++i) {
    tw->Frame();
    shown.push_back(t.text->text);
  }
  // After 100 the fifth frame shows 75; a restart would show 25 there.
  EXPECT_EQ(shown, (std::vector<std::string>{"25", "50", "75", "100", "75", "50", "25", "0"}));
}

TEST_F(TweenSystemTest, EndlessTweenKeepsLooping) {
  Targets t;
  auto* tween = X::SetLoop(mgr().CGAlpha(t.cg, 0.0f, 1.0f, 0.5f), LoopType::PingPong, -1);
  // 41 frames are 10.25 s, or 20.5 cycles of 0.5 s. Twenty full cycles end back at 0, and the half
  // cycle left brings alpha to 0.5.
  tw->Frames(41);
  EXPECT_TRUE(mgr().IsTweenExists(tween->id));
  // An endless tween leaves its cycle counter alone, so it cannot run up to a limit.
  EXPECT_EQ(tween->loopCur, 0);
  EXPECT_NEAR(t.cg->alpha, 0.5f, 1e-6f);
}

TEST_F(TweenSystemTest, PausedTweenKeepsItsDelayAndProgress) {
  Targets t;
  auto* tween = X::SetDelay(mgr().Move(&t.go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f), 0.5f);
  tw->Frames(2);
  EXPECT_EQ(t.go->transform().localPosition().x, 2.0f);
  X::Pause(tween);
  tw->Frames(3);
  // Both clocks stand still during the pause: the delay stays used up and is not waited again, and
  // the next step carries on from 0.25 s.
  EXPECT_EQ(tween->tmDelayCur, 0.5f);
  EXPECT_EQ(tween->tmMoveCur, 0.25f);
  EXPECT_EQ(t.go->transform().localPosition().x, 2.0f);
  X::Resume(tween);
  tw->Frame();
  EXPECT_EQ(t.go->transform().localPosition().x, 4.0f);
}

TEST_F(TweenSystemTest, KillStopsWithoutCallbacks) {
  Targets t;
  int called = 0;
  auto* tween = X::OnComplete(mgr().Move(&t.go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f), nullptr, [&] { ++called; });
  tw->Frame();
  const int entities = tw->world.GetEntitiesCount();
  mgr().Kill(tween->id);
  // Already unknown to the manager before another run; the entity itself goes in the frames below.
  EXPECT_FALSE(mgr().IsTweenExists(tween->id));
  tw->Frames(6);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(t.go->transform().localPosition().x, 2.0f);
  EXPECT_EQ(tw->world.GetEntitiesCount(), entities - 1);
  mgr().Kill(12345);  // unknown: nothing
  mgr().Kill(0);
}

TEST_F(TweenSystemTest, CallbacksAreGuardedByTheirObject) {
  Targets t;
  engine::GameObject* guard = Obj("guard");
  int waited = 0, completed = 0, updates = 0;
  mgr().Wait(0.5f, guard, [&] { ++waited; });
  X::OnComplete(mgr().Scale(&t.go->transform(), {1, 1, 1}, {2, 2, 2}, 0.5f), guard, [&] { ++completed; });
  X::OnUpdate(mgr().ColorMove(Color::white, Color::black, 1.0f), guard, [&](Color) { ++updates; });
  tw->Frame();
  EXPECT_EQ(updates, 1);
  // Destroyed after one frame, before the 0.5 s wait and scale are due. The colour tween has
  // reported once by then and must stay silent for the rest of its time.
  engine::Object::DestroyImmediate(guard);
  tw->Frames(5);
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(updates, 1);
  // Without a guard the same calls arrive.
  mgr().Wait(0.25f, nullptr, [&] { ++waited; });
  tw->Frame();
  EXPECT_EQ(waited, 1);
}

// Windows store their completion straight into the record they made (a fade, a scale, a sequence):
// it fires once at the end, guarded by the object stored with it.
TEST_F(TweenSystemTest, ACallbackStoredInTheRecordFiresOnceAndKeepsItsGuard) {
  Targets t;
  engine::GameObject* guard = Obj("guard");
  int faded = 0, scaled = 0, sequenced = 0, guarded = 0, updates = 0;
  TweenCGAlphaComponent* fade = mgr().CGAlpha(t.cg, 0.0f, 1.0f, 0.5f);
  fade->gocallback = guard;
  fade->callback = [&] { ++faded; };
  mgr().Scale(&t.go->transform(), {1, 1, 1}, {2, 2, 2}, 0.5f)->callback = [&] { ++scaled; };
  TweenSeqComponent* seq = mgr().Sequence();
  X::AddTween(seq, mgr().Wait(0.25f, nullptr, nullptr));
  seq->callback = [&] { ++sequenced; };
  engine::GameObject* gone = Obj("gone");
  TweenWaitComponent* lost = mgr().Wait(0.25f, nullptr, nullptr);
  lost->gocallback = gone;
  lost->callback = [&] { ++guarded; };
  // 0.6 s is no multiple of the frame: steps at 0.25, 0.5 and 0.75 s give three updates, the last
  // one being the frame that ends the move.
  TweenMoveComponent* move = mgr().Move(&t.go->transform(), {}, {1, 0, 0}, 0.6f);
  move->updatecallback = [&] { ++updates; };
  engine::Object::DestroyImmediate(gone);
  tw->Frames(6);
  EXPECT_EQ(faded, 1);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(sequenced, 1);
  EXPECT_EQ(guarded, 0) << "its guard was destroyed";
  EXPECT_EQ(updates, 3) << "one per frame of the move";
  EXPECT_FLOAT_EQ(t.cg->alpha, 1.0f);
}

TEST_F(TweenSystemTest, DestroyedTargetStopsOnlyTheVisibleChanges) {
  Targets t;
  int called = 0;
  engine::GameObject* go = Obj("gone");
  auto* tween = X::OnComplete(mgr().Move(&go->transform(), {0, 0, 0}, {8, 0, 0}, 0.5f), nullptr, [&] { ++called; });
  EXPECT_FALSE(tween->IsRemoved());
  engine::Object::DestroyImmediate(go);
  EXPECT_TRUE(tween->IsRemoved());
  tw->Frames(3);
  // The tween still runs out its time without a target, and its callback has no guard object that
  // could hold it back.
  EXPECT_EQ(called, 1);
}

TEST_F(TweenSystemTest, TweenMadeInACallbackStepsThisRunOnlyWhenItsKindComesLater) {
  Targets t;
  TweenBaseComponent* later = nullptr;
  TweenBaseComponent* earlier = nullptr;
  mgr().Wait(0.25f, nullptr, [&] {
    later = mgr().Move(&t.go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f);  // moves come after waits
  });
  X::OnComplete(mgr().CGAlpha(t.cg, 0.0f, 1.0f, 0.25f), nullptr, [&] {
    earlier = mgr().Scale(&t.go->transform(), {1, 1, 1}, {2, 2, 2}, 1.0f);  // scales come before fades
  });
  tw->Frame();
  ASSERT_NE(later, nullptr);
  ASSERT_NE(earlier, nullptr);
  // The wait ended before the moves were visited in this run, so the new move got its 0.25 s at
  // once. The scales had already been visited when the fade ended, so the new scale waits for the
  // next run.
  EXPECT_EQ(later->tmMoveCur, 0.25f);
  EXPECT_EQ(earlier->tmMoveCur, 0.0f);
}

// ---- sequences ----

TEST_F(TweenSystemTest, EmptySequenceCallsBackInItsFirstRunAndGoesInTheNext) {
  int called = 0;
  const int entities = tw->world.GetEntitiesCount();
  mgr().Sequence(nullptr, [&] { ++called; });
  EXPECT_EQ(tw->world.GetEntitiesCount(), entities + 1);
  tw->Frame();
  EXPECT_EQ(called, 1);
  tw->Frame();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(tw->world.GetEntitiesCount(), entities);
}

TEST_F(TweenSystemTest, SequenceRunsItsLevelsInOrderWithJoinedCompanions) {
  Targets t;
  std::vector<std::string> journal;
  int frame = 0;
  // Holds frame by reference, so each entry gets the number of the frame in which the callback
  // fires, not the one in which it was made.
  auto note = [&](const char* what) { return [&journal, &frame, what] { journal.push_back(std::to_string(frame) + what); }; };
  auto* seq = mgr().Sequence(nullptr, note(":seq"));
  auto* move = X::OnComplete(mgr().Move(&t.go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f), nullptr, note(":move"));
  auto* scale = mgr().Scale(&t.go->transform(), {1, 1, 1}, {2, 2, 2}, 0.5f);
  auto* fade = X::OnComplete(mgr().CGAlpha(t.cg, 1.0f, 0.0f, 1.0f), nullptr, note(":fade"));
  const uint32_t moveId = move->id;  // the record goes when the sequence ends
  X::AddTween(seq, move);
  X::AddTween(seq, scale);
  // AddTween opens a new level, while JoinTween puts the tween into the newest one; the fade
  // therefore shares level 2 with the scale.
  X::JoinTween(seq, fade);
  EXPECT_EQ(seq->levelsCount, 2);
  EXPECT_EQ(scale->seqlevel, 2);
  EXPECT_EQ(fade->seqlevel, 2);
  // Neither end of the fade, so that a write before level 2 starts would be visible.
  t.cg->alpha = 0.9f;
  for (frame = 1; frame <= 4; ++frame) tw->Frame();
  EXPECT_EQ(t.go->transform().localScale(), Vector3(1, 1, 1));  // level 2 has not started
  EXPECT_EQ(t.cg->alpha, 0.9f);
  frame = 5;
  tw->Frame();  // the move is seen finished before the scale and the fade are visited
  EXPECT_EQ(t.go->transform().localScale().x, 1.5f);
  EXPECT_EQ(t.cg->alpha, 0.75f);
  for (frame = 6; frame <= 10; ++frame) tw->Frame();
  // The move takes frames 1 to 4, the fade 5 to 8. The scale is done in frame 6, but the level
  // lasts as long as its longest tween, and the sequence notices the end one run later.
  EXPECT_EQ(journal, (std::vector<std::string>{"4:move", "8:fade", "9:seq"}));
  EXPECT_EQ(t.go->transform().localPosition().x, 8.0f);
  EXPECT_EQ(t.go->transform().localScale().x, 2.0f);
  EXPECT_EQ(t.cg->alpha, 0.0f);
  EXPECT_FALSE(mgr().IsTweenExists(moveId));
}

TEST_F(TweenSystemTest, PingPongSequencePlaysForwardThenBackward) {
  engine::GameObject* a = Obj("a");
  engine::GameObject* b = Obj("b");
  int called = 0;
  auto* seq = X::SetLoop(mgr().Sequence(nullptr, [&] { ++called; }), LoopType::PingPong, 2);
  X::AddTween(seq, mgr().Move(&a->transform(), {0, 0, 0}, {8, 0, 0}, 0.5f));
  X::AddTween(seq, mgr().Move(&b->transform(), {0, 0, 0}, {8, 0, 0}, 0.5f));
  std::vector<std::pair<float, float>> path;
  // Stops at the end callback; the limit of 16 frames keeps a sequence that never ends from
  // hanging the test.
  for (int i = 0; i < 16 && called == 0; ++i) {
    tw->Frame();
    path.emplace_back(a->transform().localPosition().x, b->transform().localPosition().x);
  }
  EXPECT_EQ(called, 1);
  // Forward: a, then b; backward: b returns first, then a.
  std::vector<std::pair<float, float>> moves;
  // Drops repeated neighbours, because frames in which the sequence changes level or direction may
  // move nothing. What is left is the pure order of the steps.
  for (auto p : path)
    if (moves.empty() || moves.back() != p) moves.push_back(p);
  EXPECT_EQ(moves, (std::vector<std::pair<float, float>>{{4, 0}, {8, 0}, {8, 4}, {8, 8}, {8, 4}, {8, 0}, {4, 0}, {0, 0}}));
}

TEST_F(TweenSystemTest, RestartSequenceKeepsItsOrderAndEnds) {
  engine::GameObject* a = Obj("a");
  int called = 0;
  auto* seq = X::SetLoop(mgr().Sequence(nullptr, [&] { ++called; }), LoopType::Restart, 2);
  X::AddTween(seq, mgr().Move(&a->transform(), {0, 0, 0}, {8, 0, 0}, 0.5f));
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    tw->Frame();
    xs.push_back(a->transform().localPosition().x);
  }
  // Two frames of movement, one frame at 8 while the sequence turns over, then the second cycle
  // starts from 0 again and shows 4.
  EXPECT_EQ(xs, (std::vector<float>{4, 8, 8, 4, 8, 8, 8, 8}));
  EXPECT_EQ(called, 1);
}

TEST_F(TweenSystemTest, NestedLevelsWaitForEveryKindOfThePreviousLevel) {
  Targets t;
  auto* seq = mgr().Sequence();
  auto* numbers = mgr().NumMove(t.text, "{0}", 0, 4, 1.0f);   // visited late
  auto* wait = mgr().Wait(0.25f, nullptr, nullptr);          // visited first
  auto* third = mgr().Scale(&t.go->transform(), {1, 1, 1}, {3, 3, 3}, 0.25f);
  X::AddTween(seq, wait);
  X::JoinTween(seq, numbers);
  X::AddTween(seq, third);
  // The wait is over after the first frame, but it must not let level 2 begin while its companion
  // is still counting.
  tw->Frames(4);  // the numbers hold level 1 for a second
  EXPECT_EQ(t.go->transform().localScale().x, 1.0f);
  EXPECT_EQ(t.text->text, "4");
  tw->Frames(2);
  EXPECT_EQ(t.go->transform().localScale().x, 3.0f);
}

TEST_F(TweenSystemTest, KillingASequenceStopsItsTweensWhereTheyAre) {
  struct Case {
    const char* name;
    bool byTweenId;
  };
  // Killing one member by its id has to end just like killing the sequence: no callbacks, targets
  // left at their first step, nothing more moved.
  for (const Case& c : {Case{"KillSeq", false}, Case{"Kill of one of its tweens", true}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Targets t;
    int called = 0;
    auto* seq = mgr().Sequence(nullptr, [&] { ++called; });
    auto* rec = X::OnComplete(mgr().RecMove(t.rect, {0, 0, 0}, {8, 0, 0}, 1.0f), nullptr, [&] { ++called; });
    auto* fade = X::OnComplete(mgr().CGAlpha(t.cg, 1.0f, 0.0f, 1.0f), nullptr, [&] { ++called; });
    X::AddTween(seq, rec);
    X::JoinTween(seq, fade);
    const int entities = tw->world.GetEntitiesCount();
    tw->Frame();
    if (c.byTweenId) {
      mgr().Kill(rec->id);  // a rect move is found by id too
    } else {
      mgr().KillSeq(seq->id);
    }
    tw->Frames(8);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(t.rect->anchoredPosition.x, 2.0f);
    EXPECT_EQ(t.cg->alpha, 0.75f);
    // The sequence and its two tweens, each an entity of its own.
    EXPECT_EQ(tw->world.GetEntitiesCount(), entities - 3);
  }
}

TEST_F(TweenSystemTest, EndlessTweenIsRefusedBySequencesAndRunsOnItsOwn) {
  Targets t;
  auto* seq = mgr().Sequence();
  // An endless tween would never let its level finish, so both ways of adding must refuse it and
  // leave its seq null.
  auto* endless = X::SetLoop(mgr().Scale(&t.go->transform(), {1, 1, 1}, {2, 2, 2}, 0.5f), LoopType::PingPong, -1);
  engine::LogCapture cap;
  X::JoinTween(seq, endless);
  X::AddTween(seq, endless);
  EXPECT_EQ(cap.Count("can't add infinitie tween to sequence id=" + std::to_string(seq->id)), 2);
  EXPECT_EQ(seq->levelsCount, 0);
  EXPECT_EQ(endless->seq, nullptr);
  tw->Frames(10);
  EXPECT_TRUE(mgr().IsTweenExists(endless->id));
}

TEST_F(TweenSystemTest, FinishedSequenceTakesNoNewTweens) {
  Targets t;
  auto* seq = mgr().Sequence();
  // The record can still be used here: it is marked finished but is removed only by the next run,
  // so AddTween can see its state and refuse.
  tw->Frame();  // empty: complete, removed in the next run
  auto* late = mgr().CGAlpha(t.cg, 0.0f, 1.0f, 0.5f);
  engine::LogCapture cap;
  X::AddTween(seq, late);
  EXPECT_TRUE(cap.Contains("to finished sequence id=" + std::to_string(seq->id)));
  EXPECT_EQ(late->seq, nullptr);
  // The refused fade is left to run alone and reaches its end after 0.5 s.
  tw->Frames(3);
  EXPECT_EQ(t.cg->alpha, 1.0f);
}

TEST_F(TweenSystemTest, JoinOnAnEmptySequenceMakesLevelOne) {
  Targets t;
  auto* seq = mgr().Sequence();
  auto* a = mgr().Wait(1.0f, nullptr, nullptr);
  // With no level to join yet, the first one is made, so the tween does not end up at level 0.
  X::JoinTween(seq, a);
  EXPECT_EQ(seq->levelsCount, 1);
  EXPECT_EQ(a->seqlevel, 1);
  EXPECT_EQ(a->seq, seq);
}

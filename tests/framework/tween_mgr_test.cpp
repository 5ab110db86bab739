/*
 * Checks how the tween manager makes, reuses, finds and kills its records, and how the chained
 * setters change them. Calls on mgr() return pointers to live records, and the tests read the
 * fields straight from these, mostly without letting time pass. Tweens and sequences draw ids from
 * one counter but are looked up and killed separately. With checkobj set, a call for a target that
 * already has a live tween of that kind takes over its record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "TweenTestWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace Velk::Utilites;
using engine::Vector3;
using X = TweenMgrExtension;

class TweenMgrTest : public TweenFixture {};

TEST_F(TweenMgrTest, IdsComeFromOneCounterStartingAtOne) {
  auto* wait = mgr().Wait(1.0f, nullptr, nullptr);
  auto* seq = mgr().Sequence();
  auto* colour = mgr().ColorMove(engine::Color::white, engine::Color::black, 1.0f, true);
  EXPECT_EQ(wait->id, 1u);
  EXPECT_EQ(seq->id, 2u);
  EXPECT_EQ(colour->id, 3u);
  // tid holds the last id given out, not the next one.
  EXPECT_EQ(mgr().tid, 3u);
  // A colour tween is always new, whatever checkobj says.
  EXPECT_NE(mgr().ColorMove(engine::Color::white, engine::Color::black, 1.0f, true), colour);
}

TEST_F(TweenMgrTest, ReuseByTargetReinitialisesTheLiveRecordInPlace) {
  engine::GameObject* go = Obj();
  int called = 0;
  // The setters return the tween they were given, so they can be nested. The long time, delay,
  // callback and sequence are set here so that the reuse below has something to clear.
  auto* first = X::SetDelay(X::OnComplete(mgr().Move(&go->transform(), {1, 1, 1}, {2, 2, 2}, 5.0f, true), nullptr,
                                          [&] { ++called; }),
                            0.5f);
  int seqDone = 0;
  auto* seq = mgr().Sequence(nullptr, [&] { ++seqDone; });
  X::AddTween(seq, first);
  ASSERT_EQ(seq->tweens.size(), 1u);
  const uint32_t id = first->id;
  // Same transform with checkobj set: the pointer and id stay, while ends, time, delay, callback
  // and sequence link start afresh. Code that kept the old id now refers to the new movement.
  auto* second = mgr().Move(&go->transform(), {0, 0, 0}, {8, 0, 0}, 1.0f, true);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->id, id);
  EXPECT_EQ(second->topos, Vector3(8, 0, 0));
  EXPECT_EQ(second->tmMove, 1.0f);
  EXPECT_EQ(second->tmDelay, 0.0f);
  EXPECT_EQ(second->seq, nullptr);  // out of the sequence, which then holds nothing and ends
  EXPECT_TRUE(seq->tweens.empty());
  EXPECT_FALSE(second->calloncomplete);
  // Still one move record, so nothing was added beside the reused one.
  EXPECT_EQ(tw->mgr->_moves->Count(), 1);
  tw->Frames(5);
  // The first call's callback must not fire when the second movement ends, although both used the
  // same record.
  EXPECT_EQ(called, 0);
  // The sequence lost its only tween and still has to complete, once, instead of waiting for ever.
  EXPECT_EQ(seqDone, 1);
  EXPECT_EQ(go->transform().localPosition(), Vector3(8, 0, 0));
  // Without checkobj, or on another target, a new record with a new id.
  EXPECT_NE(mgr().Move(&go->transform(), {0, 0, 0}, {1, 0, 0}, 1.0f)->id, id);
  EXPECT_NE(mgr().Move(&Obj("other")->transform(), {0, 0, 0}, {1, 0, 0}, 1.0f, true)->id, id);
}

TEST_F(TweenMgrTest, ReuseByTargetNeverRevivesAKilledRecord) {
  engine::GameObject* go = Obj();
  engine::GameObject* ui = Obj("ui");
  auto* rect = ui->AddComponent<engine::RectTransform>();
  auto* cg = ui->AddComponent<engine::CanvasGroup>();
  auto* image = ui->AddComponent<engine::Image>();
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  auto* text = Obj("text")->AddComponent<engine::Text>();
  auto* circle = Obj("circle")->AddComponent<engine::CircleFill>();
  auto material = std::make_unique<engine::Material>();
  auto mesh = std::make_unique<engine::Mesh>();
  // Move, scale and rotate share this transform, and earlier cases leave their fresh tweens alive,
  // so each lookup has to find its own kind among the others.
  engine::Transform* tr = &go->transform();
  struct Case {
    const char* name;
    // Makes the tween, or takes over the live one on the same target. The lambdas hold references
    // to the locals above, which therefore have to outlive this table.
    std::function<TweenBaseComponent*()> make;  // with checkobj
  };
  const std::vector<Case> cases = {
      {"move", [&] { return mgr().Move(tr, {}, {1, 0, 0}, 1.0f, true); }},
      {"rect move", [&] { return mgr().RecMove(rect, {}, {1, 0, 0}, 1.0f, true); }},
      {"scale", [&] { return mgr().Scale(tr, {}, {1, 1, 1}, 1.0f, true); }},
      {"rotate", [&] { return mgr().Rotate(tr, {}, {0, 0, 9}, 1.0f, true); }},
      {"canvas group", [&] { return mgr().CGAlpha(cg, 0, 1, 1.0f, true); }},
      {"ui graphic", [&] { return mgr().UIAlpha(image, 0, 1, 1.0f, true); }},
      {"sprite", [&] { return mgr().SpriteAlpha(sr, 0, 1, 1.0f, true); }},
      {"vertex", [&] { return mgr().VertexAlpha(mesh.get(), 0, 1, 1.0f, true); }},
      {"material", [&] { return mgr().MaterialAlpha(material.get(), 0, 1, 1.0f, true); }},
      {"number", [&] { return mgr().NumMove(text, "{0}", 0, 9, 1.0f, true); }},
      {"circle", [&] { return mgr().CircleMove(circle, 0, 9, 1.0f, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenBaseComponent* old = c.make();
    // The id is copied because old points to a live record whose fields a later call may rewrite.
    const uint32_t oldId = old->id;
    EXPECT_EQ(c.make()->id, oldId);  // live: reused
    mgr().Kill(oldId);
    // No frame has run since Kill, so the killed record is still in the world and on the same
    // target. The search has to skip it; reusing it would give a new movement that is already
    // marked to end.
    TweenBaseComponent* fresh = c.make();
    EXPECT_NE(fresh->id, oldId);
    // The old record keeps its mark, which shows that the new tween was made elsewhere and did not
    // reset it.
    EXPECT_TRUE(old->kill);
    EXPECT_FALSE(mgr().IsTweenExists(oldId));
    EXPECT_TRUE(mgr().IsTweenExists(fresh->id));
  }
}

TEST_F(TweenMgrTest, KillAndExistenceFindEveryKindById) {
  engine::GameObject* ui = Obj("ui");
  auto* rect = ui->AddComponent<engine::RectTransform>();
  auto* recmove = mgr().RecMove(rect, {}, {5, 0, 0}, 1.0f);
  auto* colour = mgr().ColorMove(engine::Color::white, engine::Color::black, 1.0f);
  auto* seq = mgr().Sequence();
  EXPECT_TRUE(mgr().IsTweenExists(recmove->id));
  EXPECT_TRUE(mgr().IsTweenExists(colour->id));
  EXPECT_FALSE(mgr().IsTweenExists(seq->id));  // sequences are not tweens
  // The counter starts at 1, so 0 can serve as an id that matches no tween.
  EXPECT_FALSE(mgr().IsTweenExists(0));
  EXPECT_FALSE(mgr().IsTweenExists(999));
  mgr().Kill(recmove->id);
  // Kill marks the record and leaves it in place, so the pointer can still be read here.
  // IsTweenExists counts a marked tween as gone at once.
  EXPECT_TRUE(recmove->kill);
  EXPECT_FALSE(mgr().IsTweenExists(recmove->id));
  mgr().Kill(seq->id);  // a sequence id is no tween id
  EXPECT_FALSE(seq->kill);
  // Sequences have their own kill call. Passing a sequence id to Kill changes nothing, even though
  // the ids share a counter.
  mgr().KillSeq(seq->id);
  EXPECT_TRUE(seq->kill);
}

TEST_F(TweenMgrTest, SettersChainAndIgnoreMissingActions) {
  engine::GameObject* go = Obj();
  auto* move = mgr().Move(&go->transform(), {1, 2, 3}, {4, 5, 6}, 1.0f);
  // Without an action the setter leaves the tween as it was but still returns it, so a chain goes
  // on.
  EXPECT_EQ(X::OnComplete(move, go, nullptr), move);
  EXPECT_FALSE(move->calloncomplete);
  X::OnComplete(move, go, [] {});
  EXPECT_TRUE(move->calloncomplete);
  EXPECT_TRUE(move->checkgooncomplete);
  // A later OnComplete replaces the earlier one whole: with no object given, the object check is
  // switched off again.
  X::OnComplete(move, nullptr, [] {});
  EXPECT_FALSE(move->checkgooncomplete);
  // The cast gives the null pointer a tween type for the call. A null tween passes through a
  // setter and comes back null.
  EXPECT_EQ(X::SetEase(static_cast<TweenMoveComponent*>(nullptr), Easing::Ease::EaseInQuad), nullptr);

  // Moved away from the start value first, so that the position read below can only come from
  // SetLocal, which puts the object at the tween's start at once.
  go->transform().SetLocalPosition({9, 9, 9});
  X::SetLocal(move, true);
  EXPECT_EQ(go->transform().localPosition(), Vector3(1, 2, 3));
  auto* scale = mgr().Scale(&go->transform(), {2, 2, 2}, {3, 3, 3}, 1.0f);
  X::SetLocal(scale, true);
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));

  auto* circle = mgr().CircleMove(Obj("c")->AddComponent<engine::CircleFill>(), 20, 60, 2.0f);
  // Turns a value into elapsed time: 30 is a quarter of the way from 20 to 60, and a quarter of 2
  // s is 0.5 s.
  X::SetCurrentVal(circle, 30);
  EXPECT_FLOAT_EQ(circle->tmMoveCur, 0.5f);
  X::SetCurrentVal(circle, 70);  // outside: nothing
  EXPECT_FLOAT_EQ(circle->tmMoveCur, 0.5f);
  auto* flat = mgr().CircleMove(Obj("f")->AddComponent<engine::CircleFill>(), 40, 40, 2.0f);
  // The range 40 to 40 has no length to divide by, so the elapsed time has to stay 0.
  X::SetCurrentVal(flat, 40);  // ends that meet give no division by zero
  EXPECT_EQ(flat->tmMoveCur, 0.0f);
}

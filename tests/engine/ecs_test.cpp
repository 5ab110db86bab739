// ECS: visibility of records across systems, delayed updates, filter order, walks, ids, addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"

using namespace engine;
using namespace engine::ecs;

namespace {

struct Pos {
  int x = 0;
  int y = 0;
};
struct Vel {
  int v = 0;
};
// The empty structs are pure tags: filters look at their presence, and there is no data to read.
struct Marker {};
struct Wait {};
struct Name {
  std::string text;
};
struct Tracked {
  // The use count of the shared pointer tells from outside when the record is destroyed.
  std::shared_ptr<int> token;
};

// A system made of lambdas.
struct FnSystem : IInitSystem, IRunSystem, IDestroySystem {
  // A test sets just the hooks it needs. Calling an empty std::function throws, which is why each
  // call is guarded.
  std::function<void(World&)> onInit;
  std::function<void()> onRun;
  std::function<void()> onDestroy;
  void Init(World& w) override {
    if (onInit) onInit(w);
  }
  void Run() override {
    if (onRun) onRun();
  }
  void Destroy() override {
    if (onDestroy) onDestroy();
  }
};

// Copies the entities in filter order, so comparing two results checks order as well as
// membership.
std::vector<Entity> Entities(const Filter& f) {
  std::vector<Entity> out;
  for (int i = 0; i < f.Count(); ++i) out.push_back(f.GetEntity(i));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Visibility of a change made by system k to systems < k, = k, > k, in the same frame and the next.

enum class Change { Create, DelComponent, DelEntity };

struct VisibilityRow {
  const char* name;
  Change change;
  int k;           // the system (0..2) that makes the change in frame 1
  bool flush;      // system k applies the delayed updates right after the change
  int frame1[3];   // filter count each system sees in frame 1 (system k: after its change)
  int frame2[3];
};

class VisibilityTest : public ::testing::TestWithParam<VisibilityRow> {};

// Three systems run for two frames. System k makes one change in frame 1, and every system notes
// the filter count at the end of its turn, giving a table of what is seen where and when. Direct
// questions to the world, such as Has and IsAlive, answer with the new state at once, while the
// filter keeps the old one until the delayed updates are applied.
TEST_P(VisibilityTest, FilterCountsPerSystemAndFrame) {
  const VisibilityRow& row = GetParam();
  World world;
  Entity existing = NoEntity;
  if (row.change != Change::Create) {
    existing = world.NewEntity();
    world.Add<Pos>(existing)->x = 7;
    // The second component keeps the entity alive when Pos is removed, since an entity dies with
    // its last component.
    world.Add<Vel>(existing);
  }
  Filter& filter = world.GetFilter<Pos>();
  int frame = 0;
  // Indexed by frame number from 1, so row 0 stays unused.
  int seen[3][3] = {};
  Systems systems(world);
  for (int s = 0; s < 3; ++s) {
    auto& sys = systems.Add<FnSystem>();
    // The loop variable is captured by value because it is gone when the systems run; `frame` is
    // captured by reference so that each run sees its current number.
    sys.onRun = [&, s] {
      EXPECT_TRUE(world.IsLocked());
      if (frame == 1 && s == row.k) {
        switch (row.change) {
          case Change::Create: {
            Entity e = world.NewEntity();
            world.Add<Pos>(e)->x = 5;
            // Readable at once, even though no filter lists it yet.
            EXPECT_TRUE(world.IsAlive(e));
            EXPECT_TRUE(world.Has<Pos>(e));
            EXPECT_EQ(world.TryGet<Pos>(e)->x, 5);
            break;
          }
          case Change::DelComponent:
            world.Del<Pos>(existing);
            EXPECT_FALSE(world.Has<Pos>(existing));
            EXPECT_TRUE(world.IsAlive(existing));  // still has Vel
            break;
          case Change::DelEntity:
            world.DelEntity(existing);
            EXPECT_FALSE(world.IsAlive(existing));
            EXPECT_FALSE(world.Has<Pos>(existing));
            break;
        }
        if (!row.flush && row.change != Change::Create) {
          // Still listed, record memory valid.
          ASSERT_EQ(filter.Count(), 1);
          EXPECT_EQ(filter.GetEntity(0), existing);
          EXPECT_EQ(filter.Get<Pos>(0).x, 7);
        }
        // With the flush the change shows in system k's own count; without it the count below is
        // still the old one.
        if (row.flush) world.ProcessDelayedUpdates();
      }
      seen[frame][s] = filter.Count();
    };
  }
  systems.Init();
  for (frame = 1; frame <= 2; ++frame) systems.Run();
  systems.Destroy();
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(seen[1][s], row.frame1[s]) << row.name << ": frame 1, system " << s;
    EXPECT_EQ(seen[2][s], row.frame2[s]) << row.name << ": frame 2, system " << s;
  }
}

// In create_by_1 system 0 ran before the change and system 1 sees its own Add delayed, so both
// count 0. The updates are applied when system 1 ends, so system 2 counts 1. The flush variant
// differs in system 1's column alone. By frame 2 all systems agree.
INSTANTIATE_TEST_SUITE_P(
    Ecs, VisibilityTest,
    ::testing::Values(
        VisibilityRow{"create_by_0", Change::Create, 0, false, {0, 1, 1}, {1, 1, 1}},
        VisibilityRow{"create_by_1", Change::Create, 1, false, {0, 0, 1}, {1, 1, 1}},
        VisibilityRow{"create_by_2", Change::Create, 2, false, {0, 0, 0}, {1, 1, 1}},
        VisibilityRow{"create_by_1_flush", Change::Create, 1, true, {0, 1, 1}, {1, 1, 1}},
        VisibilityRow{"delcomp_by_0", Change::DelComponent, 0, false, {1, 0, 0}, {0, 0, 0}},
        VisibilityRow{"delcomp_by_1", Change::DelComponent, 1, false, {1, 1, 0}, {0, 0, 0}},
        VisibilityRow{"delcomp_by_2", Change::DelComponent, 2, false, {1, 1, 1}, {0, 0, 0}},
        VisibilityRow{"delcomp_by_1_flush", Change::DelComponent, 1, true, {1, 0, 0}, {0, 0, 0}},
        VisibilityRow{"delentity_by_1", Change::DelEntity, 1, false, {1, 1, 0}, {0, 0, 0}},
        VisibilityRow{"delentity_by_2_flush", Change::DelEntity, 2, true, {1, 1, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<VisibilityRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

TEST(Ecs, UnlockedChangesApplyAtOnce) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  Entity e = world.NewEntity();
  world.Add<Pos>(e);
  EXPECT_EQ(f.Count(), 1);
  world.Del<Pos>(e);
  EXPECT_EQ(f.Count(), 0);
  // Pos was the only component, so removing it also ended the entity.
  EXPECT_FALSE(world.IsAlive(e));
  EXPECT_EQ(world.PendingCount(), 0);
}

TEST(Ecs, ExplicitFlushInsideRunAppliesAtOnceAndRunGoesOn) {
  World world;
  Filter& pos = world.GetFilter<Pos>();
  Filter& posVel = world.GetFilter<Pos, Vel>();
  Entity old = world.NewEntity();
  world.Add<Pos>(old);
  world.Lock();
  Entity e = world.NewEntity();
  world.Add<Pos>(e);
  world.Add<Vel>(e);
  world.Del<Pos>(old);
  // Under the lock the filter still shows the old state: the removed entity is listed and the new
  // one is not.
  EXPECT_EQ(Entities(pos), std::vector<Entity>{old});
  EXPECT_EQ(posVel.Count(), 0);
  // The count matches the two Adds and the one Del; NewEntity by itself queues nothing.
  EXPECT_EQ(world.PendingCount(), 3);
  world.ProcessDelayedUpdates();
  EXPECT_TRUE(world.IsLocked());  // the run goes on, still locked
  EXPECT_EQ(Entities(pos), std::vector<Entity>{e});
  EXPECT_EQ(Entities(posVel), std::vector<Entity>{e});
  // Later changes in the same run are delayed again.
  world.Del<Vel>(e);
  EXPECT_EQ(posVel.Count(), 1);
  world.Unlock();
  EXPECT_EQ(posVel.Count(), 0);
  EXPECT_EQ(pos.Count(), 1);
}

TEST(Ecs, RemovedRecordStaysValidUntilFlush) {
  World world;
  Filter& f = world.GetFilter<Name>();
  auto token = std::make_shared<int>(1);
  Entity e = world.NewEntity();
  world.Add<Name>(e)->text = "kept until the flush";
  world.Add<Tracked>(e)->token = token;
  world.Lock();
  world.DelEntity(e);
  EXPECT_EQ(f.Get<Name>(0).text, "kept until the flush");
  // One reference is the test's own and the other is held by the record of the deleted entity.
  EXPECT_EQ(token.use_count(), 2);  // not destroyed yet
  world.Unlock();
  EXPECT_EQ(token.use_count(), 1);  // destroyed at the flush
  EXPECT_EQ(f.Count(), 0);
}

TEST(Ecs, NewestLastOrderSurvivesRemovals) {
  // Both passes must end in the same order, whether the changes apply one by one or together at
  // the unlock.
  for (bool locked : {false, true}) {
    World world;
    Filter& f = world.GetFilter<Pos>();
    std::vector<Entity> e;
    for (int i = 0; i < 6; ++i) {
      e.push_back(world.NewEntity());
      world.Add<Pos>(e.back())->x = i;
    }
    if (locked) world.Lock();
    world.Del<Pos>(e[2]);
    world.DelEntity(e[0]);
    world.Del<Pos>(e[4]);
    // In the unlocked pass this takes over the id of e[2], the first one freed, and still has to
    // go to the end rather than to that entity's old place.
    Entity late = world.NewEntity();
    world.Add<Pos>(late)->x = 6;
    if (locked) world.Unlock();
    EXPECT_EQ(Entities(f), (std::vector<Entity>{e[1], e[3], e[5], late})) << "locked=" << locked;
    // A newest-first scan meets the newest record first.
    EXPECT_EQ(f.Get<Pos>(f.Count() - 1).x, 6);
    EXPECT_EQ(f.Get<Pos>(f.Count() - 2).x, 5);
  }
}

TEST(Ecs, BackwardIndexWalkRemovingCurrentWithFlushes) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  for (int i = 0; i < 10; ++i) world.Add<Pos>(world.NewEntity())->x = i;
  std::vector<int> visited;
  world.Lock();
  // Going down by index tolerates removal of the current entry: what moves into its place has
  // already been visited. At i = 8 value 8 goes, 9 slides down to index 8 and 108 is appended at
  // 9, and the walk continues at 7.
  for (int i = f.Count() - 1; i >= 0; --i) {
    // The value is copied first, because after the flush index i no longer refers to this entity.
    int x = f.Get<Pos>(i).x;
    visited.push_back(x);
    if (x % 2 == 0) {
      world.DelEntity(f.GetEntity(i));
      world.ProcessDelayedUpdates();  // e.g. a factory that applies the updates
      Entity added = world.NewEntity();  // appended at the end: not met by this walk
      world.Add<Pos>(added)->x = 100 + x;
      world.ProcessDelayedUpdates();
    }
  }
  world.Unlock();
  EXPECT_EQ(visited, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  std::vector<int> left;
  for (int i = 0; i < f.Count(); ++i) left.push_back(f.Get<Pos>(i).x);
  // The odd values keep their order, followed by the additions in the order they were made, from
  // 108 down to 100.
  EXPECT_EQ(left, (std::vector<int>{1, 3, 5, 7, 9, 108, 106, 104, 102, 100}));
}

TEST(Ecs, CursorWalksSurviveArbitraryRemovalsAndAdditions) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  std::vector<Entity> e;
  for (int i = 0; i < 8; ++i) {
    e.push_back(world.NewEntity());
    world.Add<Pos>(e.back())->x = i;
  }
  std::vector<int> visited;
  world.Lock();
  // A plain index would go wrong here, since entries before and after the current one disappear in
  // a single flush. The cursor goes on from 6 to the next entry still listed, which is 4 because 5
  // was removed, and it does not meet the appended 50.
  for (auto c = f.Backward(); c.Next();) {
    int x = f.Get<Pos>(c.Index()).x;
    // x doubles as the index into e, which holds for this walk because the entry with 50 is not
    // visited.
    EXPECT_EQ(c.GetEntity(), e[static_cast<size_t>(x)]);
    visited.push_back(x);
    if (x == 6) {
      // A handler removes entries not yet walked and entries walked, adds one, and flushes.
      world.DelEntity(e[2]);
      world.DelEntity(e[7]);
      world.DelEntity(e[5]);
      world.Add<Pos>(world.NewEntity())->x = 50;
      world.ProcessDelayedUpdates();
    }
  }
  world.Unlock();
  EXPECT_EQ(visited, (std::vector<int>{7, 6, 4, 3, 1, 0}));

  visited.clear();
  // The list starts as 0, 1, 3, 4, 6, 50. At 0 the walk removes its own entry and 3 and appends
  // 60, and the cursor must neither skip 1 nor stop before 60.
  for (auto c = f.Forward(); c.Next();) {
    int x = f.Get<Pos>(c.Index()).x;
    visited.push_back(x);
    if (x == 0) {
      world.DelEntity(c.GetEntity());  // unlocked: applied at once
      world.Del<Pos>(e[3]);
      world.Add<Pos>(world.NewEntity())->x = 60;  // forward walks meet appended entries
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 4, 6, 50, 60}));
}

TEST(Ecs, BackwardCursorLikeEventDelivery) {
  // 1.102: receivers walked last first; a handler subscribes a new receiver and applies the updates at
  // once; the new receiver is not met in this walk, and is met by the next one.
  World world;
  Filter& receivers = world.GetFilter<Name>();
  for (const char* n : {"a", "b", "c"}) world.Add<Name>(world.NewEntity())->text = n;
  std::string calls;
  world.Lock();
  for (int message = 0; message < 2; ++message) {
    for (auto c = receivers.Backward(); c.Next();) {
      std::string n = receivers.Get<Name>(c.Index()).text;
      calls += n;
      if (n == "b" && message == 0) {
        // Index 0 is the oldest receiver, which a backward walk would have reached last.
        world.DelEntity(receivers.GetEntity(0));  // removes "a", not yet walked
        world.Add<Name>(world.NewEntity())->text = "d";
        world.ProcessDelayedUpdates();
      }
    }
    calls += "|";
  }
  world.Unlock();
  // The first message reaches c and b, and a is gone before its turn. The list is then b, c, d, so
  // the second message goes to d, c and b.
  EXPECT_EQ(calls, "cb|dcb|");
}

struct ExcludeRow {
  const char* name;
  bool waitAtStart;
  bool addWait;  // mid-run: add the marker (else remove it)
  // Both flags speak of the filter that excludes Wait. The filter that requires Wait must show the
  // opposite at the same moment, as the entity has Pos throughout.
  bool listedBeforeFlush;
  bool listedAfterFlush;
};

class ExcludeTest : public ::testing::TestWithParam<ExcludeRow> {};

TEST_P(ExcludeTest, MembershipWhenMarkerChangesMidRun) {
  const ExcludeRow& row = GetParam();
  World world;
  Filter& running = world.GetFilter<Pos>(Exc<Wait>{});
  Filter& waiting = world.GetFilter<Pos, Wait>();
  Entity other = world.NewEntity();
  world.Add<Pos>(other);
  Entity e = world.NewEntity();
  world.Add<Pos>(e);
  if (row.waitAtStart) world.Add<Wait>(e);
  // With an entity on either side of e, coming back at the end differs from keeping the old place
  // in the middle.
  Entity last = world.NewEntity();
  world.Add<Pos>(last);
  world.Lock();
  if (row.addWait) world.Add<Wait>(e);
  else world.Del<Wait>(e);
  // The world answers with the new state at once, although both filters still lag behind.
  EXPECT_EQ(world.Has<Wait>(e), row.addWait);
  EXPECT_EQ(running.Contains(e), row.listedBeforeFlush) << row.name;
  EXPECT_EQ(waiting.Contains(e), !row.listedBeforeFlush) << row.name;
  world.Unlock();
  EXPECT_EQ(running.Contains(e), row.listedAfterFlush) << row.name;
  EXPECT_EQ(waiting.Contains(e), !row.listedAfterFlush) << row.name;
  if (row.listedAfterFlush && !row.listedBeforeFlush) {
    // It entered now: it is the newest.
    EXPECT_EQ(running.GetEntity(running.Count() - 1), e);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ecs, ExcludeTest,
    ::testing::Values(ExcludeRow{"add_marker", false, true, true, false},
                      ExcludeRow{"remove_marker", true, false, false, true}),
    [](const ::testing::TestParamInfo<ExcludeRow>& info) { return std::string(info.param.name); });

TEST(Ecs, DelThenAddKeepsPlaceAddThenDelLeavesNoTrace) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  Entity a = world.NewEntity();
  world.Add<Pos>(a)->x = 1;
  Entity b = world.NewEntity();
  world.Add<Pos>(b)->x = 2;
  {
    // Del of the only component kills the entity at once, also inside a run: a later Add is refused.
    LogCapture cap;
    world.Lock();
    world.Del<Pos>(a);
    world.Add<Pos>(a);
    EXPECT_TRUE(cap.Contains("not alive"));
    world.Unlock();
    EXPECT_FALSE(world.IsAlive(a));
  }

  Entity c = world.NewEntity();
  world.Add<Pos>(c)->x = 3;
  // Vel keeps the entity alive while Pos is taken away, so the Add that follows is accepted,
  // unlike the one on `a` above.
  world.Add<Vel>(c);
  world.Lock();
  Pos* old = world.TryGet<Pos>(c);
  world.Del<Pos>(c);
  // The new record needs memory of its own, because the pointer to the old one may be read until
  // the flush.
  Pos& fresh = *world.Add<Pos>(c);
  EXPECT_EQ(fresh.x, 0);     // value-initialised, not the old record
  EXPECT_EQ(old->x, 3);      // the old record is still valid until the flush
  fresh.x = 30;
  Entity d = world.NewEntity();
  // Added and removed under the same lock: the entity dies with its only component and must not
  // show up in the filter after the unlock.
  world.Add<Pos>(d);
  world.Del<Pos>(d);
  world.Unlock();
  EXPECT_EQ(Entities(f), (std::vector<Entity>{b, c}));
  EXPECT_EQ(f.Get<Pos>(1).x, 30);
  EXPECT_FALSE(world.IsAlive(d));
}

TEST(Ecs, AddGetTryGetHasDelSemantics) {
  World world;
  LogCapture cap;
  Entity e = world.NewEntity();
  EXPECT_TRUE(world.IsAlive(e));
  EXPECT_EQ(world.GetComponentsCount(e), 0);
  EXPECT_FALSE(world.Has<Pos>(e));
  EXPECT_EQ(world.TryGet<Pos>(e), nullptr);
  Pos& p = *world.Add<Pos>(e);
  EXPECT_EQ(p.x, 0);
  p.x = 4;
  // The second Add returns the existing record and leaves its value alone, so a caller gets a
  // usable pointer despite the logged error.
  EXPECT_EQ(world.Add<Pos>(e), &p);  // present: error, existing record
  EXPECT_EQ(cap.Errors().size(), 1u);
  EXPECT_TRUE(cap.Contains("already has it"));
  EXPECT_EQ(world.Get<Pos>(e), &p);
  Vel& v = *world.Get<Vel>(e);  // get-or-add
  EXPECT_EQ(v.v, 0);
  EXPECT_EQ(world.GetComponentsCount(e), 2);
  world.Del<Pos>(e);
  world.Del<Pos>(e);  // absent: nothing
  EXPECT_TRUE(world.IsAlive(e));
  world.Del<Vel>(e);  // last component: the entity dies
  EXPECT_FALSE(world.IsAlive(e));
  cap.Clear();
  EXPECT_EQ(world.Add<Pos>(e), nullptr);  // dead: error, no record
  EXPECT_TRUE(cap.Contains("not alive"));
  // Cleared so that the message from Add cannot satisfy the check on Get.
  cap.Clear();
  EXPECT_EQ(world.Get<Pos>(e), nullptr);
  EXPECT_TRUE(cap.Contains("not alive"));
  EXPECT_FALSE(world.Has<Pos>(e));
  EXPECT_FALSE(world.IsAlive(NoEntity));
  EXPECT_FALSE(world.Has<Pos>(NoEntity));
  // Deleting with NoEntity or with an id that was not handed out must simply return; the test
  // makes no demand on what is logged.
  world.DelEntity(NoEntity);
  world.Del<Pos>(12345);
}

TEST(Ecs, StableAddressesAcrossManyAdds) {
  for (bool locked : {false, true}) {
    World world;
    Entity first = world.NewEntity();
    // This pointer is kept across 50000 further records of the same type, so storage that moved
    // its records when growing would leave it dangling.
    Name* rec = world.Add<Name>(first);
    rec->text = "first record, long enough to live on the heap";
    std::vector<Pos*> addrs;
    if (locked) world.Lock();
    for (int i = 0; i < 50000; ++i) {
      Entity e = world.NewEntity();
      Pos& p = *world.Add<Pos>(e);
      p.x = i;
      addrs.push_back(&p);
      world.Add<Name>(e);
    }
    if (locked) world.Unlock();
    EXPECT_EQ(world.Get<Name>(first), rec);
    EXPECT_EQ(rec->text, "first record, long enough to live on the heap");
    Filter& f = world.GetFilter<Pos>();
    ASSERT_EQ(f.Count(), 50000);
    // The filter lists entities in the order Pos was added, so index i belongs to addrs[i]. A
    // stride of 997 samples 51 of the 50000 entries.
    for (int i = 0; i < 50000; i += 997) EXPECT_EQ(&f.Get<Pos>(i), addrs[static_cast<size_t>(i)]);
  }
}

TEST(Ecs, RecycledIdsInheritNothing) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  Filter& fv = world.GetFilter<Vel>();
  Entity a = world.NewEntity();
  world.Add<Pos>(a)->x = 11;
  world.Add<Vel>(a)->v = 12;
  Entity b = world.NewEntity();
  world.Add<Pos>(b);
  world.DelEntity(a);
  Entity r = world.NewEntity();
  ASSERT_EQ(r, a);  // the freed id is reused
  EXPECT_FALSE(world.Has<Pos>(r));
  EXPECT_FALSE(world.Has<Vel>(r));
  EXPECT_EQ(world.GetComponentsCount(r), 0);
  EXPECT_FALSE(f.Contains(r));
  EXPECT_EQ(world.Add<Pos>(r)->x, 0);
  EXPECT_EQ(Entities(f), (std::vector<Entity>{b, r}));  // enters at the end, not at its old place
  EXPECT_EQ(fv.Count(), 0);

  // While locked, a dead entity's id is not reused before its removal is applied.
  world.Lock();
  world.DelEntity(b);
  // The id of b is still held back here; it becomes free when the unlock applies the removal, and
  // the last NewEntity of the test receives it.
  Entity n = world.NewEntity();
  EXPECT_NE(n, b);
  world.Add<Pos>(n);
  world.Unlock();
  EXPECT_EQ(Entities(f), (std::vector<Entity>{r, n}));
  Entity again = world.NewEntity();
  EXPECT_EQ(again, b);
  EXPECT_FALSE(world.Has<Pos>(again));
}

TEST(Ecs, LateFilterFillsInEntryOrder) {
  World world;
  Filter& early = world.GetFilter<Vel>();
  Filter& earlyExc = world.GetFilter<Vel>(Exc<Wait>{});
  std::vector<Entity> e;
  for (int i = 0; i < 4; ++i) {
    e.push_back(world.NewEntity());
    world.Add<Pos>(e.back());
  }
  // Vel is added in an order unlike that of the ids, so a filter that sorted by id would be
  // caught.
  world.Add<Vel>(e[2]);
  world.Add<Vel>(e[0]);
  world.Add<Wait>(e[3]);
  world.Add<Vel>(e[3]);
  world.Add<Vel>(e[1]);
  world.Del<Wait>(e[3]);  // e[3] enters the exclude filter now
  Filter& late = world.GetFilter<Vel>();
  EXPECT_EQ(&late, &early);  // one filter per signature
  // A late filter has to list entities by the moment they began to match. e[3] got Vel before e[1]
  // but lost Wait after that, so it comes last, just as in the filter that watched it happen.
  Filter& lateExc = world.GetFilter<Pos, Vel>(Exc<Wait>{});
  EXPECT_EQ(Entities(early), (std::vector<Entity>{e[2], e[0], e[3], e[1]}));
  EXPECT_EQ(Entities(earlyExc), (std::vector<Entity>{e[2], e[0], e[1], e[3]}));
  EXPECT_EQ(Entities(lateExc), Entities(earlyExc));
  // The order of the component types does not matter to the signature, so this is the same filter.
  Filter& swapped = world.GetFilter<Vel, Pos>(Exc<Wait>{});
  EXPECT_EQ(&swapped, &lateExc);

  // Made during a locked run: shows the state as of the last flush.
  world.Lock();
  Entity n = world.NewEntity();
  world.Add<Vel>(n);
  world.Del<Vel>(e[0]);
  Filter& midRun = world.GetFilter<Vel>(Exc<Marker>{});
  // The new entity is missing and e[0] is still listed, because both changes wait for the flush.
  EXPECT_EQ(Entities(midRun), (std::vector<Entity>{e[2], e[0], e[3], e[1]}));
  world.Unlock();
  EXPECT_EQ(Entities(midRun), (std::vector<Entity>{e[2], e[3], e[1], n}));
}

TEST(Ecs, SystemsStepsRunInOrderLockedAndFlushedPerSystem) {
  World world;
  Systems systems(world);
  std::string trace;
  Filter* seen = nullptr;
  for (int s = 0; s < 3; ++s) {
    auto& sys = systems.Add<FnSystem>();
    sys.onInit = [&, s](World& w) {
      EXPECT_TRUE(w.IsLocked());
      trace += "i" + std::to_string(s);
      // Delayed by the lock held during Init, so system 1 can count it only if the updates are
      // applied between systems.
      if (s == 0) w.Add<Marker>(w.NewEntity());
      if (s == 1) {
        seen = &w.GetFilter<Marker>();  // made after system 0's flush: filled
        trace += std::to_string(seen->Count());
      }
    };
    sys.onRun = [&, s] { trace += "r" + std::to_string(s); };
    sys.onDestroy = [&, s] { trace += "d" + std::to_string(s); };
  }
  systems.Init();
  systems.Run();
  systems.Destroy();
  systems.Destroy();  // once only
  // The second 1 in "i11" is the filter count noted by system 1, not a system number.
  EXPECT_EQ(trace, "i0i11i2r0r1r2d0d1d2");
  EXPECT_FALSE(world.IsLocked());
  LogCapture cap;
  systems.Add<FnSystem>();
  systems.Run();
  // After Destroy, adding a system and running are each refused with an error.
  EXPECT_EQ(cap.Errors().size(), 2u);
}

TEST(Ecs, ASystemThatThrowsLeavesTheWorldUnlockedAndFlushed) {
  World world;
  Systems systems(world);
  Filter& f = world.GetFilter<Pos>();
  auto& sys = systems.Add<FnSystem>();
  sys.onRun = [&] {
    // This update is still pending when the exception leaves the system, and unwinding must both
    // apply it and release the lock.
    world.Add<Pos>(world.NewEntity());
    throw std::runtime_error("system failed");
  };
  systems.Init();
  EXPECT_THROW(systems.Run(), std::runtime_error);
  EXPECT_FALSE(world.IsLocked());
  EXPECT_EQ(f.Count(), 1);
}

TEST(Ecs, NestedLocksFlushAtOutermostUnlock) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  world.Lock();
  world.Lock();
  world.Add<Pos>(world.NewEntity());
  world.Unlock();
  // The inner Unlock only lowers the nesting depth, so nothing is applied yet.
  EXPECT_EQ(f.Count(), 0);
  world.Unlock();
  EXPECT_EQ(f.Count(), 1);
  LogCapture cap;
  // With no lock left this is a misuse, which is logged once.
  world.Unlock();
  EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST(Ecs, OutOfRangeIndexLogsAndReturnsNone) {
  World world;
  Filter& f = world.GetFilter<Pos>();
  LogCapture cap;
  EXPECT_EQ(f.GetEntity(0), NoEntity);
  // Get returns a reference and so cannot signal failure by null; an index outside the filter
  // gives a record that may be written without harm.
  f.Get<Pos>(3).x = 1;  // scratch record, no crash
  EXPECT_GE(cap.Errors().size(), 2u);
}

TEST(Ecs, RandomOpsMatchAnOrderedModel) {
  // Unlocked world vs a plain model: a filter appends an entity when it starts to match and erases it
  // (keeping order) when it stops. Reads at random indices exercise the lazy compaction.
  World world;
  Filter& fa = world.GetFilter<Pos>(Exc<Wait>{});
  Filter& fac = world.GetFilter<Pos, Vel>();
  std::vector<Entity> ma, mac;
  std::vector<Entity> live;
  uint32_t rng = 12345;
  // A xorshift generator with a fixed seed repeats the same script on every run. Its state must
  // not be zero, or it would stay zero. The modulo needs n above 0, so callers check for empty
  // lists first.
  auto next = [&](uint32_t n) {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return rng % n;
  };
  // Brings both models in line after one change to e. An entity that still matches keeps its
  // place, one that starts to match goes to the end, and one that stops is erased. It must run
  // before the id can be reused, or the model would mistake the new entity for the old one.
  auto sync = [&](Entity e) {
    auto update = [&](std::vector<Entity>& m, bool match) {
      auto it = std::find(m.begin(), m.end(), e);
      if (match && it == m.end()) m.push_back(e);
      if (!match && it != m.end()) m.erase(it);
    };
    bool alive = world.IsAlive(e);
    update(ma, alive && world.Has<Pos>(e) && !world.Has<Wait>(e));
    update(mac, alive && world.Has<Pos>(e) && world.Has<Vel>(e));
  };
  for (int step = 0; step < 20000; ++step) {
    uint32_t op = next(10);
    if (op == 0 || live.empty()) {
      Entity e = world.NewEntity();
      world.Add<Pos>(e);
      live.push_back(e);
      sync(e);
      continue;
    }
    size_t k = next(static_cast<uint32_t>(live.size()));
    Entity e = live[k];
    // Get adds a missing component and Del of a missing one does nothing, so each operation is
    // valid for whatever live entity was picked.
    switch (op) {
      case 1: world.Get<Pos>(e); break;
      case 2: world.Del<Pos>(e); break;
      case 3: world.Get<Vel>(e); break;
      case 4: world.Del<Vel>(e); break;
      case 5: world.Get<Wait>(e); break;
      case 6: world.Del<Wait>(e); break;
      case 7: world.DelEntity(e); break;
      default: {
        // Reads.
        if (fa.Count() > 0) {
          int i = static_cast<int>(next(static_cast<uint32_t>(fa.Count())));
          ASSERT_EQ(fa.GetEntity(i), ma[static_cast<size_t>(i)]);
          // IndexOf has to be the inverse of GetEntity at the same moment.
          ASSERT_EQ(fa.IndexOf(ma[static_cast<size_t>(i)]), i);
        }
        if (fac.Count() > 0) {
          int i = static_cast<int>(next(static_cast<uint32_t>(fac.Count())));
          ASSERT_EQ(fac.GetEntity(i), mac[static_cast<size_t>(i)]);
        }
        break;
      }
    }
    sync(e);
    if (!world.IsAlive(e)) {
      // Order does not matter in this list, so the last entry fills the gap.
      live[k] = live.back();
      live.pop_back();
    }
    // Counts are compared after each change, whereas full order is compared once at the end, with
    // the random reads covering the time between.
    ASSERT_EQ(fa.Count(), static_cast<int>(ma.size())) << "step " << step;
    ASSERT_EQ(fac.Count(), static_cast<int>(mac.size())) << "step " << step;
  }
  EXPECT_EQ(Entities(fa), ma);
  EXPECT_EQ(Entities(fac), mac);
}

// NewEntityWith<T>() is NewEntity() then Add<T>(): two worlds run the same random script, one making
// entities the long way and one in a single step, inside and outside locks, with removals that recycle
// ids and a filter made late. Ids, records, filter orders and counts stay equal throughout.
TEST(Ecs, NewEntityWithActsAsNewEntityThenAdd) {
  struct Side {
    // Owns the filters that the pointers below refer to, so they are valid as long as this side
    // exists.
    World world;
    Filter* pos = nullptr;
    Filter* posVel = nullptr;
    Filter* posNoWait = nullptr;
    Filter* velNoPos = nullptr;
    Filter* late = nullptr;
    std::vector<Entity> live;
  };
  Side sides[2];
  for (Side& s : sides) {
    s.pos = &s.world.GetFilter<Pos>();
    s.posVel = &s.world.GetFilter<Pos, Vel>();
    s.posNoWait = &s.world.GetFilter<Pos>(Exc<Wait>{});
    s.velNoPos = &s.world.GetFilter<Vel>(Exc<Pos>{});
  }
  uint32_t rng = 777;
  auto next = [&](uint32_t n) {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return rng % n;
  };
  for (int step = 0; step < 6000; ++step) {
    // All random numbers of a step are drawn before the loop over the sides, so both worlds get
    // the same operation, pick and value.
    const uint32_t op = next(12);
    const uint32_t pick = next(1000);
    const int value = static_cast<int>(next(100));
    // Made halfway, possibly under a lock, so it has to be filled from entities created in both
    // ways.
    if (step == 3000)
      for (Side& s : sides) s.late = &s.world.GetFilter<Pos>(Exc<Vel>{});
    for (int k = 0; k < 2; ++k) {
      Side& s = sides[k];
      World& w = s.world;
      const bool oneStep = k == 1;
      // Operations 0 to 3 create an entity, and so does any other one when none is left to work
      // on.
      if (op < 4 || s.live.empty()) {
        Entity e = NoEntity;
        if (op == 1 || op == 3) {  // a Vel entity
          // The long way stores the new id in e while passing it to Add; the single step returns
          // it through the pointer. Either way e is set before it is listed below.
          Vel* v = oneStep ? w.NewEntityWith<Vel>(&e) : w.Add<Vel>(e = w.NewEntity());
          ASSERT_NE(v, nullptr);
          EXPECT_EQ(v->v, 0);
          v->v = value;
        } else {
          Pos* p = oneStep ? w.NewEntityWith<Pos>(&e) : w.Add<Pos>(e = w.NewEntity());
          ASSERT_NE(p, nullptr);
          EXPECT_EQ(p->x, 0);
          p->x = value;
        }
        s.live.push_back(e);
        continue;
      }
      const size_t i = pick % s.live.size();
      const Entity e = s.live[i];
      switch (op) {
        case 4: w.Get<Vel>(e)->v = value; break;
        case 5: w.Get<Pos>(e)->x = value; break;
        case 6: w.Del<Pos>(e); break;
        case 7: w.Get<Wait>(e); break;
        case 8: w.Del<Wait>(e); break;
        case 9: w.DelEntity(e); break;
        // Toggles the lock, so it is at most one level deep and long stretches of the script run
        // with delayed updates.
        case 10: w.IsLocked() ? w.Unlock() : w.Lock(); break;
        default: w.ProcessDelayedUpdates(); break;
      }
      // An entity counts as dead at once even under a lock, so it leaves the list before its
      // removal is applied.
      if (!w.IsAlive(e)) {
        s.live[i] = s.live.back();
        s.live.pop_back();
      }
    }
    // Equal ids show that both worlds recycle in the same order, and the later steps depend on
    // that, since they pick by position in this list.
    ASSERT_EQ(sides[0].live, sides[1].live) << "step " << step;
    ASSERT_EQ(Entities(*sides[0].pos), Entities(*sides[1].pos)) << "step " << step;
    ASSERT_EQ(Entities(*sides[0].posVel), Entities(*sides[1].posVel)) << "step " << step;
    ASSERT_EQ(Entities(*sides[0].posNoWait), Entities(*sides[1].posNoWait)) << "step " << step;
    ASSERT_EQ(Entities(*sides[0].velNoPos), Entities(*sides[1].velNoPos)) << "step " << step;
    if (sides[0].late) ASSERT_EQ(Entities(*sides[0].late), Entities(*sides[1].late)) << "step " << step;
    ASSERT_EQ(sides[0].world.PendingCount(), sides[1].world.PendingCount()) << "step " << step;
    ASSERT_EQ(sides[0].world.GetEntitiesCount(), sides[1].world.GetEntitiesCount()) << "step " << step;
  }
  // The script can end under a lock; unlocking applies what is still pending before the final
  // comparison.
  for (Side& s : sides)
    if (s.world.IsLocked()) s.world.Unlock();
  for (const Entity e : sides[0].live) {
    ASSERT_EQ(sides[0].world.GetComponentsCount(e), sides[1].world.GetComponentsCount(e));
    const Pos* a = sides[0].world.TryGet<Pos>(e);
    const Pos* b = sides[1].world.TryGet<Pos>(e);
    // A component is either on both sides or on neither, so checking one pointer below is enough.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) EXPECT_EQ(a->x, b->x);
  }
  // The one-step entity's records are released like any other: its id comes back empty.
  World& w = sides[1].world;
  Entity e = NoEntity;
  w.NewEntityWith<Name>(&e)->text = "a record long enough to live on the heap";
  w.Add<Pos>(e);
  w.DelEntity(e);
  for (Side& s : sides)
    for (const Entity x : s.live) s.world.DelEntity(x);
  // Everything this world created has been deleted, including the extra entity above, so neither
  // the count nor the filter may keep a remainder.
  EXPECT_EQ(w.GetEntitiesCount(), 0);
  EXPECT_EQ(sides[1].pos->Count(), 0);
}

// Freed ids come back oldest first, however the frees and the new entities interleave.
TEST(Ecs, RecycledIdsComeBackOldestFirst) {
  World world;
  std::vector<Entity> freed;  // the model: oldest first
  std::vector<Entity> live;
  // Entries before this index have been handed out again and those from it on are waiting. The
  // vector itself does not shrink.
  size_t head = 0;
  uint32_t rng = 4242;
  auto next = [&](uint32_t n) {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return rng % n;
  };
  for (int step = 0; step < 20000; ++step) {
    // Runs of frees and of new entities, so the free list both fills up and drains.
    const bool make = live.empty() || ((step / 300) % 2 == 0 ? next(4) != 0 : next(4) == 0);
    // The bias changes every 300 steps: three in four steps create during one run, and three in
    // four free during the next.
    if (make) {
      const Entity e = world.NewEntity();
      world.Add<Pos>(e);
      // With ids waiting, the oldest must come back; when none waits the id is new and there is
      // nothing to compare.
      if (head < freed.size()) ASSERT_EQ(e, freed[head++]) << "step " << step;
      live.push_back(e);
    } else {
      const size_t i = next(static_cast<uint32_t>(live.size()));
      world.DelEntity(live[i]);
      // Noted before the swap below overwrites this slot with the last live id.
      freed.push_back(live[i]);
      live[i] = live.back();
      live.pop_back();
    }
  }
  EXPECT_EQ(world.GetEntitiesCount(), static_cast<int>(live.size()));
}

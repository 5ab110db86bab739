/*
 * Tests containers that reuse their slots. In the list pools the backing array arr can be longer
 * than Count(): the live items come first and the rest are spare slots. Adding takes the first
 * spare, and removing closes the gap, so an index or a slot pointer may mean another item
 * afterwards. The kinds differ in what they hold and in what they do on clearing and on bad
 * indexes, and the tests fix those differences. PoolCache and the grid dPoolInfo follow rules of
 * their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "framework/pools/Pools.h"

namespace {

// serial gives the order of construction, so a test can tell a reused object from a new one. The
// counter runs on across tests unless it is set to 0.
struct Counted {
  static inline int constructed = 0;
  int serial;
  int value = 0;
  Counted() : serial(++constructed) {}
};

struct TestView : BaseView {
  std::vector<int>* removed = nullptr;
  int cleared = 0;
  void OnRemove() override {
    if (removed) removed->push_back(card_id);
    active = true;  // whatever OnRemove does, the pool clears the flag
  }
  void OnClearView() override { ++cleared; }
};

TEST(lPoolInfo, SparesAreReusedInSlotOrder) {
  Counted::constructed = 0;
  lPoolInfo<Counted> pool;
  for (int i = 0; i < 4; ++i) pool.AddItem();
  // Growth fills the new slots with objects at once: one item needs 3 slots, four need 6, so six
  // objects exist for four items.
  EXPECT_EQ(pool.arr.size(), 6u);
  EXPECT_EQ(Counted::constructed, 6);

  Counted* second = pool[1];
  // The removed object goes behind the spares: serials 1 2 3 4 | 5 6 become 1 3 4 | 5 6 2. The
  // next AddItem therefore returns serial 5.
  pool.RemoveItem(1);
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.arr.back().get(), second);

  Counted* next = pool.AddItem();
  EXPECT_EQ(next->serial, 5);  // a spare made by growth comes before the removed one

  pool.Clear();
  pool.Resize(4);
  EXPECT_EQ(Counted::constructed, 6);
  EXPECT_EQ(pool.Count(), 4);
}

TEST(lPoolInfo, ReusedObjectsKeepTheirValues) {
  lPoolInfo<Counted> pool;
  pool.AddItem()->value = 42;
  pool.Clear();
  EXPECT_EQ(pool.arr.size(), 3u);
  pool.Resize(3);
  int found = 0;
  // Clear may move an object to another slot, so all three are searched for the old value.
  for (int i = 0; i < pool.Count(); ++i) found += pool[i]->value == 42;
  EXPECT_EQ(found, 1);
}

TEST(lPoolInfo, ClearMatchesRemovingFromTheLast) {
  lPoolInfo<Counted> a, b;
  for (int i = 0; i < 5; ++i) { a.AddItem(); b.AddItem(); }
  std::vector<int> serialsA, serialsB;
  a.Clear();
  while (b.Count() > 0) b.RemoveItem(b.Count() - 1);
  // The two pools grow in turns, so their serials differ; the distances from the front object can
  // be compared.
  for (auto& p : a.arr) serialsA.push_back(p->serial - a.arr.front()->serial);
  for (auto& p : b.arr) serialsB.push_back(p->serial - b.arr.front()->serial);
  EXPECT_EQ(serialsA, serialsB);
}

TEST(lPoolInfo, RemoveByReferenceAndBadIndexes) {
  lPoolInfo<Counted> pool;
  Counted* x = pool.AddItem();
  Counted* y = pool.AddItem();
  Counted other;
  // Removing a foreign object or a bad index does nothing, whereas the bad read and the bad
  // SetItem below are logged.
  pool.RemoveItem(&other);
  pool.RemoveItem(7);
  pool.RemoveItem(-1);
  EXPECT_EQ(pool.Count(), 2);
  pool.RemoveItem(x);
  EXPECT_EQ(pool[0], y);

  engine::LogCapture cap;
  // Index 1 has an object behind it in the array, but it is a spare, so the read is refused.
  EXPECT_EQ(pool.GetItem(pool.Count()), nullptr);
  EXPECT_TRUE(cap.Contains("lPoolInfo index error index=1, T=") );
  EXPECT_TRUE(cap.Contains("count=1"));
  pool.SetItem(5, std::make_shared<Counted>());
  EXPECT_TRUE(cap.Contains("lPoolInfo SetItem error index=5, t="));
}

TEST(Pools, OutOfRangeReadsPerKind) {
  Counted c;
  cPoolInfo<Counted> refs;
  refs.AddItem(&c);
  sPoolInfo<int> vals;
  vals.AddItem(9);

  engine::LogCapture cap;
  // These two kinds answer null or a default value without logging, unlike lPoolInfo.
  EXPECT_EQ(refs.GetItem(refs.Count()), nullptr);
  EXPECT_EQ(vals.GetItem(vals.Count()), 0);
  EXPECT_TRUE(cap.Errors().empty());
}

TEST(Pools, ClearKeepsOrResetsSlots) {
  Counted c;
  cPoolInfo<Counted> refs;
  refs.AddItem(&c);
  refs.Clear();
  EXPECT_EQ(refs.Count(), 0);
  // The reference pool resets just its count and leaves the old pointer in the slot; the value
  // pool below also empties the value.
  EXPECT_EQ(refs.arr[0], &c);

  sPoolInfo<std::vector<int>> vals;
  vals.AddItem({1, 2, 3});
  vals.Clear();
  EXPECT_EQ(vals.Count(), 0);
  EXPECT_TRUE(vals.arr[0].empty());
}

TEST(Pools, RemoveKeepsOrderAndEmptiesLastSlot) {
  Counted a, b, c;
  cPoolInfo<Counted> refs;
  for (Counted* p : {&a, &b, &c}) refs.AddItem(p);
  refs.RemoveItem(0);
  EXPECT_EQ(refs[0], &b);
  EXPECT_EQ(refs[1], &c);
  EXPECT_EQ(refs.arr.back(), nullptr);
  EXPECT_EQ(refs.GetIndex(&c), 1);
  EXPECT_EQ(refs.GetIndex(&a), -1);
  EXPECT_EQ(refs.arr.size(), 8u);

  sPoolInfo<int> vals;
  // The 17th item takes the array to 32 slots. Removing the first leaves 16 live values, 1 to 16,
  // so index 16 is the first bad one.
  for (int i = 0; i < 17; ++i) vals.AddItem(i);
  EXPECT_EQ(vals.arr.size(), 32u);
  vals.RemoveItem(0);
  EXPECT_EQ(vals[0], 1);
  EXPECT_EQ(vals.arr.back(), 0);
  *vals.GetByRefItem(0) = 100;
  EXPECT_EQ(vals[0], 100);
  {
    // Past the live range (though inside the backing array) and before it: no slot, an error.
    engine::LogCapture cap;
    EXPECT_EQ(vals.GetByRefItem(vals.Count()), nullptr);
    EXPECT_EQ(vals.GetByRefItem(-1), nullptr);
    EXPECT_EQ(vals.GetByRefItem(1000), nullptr);
    EXPECT_EQ(cap.Errors().size(), 3u);
    EXPECT_TRUE(cap.Contains("sPoolInfo index error index=16 count=16"));
  }
  // r - l is negative when l is larger, so the order is descending.
  vals.Sort([](int l, int r) { return r - l; });
  EXPECT_EQ(vals[0], 100);
  EXPECT_EQ(vals[1], 16);
}

TEST(lPoolInfoView, RemoveByIdTakesMatchesOutFromTheLast) {
  lPoolInfoView<TestView> pool;
  std::vector<int> removed;
  for (int id : {1, 7, 2, 3, 7, 4}) {
    TestView* v = pool.AddItem();
    v->card_id = id;
    v->active = true;
    v->init = true;
    v->removed = &removed;
  }
  TestView* at4 = pool[4];
  TestView* at1 = pool[1];
  IlPoolView& iface = pool;
  removed.clear();
  // Going from the last match to the first keeps the lower indexes valid: taking out index 4 does
  // not move the match at index 1.
  iface.RemoveById(7);
  EXPECT_EQ(removed, (std::vector<int>{7, 7}));
  EXPECT_EQ(iface.Count(), 4);
  // index 4 was taken out first, so it lies before index 1 among the spares
  EXPECT_EQ(pool.arr[pool.arr.size() - 2].get(), at4);
  EXPECT_EQ(pool.arr.back().get(), at1);
  EXPECT_FALSE(at4->active);
  EXPECT_FALSE(at4->init);
}

TEST(lPoolInfoView, RemoveLeavesViewLiveWithFlagsCleared) {
  lPoolInfoView<TestView> pool;
  TestView* v = pool.AddItem();
  v->active = v->init = true;
  // Unlike RemoveItem, Remove does not take the view out of the live range, so Count stays 1.
  pool.Remove(0);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_FALSE(v->active);
  EXPECT_FALSE(v->init);

  pool.AddItem()->card_id = 5;
  pool.ClearViewById(5);
  pool.ClearViews();
  // Cleared once by its id and once with all the others.
  EXPECT_EQ(pool[1]->cleared, 2);
  EXPECT_EQ(pool[0]->cleared, 1);

  engine::LogCapture cap;
  pool.Remove(9);
  pool.ClearView(-1);
  EXPECT_EQ(cap.Count("lPoolInfo index error"), 2);
}

TEST(PoolCache, GetRecycleRules) {
  PoolCache<Counted> cache(0);
  auto x = cache.Get();
  // An object made by Get is not part of the pool until it is recycled, and recycling it twice
  // adds it once.
  EXPECT_EQ(cache.GetPoolLength(), 0);
  cache.Recycle(x);
  cache.Recycle(x);
  EXPECT_EQ(cache.GetPoolLength(), 1);
  EXPECT_EQ(cache.Get(), x);
  std::shared_ptr<Counted> item;
  // A handed-out object keeps its place in the pool and is merely marked as used, so GetNotUsed
  // finds nothing until BackUsed frees it.
  EXPECT_TRUE(cache.GetPoolItem(0, item));
  EXPECT_FALSE(cache.GetNotUsed(item));
  EXPECT_TRUE(cache.BackUsed(x));
  EXPECT_TRUE(cache.GetNotUsed(item));
  EXPECT_EQ(item, x);

  engine::LogCapture cap;
  cache.Recycle(nullptr);
  EXPECT_EQ(cache.GetPoolLength(), 1);
  EXPECT_TRUE(cap.Errors().empty());
}

TEST(dPoolInfo, GridLayoutAndMoves) {
  dPoolInfo<Counted> grid(3, 2);
  // Cells are stored row by row: (2, 1) in a grid 3 wide is index 2 + 1 * 3 = 5, and
  // _columnindexes[1] is the start of row 1.
  EXPECT_EQ(grid.GetItem(2, 1), grid._dataarray[2 + 1 * 3]);
  EXPECT_EQ(grid._columnindexes[1], 3);
  Counted* a = grid.GetItem(0, 0);
  Counted* b = grid.GetItem(2, 1);
  // Both start out non-null, to show that a refused move really sets them to null.
  Counted *nf = a, *nt = a;
  // x = 3 is outside a width of 3, so nothing moves.
  grid.MoveItems(0, 0, 3, 1, nf, nt);
  EXPECT_EQ(nf, nullptr);
  EXPECT_EQ(nt, nullptr);
  EXPECT_EQ(grid.GetItem(0, 0), a);
  // With both cells valid, nf receives the object that was at (2, 1) and nt the one from (0, 0).
  grid.MoveItems(0, 0, 2, 1, nf, nt);
  EXPECT_EQ(nf, b);
  EXPECT_EQ(nt, a);

  dPoolInfoView<TestView> views(2, 2);
  engine::LogCapture cap;
  views.Remove(2, 0);
  views.ClearView(0, 5);
  EXPECT_TRUE(cap.Contains("dPoolInfoView out of index for type:"));
  EXPECT_TRUE(cap.Contains(" X:2, "));
  EXPECT_TRUE(cap.Contains(" Y:5"));
}

}  // namespace

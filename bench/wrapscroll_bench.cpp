// Recycling list figures: whole engine frames of a 1,000-item vertical list scrolled one screen per
// frame (back and forth), 600 frames, with the heap allocations made after the first frame and the
// cost of a frame; the same scene standing still (what the engine's frame costs by itself); and the
// wrap pass alone (goal: no allocation from the list); the inventory's and the statistics' lists filled by
// their windows.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "framework/widgets/WidgetTypes.h"
#include "framework/widgets/WrapScroll.h"
#include "windows/GameStatistic.h"
#include "windows/Stock.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::GameObject;
using engine::RectTransform;

void Reset() {
  engine::SceneSystem::Reset();
  engine::AssetBundle::UnloadAll();
  engine::Resources::Reset();
  engine::Input::Reset();
  engine::Screen::Reset();
  engine::Engine::Instance().Reset();
}

RectTransform* Rect(engine::Transform* parent, const char* name, engine::Vector2 size) {
  GameObject* g = GameObject::Create(name);
  auto* r = g->AddComponent<RectTransform>();
  if (parent) r->SetParent(parent, false);
  r->sizeDelta = size;
  return r;
}

// The list of the tests: 300 x 600, rows of 116 (9 row objects), a fill handler that writes the
// item into a preallocated table, as a real one sets a label.
WrapScroll* MakeList(int32_t* shown) {
  engine::RegisterUiTypes();
  RegisterWidgetTypes();
  engine::EventSystem::InstallHook();
  engine::Screen::SetSize(800, 600);
  GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  RectTransform* canvas = Rect(nullptr, "Canvas", {800, 600});
  canvas->gameObject().AddComponent<engine::Canvas>();
  RectTransform* list = Rect(canvas, "List", {300, 600});
  list->gameObject().AddComponent<engine::Image>();
  auto* s = list->gameObject().AddComponent<WrapScroll>();
  RectTransform* content = Rect(list, "Content", {300, 600});
  Rect(content, "Row", {50, 50})->gameObject().AddComponent<WrapScrollItem>();
  s->content = content;
  s->horizontal = false;
  s->inertia = false;
  s->movementType = engine::ScrollRect::MovementType::Clamped;
  s->direction = ScrollDirection::Vertical;
  s->itemCount = 1000;
  s->itemSize = 116;
  s->onInitializeItem = [shown](GameObject*, int32_t goIndex, int32_t index) { shown[goIndex] = index; };
  s->Init(0);
  return s;
}

void BM_WrapScrollOneScreenPerFrame(benchmark::State& state) {
  Reset();
  int32_t shown[16] = {};
  WrapScroll* s = MakeList(shown);
  const float end = 1000.0f * 116.0f - 600.0f;
  float y = 0.0f, dir = 1.0f;
  auto step = [&] {
    y += dir * 600.0f;
    if (y > end) {
      y = end;
      dir = -1.0f;
    } else if (y < 0.0f) {
      y = 0.0f;
      dir = 1.0f;
    }
    s->content->anchoredPosition = {0.0f, y};
    engine::Engine::Instance().Step(1.0f / 60.0f);
  };
  step();  // the first frame may set things up
  const long before = g_allocations.load();
  for (auto _ : state) step();
  const long allocs = g_allocations.load() - before;
  state.counters["allocs_after_first_frame"] = static_cast<double>(allocs);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(shown);
  Reset();
}
BENCHMARK(BM_WrapScrollOneScreenPerFrame)->Iterations(599)->Unit(benchmark::kNanosecond);

// The same scene standing still: the engine's own per-frame cost (its canvas pass), the baseline the
// scrolling frames are compared with.
void BM_SameSceneStandingStill(benchmark::State& state) {
  Reset();
  int32_t shown[16] = {};
  MakeList(shown);
  engine::Engine::Instance().Step(1.0f / 60.0f);
  const long before = g_allocations.load();
  for (auto _ : state) engine::Engine::Instance().Step(1.0f / 60.0f);
  const long allocs = g_allocations.load() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  Reset();
}
BENCHMARK(BM_SameSceneStandingStill)->Iterations(599)->Unit(benchmark::kNanosecond);

// The wrap pass alone (no frame around it): one screen's move re-places and re-fills the rows.
void BM_WrapContentOneScreen(benchmark::State& state) {
  Reset();
  int32_t shown[16] = {};
  WrapScroll* s = MakeList(shown);
  const float end = 1000.0f * 116.0f - 600.0f;
  float y = 0.0f, dir = 1.0f;
  const long before = g_allocations.load();
  for (auto _ : state) {
    y += dir * 600.0f;
    if (y > end || y < 0.0f) {
      dir = -dir;
      y += 2.0f * dir * 600.0f;
    }
    s->content->anchoredPosition = {0.0f, y};
    benchmark::DoNotOptimize(s->WrapContent(true));
  }
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - before);
  Reset();
}
BENCHMARK(BM_WrapContentOneScreen)->Unit(benchmark::kNanosecond);

}  // namespace

// The inventory's resource rows and the statistics' level rows as their windows fill them: the row
// behaviours with their labels and icon, filled from what the window made when it opened. Goal: the
// wrap pass allocates nothing.
namespace {

engine::Text* Label(RectTransform* parent, const char* name) {
  return Rect(parent, name, {100, 40})->gameObject().AddComponent<engine::Text>();
}

template <class Row>
WrapScroll* MakeWindowList(int32_t count, int32_t size, std::function<void(GameObject*, int32_t, int32_t)> fill) {
  engine::RegisterUiTypes();
  RegisterWidgetTypes();
  engine::Screen::SetSize(800, 600);
  RectTransform* canvas = Rect(nullptr, "Canvas", {800, 600});
  canvas->gameObject().AddComponent<engine::Canvas>();
  RectTransform* list = Rect(canvas, "List", {580, 600});
  list->gameObject().AddComponent<engine::Image>();
  auto* s = list->gameObject().AddComponent<WrapScroll>();
  RectTransform* content = Rect(list, "Content", {580, 600});
  RectTransform* row = Rect(content, "Row", {580, static_cast<float>(size)});
  row->gameObject().AddComponent<Row>();
  for (const char* n : {"Text", "TextDescr", "TextWin", "TextLose"}) Label(row, n);
  Rect(row, "Icon", {88, 88})->gameObject().AddComponent<engine::Image>();
  s->content = content;
  s->horizontal = false;
  s->inertia = false;
  s->movementType = engine::ScrollRect::MovementType::Clamped;
  s->direction = ScrollDirection::Vertical;
  s->itemCount = count;
  s->itemSize = size;
  s->onInitializeItem = std::move(fill);
  s->Init(0);
  return s;
}

void ScrollBackAndForth(benchmark::State& state, WrapScroll* s, int32_t count, int32_t size) {
  const float end = static_cast<float>(count * size) - 600.0f;
  float y = 0.0f, dir = 1.0f;
  auto move = [&] {
    y += dir * 150.0f;
    if (y > end || y < 0.0f) {
      dir = -dir;
      y += 2.0f * dir * 150.0f;
    }
    s->content->anchoredPosition = {0.0f, y};
    benchmark::DoNotOptimize(s->WrapContent(true));
  };
  // One full pass first: each label has then held its longest text.
  for (int i = 0; i < 2 * count * size / 150 + 4; ++i) move();
  const long before = g_allocations.load();
  for (auto _ : state) move();
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - before);
}

void BM_StockResourcesScroll(benchmark::State& state) {
  Reset();
  GameObject* host = GameObject::Create("Stock");
  auto* stock = host->AddComponent<Stock>();
  const char* names[] = {"Food", "Wood", "Honey", "Stone", "Bamboo", "Leaves", "Bark", "Carrots", "Fish",
                         "Obsidian", "Boards", "Rope", "Fur", "Cabbage", "Cranberries", "Oil", "Tree sap", "Cloth"};
  for (int i = 0; i < 18; ++i) stock->resrows.push_back({nullptr, std::to_string(100 + i * 37), names[i]});
  WrapScroll* s = MakeWindowList<StockResListItem>(18, 116, [stock](GameObject* g, int32_t gi, int32_t i) {
    stock->OnInitializeResItem(g, gi, i);
  });
  ScrollBackAndForth(state, s, 18, 116);
  Reset();
}
BENCHMARK(BM_StockResourcesScroll)->Unit(benchmark::kNanosecond);

void BM_StatisticsLevelsScroll(benchmark::State& state) {
  Reset();
  GameObject* host = GameObject::Create("GameStatistic");
  auto* stat = host->AddComponent<GameStatistic>();
  for (int i = 0; i < 400; ++i) {
    PlayerLevelStat r;
    r.set_entity(i % 7);
    r.set_levelname("gl_" + std::to_string(1000 + i));
    r.set_wincount(i % 5);
    r.set_losecount(i % 3);
    stat->stattable.push_back(r);
  }
  WrapScroll* s = MakeWindowList<StatListItem>(400, 70, [stat](GameObject* g, int32_t gi, int32_t i) {
    stat->OnInitializeLevelItem(g, gi, i);
  });
  ScrollBackAndForth(state, s, 400, 70);
  Reset();
}
BENCHMARK(BM_StatisticsLevelsScroll)->Unit(benchmark::kNanosecond);

}  // namespace

// View playback: CPU per frame of a field of 60 cards (with modifiers) while cards fly to the hand,
// turn over and the deck slides, and the heap allocations of steady frames (goal: under 0.2 ms a
// frame and none while records only animate).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "field/GameFieldInfo.h"
#include "match/views/ViewChildProcessing.h"

namespace {
// Constant-initialised, so allocations made by other static constructors before main are already
// counted correctly.
std::atomic<long> g_allocations{0};
}  // namespace

// Replaces the global operator new for the whole program; the default array form forwards here, so
// it is counted too. Since malloc(0) may return null, a zero-size request asks for one byte
// instead of throwing bad_alloc.
[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both deletes must stay paired with the malloc above: memory from the replaced new has to go back
// through free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// `info` is declared before `vp`, so it is destroyed after the processing that was bound to its
// address.
struct ViewBench {
  GameFieldInfo info;
  ViewChildProcessing vp;
  engine::GameObject* field = nullptr;
  ViewTemplates t;
  int next = 0;

  // Needs `holder` to be set already, because each template is parented under it. With `layers`
  // the tree is name, Body, then Suit and Number below Body.
  engine::GameObject* Template(const char* name, bool layers) {
    auto* g = engine::GameObject::Create(name);
    g->transform().SetParent(&holder->transform(), false);
    auto* body = engine::GameObject::Create("Body");
    body->transform().SetParent(&g->transform(), false);
    body->AddComponent<engine::SpriteRenderer>();
    if (layers) {
      for (const char* n : {"Suit", "Number"}) {
        auto* c = engine::GameObject::Create(n);
        c->transform().SetParent(&body->transform(), false);
        c->AddComponent<engine::SpriteRenderer>();
      }
    }
    return g;
  }
  engine::GameObject* holder = nullptr;

  ViewBench() {
    engine::Log::SetEcho(false);
    engine::SceneSystem::Reset();
    engine::RegisterRenderTypes();
    holder = engine::GameObject::Create("Templates");
    // An inactive parent keeps every template below it inactive in the scene.
    holder->SetActive(false);
    t.cardobj = Template("Card", true);
    t.icemodobj = Template("Ice", false);
    field = engine::GameObject::Create("FieldMain");
    vp.BindField(&info, &field->transform(), t);
    // Ids run 0 to 59; even ones start face up, and every third gets an ice modifier at its card's
    // position, 20 in all.
    for (int i = 0; i < 60; ++i) {
      CardView* c = info.AddView<CardView>(i);
      c->init_x = 10.0f * i, c->init_y = 5.0f * i, c->init_angle = 0, c->depth = i, c->is_up = i % 2 == 0;
      c->init_card = CardType::c_5, c->init_suit = SuitType::heart;
      if (i % 3 == 0) {
        CardIceModifierView* m = info.AddView<CardIceModifierView>(i);
        m->init_x = c->init_x, m->init_y = c->init_y, m->is_up = c->is_up, m->depth = i;
      }
    }
    // The first pass over these records runs here, outside the measured loop.
    vp.Run(1.0f / 60.0f);
  }
  ~ViewBench() {
    vp.ReleaseAll();
    engine::SceneSystem::Reset();
  }
  // A tap's flight, a turn and a deck slide: what one move of a level plays.
  void AddMove() {
    // Ids wrap at 60, so the three records land on different cards: with `next` at 59, card 59
    // flies, 0 turns and 1 slides.
    int id = next++ % 60;
    MoveHandView* m = info.AddView<MoveHandView>(id);
    m->card_type = CardType::c_5, m->from_pos = {10.0f * id, 5.0f * id}, m->field_to_pos = {0, -500};
    // The flight is the longest of the three: 0.35 s is 21 frames at 1/60 s, within the 24 between
    // moves.
    m->tmmove = 0.35f, m->curtmmove = 0, m->depth = 1, m->total_field_card_count = id, m->is_complete_card = false;
    CardChangeView* ch = info.AddView<CardChangeView>((id + 1) % 60);
    ch->tmmove = 0.15f, ch->curtmmove = 0, ch->tmwait = 0, ch->curtmwait = 0, ch->is_up = true;
    ch->init_card = CardType::c_5, ch->init_suit = SuitType::heart, ch->is_sound = false, ch->is_up_sound = false;
    MoveCardView* s = info.AddView<MoveCardView>((id + 2) % 60);
    s->card_type = CardType::c_5, s->from = {0, 0}, s->to = {5, 5}, s->tmmove = 0.25f, s->curtmmove = 0;
    s->tmwait = 0, s->curtmwait = 0, s->start_depth = 3;
  }
};

void BM_ViewFrameWhileAMovePlays(benchmark::State& state) {
  ViewBench b;
  long steady_allocs = 0, steady_frames = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame % 24 == 0) b.AddMove();
    // Frames 0 and 1 of each 24 are left out, so 22 count.
    bool steady = frame % 24 > 1;  // not the frame that prepares the records
    long before = g_allocations.load(std::memory_order_relaxed);
    b.vp.Run(1.0f / 60.0f);
    if (steady) {
      steady_allocs += g_allocations.load(std::memory_order_relaxed) - before;
      ++steady_frames;
    }
    ++frame;
  }
  // A run of one or two iterations has no steady frame, hence the guard against dividing by zero.
  state.counters["allocs_per_steady_frame"] =
      steady_frames ? static_cast<double>(steady_allocs) / static_cast<double>(steady_frames) : 0.0;
}
BENCHMARK(BM_ViewFrameWhileAMovePlays);

}  // namespace

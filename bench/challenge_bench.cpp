// The challenge lobby in the game's own world on the null backend: filling it from the largest
// shipped challenge (SetData: pages, cells, dots), the frames of a running lobby while its pages
// swipe and move and its stars pop in (heap allocations per frame counted: a steady frame should
// allocate none), and the frames each challenge window takes from its request to being shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BenchWorld.h"
#include "data/manager/DataMgr.h"
#include "engine/input/Input.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "meta/challenge/ChalLobby.h"
#include "meta/challenge/ChallengeLocation.h"
#include "meta/location/LocationMgr.h"
#include "windows/ChalWindows.h"

namespace {

using namespace Velk::Utilites;
using benchworld::CloseWorld;
using benchworld::Step;
using benchworld::Until;
namespace fs = std::filesystem;

// The game's world with its tables, a player at level index 14 in challenge `chal`, and the challenge
// location made and shown with its lobby filled.
ChallengeLocation* OpenChallenge(const fs::path& dir, int32_t chal) {
  if (!benchworld::OpenWorld(dir)) return nullptr;
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  RegisterChalWindows();
  data->SetPlayerLevelIndex(14);
  data->GetPlayerChallengeInfo().set_chal_id(chal);
  data->SetCustomTipsActive(16);
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  ChallengeLocation* ch = loc->CreateLocation<ChallengeLocation>();
  if (!ch || !Until([&] { return !ch->is_wait_load; })) return nullptr;
  wnd->ShowWindow<ChalLobby>();
  Step(60);
  return ch;
}

fs::path BenchDir() { return benchworld::BenchDir("chal"); }

// The shipped challenges: every "Tables/Challenge/Challenge{N}.csv", by number.
std::vector<int32_t> ShippedChallenges() {
  std::vector<int32_t> ids;
  const fs::path t = fs::path(CARDGAME_SOURCE_DIR) / "resources" / "Tables" / "Challenge";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(t, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("Challenge", 0) != 0 || e.path().extension() != ".csv") continue;
    const std::string num = n.substr(9, n.size() - 9 - 4);
    if (!num.empty() && std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; }))
      ids.push_back(std::stoi(num));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The largest shipped challenge by its number of levels (the first of equals).
int32_t LargestChallenge() {
  int32_t best = 1;
  size_t most = 0;
  for (int32_t id : ShippedChallenges()) {
    const fs::path dir = BenchDir();
    ChallengeLocation* ch = OpenChallenge(dir, id);
    size_t n = 0;
    if (ch && ch->GetChallengeId() == id)  // not one fallen back to challenge 1
      for (const ChallengeSetInfo& s : ch->SetInfo()) n += s.data ? s.data->size() : 0;
    if (n > most) most = n, best = id;
    CloseWorld(dir);
  }
  return best;
}

void BM_ChalLobbySetData(benchmark::State& state) {
  const int32_t id = LargestChallenge();
  const fs::path dir = BenchDir();
  ChallengeLocation* ch = OpenChallenge(dir, id);
  auto* lobby = WorldModelLocator::GetModelInstance<WindowMgr>()->GetWindowObj<ChalLobby>();
  if (!ch || !lobby) {
    state.SkipWithError("the challenge did not load");
    CloseWorld(dir);
    return;
  }
  for (auto _ : state) {
    lobby->SetData(ch->Structure(), ch->SetInfo(), ch->Streaks(), ch->ui_atlas.get());
    state.PauseTiming();
    for (ChalLobby::BaseListInfo& p : lobby->set_arr_tr)
      if (engine::Transform* t = p.tr.get()) engine::Object::DestroyImmediate(&t->gameObject());
    for (ChalLobby::SplitViewInfo& d : lobby->ui_row_info)
      if (engine::Transform* t = d.select_tr.get()) engine::Object::DestroyImmediate(&t->parent()->gameObject());
    state.ResumeTiming();
  }
  state.counters["challenge"] = id;
  state.counters["challenges"] = static_cast<double>(ShippedChallenges().size());
  state.counters["pages"] = lobby->PageCount();
  state.counters["cells"] = static_cast<double>(lobby->ui_info_arr.size());
  CloseWorld(dir);
}

// Steady lobby frames: every 30 frames a page turn by the arrows, a finger swipe or a won cell's
// stars, stepped in between.
void BM_ChalLobbyFrames(benchmark::State& state) {
  const fs::path dir = BenchDir();
  ChallengeLocation* ch = OpenChallenge(dir, LargestChallenge());
  auto* lobby = WorldModelLocator::GetModelInstance<WindowMgr>()->GetWindowObj<ChalLobby>();
  if (!ch || !lobby || lobby->PageCount() < 2) {
    state.SkipWithError("the challenge did not load");
    CloseWorld(dir);
    return;
  }
  int64_t frame = 0, frames = 0;
  auto act = [&] {
    switch ((frame / 30) % 4) {
      case 0: lobby->OnNextClick(); break;
      case 1: lobby->OnPrewClick(); break;
      case 2: engine::InputInjector::Press({300.0f, 400.0f}); break;
      case 3: lobby->MoveLevelComplete(lobby->GetSetId(0), 1, 0, 3); break;
    }
  };
  // Warm the pools: one round of every act.
  for (int i = 0; i < 240; ++i, ++frame) {
    if (frame % 30 == 0) act();
    if ((frame / 30) % 4 == 2 && frame % 30 > 0 && frame % 30 < 5) engine::InputInjector::Move({300.0f - 20.0f * (frame % 30), 400.0f});
    if ((frame / 30) % 4 == 2 && frame % 30 == 5) engine::InputInjector::Release();
    Step();
  }
  const int64_t before = benchalloc::Count();
  for (auto _ : state) {
    if (frame % 30 == 0) act();
    if ((frame / 30) % 4 == 2 && frame % 30 > 0 && frame % 30 < 5) engine::InputInjector::Move({300.0f - 20.0f * (frame % 30), 400.0f});
    if ((frame / 30) % 4 == 2 && frame % 30 == 5) engine::InputInjector::Release();
    Step();
    ++frame;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(benchalloc::Count() - before) / static_cast<double>(frames) : 0.0;
  CloseWorld(dir);
}

// A row's coins flying into the lobby's counter, from the frame their coins exist to the last
// arrival: heap allocations per frame of the flight (a flight should allocate none once started).
void BM_ChalLobbyCoinFlight(benchmark::State& state) {
  const fs::path dir = BenchDir();
  ChallengeLocation* ch = OpenChallenge(dir, 1);
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  auto* lobby = wnd ? wnd->GetWindowObj<ChalLobby>() : nullptr;
  if (!ch || !lobby) {
    state.SkipWithError("the challenge did not load");
    CloseWorld(dir);
    return;
  }
  int64_t frames = 0, allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wnd->CreateCoinsToMainPanel(500);
    Step();  // the lobby makes the flight's coins
    const int64_t before = benchalloc::Count();
    state.ResumeTiming();
    int n = 0;
    while (wnd->IsCoinsToMainPanel() && n < 1200) Step(), ++n;
    state.PauseTiming();
    allocs += benchalloc::Count() - before;
    frames += n;
    Step(150);  // the last particles go
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  CloseWorld(dir);
}

template <class W, class Fill>
void RunWindow(benchmark::State& state, Fill fill) {
  const fs::path dir = BenchDir();
  ChallengeLocation* ch = OpenChallenge(dir, 1);
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  if (!ch) {
    state.SkipWithError("the challenge did not load");
    CloseWorld(dir);
    return;
  }
  int64_t frames = 0, shows = 0;
  for (auto _ : state) {
    W* w = wnd->CreateWindow<W>(WndType::window);
    if (w) fill(*w);
    int n = 0;
    while (w && w->acttype != WndActType::show && n < 600) Step(), ++n;
    frames += n;
    ++shows;
    state.PauseTiming();
    wnd->CloseWindow<W>();
    Step(60);
    state.ResumeTiming();
  }
  state.counters["frames_to_show"] = shows ? static_cast<double>(frames) / static_cast<double>(shows) : 0.0;
  CloseWorld(dir);
}

void BM_ChalRowCompleteShown(benchmark::State& state) {
  RunWindow<ChalRowComplete>(state, [](ChalRowComplete& w) { w.SetData(500); });
}
void BM_ChalSetCompleteShown(benchmark::State& state) {
  RunWindow<ChalSetComplete>(state, [](ChalSetComplete& w) { w.SetData(2000, 1, 1); });
}
void BM_ChalLoseShown(benchmark::State& state) {
  RunWindow<ChalLose>(state, [](ChalLose& w) { w.SetResults(500, 300, 40, true, false, {}); });
}

BENCHMARK(BM_ChalLobbySetData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChalLobbyFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChalLobbyCoinFlight)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChalRowCompleteShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChalSetCompleteShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChalLoseShown)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

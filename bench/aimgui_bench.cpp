// The debug interface's cost: one ImGui frame with the main window open over the containers, a data
// window of 10,000 rows (only its visible rows are laid out), and the measuring script's comparison of a
// direct test against callbacks bound, made from a name and named in template data.
#include <benchmark/benchmark.h>

#include <functional>

#include "editor/aimgui/AIMGUIManager.h"
#include "editor/debug/TestScripts.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/scene/SceneSystem.h"

namespace {

using AIMGUI::AIMGUIManager;

struct UiScope {
  UiScope() {
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(450, 800);
    AIMGUIManager::ResetSingleton();
    engine::ImGuiLayer::Open(false);
    AIMGUIManager::InitManager();
    m = AIMGUIManager::Current();
    engine::ImGuiLayer::SetGuiPass([this] { m->DrawAll(); });
  }
  ~UiScope() {
    engine::ImGuiLayer::SetGuiPass(nullptr);
    engine::ImGuiLayer::Close();
    engine::SceneSystem::Reset();
    AIMGUIManager::ResetSingleton();
  }
  void Frame() {
    m->OnUpdateAll(1.0f / 60.0f);
    engine::ImGuiLayer::Frame(1.0f / 60.0f, 450, 800);
  }
  AIMGUIManager* m = nullptr;
};

// Arg 0: the frame-time and memory containers only; 1: the main window open over them (Windows tab).
void BM_AimguiFrame(benchmark::State& state) {
  UiScope ui;
  for (int i = 0; i < 12; ++i) ui.m->AddWindow(std::make_shared<AIMGUI::AIMGUIDataWindow>("Window " + std::to_string(i), nullptr));
  ui.m->mainwnd->set_enabled(state.range(0) == 1);
  ui.m->mainwnd->toolbar_index = 1;
  for (int i = 0; i < 3; ++i) ui.Frame();
  for (auto _ : state) ui.Frame();
}
BENCHMARK(BM_AimguiFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AimguiList10000Rows(benchmark::State& state) {
  UiScope ui;
  auto w = std::make_shared<AIMGUI::AIMGUIDataWindow>("Rows", nullptr);
  w->SetColumns({{"Item", 200}, {"Count", 180}});
  for (int i = 0; i < 10000; ++i) w->AddData({"item " + std::to_string(i), std::to_string(i * 7)});
  ui.m->AddWindow(w);
  ui.m->EnableWindowByIndex(0);
  w->listview->containers_scroll_position.y = 150000.0f;  // deep in the table
  for (int i = 0; i < 4; ++i) ui.Frame();
  for (auto _ : state) ui.Frame();
  state.counters["laid_out_rows"] = w->listview->laidOutRows();
  state.counters["measured_rows"] = static_cast<double>(w->listview->row_heigth.size());
}
BENCHMARK(BM_AimguiList10000Rows)->Unit(benchmark::kMicrosecond);

// The measuring script's five timings, each 100,000 calls: Arg selects the way.
void BM_TestScriptCalls(benchmark::State& state) {
  const float f = 0.75f;
  Test::Predicate regular = [](float v) { return Test::TestMethod(v); };
  Test::Predicate dynamic = Test::MakePredicate("TestMethod");
  std::function<void()> ev = [] {};
  for (auto _ : state) {
    bool r = false;
    for (int i = 0; i < Test::ITERATIONS; ++i) {
      switch (state.range(0)) {
        case 0: r = f > 0.5f; break;
        case 1: r = regular(f); break;
        case 2: r = dynamic(f); break;
        default: ev(); break;
      }
      benchmark::DoNotOptimize(r);
    }
  }
}
BENCHMARK(BM_TestScriptCalls)->ArgName("direct_bound_byname_event")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

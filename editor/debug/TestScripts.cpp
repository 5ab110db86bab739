/*
 * Turns operation names from content into callables and times them every frame. Start builds the
 * two delegates, the condition and the event; Update then has Measure run each of them and logs
 * one line per kind of call. Unknown names are logged and left out, so the remaining callbacks
 * still work.
 */
#include "editor/debug/TestScripts.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"

namespace {

struct PredicateOp {
  std::string_view name;
  bool (*fn)(float);
};
// The predicate operations a callback may name.
constexpr PredicateOp kPredicates[] = {{"TestMethod", static_cast<bool (*)(float)>(&Test::TestMethod)}};

// "00:00:00.0012345" as a time span prints.
std::string Span(std::chrono::nanoseconds ns) {
  // 1234500 ns make 12345 ticks, printed as "00:00:00.0012345". Hours are not wrapped into days.
  const long long ticks = ns.count() / 100;  // 100 ns ticks
  const long long secs = ticks / 10000000, frac = ticks % 10000000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%07lld", secs / 3600, (secs / 60) % 60, secs % 60, frac);
  return buf;
}

const char* Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

Test::Predicate Test::MakePredicate(std::string_view name) {
  for (const PredicateOp& op : kPredicates)
    if (op.name == name) return op.fn;
  return {};
}

void Test::Start() {
  RegularDelegate = [](float v) { return TestMethod(v); };
  DynamicDelegate = MakePredicate("TestMethod");
  if (!condition.empty()) {
    condition_ = MakePredicate(condition);
    if (!condition_) engine::Log::Error("Test: no operation " + condition + " for its condition");
  }
  // The cast picks the member overload of TestMethod2 that takes text. Being static, the table is
  // built once and the lambda below can use it without capturing it.
  static const engine::OpTable<Test> textOps{{"TestMethod2", static_cast<void (Test::*)(std::string_view)>(&Test::TestMethod2)}};
  std::vector<std::pair<std::string, std::string>> listeners;
  for (const std::string& e : ev) {
    // Only the first colon separates: "TestMethod2:a:b" passes "a:b", and an entry without a colon
    // passes an empty argument.
    const size_t colon = e.find(':');
    std::string op = e.substr(0, colon), arg = colon == std::string::npos ? "" : e.substr(colon + 1);
    if (!textOps.Has(op)) {
      engine::Log::Error("Test: no operation " + op + " for its event");
      continue;
    }
    listeners.emplace_back(std::move(op), std::move(arg));
  }
  // The listeners are copied into the closure, so editing ev after Start has no effect on the
  // event.
  event_ = [this, listeners] {
    for (const auto& [op, arg] : listeners) textOps.Call(*this, op, std::string_view(arg));
  };
  if (condition_) condition_(f);
}

void Test::Update() {
  for (const std::string& line : Measure(ITERATIONS)) engine::Log::Info(line);
}

std::vector<std::string> Test::Measure(int iterations) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> out;
  auto t0 = Clock::now();
  // A single comparison, whereas the lines below each time the whole loop. At the default f of 0.5
  // it yields False, as the test is strict.
  bool r = f > 0.5f;
  out.push_back(std::string("Method: ") + Bool(r) + " " + Span(Clock::now() - t0));
  auto timed = [&](const char* label, const Predicate& p) {
    bool last = false;
    const auto start = Clock::now();
    // An empty predicate would throw when called; it is skipped and reported as False with hardly
    // any time.
    if (p)
      for (int i = 0; i < iterations; ++i) last = p(f);
    out.push_back(std::string(label) + Bool(last) + " " + Span(Clock::now() - start));
  };
  timed("RegularDelegate: ", RegularDelegate);
  timed("DynamicDelegate: ", DynamicDelegate);
  timed("SerializedCallback: ", condition_);
  const auto start = Clock::now();
  if (event_)
    for (int i = 0; i < iterations; ++i) event_();
  out.push_back("SerializedEvent: " + Span(Clock::now() - start));
  return out;
}

void DestroyerTest::OnDestroy() { engine::Log::Error(engine::Format("pooler destroy name={0}", gameObject().name)); }

void RegisterTestScripts() {
  engine::ClassRegistry<engine::Component>::Register<Test>("Test");
  engine::ClassRegistry<engine::Component>::Register<DestroyerTest>("DestroyerTest");
  engine::ClassRegistry<engine::Component>::Register<TestCompression>("TestCompression");
}

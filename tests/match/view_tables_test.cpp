// Every table the field model registers is played by a runner of the frame, or named as played
// elsewhere, or listed here as still waiting for its runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "field/views/FieldViewList.h"
#include "match/views/ViewChildProcessing.h"

namespace {
#define VIEW_NAME(T) std::string(#T),
std::string Strip(std::string s) { return s.rfind("::", 0) == 0 ? s.substr(2) : s; }

// Tables whose runners belong to the console, level-end and effect views that
// have not landed yet. Each entry leaves this list when its runner joins the run order.
const std::set<std::string> kAwaitingRunner = {
};
}  // namespace

TEST(ViewTablesTest, EveryModelTableHasARunnerOrIsAccountedFor) {
  std::vector<std::string> model = {FIELD_VIEW_TYPES(VIEW_NAME)};
  std::set<std::string> played;
  for (const auto& s : ViewChildProcessing::RunOrder()) played.insert(std::string(s.table));
  std::set<std::string> elsewhere;
  for (auto s : ViewChildProcessing::TablesPlayedElsewhere()) elsewhere.insert(std::string(s));
  std::set<std::string> seen;
  for (std::string name : model) {
    name = Strip(name);
    seen.insert(name);
    int homes = played.count(name) + elsewhere.count(name) + kAwaitingRunner.count(name);
    EXPECT_EQ(homes, 1) << name;
  }
  // No runner plays a table the model does not have.
  for (const auto& n : played) EXPECT_TRUE(seen.count(n)) << n;
  for (const auto& n : kAwaitingRunner) EXPECT_TRUE(seen.count(n)) << n;
}

TEST(ViewTablesTest, RunOrderStepsAscend) {
  const auto& order = ViewChildProcessing::RunOrder();
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end(),
                             [](const ViewRunStep& a, const ViewRunStep& b) { return a.step < b.step; }));
}

// Where the console lies while the level editor is open: over the field's 9:16 column, laid out as on
// a phone and scaled to it, the body's nudge taken back.
#include <gtest/gtest.h>

#include "match/console/GameConsole.h"

namespace {

struct ColumnCase {
  const char* what;
  engine::Vector2 colMin, colMax, parentCenter;
  float bodyShift;
  engine::Vector2 position, size;
  float scale;
};

TEST(ConsoleColumn, CoversTheFieldColumnAsOnAPhone) {
  const ColumnCase cases[] = {
      // A 9:16 column of 441 x 784 units left of the middle of a 1176 x 784 canvas (origin at its
      // centre): 720 x 1280 phone units at 0.6125.
      {"column left of the middle", {-400.0f, -392.0f}, {41.0f, 392.0f}, {0.0f, 0.0f}, 0.0f, {-179.5f, 0.0f},
       {720.0f, 1280.0f}, 0.6125f},
      // The body is nudged 100 console units left: the wrapper sits 61.25 units to the right, so the
      // body lands on the column.
      {"body nudged left", {-400.0f, -392.0f}, {41.0f, 392.0f}, {0.0f, 0.0f}, -100.0f, {-118.25f, 0.0f},
       {720.0f, 1280.0f}, 0.6125f},
      // A parent whose rectangle is not centred on its origin: positions are from its centre.
      {"parent origin at its corner", {100.0f, 0.0f}, {460.0f, 640.0f}, {600.0f, 400.0f}, 0.0f, {-320.0f, -80.0f},
       {720.0f, 1280.0f}, 0.5f},
      // A column wider than 9:16 keeps the phone width and grows less tall.
      {"wide column", {-300.0f, -200.0f}, {300.0f, 200.0f}, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {720.0f, 480.0f},
       600.0f / 720.0f},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ConsoleColumnLayout l = ComputeConsoleColumn(c.colMin, c.colMax, c.parentCenter, c.bodyShift);
    EXPECT_NEAR(l.scale, c.scale, 1e-5f);
    EXPECT_NEAR(l.anchoredPosition.x, c.position.x, 1e-3f);
    EXPECT_NEAR(l.anchoredPosition.y, c.position.y, 1e-3f);
    EXPECT_NEAR(l.sizeDelta.x, c.size.x, 1e-3f);
    EXPECT_NEAR(l.sizeDelta.y, c.size.y, 1e-2f);
    // The body's own rectangle (the wrapper's, nudged) spans the column exactly.
    const float bodyCentre = c.parentCenter.x + l.anchoredPosition.x + c.bodyShift * l.scale;
    EXPECT_NEAR(bodyCentre - l.sizeDelta.x * l.scale * 0.5f, c.colMin.x, 1e-3f);
    EXPECT_NEAR(bodyCentre + l.sizeDelta.x * l.scale * 0.5f, c.colMax.x, 1e-3f);
  }
}

TEST(ConsoleColumn, AnEmptyColumnLeavesTheConsoleUnscaled) {
  const ConsoleColumnLayout l = ComputeConsoleColumn({10.0f, 10.0f}, {10.0f, 300.0f}, {0.0f, 0.0f}, -100.0f);
  EXPECT_EQ(l.scale, 1.0f);
}

}  // namespace

// Rabbits and carrots of the shipped levels. A rabbit pairs with the nearest open carrot, whichever that
// is, and one without a partner stays on the field: a carrot above or below any rabbit can end up alone
// under a waiting rabbit, and the field can never be cleared, whatever the player draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "field/GameFieldInfo.h"
#include "field/checker/LevelCheckHelper.h"
#include "tests/field/CheckerFixture.h"

using namespace fieldtest;

TEST(RabbitLevels, NoCarrotLiesAboveOrBelowARabbit) {
  const std::string resources = SourcePath("resources");
  LevelCheckHelper checker(LevelCheckHelper::ContentPaths(resources));
  ASSERT_FALSE(checker.levelsarr.empty());
  GameFieldInfo field;
  int with_rabbits = 0;
  for (const LevelCheckHelper::LevelInfo& info : checker.levelsarr) {
    GameWrapData level;
    ASSERT_TRUE(checker.LoadData(info.levelname, level)) << info.levelname;
    std::vector<int32_t> rabbits, carrots, field_ids;
    for (const CellData& c : level.carr) {
      if (c.pl != static_cast<int32_t>(StartCardPlace::field)) continue;
      field_ids.push_back(c.id);
      if (c.c == static_cast<int32_t>(CardType::rabbit)) rabbits.push_back(c.id);
      if (c.c == static_cast<int32_t>(CardType::carrot)) carrots.push_back(c.id);
    }
    EXPECT_EQ(rabbits.size(), carrots.size()) << info.levelname;
    if (rabbits.empty()) continue;
    ++with_rabbits;
    field.CreateField(level, FieldMode::edit);
    // Everything under `top`, directly or through other cards.
    auto below = [&](int32_t top) {
      std::vector<int32_t> found, todo = {top};
      while (!todo.empty()) {
        const Cell* a = field.GetCard(todo.back());
        todo.pop_back();
        for (int32_t id : field_ids) {
          const Cell* b = field.GetCard(id);
          if (!a || !b || a == b || a->depth <= b->depth || !field.Intersects(a, b)) continue;
          if (std::find(found.begin(), found.end(), id) != found.end()) continue;
          found.push_back(id);
          todo.push_back(id);
        }
      }
      return found;
    };
    auto expect_apart = [&](const std::vector<int32_t>& tops, const std::vector<int32_t>& others, const char* what) {
      for (int32_t top : tops) {
        const std::vector<int32_t> under = below(top);
        for (int32_t other : others)
          EXPECT_EQ(std::find(under.begin(), under.end(), other), under.end())
              << info.levelname << ": " << what << " " << top << " lies over " << other;
      }
    };
    expect_apart(rabbits, carrots, "rabbit");
    expect_apart(carrots, rabbits, "carrot");
  }
  EXPECT_GT(with_rabbits, 0);
}

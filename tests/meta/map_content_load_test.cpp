// The nine shipped maps through the real location manager (null backend): each loads without an error,
// every level of its table has its point, the character stands at each level's "PersPos" as the game
// puts it there, with its result pose, and the walk graph reaches every point from the character. A
// missing or broken bundle is named in the log, the map stays loading and the player file is untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/map/RootPath.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

class MapLoadTest : public MatchWorldTest, public ::testing::WithParamInterface<int> {
 protected:
  MainLocation* Map() { return loc->GetCurrentLocObj<MainLocation>(); }
  static LocType Loc(int n) { return static_cast<LocType>(static_cast<int>(LocType::Loc01) + n - 1); }
  static std::string Name(int n) { return std::string(engine::EnumToString(Loc(n))); }
};

bool ActiveChild(engine::Transform* t, const char* name) {
  engine::Transform* c = t ? t->Find(name) : nullptr;
  return c && c->gameObject().activeSelf();
}

TEST_P(MapLoadTest, LoadsWithEveryLevelPointAndTheCharacterStandsAtEach) {
  const int n = GetParam();
  data->SetPlayerPlayLoc(Loc(n));
  engine::LogCapture log;
  ASSERT_TRUE(OpenMap()) << Name(n) << " did not show";
  MainLocation* map = Map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->locType, Loc(n));
  EXPECT_TRUE(log.Errors().empty()) << Name(n) << ": " << log.Errors().front();
  ASSERT_NE(map->rootPath.get(), nullptr) << Name(n) << " has no walk graph";
  MainLocation::PointInfo* pers = map->GetPoint(map->persEntity);
  ASSERT_NE(pers, nullptr);
  ASSERT_TRUE(pers->maintr);
  engine::GameObject* persGo = &pers->maintr->gameObject();

  const auto& levels = loc->GetLocalLevelsData();
  ASSERT_FALSE(levels.empty()) << Name(n);
  for (const auto& row : levels) {
    const int32_t level = row.id;
    SCOPED_TRACE(Name(n) + " level " + std::to_string(level));
    MainLocation::PointInfo* point = map->GetLevelPoint(level);
    ASSERT_NE(point, nullptr);
    ASSERT_TRUE(point->stay_tr) << "no PersPos";
    std::vector<PathNode*>* path = nullptr;
    EXPECT_TRUE(map->rootPath->GetPath(persGo, &point->maintr->gameObject(), path));

    data->SetPlayerLevelIndex(level - 1);
    for (ExitGameResult result : {ExitGameResult::win, ExitGameResult::lose}) {
      map->SetPers0LevelPos(result);
      pers = map->GetPoint(map->persEntity);
      const engine::Vector3 at = pers->maintr->position(), want = point->stay_tr->position();
      EXPECT_NEAR(at.x, want.x, 0.01f);
      EXPECT_NEAR(at.y, want.y, 0.01f);
      const bool left = point->stay_tr->localPosition().x <= 0.0f;
      const char* pose = result == ExitGameResult::win ? (left ? "S0" : "S2") : (left ? "S4" : "S5");
      EXPECT_TRUE(ActiveChild(pers->maintr.get(), pose)) << "pose " << pose << " does not show";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(NineMaps, MapLoadTest, ::testing::Range(1, 10),
                         [](const ::testing::TestParamInfo<int>& i) { return "Loc0" + std::to_string(i.param); });

// A bundle that is not there, and one whose manifest is not JSON.
class BrokenBundleTest : public MatchWorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenBundleTest, IsNamedInTheLogAndTheMapStaysLoading) {
  const std::string fault = GetParam();
  const fs::path bundle = dir / "res" / "Bundles/Android/Loc02J.assetbundle";
  if (fault == "missing") {
    fs::remove_all(bundle);
  } else {
    std::ofstream(bundle / "bundle.json", std::ios::trunc) << "{ \"format\": \"bundle/1\", \"assets\": [";
  }
  engine::Resources::Rescan();
  // Bundles are read from the resources folder of the program, here the test's copy.
  struct Restore {
    ~Restore() { engine::Application::SetResourcesPath(std::string(CARDGAME_SOURCE_DIR) + "/resources"); }
  } restore;
  engine::Application::SetResourcesPath((dir / "res").string());
  data->SetPlayerPlayLoc(LocType::Loc02);
  data->SetPlayerLevelIndex(24);
  const fs::path file = dir / "persistent" / "player.data";
  data->SaveData();
  ASSERT_TRUE(UntilFilesDone([&] { return fs::exists(file) && fs::file_size(file) > 0; }));
  Frame(10);
  const auto stamp = fs::last_write_time(file);
  const auto size = fs::file_size(file);

  engine::LogCapture log;
  EXPECT_FALSE(OpenMap()) << "a map without its ground showed";
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->init);
  bool named = false;
  for (const std::string& e : log.Errors()) named = named || e.find("Loc02J") != std::string::npos;
  EXPECT_TRUE(named) << "no error names the bundle";
  EXPECT_EQ(fs::last_write_time(file), stamp);
  EXPECT_EQ(fs::file_size(file), size);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenBundleTest, ::testing::Values("missing", "broken"));

}  // namespace
}  // namespace matchtest

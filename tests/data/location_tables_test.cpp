// Location and challenge table loads through the data system, with their fallbacks.
#include <gtest/gtest.h>

#include "data/tables/LocationTables.h"
#include "engine/core/Log.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// Builds a small resource folder holding Loc01 and the sample challenges. Loc05 and challenge 99
// are left out on purpose, so asking for them takes the fallback paths.
class LocationTablesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    const fs::path res = dir / "resources";
    WriteFile(res / "Tables/Loc01/Structure.csv",
              "pathtoview,tablename,createui,issurprice,sex\nMap/House,house,true,false,1\nMap/Mill,mill,false,true,2\n");
    WriteFile(res / "Tables/Loc01/_Level.csv", "id,cost\n1,100\n2,150\n3,200\n");
    // Copies the files lying directly in the folder, not its subfolders, and creates just the last
    // folder of the target. The Tables folder must therefore exist already, which the writes above
    // see to.
    fs::copy(SampleTables() + "/Tables/Challenge", res / "Tables/Challenge");
    // The world reads its resources from this folder, so the cipher settings have to be in it as
    // well, and before the world starts.
    WriteFile(res / "Settings/CipherSettings.json", ReadFile(SourceResources() + "/Settings/CipherSettings.json"));
    StartWorld(res.string());
  }
};

TEST_F(LocationTablesTest, StructureAndLevelsOfALocation) {
  LocationTables loc(world);
  loc.StartLoadCSVStructure(LocType::Loc01);
  loc.StartLoadCSVLevels(LocType::Loc01);
  ASSERT_TRUE(FramesUntil([&] { return loc.isStructLoaded && loc.isLevelLoaded; }));
  ASSERT_EQ(loc.structure.size(), 2u);
  EXPECT_EQ(loc.structure[1].tablename, "mill");
  EXPECT_TRUE(loc.structure[1].issurprice);
  // There is one entry for each row of the structure, numbered by position from zero, so the mill
  // in the second row is entity 1.
  ASSERT_EQ(loc.entityInfoArr.size(), 2u);
  EXPECT_EQ(loc.entityInfoArr[1].entity, 1);
  EXPECT_TRUE(loc.entityInfoArr[1].isLoadded);
  ASSERT_EQ(loc.levels.size(), 3u);
  EXPECT_EQ(loc.levels[2].cost, 200);
  // The rows never enter the data manager's tables.
  EXPECT_TRUE(data->GetCSVTable<CSVLocStructure>().empty());

  engine::LogCapture cap;
  LocationTables other(world);
  other.StartLoadCSVStructure(LocType::Loc05);
  other.StartLoadCSVLevels(LocType::Loc05);
  // Both flags are raised even though the tables do not exist; a caller waiting on them goes on
  // and finds empty rows, with the reason in the log.
  ASSERT_TRUE(FramesUntil([&] { return other.isStructLoaded && other.isLevelLoaded; }));
  EXPECT_TRUE(other.structure.empty());
  EXPECT_TRUE(cap.Contains("data is null for csv table=[Tables/Loc05/Structure]"));
  EXPECT_TRUE(cap.Contains("data is null for csv table=[Tables/Loc05/_Level]"));
}

TEST_F(LocationTablesTest, ChallengeFallsBackToTheDefaultChallenge) {
  ChallengeTables chal(world);
  engine::LogCapture cap;
  chal.StartLoadCSVChallengeTotal(99);  // no such table
  chal.StartLoadCSVStreak();
  // The fallback starts further loads, first the default challenge and then its sets, so the wait
  // covers them all. The test for a non-empty list keeps the time before any set is known from
  // counting as answered.
  ASSERT_TRUE(FramesUntil([&] {
    return chal.isChallengeLoaded && chal.isStreakLoaded && !chal.set_info_arr.empty() && chal.AllSetsAnswered();
  }));
  EXPECT_TRUE(cap.Contains("data CSVChallengeTotal is null for csv table=[Tables/Challenge/Challenge99]"));
  // The number asked for, 99, is replaced by that of the default challenge, and since the fallback
  // worked the error flag stays down.
  EXPECT_EQ(chal.chal_id, ChallengeTables::error_struct_id);
  EXPECT_FALSE(chal.error);
  ASSERT_EQ(chal.structure.size(), 1u);
  EXPECT_EQ(chal.structure[0].limit, 14);
  ASSERT_TRUE(chal.set_info_arr[0].data);
  EXPECT_EQ(chal.set_info_arr[0].data->size(), 4u);
  EXPECT_FLOAT_EQ((*chal.set_info_arr[0].data)[2].wincost, 1.5f);
  ASSERT_EQ(chal.streak.size(), 2u);
  EXPECT_EQ(chal.streak[1].suit_1, SuitType::any);
}

// An owner gone before its table arrives is not called back.
TEST_F(LocationTablesTest, OwnerDestroyedBeforeTheTableArrives) {
  {
    // No frame runs before the block ends, so the request is still open when its owner is
    // destroyed.
    LocationTables loc(world);
    loc.StartLoadCSVStructure(LocType::Loc01);
  }
  // Thirty frames give the load time to end. Its request must then be gone too, not left waiting
  // for an owner that no longer exists.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(world->GetFilter<LoadingCSVTableComponent>().IsEmpty());
}

}  // namespace

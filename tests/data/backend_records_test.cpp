// Server records, the two server jobs on the data system's file queue, and the local cache of server
// tables written and read through the data system's requests.
#include <gtest/gtest.h>

#include <optional>

#include "data/backend/ServerData.h"
#include "data/backend/ServerJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/system/DataComponents.h"
#include "engine/core/Log.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// AfterCSV turns the text date and the duration into sday and dur. For 21_03_15 that is 18628 days
// up to 2021-01-01, plus 31 + 28 + 14, which gives 18701.
TEST(ServerRecords, ChallengeDateLeaderboardKindsAndKeys) {
  ServerChallenge c;
  c.datestart = "21_03_15";
  c.timeduration = 72;
  c.AfterCSV();
  EXPECT_EQ(c.sday, 18701);  // whole days from 1970-01-01 to 2021-03-15
  EXPECT_EQ(c.dur, 72);
  {
    // A date in another form logs one error and leaves sday as it was, so the row keeps the day it
    // got from its last good date rather than falling to 0.
    engine::LogCapture cap;
    c.datestart = "2021-03-16";
    c.AfterCSV();
    EXPECT_EQ(c.sday, 18701);
    EXPECT_EQ(cap.Errors().size(), 1u);
  }

  const std::pair<const char*, std::pair<bool, bool>> boards[] = {
      {"top_users", {true, false}}, {"top_rooms", {false, true}}, {"top_chests", {false, false}}, {"", {false, false}}};
  // The two kinds exclude each other, and a name that is neither, the empty one included, answers
  // false to both.
  for (auto [name, kinds] : boards) {
    WrapServerTop t;
    t.leaderboard = name;
    EXPECT_EQ(t.IsTopUser(), kinds.first) << name;
    EXPECT_EQ(t.IsTopTeam(), kinds.second) << name;
  }

  // Each record type answers row_id from its own field: edit_id for a stage, id for the ads
  // settings. A default record answers 0.
  StageRow stage;
  stage.set_edit_id(12);
  EXPECT_EQ(stage.row_id(), 12u);
  ServerAdsSettingsData ads;
  ads.id = 4;
  EXPECT_EQ(ads.row_id(), 4u);
  EXPECT_EQ(ServerCosts().row_id(), 0u);
  EXPECT_EQ(ServerOffer().id1(), "");
}

// The jobs are driven by hand here: DoWork does the conversion and OnFinished hands the result to
// the callback. The file queue makes the same two steps in the fixture tests further down.
TEST(ServerJobs, ParseAndWriteJobsEndInTheRecordOrALoggedError) {
  // A reply lacking fields leaves them at their defaults; the nested progress copy is read too.
  ParseJsonServerJobItem<WrapServerData> parse;
  std::shared_ptr<WrapServerData> got;
  int calls = 0;
  parse.callback = [&](std::shared_ptr<WrapServerData> r) {
    ++calls;
    got = std::move(r);
  };
  // Only pn, rid, v and one pi entry are given, so lc and gf below show that absent fields stay 0
  // and do not fail the parse.
  parse.text = R"({"sw":{"pn":"Ann","rid":7},"md":{"v":3,"pi":[{"t":30,"c":120}]}})";
  parse.DoWork();
  parse.OnFinished();
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->sw.pn, "Ann");
  EXPECT_EQ(got->sw.rid, 7u);
  EXPECT_EQ(got->sw.lc, 0);
  EXPECT_EQ(got->gf, 0);
  EXPECT_EQ(got->md.v, 3);
  ASSERT_EQ(got->md.pi.size(), 1u);
  EXPECT_FALSE(parse.callback) << "the handler is not kept after it ran";

  struct Bad {
    const char* text;
    const char* error;
  };
  // The three texts are an empty one, one cut off inside an array, and valid JSON whose root is an
  // array instead of an object. The last two leave the error empty, which find matches at position
  // 0, so only the message prefix counts for them.
  for (const Bad& b : {Bad{"", "text is empty"}, Bad{"{\"cs\": [", ""}, Bad{"[1,2]", ""}}) {
    SCOPED_TRACE(b.text);
    engine::LogCapture cap;
    ParseJsonServerJobItem<WrapServerCasheData> job;
    bool called = false;
    // The callback must run on failure as well, with a null record. A caller waiting for the reply
    // would otherwise never hear that it failed.
    job.callback = [&](std::shared_ptr<WrapServerCasheData> r) {
      called = true;
      EXPECT_FALSE(r);
    };
    job.text = b.text;
    job.DoWork();
    job.OnFinished();
    EXPECT_TRUE(called);
    ASSERT_EQ(cap.Errors().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The message
    // names the record type, which tells the jobs apart in the log.
    EXPECT_EQ(cap.Errors()[0].rfind("ParseJsonDataJobItem type=Velk::Utilites::WrapServerCasheData cant parse msg=[", 0), 0u)
        << cap.Errors()[0];
    EXPECT_NE(cap.Errors()[0].find(b.error), std::string::npos);
  }

  // Plain rows parse as well as saved records.
  ParseJsonServerJobItem<ServerAdsLevelsComboData> combo;
  combo.text = R"({"ads_settings":[{"id":2,"region_name":"eu"}],"challenge_settings":[{"datestart":"21_03_15"}]})";
  // DoWork alone fills data. OnFinished is needed only to deliver it, and this job has no
  // callback.
  combo.DoWork();
  ASSERT_TRUE(combo.data);
  ASSERT_EQ(combo.data->ads_settings.size(), 1u);
  EXPECT_EQ(combo.data->ads_settings[0].region_name, "eu");
  EXPECT_EQ(combo.data->challenge_settings[0].datestart, "21_03_15");

  ToJsonServerJobItem<WrapServerCasheData> write;
  write.data = std::make_shared<WrapServerCasheData>();
  // One default row with just the id set fixes the written form: every list appears even when
  // empty, zero fields are written out, and the order of the keys is part of the comparison.
  write.data->cns.push_back(ServerConst{});
  write.data->cns[0].id = 5;
  std::optional<std::string> text;
  write.callback = [&](std::optional<std::string> t) { text = std::move(t); };
  write.DoWork();
  write.OnFinished();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, R"({"cs":[],"cns":[{"os":0,"region":0,"id":5,"amount":0,"dflt":0}],"ofr":[],"sc":[]})");

  engine::LogCapture cap;
  // A write job without data still calls back, with an empty optional, and logs one error.
  ToJsonServerJobItem<WrapServerCasheData> empty;
  bool called = false;
  empty.callback = [&](std::optional<std::string> t) {
    called = true;
    EXPECT_FALSE(t);
  };
  empty.DoWork();
  empty.OnFinished();
  EXPECT_TRUE(called);
  EXPECT_EQ(cap.Errors().size(), 1u);
}

class ServerDataSystemTest : public WorldTest {};

TEST_F(ServerDataSystemTest, AServerParseRequestRunsOnTheFileQueueAndCallsBackOnTheMainThread) {
  StartWorld();
  auto job = std::make_shared<ParseJsonServerJobItem<WrapServerCasheData>>();
  job->text = R"({"ofr":[{"pack":3,"usd1":1.99,"titletextkey":"offer_t"}]})";
  std::shared_ptr<WrapServerCasheData> got;
  job->callback = [&](std::shared_ptr<WrapServerCasheData> r) { got = std::move(r); };
  const auto mainThread = std::this_thread::get_id();
  auto e = world->NewEntity();
  world->Add<ParseJsonServerComponent>(e)->job = job;
  // The test gives up its own reference, so from here the request has to keep the job alive until
  // the callback has run.
  job.reset();
  ASSERT_TRUE(FramesUntil([&] { return got != nullptr; }));
  // The request is used once: its entity is gone by the time the callback has delivered the
  // record.
  EXPECT_FALSE(world->IsAlive(e));
  ASSERT_EQ(got->ofr.size(), 1u);
  EXPECT_EQ(got->ofr[0].pack, 3);
  EXPECT_DOUBLE_EQ(got->ofr[0].usd1, 1.99);
  EXPECT_EQ(std::this_thread::get_id(), mainThread);
}

TEST_F(ServerDataSystemTest, TheServerCacheIsWrittenOnceAFrameWithoutBackupAndReadsBack) {
  StartWorld();
  const fs::path cache = dir / "persistent" / "cashe_data.data";
  // Each call adds a save request on an entity of its own, so two calls before the next frame
  // leave two requests waiting together.
  auto request = [&](int32_t cost, uint32_t iteration) {
    auto body = std::make_shared<WrapServerCasheData>();
    body->cs.emplace_back();
    body->cs[0].cost_level = cost;
    auto& req = *world->Add<SaveServerChasheComponent>(world->NewEntity());
    req.data = body;
    req.iteration = iteration;
    req.encrypt = true;
  };
  int* saved = Count(EventMsgType::LocalSaveComplete);
  request(10, 1);
  request(20, 2);  // the same frame: only this one is written
  ASSERT_TRUE(FramesUntil([&] { return *saved >= 1; }));
  // The extra frames give a second write time to show up. Without them a late save of the first
  // request could pass unnoticed.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(*saved, 1);
  EXPECT_TRUE(world->GetFilter<SaveServerChasheComponent>().IsEmpty());

  LocalSaveData env;
  std::string json, error;
  // Unwrap splits the file into its envelope and the JSON body, already decrypted. The envelope
  // carries the iteration of the request that won, 2, and the body its cost, 20.
  ASSERT_TRUE(LocalSaveData::Unwrap(ReadFile(cache), env, json, error)) << error;
  EXPECT_TRUE(env.encrypted());
  EXPECT_EQ(env.saveiter(), 2u);
  WrapServerCasheData body;
  ASSERT_TRUE(body.FromJson(json, &error));
  ASSERT_EQ(body.cs.size(), 1u);
  EXPECT_EQ(body.cs[0].cost_level, 20);

  // The third save replaces an existing cache file, which is the moment a backup copy would be
  // made. The cache has none.
  request(30, 3);
  ASSERT_TRUE(FramesUntil([&] { return *saved >= 2; }));
  EXPECT_FALSE(fs::exists(dir / "persistent" / "cashe_data.bak"));

  std::shared_ptr<WrapServerCasheData> loaded;
  uint32_t iteration = 0;
  bool success = false;
  world->Add<LoadServerCasheComponent>(world->NewEntity())->callback =
      [&](std::shared_ptr<WrapServerCasheData> d, uint32_t it, bool ok) {
        loaded = std::move(d);
        iteration = it;
        success = ok;
      };
  // The wait ends only on a record or on success, so a load that calls back with neither shows up
  // here as a failed wait.
  ASSERT_TRUE(FramesUntil([&] { return loaded != nullptr || success; }));
  EXPECT_TRUE(success);
  // The iteration given to the save comes back with the load, so the caller can tell which save it
  // is reading: 3, the latest, with cost 30.
  EXPECT_EQ(iteration, 3u);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->cs[0].cost_level, 30);
}

}  // namespace

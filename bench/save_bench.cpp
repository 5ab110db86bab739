// Save and load of a large player file through the whole pipeline: record JSON, cipher, envelope,
// temporary file, backup rotation, and back. Figures for people; nothing is asserted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Every array filled: nine locations of 120 levels and 40 entities, plus the other tables.
std::shared_ptr<WrapData> LargeBody() {
  auto body = std::make_shared<WrapData>();
  body->v = WrapData::kVersion;
  for (int32_t t = 0; t < 40; ++t) {
    PlayerItemInfo item;
    item.set_playerType(static_cast<Velk::Utilites::PlayerItemType>(t));
    item.set_count(t * 37);
    body->pi.push_back(item);
  }
  for (int32_t loc = 1; loc <= 9; ++loc) {
    const auto lt = static_cast<Velk::Utilites::LocType>(loc);
    for (int32_t l = 0; l < 120; ++l) {
      PlayerLevelInfo li;
      li.set_location(lt);
      li.set_entity(l / 3);
      li.set_levelId(l);
      li.set_wincount(l % 5);
      body->li.push_back(li);
      PlayerLevelTaskInfo lt2;
      lt2.set_location(lt);
      lt2.set_level_number(l);
      lt2.set_node_id(1000 + l);
      body->lt.push_back(lt2);
    }
    for (int32_t e = 0; e < 40; ++e) {
      PlayerEntityInfo ei;
      ei.set_location(lt);
      ei.set_entity(e);
      ei.set_taponpointnode({e, e + 1, e + 2});
      ei.set_position({e * 1.25f, -e * 0.75f});
      body->ei.push_back(ei);
      PlayerTaskInfo ti;
      ti.set_location(lt);
      ti.set_taskid(e);
      body->ti.push_back(ti);
      PlayerFogInfo fi;
      fi.set_location(lt);
      fi.set_fogid(e);
      body->fi.push_back(fi);
      PlayerLocSurpriceInfo si;
      si.set_location(lt);
      si.set_entity(e);
      body->si.push_back(si);
    }
    PlayerLocInfo ls;
    ls.set_location(lt);
    body->ls.push_back(ls);
    PlayerLocScheme lsh;
    lsh.set_location(lt);
    body->lsh.push_back(lsh);
  }
  for (int32_t i = 0; i < 50; ++i) {
    PlayerPurchaseInfo pp;
    pp.set_orderid("GPA.3312-4455-6677-" + std::to_string(i));
    pp.set_storeCount(4.99);
    body->pp.push_back(pp);
    body->ppp.emplace_back();
    body->bi.emplace_back();
    body->ct.emplace_back();
    body->pcll.emplace_back();
    body->pci.emplace_back();
    body->pcr.emplace_back();
  }
  body->pg.emplace_back();
  body->pg[0].set_playername("Player One");
  body->pads.emplace_back();
  body->pafa.emplace_back();
  body->ai.emplace_back();
  body->psi.emplace_back();
  body->psc.emplace_back();
  body->plc.emplace_back();
  body->pfc.emplace_back();
  body->pcli.emplace_back();
  return body;
}

struct Dir {
  fs::path path = fs::temp_directory_path() / ("cardgame_save_bench_" + std::to_string(::getpid()));
  Dir() { fs::create_directories(path); }
  ~Dir() { fs::remove_all(path); }
};

void Setup() {
  engine::Log::SetEcho(false);
  const char* res = std::getenv("CARDGAME_RESOURCES");
  if (!Cipher::LoadSettings(res ? res : "resources")) Cipher::SetKey("bench password", "bench salt");
}

void BM_SavePlayerFile(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  const bool compress = state.range(0) != 0;
  uint32_t si = 0;
  for (auto _ : state) {
    LocalSaveFileJobItem job;
    job.path = (dir.path / "player.data").string();
    job.data = std::make_shared<WrapData>(*body);  // the copy a save request carries
    job.saveiter = ++si;
    job.encrypt = true;
    job.compres = compress;
    job.dobackup = true;
    job.Execute();
    if (!job.success) state.SkipWithError(job.error.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir.path / "player.data"));
  state.counters["json_bytes"] = static_cast<double>(body->ToJson().size());
}
BENCHMARK(BM_SavePlayerFile)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMillisecond);

void BM_LoadPlayerFile(benchmark::State& state) {
  Setup();
  Dir dir;
  {
    LocalSaveFileJobItem job;
    job.path = (dir.path / "player.data").string();
    job.data = LargeBody();
    job.encrypt = true;
    job.compres = state.range(0) != 0;
    job.Execute();
  }
  for (auto _ : state) {
    LocalLoadFileJobItem<WrapData> job;
    job.path = (dir.path / "player.data").string();
    job.Execute();
    if (!job.success) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(job.data);
  }
}
BENCHMARK(BM_LoadPlayerFile)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMillisecond);

}  // namespace

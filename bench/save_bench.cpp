// Save and load of a large player file through the whole pipeline: record JSON, cipher, envelope,
// temporary file, backup rotation, and back. Figures for people; nothing is asserted.
//
// BM_SavePlayerFile is the whole save as the file worker runs it, back to back (Time = wall, the goal's
// figure): the new file's data durable before its rename, the folder sync that makes the renames
// durable run after the job reports (BM_SavePlayerFileDurable waits for it too; BM_SavePlayerFileSpaced
// leaves the disk idle between saves). Its parts: BM_SaveEncode (record text and envelope in memory),
// BM_SaveFileSync (the same bytes written, synced, rotated and renamed with both fsyncs in line: the
// disk's share), BM_SaveDiskOnly (the job's disk work as it runs it, without the encoding: the floor of
// a back-to-back save), and BM_SaveRequestCopy (what the calling thread pays: the copy the request carries);
// BM_SaveJobOnly is the save without that copy. The encoding's own parts: BM_RecordJson (the record text), BM_SaveCipher
// (AES-CBC of that text) and BM_SaveBase64 (the cipher bytes as the envelope's text); BM_SaveEncodeSpaced
// is the encoding on the cold caches a spaced save finds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileIo.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/records/WrapData.h"
#include "engine/core/Log.h"
#include "framework/jobs/JobQueue.h"
#include "tests/data/large_player_body.h"

namespace fs = std::filesystem;
using datatest::LargeBody;

namespace {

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

// A player-file save job as the data system fills it: encrypted, with the backup rotation.
void FillSave(LocalSaveFileJobItem& job, const Dir& dir, std::shared_ptr<WrapData> data, uint32_t iter) {
  job.path = (dir.path / "player.data").string();
  job.data = std::move(data);
  job.saveiter = iter;
  job.encrypt = true;
  job.dobackup = true;
}

void BM_SavePlayerFile(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  const bool compress = state.range(0) != 0;
  uint32_t si = 0;
  for (auto _ : state) {
    LocalSaveFileJobItem job;
    FillSave(job, dir, std::make_shared<WrapData>(*body), ++si);  // the copy a save request carries
    job.compres = compress;
    job.Execute();
    if (!job.success) state.SkipWithError(job.error.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir.path / "player.data"));
  state.counters["json_bytes"] = static_cast<double>(body->ToJson().size());
}
BENCHMARK(BM_SavePlayerFile)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMillisecond);

// BM_SavePlayerFile until the new name is durable too: each save also waits for its folder sync, which
// otherwise runs after the job reports, overlapped with whatever the worker does next.
void BM_SavePlayerFileDurable(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  uint32_t si = 0;
  for (auto _ : state) {
    LocalSaveFileJobItem job;
    FillSave(job, dir, std::make_shared<WrapData>(*body), ++si);
    job.Execute();
    LocalFileIo::AwaitFolderSyncs();
    if (!job.success) state.SkipWithError(job.error.c_str());
  }
}
BENCHMARK(BM_SavePlayerFileDurable)->Unit(benchmark::kMillisecond);

// BM_SavePlayerFile with the disk left idle for 20 ms between saves (not timed), as a game saves seconds
// apart: the save a player's request sees, with the previous folder sync long done.
void BM_SavePlayerFileSpaced(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  uint32_t si = 0;
  for (auto _ : state) {
    LocalSaveFileJobItem job;
    FillSave(job, dir, std::make_shared<WrapData>(*body), ++si);
    job.Execute();
    if (!job.success) state.SkipWithError(job.error.c_str());
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SavePlayerFileSpaced)->Unit(benchmark::kMillisecond)->Iterations(200);

// BM_SavePlayerFile through a one-worker job queue as the data system runs it: the hand-off to the
// worker and its wake-up, and the completion seen by the next Update (polled here without a frame
// wait, so only the queue's own latency is added).
void BM_SaveThroughQueue(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  Velk::Utilites::ThreadJob::JobQueue queue(1);
  uint32_t si = 0;
  for (auto _ : state) {
    auto job = std::make_shared<LocalSaveFileJobItem>();
    FillSave(*job, dir, std::make_shared<WrapData>(*body), ++si);
    queue.AddJob(job);
    while (!job->IsDataReady()) std::this_thread::yield();
    queue.Update();
    if (!job->success) state.SkipWithError(job->error.c_str());
  }
}
BENCHMARK(BM_SaveThroughQueue)->Unit(benchmark::kMillisecond);

// The queue's share of BM_SaveThroughQueue alone: an empty job handed to the worker and seen done.
void BM_QueueHandOff(benchmark::State& state) {
  struct Empty : Velk::Utilites::ThreadJob::JobItem {
    void DoWork() override {}
  };
  Velk::Utilites::ThreadJob::JobQueue queue(1);
  for (auto _ : state) {
    auto job = std::make_shared<Empty>();
    queue.AddJob(job);
    while (!job->IsDataReady()) std::this_thread::yield();
    queue.Update();
  }
}
BENCHMARK(BM_QueueHandOff)->Unit(benchmark::kMicrosecond);

// The same save without the record copy of each request: the file job's own share of BM_SavePlayerFile.
void BM_SaveJobOnly(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  uint32_t si = 0;
  for (auto _ : state) {
    LocalSaveFileJobItem job;
    FillSave(job, dir, body, ++si);
    job.Execute();
    if (!job.success) state.SkipWithError(job.error.c_str());
  }
}
BENCHMARK(BM_SaveJobOnly)->Unit(benchmark::kMillisecond);

void BM_SaveEncode(benchmark::State& state) {
  Setup();
  auto body = LargeBody();
  const bool compress = state.range(0) != 0;
  std::string json, text, error;
  for (auto _ : state) {
    json.clear();
    body->AppendJson(json);
    if (!LocalSaveData::WriteEnvelope(json, 7, compress, true, text, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveEncode)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMillisecond);

// BM_SaveEncode with the thread idle for 20 ms between encodings (not timed), as between a game's
// saves: the encoding on cold caches, the part of a spaced save that is ours.
void BM_SaveEncodeSpaced(benchmark::State& state) {
  Setup();
  auto body = LargeBody();
  std::string json, text, error;
  for (auto _ : state) {
    json.clear();
    body->AppendJson(json);
    if (!LocalSaveData::WriteEnvelope(json, 7, false, true, text, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(text.data());
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveEncodeSpaced)->Unit(benchmark::kMillisecond)->Iterations(200);

// The record text alone, through the DOM (the old writer, kept as the reference) and streamed.
void BM_RecordJson(benchmark::State& state) {
  auto body = LargeBody();
  const bool dom = state.range(0) != 0;
  std::string text;
  for (auto _ : state) {
    if (dom) {
      RecordJson::Json j = RecordJson::Json::object();
      body->WriteJsonValue(j);
      text = engine::json::Dump(j);
    } else {
      text.clear();
      body->AppendJson(text);
    }
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_RecordJson)->Arg(1)->Arg(0)->ArgName("dom")->Unit(benchmark::kMillisecond);

void BM_SaveCipher(benchmark::State& state) {
  Setup();
  const std::string json = LargeBody()->ToJson();
  std::string bytes, error;
  for (auto _ : state) {
    if (!Cipher::EncryptBytes(json, bytes, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_SaveCipher)->Unit(benchmark::kMillisecond);

void BM_SaveBase64(benchmark::State& state) {
  Setup();
  std::string bytes, error, text;
  Cipher::EncryptBytes(LargeBody()->ToJson(), bytes, error);
  for (auto _ : state) {
    text.clear();
    Base64::AppendEncoded(text, bytes);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SaveBase64)->Unit(benchmark::kMillisecond);

void BM_SaveFileSync(benchmark::State& state) {
  Setup();
  Dir dir;
  auto body = LargeBody();
  std::string text, error;
  LocalSaveData::Wrap(body->ToJson(), 1, false, true, text, error);
  const std::string path = (dir.path / "player.data").string();
  const std::string bak = (dir.path / "player.bak").string();
  for (auto _ : state) {
    const std::string tmp = LocalFileIo::WriteTempBeside(path, text, error);  // write + fsync
    if (tmp.empty()) state.SkipWithError(error.c_str());
    std::error_code ec;
    fs::rename(path, bak, ec);                  // the rotation
    error = LocalFileIo::CommitTemp(tmp, path);  // rename + folder fsync
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_SaveFileSync)->Unit(benchmark::kMillisecond);

// The disk work of BM_SavePlayerFile alone, on bytes encoded once: the temporary file written and
// synced, the rotation after the previous save's folder sync, the rename, and the folder sync handed
// to the background thread, back to back as the job does it. The save cannot be faster than this
// however fast the encoding gets: in a back-to-back save the encoding runs while the previous save's
// folder sync and the replaced backup's close end, so it is hidden.
void BM_SaveDiskOnly(benchmark::State& state) {
  Setup();
  Dir dir;
  std::string text, error;
  LocalSaveData::Wrap(LargeBody()->ToJson(), 1, false, true, text, error);
  const std::string path = (dir.path / "player.data").string();
  const std::string bak = (dir.path / "player.bak").string();
  for (auto _ : state) {
    const std::string tmp = LocalFileIo::WriteTempBeside(path, text, error);
    if (tmp.empty()) state.SkipWithError(error.c_str());
    LocalFileIo::AwaitFolderSyncs();
    const int held = LocalFileIo::HoldOpen(bak);
    std::error_code ec;
    fs::rename(path, bak, ec);
    error = LocalFileIo::CommitTemp(tmp, path, LocalFileIo::FolderSync::later, held);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  LocalFileIo::AwaitFolderSyncs();
}
BENCHMARK(BM_SaveDiskOnly)->Unit(benchmark::kMillisecond);

void BM_SaveRequestCopy(benchmark::State& state) {
  auto body = LargeBody();
  for (auto _ : state) {
    auto copy = std::make_shared<WrapData>(*body);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_SaveRequestCopy)->Unit(benchmark::kMillisecond);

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

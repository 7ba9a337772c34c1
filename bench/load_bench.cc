// Loading a full log (2400 QSO records) and running the tally pass, next to
// a plain read of the same file from disk. The loader should stay within a
// small multiple of the read.

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <string>

#include "bench/bench_logs.h"
#include "log/qso/contest_log.h"

namespace {

const std::string& wpxLogPath() { return korval::bench::fullLogPath("WPXCW"); }

void BM_ReadLogFile(benchmark::State& state) {
  const std::string& path = wpxLogPath();
  for (auto _ : state) {
    std::string bytes = korval::bench::readFileBytes(path);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadLogFile);

// The same file read the way a record file is read: one 26-byte read per
// record.
void BM_ReadLogFileByRecord(benchmark::State& state) {
  const std::string& path = wpxLogPath();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    char record[korval::kRecordSize];
    long records = 0;
    while (in.read(record, sizeof record)) ++records;
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ReadLogFileByRecord);

// What a run does for its one load: a fresh context, the file read whole,
// the records stored and tallied (the WPX prefixes sorted).
void BM_LoadAndTally2400(benchmark::State& state) {
  const std::string& path = wpxLogPath();
  korval::SilentProgress progress;
  for (auto _ : state) {
    korval::Context context;
    const std::string bytes = korval::bench::readFileBytes(path);
    const auto outcome = korval::loadFromBytes(context, bytes, std::nullopt, progress);
    if (outcome != korval::LoadOutcome::kLoaded) state.SkipWithError("log refused");
    benchmark::DoNotOptimize(context.tallies.claimedScore);
  }
}
BENCHMARK(BM_LoadAndTally2400);

// The parts of the load on their own: storing the records, and the tally
// pass with its prefix sort.
void BM_StoreRecords2400(benchmark::State& state) {
  const std::string bytes = korval::bench::readFileBytes(wpxLogPath());
  korval::Context context;
  for (auto _ : state) {
    korval::storeRecords(context, bytes);
    benchmark::DoNotOptimize(context.logStore.data());
  }
}
BENCHMARK(BM_StoreRecords2400);

void BM_TallyPass2400(benchmark::State& state) {
  const std::string bytes = korval::bench::readFileBytes(wpxLogPath());
  korval::SilentProgress progress;
  korval::Context loaded;
  loaded.tables.fill();
  korval::storeRecords(loaded, bytes);
  korval::applyHeader(loaded, korval::detectContest(loaded.headerBuffer));
  for (auto _ : state) {
    state.PauseTiming();
    korval::Context context = loaded;
    state.ResumeTiming();
    korval::tallyPass(context, progress);
    benchmark::DoNotOptimize(context.tallies.claimedScore);
  }
}
BENCHMARK(BM_TallyPass2400);

}  // namespace

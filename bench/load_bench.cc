// Loading a full log (2400 QSO records) and running the tally pass, next to
// a plain read of the same file from disk. The loader should stay within a
// small multiple of the read.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "log/contest_log.h"
#include "tools/kmr_text.h"

namespace {

// A WPX CW log of 2400 contacts over two days, a new prefix every third
// contact, on the six HF bands.
std::string fullWpxLogText() {
  std::string text = "header|WPXCW\n";
  for (int q = 1; q <= korval::kMaxQsoRecords; ++q) {
    const int minute = q * 2880 / (korval::kMaxQsoRecords + 1);
    const int date = minute < 1440 ? 5293 : 5303;
    const int time = (minute % 1440) / 60 * 100 + minute % 60;
    const int code = 1 + q % 6;
    const std::string prefix = std::string(1, static_cast<char>('A' + q % 26)) +
                               std::string(1, static_cast<char>('A' + (q / 26) % 26)) +
                               std::to_string(q % 10);
    const std::string call = prefix + "X" + std::string(1, static_cast<char>('A' + q % 23));
    text += std::to_string(date) + "|" + std::to_string(time) + "|" + std::to_string(code) + "|" +
            call + "|" + std::to_string(q) + "|" + std::to_string(q % 900 + 1) + "|" +
            (q % 3 == 0 ? prefix : "") + "|" +
            (q % 50 == 0  ? "0"
             : q % 4 == 0 ? "3"
                          : "1") +
            "\n";
  }
  return text;
}

const std::string& benchLogPath() {
  static const std::string path = [] {
    std::string binary;
    std::string error;
    if (!korval::kmrTextToBinary(fullWpxLogText(), binary, error)) std::abort();
    const std::string name =
        (std::filesystem::temp_directory_path() / "korval_bench_2400.KMR").string();
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
    return name;
  }();
  return path;
}

std::string readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void BM_ReadLogFile(benchmark::State& state) {
  const std::string& path = benchLogPath();
  for (auto _ : state) {
    std::string bytes = readAll(path);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadLogFile);

// The same file read the way a record file is read: one 26-byte read per
// record.
void BM_ReadLogFileByRecord(benchmark::State& state) {
  const std::string& path = benchLogPath();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    char record[korval::kRecordSize];
    long records = 0;
    while (in.read(record, sizeof record)) ++records;
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ReadLogFileByRecord);

void BM_LoadAndTally2400(benchmark::State& state) {
  const std::string& path = benchLogPath();
  korval::SilentProgress progress;
  for (auto _ : state) {
    korval::Context context;
    const std::string bytes = readAll(path);
    const auto outcome = korval::loadFromBytes(context, bytes, std::nullopt, progress);
    if (outcome != korval::LoadOutcome::kLoaded) state.SkipWithError("log refused");
    benchmark::DoNotOptimize(context.tallies.claimedScore);
  }
}
BENCHMARK(BM_LoadAndTally2400);

// The parts of the load on their own: storing the records, and the tally
// pass with its prefix sort.
void BM_StoreRecords2400(benchmark::State& state) {
  const std::string bytes = readAll(benchLogPath());
  korval::Context context;
  for (auto _ : state) {
    korval::storeRecords(context, bytes);
    benchmark::DoNotOptimize(context.logStore.data());
  }
}
BENCHMARK(BM_StoreRecords2400);

void BM_TallyPass2400(benchmark::State& state) {
  const std::string bytes = readAll(benchLogPath());
  korval::SilentProgress progress;
  korval::Context loaded;
  loaded.tables.fill();
  korval::applyHeader(loaded, korval::detectContest(korval::LogHeader{}));
  loaded.isWpx = true;
  loaded.isCw = true;
  loaded.offTimeThreshold = 60;
  korval::storeRecords(loaded, bytes);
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

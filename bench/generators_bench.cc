// The dupe sheets, the ASCII log and the DX-Base file of a full log (2400 QSO
// records), each next to writing the same number of bytes to a file. Building
// a file's bytes should take no more than a few times writing them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_logs.h"
#include "log/qso/contest_log.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/dxbase/dxbase_file.h"

namespace {

// The log is loaded and tallied at the first call for its code and kept for the process; later
// calls only look it up.
const korval::Context& wpxLog() { return korval::bench::sharedLoadedLog("WPXCW"); }
const korval::Context& partyLog() { return korval::bench::sharedLoadedLog("KMRIN"); }
const korval::Context& sweepstakesLog() { return korval::bench::sharedLoadedLog("SS CW"); }

// Sums over the whole set, since a builder may return several files; an empty set gives 0.
std::size_t totalBytes(const korval::OutputFiles& files) {
  std::size_t total = 0;
  for (const korval::OutputFile& file : files) total += file.bytes.size();
  return total;
}

// Writing a file of the given size: create, write, close, as the file layer
// does for each output.
void writeBytes(benchmark::State& state, std::size_t size, int files) {
  // Splits size evenly in whole bytes: 1000 bytes in 3 files makes 333 each, with the remainder
  // dropped. files is the divisor, so it must be at least 1.
  const std::string bytes(size / static_cast<std::size_t>(files), 'X');
  // One name serves every file, so each open truncates the one before and a single file is left to
  // remove after the loop.
  const std::string name =
      (std::filesystem::temp_directory_path() / "korval_generators_bench.out").string();
  for (auto _ : state) {
    for (int i = 0; i < files; ++i) {
      // Declared inside the inner loop so that its destructor flushes and closes the file on each
      // turn; the close is part of the time measured.
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
  std::filesystem::remove(name);
}

void BM_DupeSheetsWpx2400(benchmark::State& state) {
  korval::SilentProgress progress;
  std::size_t size = 0;
  for (auto _ : state) {
    const korval::OutputFiles files = korval::buildDupeSheets(wpxLog(), progress);
    // Replaced, not added up, on each pass; after the loop the last size times the iterations
    // gives the bytes processed.
    size = totalBytes(files);
    benchmark::DoNotOptimize(files.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DupeSheetsWpx2400);

void BM_WriteDupeSheetsBytes(benchmark::State& state) {
  korval::SilentProgress progress;
  const korval::OutputFiles files = korval::buildDupeSheets(wpxLog(), progress);
  // The sheets are built above, before writeBytes enters its timed loop. Their count goes along so
  // that as many creates and closes are timed as a real set of dupe sheets needs.
  writeBytes(state, totalBytes(files), static_cast<int>(files.size()));
}
BENCHMARK(BM_WriteDupeSheetsBytes);

void BM_DupeSheetSweepstakes2400(benchmark::State& state) {
  korval::SilentProgress progress;
  for (auto _ : state) {
    // No byte rate is reported here, so compare the time per iteration with that of
    // BM_WriteSweepstakesSheetBytes.
    const korval::OutputFiles files = korval::buildDupeSheets(sweepstakesLog(), progress);
    benchmark::DoNotOptimize(files.data());
  }
}
BENCHMARK(BM_DupeSheetSweepstakes2400);

void BM_WriteSweepstakesSheetBytes(benchmark::State& state) {
  korval::SilentProgress progress;
  // With a count of 1 the whole total is written as one file, whatever the builder returned.
  writeBytes(state, totalBytes(korval::buildDupeSheets(sweepstakesLog(), progress)), 1);
}
BENCHMARK(BM_WriteSweepstakesSheetBytes);

void BM_AsciiLogParty2400(benchmark::State& state) {
  korval::SilentProgress progress;
  // Copied once before the loop, so the copy is not timed and all passes build from the same
  // context.
  korval::Context context = partyLog();
  std::size_t size = 0;
  for (auto _ : state) {
    const korval::OutputFile file = korval::buildAsciiLog(context, progress);
    size = file.bytes.size();
    benchmark::DoNotOptimize(file.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_AsciiLogParty2400);

void BM_AsciiLogSweepstakes2400(benchmark::State& state) {
  korval::SilentProgress progress;
  korval::Context context = sweepstakesLog();
  for (auto _ : state) {
    const korval::OutputFile file = korval::buildAsciiLog(context, progress);
    benchmark::DoNotOptimize(file.bytes.data());
  }
}
BENCHMARK(BM_AsciiLogSweepstakes2400);

void BM_WriteAsciiLogBytes(benchmark::State& state) {
  korval::SilentProgress progress;
  korval::Context context = partyLog();
  // Only the size of the built log is used; what gets written is filler of that length.
  writeBytes(state, korval::buildAsciiLog(context, progress).bytes.size(), 1);
}
BENCHMARK(BM_WriteAsciiLogBytes);

void BM_DxBaseFile2400(benchmark::State& state) {
  korval::SilentProgress progress;
  std::size_t size = 0;
  for (auto _ : state) {
    // The empty braces leave the options at their defaults, while BM_DxBaseFileDeletions2400
    // passes true for both.
    const korval::OutputFile file = korval::buildDxBaseFile(partyLog(), {}, progress);
    size = file.bytes.size();
    benchmark::DoNotOptimize(file.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DxBaseFile2400);

// Both deletions: every call goes through the Japan test and the prefix rules.
void BM_DxBaseFileDeletions2400(benchmark::State& state) {
  korval::SilentProgress progress;
  for (auto _ : state) {
    const korval::OutputFile file = korval::buildDxBaseFile(partyLog(), {true, true}, progress);
    benchmark::DoNotOptimize(file.bytes.data());
  }
}
BENCHMARK(BM_DxBaseFileDeletions2400);

void BM_WriteDxBaseBytes(benchmark::State& state) {
  korval::SilentProgress progress;
  // The size is worked out as an argument, so the build is finished before the timing begins.
  writeBytes(state, korval::buildDxBaseFile(partyLog(), {}, progress).bytes.size(), 1);
}
BENCHMARK(BM_WriteDxBaseBytes);

}  // namespace

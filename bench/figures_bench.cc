// The JSON, CSV and chart files of a full log (2400 QSO records), each built
// from the loaded log (the report's figures included) next to writing the
// same bytes to files. Building should stay within a few times the write.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_logs.h"
#include "log/figures/figure_report.h"
#include "outputs/chart/chart_file.h"
#include "outputs/csv/summary_csv.h"
#include "outputs/json/summary_json.h"

namespace {

using Builder = korval::OutputFiles (*)(const korval::FigureReport&);

// The first call loads and tallies the log; as an argument of build or writeSameBytes it finishes
// before their timed loop starts.
const korval::Context& wpxLog() { return korval::bench::sharedLoadedLog("WPXCW"); }
const korval::Context& partyLog() { return korval::bench::sharedLoadedLog("KMRIN"); }

// Times figureReport and the builder together on a log that is already loaded. The rate counts the
// bytes built, so it can be set beside the one writeSameBytes gives for the same builder.
void build(benchmark::State& state, const korval::Context& context, Builder builder) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const korval::OutputFiles files = builder(korval::figureReport(context, nullptr));
    // Starts again at zero on each pass, so it ends as the size of one set of files: 3 passes over
    // files of 10 and 20 bytes leave 30 here, and 3 * 30 = 90 bytes are reported.
    bytes = 0;
    for (const korval::OutputFile& file : files) bytes += file.bytes.size();
    benchmark::DoNotOptimize(files);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The floor: the finished bytes written to new files.
void writeSameBytes(benchmark::State& state, const korval::Context& context, Builder builder) {
  // Built before the loop, so that only the file work is timed.
  const korval::OutputFiles files = builder(korval::figureReport(context, nullptr));
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const korval::OutputFile& file : files) {
      // The name differs between files only by extension, so two files sharing one would overwrite
      // each other. Opening with "wb" empties the file left by the pass before.
      const std::string name = (dir / ("korval_figures_bench" + file.extension)).string();
      std::FILE* out = std::fopen(name.c_str(), "wb");
      if (out == nullptr) std::abort();
      bytes += std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
      std::fclose(out);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_JsonBuildWpx(benchmark::State& s) { build(s, wpxLog(), korval::buildJsonFile); }
void BM_JsonWriteSameBytesWpx(benchmark::State& s) {
  writeSameBytes(s, wpxLog(), korval::buildJsonFile);
}
void BM_CsvBuildWpx(benchmark::State& s) { build(s, wpxLog(), korval::buildCsvFiles); }
void BM_CsvWriteSameBytesWpx(benchmark::State& s) {
  writeSameBytes(s, wpxLog(), korval::buildCsvFiles);
}
void BM_ChartBuildWpx(benchmark::State& s) { build(s, wpxLog(), korval::buildChartFile); }
void BM_ChartWriteSameBytesWpx(benchmark::State& s) {
  writeSameBytes(s, wpxLog(), korval::buildChartFile);
}
void BM_JsonBuildQsoParty(benchmark::State& s) { build(s, partyLog(), korval::buildJsonFile); }
void BM_JsonWriteSameBytesQsoParty(benchmark::State& s) {
  writeSameBytes(s, partyLog(), korval::buildJsonFile);
}

// Benchmarks run in the order they are registered, so each build is reported right before the
// write it is compared with.
BENCHMARK(BM_JsonBuildWpx);
BENCHMARK(BM_JsonWriteSameBytesWpx);
BENCHMARK(BM_CsvBuildWpx);
BENCHMARK(BM_CsvWriteSameBytesWpx);
BENCHMARK(BM_ChartBuildWpx);
BENCHMARK(BM_ChartWriteSameBytesWpx);
BENCHMARK(BM_JsonBuildQsoParty);
BENCHMARK(BM_JsonWriteSameBytesQsoParty);

}  // namespace

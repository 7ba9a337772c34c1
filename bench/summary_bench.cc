// Building the summary sheet and the hourly breakdown of a full log (2400
// QSO records), next to writing the same bytes to two files. Building should
// stay within a small multiple of the write.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_logs.h"
#include "log/qso/contest_log.h"
#include "outputs/summary/summary_sheet.h"

namespace {

const korval::Context& wpxContext() { return korval::bench::sharedLoadedLog("WPXCW"); }
const korval::Context& partyContext() { return korval::bench::sharedLoadedLog("KMRIN"); }

void buildFiles(benchmark::State& state, const korval::Context& context) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    korval::OutputFiles files = korval::buildSummaryFiles(context);
    bytes = files[0].bytes.size() + files[1].bytes.size();
    benchmark::DoNotOptimize(files);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The floor: the finished bytes written to two new files.
void writeSameBytes(benchmark::State& state, const korval::Context& context) {
  const korval::OutputFiles files = korval::buildSummaryFiles(context);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const korval::OutputFile& file : files) {
      const std::string name = (dir / ("korval_bench" + file.extension)).string();
      std::FILE* out = std::fopen(name.c_str(), "wb");
      if (out == nullptr) std::abort();
      bytes += std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
      std::fclose(out);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_SummaryBuildWpx(benchmark::State& state) { buildFiles(state, wpxContext()); }
void BM_SummaryWriteSameBytesWpx(benchmark::State& state) { writeSameBytes(state, wpxContext()); }
void BM_SummaryBuildQsoParty(benchmark::State& state) { buildFiles(state, partyContext()); }
void BM_SummaryWriteSameBytesQsoParty(benchmark::State& state) {
  writeSameBytes(state, partyContext());
}

BENCHMARK(BM_SummaryBuildWpx);
BENCHMARK(BM_SummaryWriteSameBytesWpx);
BENCHMARK(BM_SummaryBuildQsoParty);
BENCHMARK(BM_SummaryWriteSameBytesQsoParty);

}  // namespace

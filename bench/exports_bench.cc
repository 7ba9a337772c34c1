// The Cabrillo and ADIF exports of a full log (2400 QSO records), the
// read-back of both files included, next to writing the same bytes to two
// files. Together the exports should stay within three times the writing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/exports.h"
#include "bench/bench_logs.h"

namespace {

korval::StationProfile profileFor(const korval::Context& context, std::string_view text) {
  korval::ProfileFaults faults;
  korval::StationProfile profile = korval::parseStationProfile("BENCH.STN", text, faults);
  korval::checkAgainstLog(profile, korval::profileFacts(context), faults);
  if (!faults.empty()) {
    std::fprintf(stderr, "%s\n", faults.front().text().c_str());
    std::abort();
  }
  return profile;
}

struct Case {
  const char* code;
  const char* profile;
};

constexpr Case kCases[] = {
    {"WPXCW", "CALLSIGN: W6XYZ\n"},
    {"SS CW", "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n"},
    {"KMRIN", "CALLSIGN: W6XYZ\nEXCHANGE: SCLA\n"},
};

korval::ExportResult exportsOf(const Case& c) {
  const korval::Context& context = korval::bench::sharedLoadedLog(c.code);
  return korval::buildExports(context, profileFor(context, c.profile), {true, true}, 0);
}

void BM_Exports2400(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const korval::Context& context = korval::bench::sharedLoadedLog(c.code);
  const korval::StationProfile profile = profileFor(context, c.profile);
  std::size_t size = 0;
  for (auto _ : state) {
    const korval::ExportResult result = korval::buildExports(context, profile, {true, true}, 0);
    if (result.failed || result.files.size() != 2) state.SkipWithError("exports failed");
    size = result.files[0].bytes.size() + result.files[1].bytes.size();
    benchmark::DoNotOptimize(result.files.data());
  }
  state.SetLabel(c.code);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Exports2400)->DenseRange(0, 2);

// Writing the same bytes to two files: create, write, close, as the file
// layer does for each output.
void BM_WriteExportBytes(benchmark::State& state) {
  const korval::ExportResult result = exportsOf(kCases[state.range(0)]);
  const std::string name =
      (std::filesystem::temp_directory_path() / "korval_exports_bench.out").string();
  std::size_t size = 0;
  for (auto _ : state) {
    for (const korval::OutputFile& file : result.files) {
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
      size += file.bytes.size();
    }
  }
  state.SetLabel(kCases[state.range(0)].code);
  state.SetBytesProcessed(static_cast<std::int64_t>(size));
  std::filesystem::remove(name);
}
BENCHMARK(BM_WriteExportBytes)->DenseRange(0, 2);

}  // namespace

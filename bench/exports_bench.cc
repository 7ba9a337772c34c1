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
#include "log/export/export_fields.h"
#include "log/files/file_system.h"
#include "outputs/adif/adif_file.h"
#include "outputs/cabrillo/cabrillo_log.h"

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
  return korval::buildExports(context, profileFor(context, c.profile), korval::kBothExports, 0);
}

void BM_Exports2400(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const korval::Context& context = korval::bench::sharedLoadedLog(c.code);
  const korval::StationProfile profile = profileFor(context, c.profile);
  std::size_t size = 0;
  for (auto _ : state) {
    const korval::ExportResult result =
        korval::buildExports(context, profile, korval::kBothExports, 0);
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

// The same two files put in place the way the program keeps every output:
// through the file layer (a temporary file, synced, renamed over the old).
void BM_ReplaceExportFiles(benchmark::State& state) {
  const korval::ExportResult result = exportsOf(kCases[state.range(0)]);
  const std::string directory = std::filesystem::temp_directory_path().string();
  korval::HostFileSystem files;
  std::size_t size = 0;
  for (auto _ : state) {
    for (const korval::OutputFile& file : result.files) {
      if (files.replaceFile(directory + "/KORVALBENCH" + file.extension, file.bytes)) {
        state.SkipWithError("write failed");
      }
      size += file.bytes.size();
    }
  }
  for (const korval::OutputFile& file : result.files) {
    std::filesystem::remove(directory + "/KORVALBENCH" + file.extension);
  }
  state.SetLabel(kCases[state.range(0)].code);
  state.SetBytesProcessed(static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ReplaceExportFiles)->DenseRange(0, 2);

// The steps of the WPX exports one by one: working out the QSOs, writing
// and reading back each file.
void BM_ExportSteps(benchmark::State& state) {
  const korval::Context& context = korval::bench::sharedLoadedLog("WPXCW");
  const korval::StationProfile profile = profileFor(context, kCases[0].profile);
  const korval::ExportLog log = korval::prepareExport(context, profile);
  const std::string cabrillo = korval::writeCabrillo(log, context, profile, "1").bytes;
  const std::string adif = korval::writeAdif(log, context, "1", 0);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: {
        // The own side and the refusals, then every QSO worked out once.
        const korval::ExportLog prepared = korval::prepareExport(context, profile);
        for (std::size_t i = 0; i < prepared.qsoCount(); ++i) {
          benchmark::DoNotOptimize(prepared.qso(i).number);
        }
      } break;
      case 1:
        benchmark::DoNotOptimize(korval::writeCabrillo(log, context, profile, "1").bytes.data());
        break;
      case 2:
        benchmark::DoNotOptimize(korval::checkCabrillo(cabrillo, log, context, profile).data());
        break;
      case 3:
        benchmark::DoNotOptimize(korval::writeAdif(log, context, "1", 0).data());
        break;
      default:
        benchmark::DoNotOptimize(korval::checkAdif(adif, log, context, profile).data());
        break;
    }
  }
  constexpr const char* kSteps[] = {"prepare", "write .LOG", "check .LOG", "write .ADI",
                                    "check .ADI"};
  state.SetLabel(kSteps[state.range(0)]);
}
BENCHMARK(BM_ExportSteps)->DenseRange(0, 4);

}  // namespace

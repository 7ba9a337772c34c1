// Today's logs in: reading and normalising a 10,000-QSO Cabrillo log beside
// splitting its bytes into lines and fields (goal: within 4 times), and a
// Cabrillo log of 2400 and of 20,000 QSOs through every output, per QSO
// (goal: the large log at no more than 2 times the small one's cost per
// QSO). The WPX log needs the country file of hamradio-files.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/exports.h"
#include "app/generators.h"
#include "log/export/station_profile.h"
#include "log/input/log_input.h"
#include "log/qso/contest_log.h"
#include "log/stations/station_data.h"
#include "log/text/text_lines.h"
#include "tools/sample_log.h"

namespace {

std::optional<std::string> noEnvironment(const std::string&) { return std::nullopt; }

const std::string& sweepstakesLog(int qsos) {
  static std::map<int, std::string> logs;
  auto& text = logs[qsos];
  if (text.empty()) text = korval::sampleCabrilloText("SS CW", qsos);
  return text;
}

// The reference: every line found and split on blanks into its fields.
void BM_SplitCabrilloLines10000(benchmark::State& state) {
  const std::string& text = sweepstakesLog(10000);
  for (auto _ : state) {
    korval::TextLines lines(text);
    std::string_view line;
    std::vector<std::string_view> fields;
    std::size_t count = 0;
    while (lines.next(line)) {
      fields.clear();
      std::size_t at = 0;
      while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
      }
      count += fields.size();
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_SplitCabrilloLines10000);

void BM_ReadCabrillo10000(benchmark::State& state) {
  const std::string& text = sweepstakesLog(10000);
  for (auto _ : state) {
    const korval::InputLog log = korval::readCabrilloLog(text, std::nullopt);
    benchmark::DoNotOptimize(log.qsos.data());
  }
}
BENCHMARK(BM_ReadCabrillo10000);

// Read, normalised into the log's records and tallied: what a run does.
void BM_LoadCabrillo10000(benchmark::State& state) {
  const std::string& text = sweepstakesLog(10000);
  korval::SilentProgress progress;
  for (auto _ : state) {
    korval::Context context;
    korval::loadLogBytes(context, text, std::nullopt, progress);
    benchmark::DoNotOptimize(context.tallies.claimedScore);
  }
}
BENCHMARK(BM_LoadCabrillo10000);

// Load and every output (the design's pages, the data files, the chart and
// both exports), for WPX with its country file; the counter is the time per
// QSO.
void BM_EveryOutputPerQso(benchmark::State& state) {
  constexpr char kCty[] = "/usr/share/hamradio-files/cty.dat";
  if (!std::filesystem::exists(kCty)) {
    state.SkipWithError("hamradio-files is not installed");
    return;
  }
  const int qsos = static_cast<int>(state.range(0));
  const std::string text = korval::sampleCabrilloText("WPXCW", qsos);
  korval::HostFileSystem files(noEnvironment);
  korval::StationDataSettings settings;
  settings.countryFileOption = kCty;
  korval::StationData stationData(files, settings, noEnvironment, korval::hostFileExists());
  stationData.countryFile();  // read once per run, as a run does
  korval::SilentProgress progress;
  for (auto _ : state) {
    korval::Context context;
    context.stationData = &stationData;
    if (korval::loadLogBytes(context, text, std::nullopt, progress).outcome !=
        korval::LoadOutcome::kLoaded) {
      state.SkipWithError("log refused");
      return;
    }
    korval::StationProfile profile = korval::profileFromLog(context.input, "BENCH.LOG");
    korval::ProfileFaults faults;
    korval::checkAgainstLog(profile, korval::profileFacts(context), faults);
    korval::OutputOptions options;
    options.profile = &profile;
    options.exports = korval::kBothExports;
    std::size_t bytes = 0;
    for (korval::OutputId id :
         {korval::OutputId::kDupes, korval::OutputId::kAscii, korval::OutputId::kDxBase,
          korval::OutputId::kSummary, korval::OutputId::kJson, korval::OutputId::kCsv,
          korval::OutputId::kChart, korval::OutputId::kCabrillo}) {
      for (const korval::OutputFile& file :
           korval::outputRow(id).build(korval::OutputRequest{context, options, progress})) {
        bytes += file.bytes.size();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["per_qso"] =
      benchmark::Counter(static_cast<double>(qsos), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_EveryOutputPerQso)->Arg(2400)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

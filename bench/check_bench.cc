// The log check of a full log (2400 QSO records) in both forms, beside the
// load and tally pass it follows (BM_LoadAndTally2400 in load_bench.cc). The
// check should stay within 3 times the load and tally alone.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/bench_logs.h"
#include "log/qso/contest_log.h"
#include "outputs/check/check_report.h"
#include "outputs/check/log_check.h"

namespace {

constexpr const char* kCodes[] = {"WPXCW", "SS CW", "KMRIN"};

// Load and tally of each contest's log, for the comparison.
void BM_LoadAndTallyByContest2400(benchmark::State& state) {
  const std::string& bytes = korval::bench::fullLogBytes(kCodes[state.range(0)]);
  korval::SilentProgress progress;
  for (auto _ : state) {
    korval::Context context;
    if (korval::loadFromBytes(context, bytes, std::nullopt, progress) !=
        korval::LoadOutcome::kLoaded)
      state.SkipWithError("log refused");
    benchmark::DoNotOptimize(context.tallies.claimedScore);
  }
  state.SetLabel(kCodes[state.range(0)]);
}
BENCHMARK(BM_LoadAndTallyByContest2400)->DenseRange(0, 2);

// The check alone on a loaded log (a single operator's limit checked).
void BM_Check2400(benchmark::State& state) {
  const korval::Context& context = korval::bench::sharedLoadedLog(kCodes[state.range(0)]);
  const korval::CheckSettings settings{0, korval::YearSource::kLogDigit, true};
  for (auto _ : state) {
    const korval::CheckReport report = korval::checkLog(context, settings);
    benchmark::DoNotOptimize(report.sponsorScore.score);
  }
  state.SetLabel(kCodes[state.range(0)]);
}
BENCHMARK(BM_Check2400)->DenseRange(0, 2);

// The check and both of its reports.
void BM_CheckAndReports2400(benchmark::State& state) {
  const korval::Context& context = korval::bench::sharedLoadedLog(kCodes[state.range(0)]);
  for (auto _ : state) {
    const korval::CheckReport report = korval::checkLog(context, {});
    std::string text = korval::writeCheckText(report);
    std::string json = korval::writeCheckJson(report);
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(json.data());
  }
  state.SetLabel(kCodes[state.range(0)]);
}
BENCHMARK(BM_CheckAndReports2400)->DenseRange(0, 2);

}  // namespace

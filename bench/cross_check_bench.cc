// The cross-check's matching and scoring alone (no loading, no reports) on
// simulated contests: 10 logs and 2,000 logs of 1,000 QSOs each, with a few
// faults in every log. The whole run of the program on such a contest, with
// its loading and the reports written, is timed by
// tools/cross_check_bench.sh; goals: 10 logs within 50 ms, 2,000 logs within
// 10 s at --jobs of the processor count, peak memory within 1 GiB.

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "log/crosscheck/cross_check.h"
#include "tools/simulated_contest.h"

namespace {

const std::vector<korval::CrossLog>& contestOf(int logs) {
  static std::map<int, std::vector<korval::CrossLog>> contests;
  auto it = contests.find(logs);
  if (it == contests.end()) {
    korval::SimulatedContest contest(korval::contestOfSize(
        korval::rulesFor(korval::Contest::kWpx, korval::ContestMode::kCw), logs, 1000));
    for (int l = 0; l < logs; ++l) {
      contest.bustCall(l);
      contest.bustExchange(l);
      contest.dropOtherSide(l);
      contest.addDupe(l);
    }
    contest.slowClock(0, 7);
    it = contests.emplace(logs, contest.logs()).first;
  }
  return it->second;
}

void BM_CrossCheck(benchmark::State& state) {
  const std::vector<korval::CrossLog>& logs = contestOf(static_cast<int>(state.range(0)));
  std::int64_t qsos = 0;
  for (const korval::CrossLog& log : logs) qsos += static_cast<std::int64_t>(log.qsos.size());
  for (auto _ : state) {
    const korval::CrossCheckResult result = korval::crossCheck(logs, {});
    benchmark::DoNotOptimize(result.logs.back().score.checked);
  }
  state.SetItemsProcessed(state.iterations() * qsos);
}
BENCHMARK(BM_CrossCheck)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

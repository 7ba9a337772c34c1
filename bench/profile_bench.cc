// Reading a station profile just under the 1 MiB cap: 116,000 SOAPBOX lines
// (every line a repeatable tag), and 524,000 lines that are each a fault.
// Both should take well under 20 ms: one pass over the text, one look-up a
// line.

#include <benchmark/benchmark.h>

#include <string>

#include "log/export/station_profile.h"

namespace {

std::string linesUpToOneMebibyte(const std::string& line) {
  std::string text;
  while (text.size() + line.size() <= korval::kLongestProfile) text += line;
  return text;
}

void BM_ProfileOfSoapboxLines(benchmark::State& state) {
  const std::string text = "CALLSIGN: W6XYZ\n" + linesUpToOneMebibyte("SOAPBOX: a remark\n");
  for (auto _ : state) {
    korval::ProfileFaults faults;
    const korval::StationProfile profile = korval::parseStationProfile("BENCH.STN", text, faults);
    benchmark::DoNotOptimize(profile.cabrilloTags.data());
    if (!faults.empty()) state.SkipWithError("a fault in the bench profile");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ProfileOfSoapboxLines)->Unit(benchmark::kMillisecond);

void BM_ProfileOfFaultyLines(benchmark::State& state) {
  const std::string text = linesUpToOneMebibyte("x\n");
  for (auto _ : state) {
    korval::ProfileFaults faults;
    korval::parseStationProfile("BENCH.STN", text, faults);
    benchmark::DoNotOptimize(faults.data());
    const std::vector<std::string> lines = korval::faultLines(faults);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ProfileOfFaultyLines)->Unit(benchmark::kMillisecond);

}  // namespace

// Building the summary sheet and the hourly breakdown of a full log (2400
// QSO records), next to writing the same bytes to two files. Building should
// stay within a small multiple of the write.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "log/contest_log.h"
#include "outputs/summary/summary_sheet.h"
#include "tools/kmr_text.h"

namespace {

// 2400 contacts over two days on the six HF bands; WPX logs get a new prefix
// every third contact, QSO-party logs a county number.
std::string fullLogText(const std::string& header, bool wpx) {
  std::string text = "header|" + header + "\n";
  for (int q = 1; q <= korval::kMaxQsoRecords; ++q) {
    const int minute = q * 2880 / (korval::kMaxQsoRecords + 1);
    const int date = wpx ? (minute < 1440 ? 5293 : 5303) : (minute < 1440 ? 10233 : 10243);
    const int time = (minute % 1440) / 60 * 100 + minute % 60;
    const int code = 1 + q % 6 + (wpx ? 0 : (q % 2) * 8);
    const std::string prefix = std::string(1, static_cast<char>('A' + q % 26)) +
                               std::string(1, static_cast<char>('A' + (q / 26) % 26)) +
                               std::to_string(q % 10);
    const std::string exchange = wpx ? (q % 3 == 0 ? prefix : "") : std::to_string(1 + q % 58);
    const std::string points =
        q % 50 == 0 ? "0" : (wpx ? (q % 4 == 0 ? "3" : "1") : (code > 8 ? "2" : "3"));
    text += std::to_string(date) + "|" + std::to_string(time) + "|" + std::to_string(code) + "|" +
            prefix + "XY|" + std::to_string(q) + "|" + std::to_string(q % 900 + 1) + "|" +
            exchange + "|" + points + "\n";
  }
  return text;
}

korval::Context loadedContext(const std::string& header, bool wpx) {
  std::string binary;
  std::string error;
  if (!korval::kmrTextToBinary(fullLogText(header, wpx), binary, error)) std::abort();
  korval::Context context;
  korval::SilentProgress progress;
  if (korval::loadFromBytes(context, binary, wpx ? std::nullopt : std::optional<bool>(true),
                            progress) != korval::LoadOutcome::kLoaded) {
    std::abort();
  }
  return context;
}

const korval::Context& wpxContext() {
  static const korval::Context context = loadedContext("WPXCW", true);
  return context;
}

const korval::Context& partyContext() {
  static const korval::Context context = loadedContext("KMRIN", false);
  return context;
}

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

// The dupe sheets, the ASCII log and the DX-Base file of a full log (2400 QSO
// records), each next to writing the same number of bytes to a file. Building
// a file's bytes should take no more than a few times writing them.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "log/contest_log.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/dxbase/dxbase_file.h"
#include "tools/kmr_text.h"

namespace {

// A log of 2400 contacts over two days on all sixteen band-mode codes, with
// repeated calls (dupes) and, per contest, a new multiplier now and then.
std::string fullLogText(const std::string& header) {
  std::string text = "header|" + header + "\n";
  for (int q = 1; q <= korval::kMaxQsoRecords; ++q) {
    const int minute = q * 2880 / (korval::kMaxQsoRecords + 1);
    const int date = minute < 1440 ? 11063 : 11073;
    const int time = (minute % 1440) / 60 * 100 + minute % 60;
    const int code = 1 + q % 16;
    const int station = (q * 7919) % 1800;
    const std::string call = std::string(1, "KWNVJD"[station % 6]) +
                             std::string(1, static_cast<char>('A' + station % 26)) +
                             std::to_string(station % 10) +
                             std::string(1, static_cast<char>('A' + (station / 10) % 26)) +
                             std::string(1, static_cast<char>('A' + (station / 260) % 26));
    std::string exchange;
    if (header.rfind("KMR", 0) == 0) {
      exchange = q % 5 == 0 ? "SF" : std::to_string(1 + q % 58);
    } else if (header.rfind("WPX", 0) == 0) {
      exchange = q % 3 == 0 ? call.substr(0, 3) + std::to_string(q % 100) : "";
    } else {
      exchange = "A73" + std::string(q % 77 + 1 < 10 ? "0" : "") + std::to_string(q % 77 + 1);
    }
    text += std::to_string(date) + "|" + std::to_string(time) + "|" + std::to_string(code) + "|" +
            call + "|" + std::to_string(q) + "|" + std::to_string(q % 900 + 1) + "|" + exchange +
            "|" + (q % 40 == 0 ? "0" : "2") + "\n";
  }
  return text;
}

korval::Context loadedLog(const std::string& header) {
  std::string binary;
  std::string error;
  if (!korval::kmrTextToBinary(fullLogText(header), binary, error)) std::abort();
  korval::Context context;
  context.logPath = "C:\\KMR\\";
  context.logId = "BENCH";
  korval::SilentProgress progress;
  if (korval::loadFromBytes(context, binary, true, progress) != korval::LoadOutcome::kLoaded)
    std::abort();
  return context;
}

const korval::Context& wpxLog() {
  static const korval::Context context = loadedLog("WPXCW");
  return context;
}
const korval::Context& partyLog() {
  static const korval::Context context = loadedLog("KMRIN");
  return context;
}
const korval::Context& sweepstakesLog() {
  static const korval::Context context = loadedLog("SS CW");
  return context;
}

std::size_t totalBytes(const korval::OutputFiles& files) {
  std::size_t total = 0;
  for (const korval::OutputFile& file : files) total += file.bytes.size();
  return total;
}

// Writing a file of the given size: create, write, close, as the file layer
// does for each output.
void writeBytes(benchmark::State& state, std::size_t size, int files) {
  const std::string bytes(size / static_cast<std::size_t>(files), 'X');
  const std::string name =
      (std::filesystem::temp_directory_path() / "korval_generators_bench.out").string();
  for (auto _ : state) {
    for (int i = 0; i < files; ++i) {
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
    size = totalBytes(files);
    benchmark::DoNotOptimize(files.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DupeSheetsWpx2400);

void BM_WriteDupeSheetsBytes(benchmark::State& state) {
  korval::SilentProgress progress;
  const korval::OutputFiles files = korval::buildDupeSheets(wpxLog(), progress);
  writeBytes(state, totalBytes(files), static_cast<int>(files.size()));
}
BENCHMARK(BM_WriteDupeSheetsBytes);

void BM_DupeSheetSweepstakes2400(benchmark::State& state) {
  korval::SilentProgress progress;
  for (auto _ : state) {
    const korval::OutputFiles files = korval::buildDupeSheets(sweepstakesLog(), progress);
    benchmark::DoNotOptimize(files.data());
  }
}
BENCHMARK(BM_DupeSheetSweepstakes2400);

void BM_WriteSweepstakesSheetBytes(benchmark::State& state) {
  korval::SilentProgress progress;
  writeBytes(state, totalBytes(korval::buildDupeSheets(sweepstakesLog(), progress)), 1);
}
BENCHMARK(BM_WriteSweepstakesSheetBytes);

void BM_AsciiLogParty2400(benchmark::State& state) {
  korval::SilentProgress progress;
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
  writeBytes(state, korval::buildAsciiLog(context, progress).bytes.size(), 1);
}
BENCHMARK(BM_WriteAsciiLogBytes);

void BM_DxBaseFile2400(benchmark::State& state) {
  korval::SilentProgress progress;
  std::size_t size = 0;
  for (auto _ : state) {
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
  writeBytes(state, korval::buildDxBaseFile(partyLog(), {}, progress).bytes.size(), 1);
}
BENCHMARK(BM_WriteDxBaseBytes);

}  // namespace

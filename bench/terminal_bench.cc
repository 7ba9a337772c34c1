// What the screen costs during long work: 2400 progress numbers (one per
// record of a full log) written at row 23, column 38, shown through the real
// terminal on a pseudo-terminal of 80x25, against the same writes with no
// terminal at all; and a whole generator run (the ASCII log of a 2400-record
// log) shown through the terminal against the same run in batch mode.
// Reports the time and the bytes sent to the terminal.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/console_progress.h"
#include "bench/bench_logs.h"
#include "console/console.h"
#include "log/text/number_text.h"
#include "outputs/ascii/ascii_log.h"
#include "terminal/terminal.h"

namespace {

using namespace korval;

constexpr int kRecords = 2400;

class NullDevice : public Device {
 public:
  Key readKey() override { return Key{}; }
  Key waitKey() override { return kKeyEnter; }
  void bell() override {}
};

void writeProgress(Console& console) {
  console.writeAt(23, 15, "Processing log entry #");
  for (int record = 1; record <= kRecords; ++record)
    console.writeAt(23, 38, korval::signedFigure(record));
}

void BM_ProgressWithoutTerminal(benchmark::State& state) {
  NullDevice device;
  Console console(device);
  for (auto _ : state) {
    writeProgress(console);
    benchmark::DoNotOptimize(console.screen().version());
  }
}
BENCHMARK(BM_ProgressWithoutTerminal)->Unit(benchmark::kMillisecond);

/// Standard input and output moved onto a fresh 80x25 pseudo-terminal whose
/// other end is drained by a thread that counts the bytes.
class PtyRedirect {
 public:
  PtyRedirect() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    reader_ = std::thread([this] {
      char buffer[65536];
      for (;;) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes_ += static_cast<std::size_t>(n);
      }
    });
  }
  ~PtyRedirect() {
    dup2(savedIn_, STDIN_FILENO);
    dup2(savedOut_, STDOUT_FILENO);
    close(savedIn_);
    close(savedOut_);
    close(slave_);
    reader_.join();
    close(master_);
  }

  /// Waits until the terminal side has read everything written so far.
  std::size_t settledBytes() {
    std::size_t last = bytes_;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (bytes_ == last) return last;
      last = bytes_;
    }
  }

 private:
  int master_ = -1, slave_ = -1, savedIn_ = -1, savedOut_ = -1;
  std::atomic<std::size_t> bytes_{0};
  std::thread reader_;
};

// Runs work once per iteration on a console shown by the ncurses terminal on
// the pseudo-terminal. Each run starts from erased message rows that the
// terminal shows, as a generator does after its question, and ends with the
// refresh of the menu's wait for the next key. Reports the bytes sent.
template <typename Work>
void measureThroughTerminal(benchmark::State& state, Work work) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  std::size_t bytes = 0;
  {
    PtyRedirect pty;
    CursesTerminal terminal;
    Console console(terminal);
    terminal.show(console.screen());
    auto eraseMessageRows = [&] {
      console.setColor(kLightGrey, kBlack);
      console.blank(22, 15, 35);
      console.blank(23, 15, 35);
    };
    for (auto _ : state) {
      state.PauseTiming();
      eraseMessageRows();
      terminal.refresh();
      const std::size_t before = pty.settledBytes();
      state.ResumeTiming();

      work(console, terminal);
      eraseMessageRows();
      terminal.refresh();

      state.PauseTiming();
      bytes += pty.settledBytes() - before;
      state.ResumeTiming();
    }
    terminal.restore();
  }
  state.counters["bytes_per_run"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void runThroughTerminal(benchmark::State& state, bool refreshEveryNumber) {
  measureThroughTerminal(state, [&](Console& console, CursesTerminal& terminal) {
    console.writeAt(23, 15, "Processing log entry #");
    for (int record = 1; record <= kRecords; ++record) {
      console.writeAt(23, 38, korval::signedFigure(record));
      if (refreshEveryNumber) terminal.refresh();
    }
  });
}

void BM_ProgressThroughTerminal(benchmark::State& state) { runThroughTerminal(state, false); }
BENCHMARK(BM_ProgressThroughTerminal)->Unit(benchmark::kMillisecond)->Iterations(30);

// For comparison: what showing every single number would cost.
void BM_ProgressThroughTerminalEveryNumber(benchmark::State& state) {
  runThroughTerminal(state, true);
}
BENCHMARK(BM_ProgressThroughTerminalEveryNumber)->Unit(benchmark::kMillisecond)->Iterations(10);

// A whole generator run: the ASCII log of a full QSO-party log, 2400
// progress numbers on row 23 among the generator's own lines. In batch mode
// the progress goes nowhere.
void BM_AsciiLogRunBatch(benchmark::State& state) {
  korval::Context context = bench::sharedLoadedLog("KMRIN");
  SilentProgress progress;
  for (auto _ : state) {
    const OutputFile file = buildAsciiLog(context, progress);
    benchmark::DoNotOptimize(file.bytes.data());
  }
}
BENCHMARK(BM_AsciiLogRunBatch)->Unit(benchmark::kMillisecond);

// The same run with the progress on the console model only: what the screen
// costs apart from the terminal.
void BM_AsciiLogRunOnConsole(benchmark::State& state) {
  korval::Context context = bench::sharedLoadedLog("KMRIN");
  NullDevice device;
  Console console(device);
  for (auto _ : state) {
    ConsoleProgress progress(console, korval::kGeneratorProgress);
    const OutputFile file = buildAsciiLog(context, progress);
    benchmark::DoNotOptimize(file.bytes.data());
  }
}
BENCHMARK(BM_AsciiLogRunOnConsole)->Unit(benchmark::kMillisecond);

// The same run through the screen: the progress on the console, shown by the
// ncurses terminal on the pseudo-terminal, with the final state shown as the
// menu's wait for the next key does.
void BM_AsciiLogRunThroughTerminal(benchmark::State& state) {
  korval::Context context = bench::sharedLoadedLog("KMRIN");
  measureThroughTerminal(state, [&](Console& console, CursesTerminal&) {
    ConsoleProgress progress(console, korval::kGeneratorProgress);
    const OutputFile file = buildAsciiLog(context, progress);
    benchmark::DoNotOptimize(file.bytes.data());
  });
}
BENCHMARK(BM_AsciiLogRunThroughTerminal)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

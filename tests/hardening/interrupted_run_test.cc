// SIGTERM and SIGINT sent again and again while batch mode writes the
// outputs of a full log: whenever the program ends, every output is either
// the old file or the complete new one, no temporary file remains and the log
// is unchanged.

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>

#include "hardening/hardening_support.h"

namespace korval::hardening {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogFile = "FULL.KMR";

void sleepMicroseconds(long microseconds) {
  struct timespec pause {
    microseconds / 1000000, (microseconds % 1000000) * 1000
  };
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

TEST(InterruptedRun, EveryOutputIsOldOrCompleteNew) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const std::string log = logBytes("WPXCW", plainRecords(kMaxQsoRecords, kMaxWpxPrefixes));

  // The complete new outputs, from a run left alone; its length spreads the
  // moments the interrupts start over the whole run. In the sanitizer build
  // this full batch run is also the leak check: LeakSanitizer ends it with
  // status 23 on any leak.
  const fs::path reference = scratch.path() / "reference";
  fs::create_directories(reference);
  writeFile(reference / kLogFile, log);
  const auto started = std::chrono::steady_clock::now();
  const RunResult clean = runKorval({"--batch", (reference / kLogFile).string()}, scratch.path());
  const long runMicroseconds =
      static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count());
  ASSERT_EQ(clean.status, 0) << clean.errors;
  std::map<std::string, std::string> complete = directoryFiles(reference);
  complete.erase(kLogFile);
  ASSERT_FALSE(complete.empty());

  const fs::path directory = scratch.path() / "logs";
  fs::create_directories(directory);
  writeFile(directory / kLogFile, log);
  const FileSnapshot logBefore = FileSnapshot::of(directory / kLogFile);

  constexpr int kRuns = 40;
  int endedBySignal = 0;
  int mixed = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (const auto& [name, bytes] : complete) writeFile(directory / name, "OLD " + name + "\r\n");

    const pid_t pid =
        startKorval({"--batch", (directory / kLogFile).string()}, scratch.path() / "stderr.txt");
    ASSERT_GT(pid, 0);
    sleepMicroseconds(runMicroseconds * run / kRuns);
    int raw = 0;
    for (int shot = 0; ::waitpid(pid, &raw, WNOHANG) == 0; ++shot) {
      ::kill(pid, shot % 2 == 0 ? SIGTERM : SIGINT);
      sleepMicroseconds(200);
    }
    if (WIFSIGNALED(raw)) ++endedBySignal;

    int oldCount = 0;
    for (const auto& [name, bytes] : complete) {
      SCOPED_TRACE(name);
      const std::string now = readFile(directory / name);
      const bool old = now == "OLD " + name + "\r\n";
      EXPECT_TRUE(old || now == bytes) << "partial output of " << now.size() << " bytes";
      oldCount += old ? 1 : 0;
    }
    if (oldCount > 0 && oldCount < static_cast<int>(complete.size())) ++mixed;
    EXPECT_EQ(temporaryFiles(directory), std::vector<std::string>{});
    EXPECT_TRUE(FileSnapshot::of(directory / kLogFile) == logBefore);
  }
  RecordProperty("runs_ended_by_signal", endedBySignal);
  RecordProperty("runs_ended_between_outputs", mixed);
  std::printf("%d of %d runs ended by a signal, %d between two outputs\n", endedBySignal, kRuns,
              mixed);
}

}  // namespace
}  // namespace korval::hardening

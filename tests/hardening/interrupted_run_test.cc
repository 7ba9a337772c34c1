// SIGTERM and SIGINT sent again and again while batch mode writes the
// outputs of a full log: whenever the program ends, every output is either
// the old file or the complete new one, no temporary file remains and the log
// is unchanged. SIGKILL, which no program can catch, at a random moment: every
// output is still old or complete new. The same with several logs worked on
// at once: the interrupts end the run only between the commits of logs.

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <random>
#include <regex>
#include <sstream>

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

// The complete outputs of a full log, its bytes, and the time a run takes.
struct Reference {
  std::string log;
  std::map<std::string, std::string> outputs;
  long runMicroseconds = 0;
};

Reference referenceRun(const fs::path& scratch) {
  Reference reference;
  reference.log = logBytes("WPXCW", plainRecords(kMaxQsoRecords, kMaxWpxPrefixes));
  const fs::path directory = scratch / "reference";
  fs::create_directories(directory);
  writeFile(directory / kLogFile, reference.log);
  const auto started = std::chrono::steady_clock::now();
  const RunResult clean = runKorval({"--batch", (directory / kLogFile).string()}, scratch);
  reference.runMicroseconds =
      static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count());
  EXPECT_EQ(clean.status, 0) << clean.errors;
  reference.outputs = directoryFiles(directory);
  reference.outputs.erase(kLogFile);
  return reference;
}

TEST(InterruptedRun, KilledAtAnyMomentEveryOutputIsOldOrCompleteNew) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const Reference reference = referenceRun(scratch.path());
  ASSERT_GE(reference.outputs.size(), 5u);

  const fs::path directory = scratch.path() / "logs";
  fs::create_directories(directory);
  writeFile(directory / kLogFile, reference.log);
  const FileSnapshot logBefore = FileSnapshot::of(directory / kLogFile);

  const unsigned seed = std::random_device{}();
  RecordProperty("seed", static_cast<int>(seed));
  std::mt19937 random(seed);
  // Up to a little past the whole run, so that some runs finish.
  std::uniform_int_distribution<long> moment(0, reference.runMicroseconds * 11 / 10);
  constexpr int kRuns = 40;
  int killed = 0;
  int mixed = 0;
  int leftovers = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(seed));
    for (const auto& [name, bytes] : reference.outputs) {
      writeFile(directory / name, "OLD " + name + "\r\n");
    }
    const pid_t pid =
        startKorval({"--batch", (directory / kLogFile).string()}, scratch.path() / "stderr.txt");
    ASSERT_GT(pid, 0);
    sleepMicroseconds(moment(random));
    ::kill(pid, SIGKILL);
    const int status = waitStatus(pid);
    if (status == 128 + SIGKILL) ++killed;

    int oldCount = 0;
    for (const auto& [name, bytes] : reference.outputs) {
      SCOPED_TRACE(name);
      const std::string now = readFile(directory / name);
      const bool old = now == "OLD " + name + "\r\n";
      EXPECT_TRUE(old || now == bytes) << "partial output of " << now.size() << " bytes";
      oldCount += old ? 1 : 0;
    }
    if (oldCount > 0 && oldCount < static_cast<int>(reference.outputs.size())) ++mixed;
    // A killed run may leave its unfinished temporary files (no program can
    // clean up after SIGKILL), but nothing else: no file of another name.
    // They are left for the next run, which removes them.
    const std::vector<std::string> temporary = temporaryFiles(directory);
    for (const std::string& name : temporary) {
      EXPECT_EQ(name.size(), 9u) << name;
      EXPECT_EQ(name.rfind(".kv", 0), 0u) << name;
    }
    leftovers = std::max(leftovers, static_cast<int>(temporary.size()));
    EXPECT_EQ(directoryFiles(directory).size(), reference.outputs.size() + 1 + temporary.size());
    EXPECT_TRUE(FileSnapshot::of(directory / kLogFile) == logBefore);
  }
  // A full run after the killed ones removes what they left: their files
  // are no longer locked by a run that owns them.
  const RunResult rerun = runKorval({"--batch", (directory / kLogFile).string()}, scratch.path());
  EXPECT_EQ(rerun.status, 0) << rerun.errors;
  EXPECT_EQ(temporaryFiles(directory), std::vector<std::string>{});
  RecordProperty("runs_killed", killed);
  RecordProperty("runs_killed_between_renames", mixed);
  RecordProperty("most_temporary_files_left", leftovers);
  std::printf(
      "%d of %d runs killed, %d in the middle of the renames, at most %d temporary files left "
      "at once (seed %u)\n",
      killed, kRuns, mixed, leftovers, seed);
}

TEST(InterruptedRun, SeveralLogsAtOnceEveryOutputIsOldOrCompleteNew) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const Reference reference = referenceRun(scratch.path());
  ASSERT_GE(reference.outputs.size(), 5u);

  const fs::path directory = scratch.path() / "logs";
  fs::create_directories(directory);
  constexpr int kLogs = 6;
  std::vector<std::string> arguments{"--batch", "--jobs=3"};
  for (int log = 1; log <= kLogs; ++log) {
    writeFile(directory / ("L" + std::to_string(log) + ".KMR"), reference.log);
    arguments.push_back((directory / ("L" + std::to_string(log) + ".KMR")).string());
  }
  // The complete outputs of every log, from a run left alone (some name
  // their log inside).
  const RunResult clean = runKorval(arguments, scratch.path());
  ASSERT_EQ(clean.status, 0) << clean.errors;
  std::map<std::string, std::string> complete = directoryFiles(directory);
  ASSERT_EQ(complete.size(), kLogs * (reference.outputs.size() + 1));
  const int outputsPerLog = static_cast<int>(reference.outputs.size());

  constexpr int kRuns = 20;
  int endedBySignal = 0;
  int logsLeftOld = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (const auto& [name, bytes] : complete) {
      if (name.find(".KMR") == std::string::npos) writeFile(directory / name, "OLD\r\n");
    }
    const pid_t pid = startKorval(arguments, scratch.path() / "stderr.txt");
    ASSERT_GT(pid, 0);
    sleepMicroseconds(reference.runMicroseconds * kLogs / 3 * run / kRuns);
    int raw = 0;
    for (int shot = 0; ::waitpid(pid, &raw, WNOHANG) == 0; ++shot) {
      ::kill(pid, shot % 2 == 0 ? SIGTERM : SIGINT);
      sleepMicroseconds(200);
    }
    if (WIFSIGNALED(raw)) ++endedBySignal;

    // Per log: how many of its outputs are still the old ones.
    std::map<std::string, int> oldOutputs;
    for (const auto& [name, bytes] : complete) {
      SCOPED_TRACE(name);
      const std::string now = readFile(directory / name);
      EXPECT_TRUE(now == "OLD\r\n" || now == bytes)
          << "partial output of " << now.size() << " bytes";
      const std::string log = name.substr(0, name.find('.'));
      oldOutputs[log] += now == "OLD\r\n" ? 1 : 0;
    }
    for (const auto& [log, oldCount] : oldOutputs) {
      // A log is committed whole or not at all.
      EXPECT_TRUE(oldCount == 0 || oldCount == outputsPerLog) << log << ": " << oldCount;
      if (oldCount > 0) ++logsLeftOld;
    }
    EXPECT_EQ(temporaryFiles(directory), std::vector<std::string>{});
  }
  RecordProperty("runs_ended_by_signal", endedBySignal);
  RecordProperty("logs_left_old", logsLeftOld);
  std::printf("%d of %d runs ended by a signal, %d logs of them left as they were\n", endedBySignal,
              kRuns, logsLeftOld);
}

// An interrupted run of many logs says how many it did not reach, and the
// report names each of them, so that the operator knows what to run again.
TEST(InterruptedRun, TheLogsNotReachedAreCountedAndReported) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const std::string log = readFile(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR");
  constexpr int kLogs = 200;
  for (const char* jobs : {"--jobs=1", "--jobs=3"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> words{korvalBinary(), "--batch", "--report", jobs};
    for (int i = 0; i < kLogs; ++i) {
      const std::string name = "L" + std::to_string(i) + ".KMR";
      writeFile(scratch.path() / name, log);
      words.push_back((scratch.path() / name).string());
    }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const fs::path errorsPath = scratch.path() / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeEnds[0]);
      ::dup2(pipeEnds[1], STDOUT_FILENO);
      ::close(pipeEnds[1]);
      if (std::freopen(errorsPath.c_str(), "w", stderr) == nullptr) ::_exit(126);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The first report line shows the run is under way.
    std::string report;
    char buffer[4096];
    ssize_t n = 0;
    while (report.find('\n') == std::string::npos &&
           (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
      report.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGTERM);
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
      report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    EXPECT_EQ(waitStatus(pid), 128 + SIGTERM);
    const std::string errors = readFile(errorsPath);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        errors, match,
        std::regex("korval: stopped by SIGTERM; ([0-9]+) logs? of 200 not processed\n")))
        << errors;
    const int notProcessed = std::stoi(match[1]);
    EXPECT_GT(notProcessed, 0);
    // Every log has its line: the ones run with their result, the others as
    // not processed, the last ones of the list.
    std::istringstream lines(report);
    int index = 0;
    int skipped = 0;
    for (std::string line; std::getline(lines, line); ++index) {
      SCOPED_TRACE(line);
      ASSERT_LT(index, kLogs);
      EXPECT_EQ(
          line.rfind((scratch.path() / ("L" + std::to_string(index) + ".KMR")).string() + "\t", 0),
          0u);
      const bool notRun = line.find("\tnot processed: the run was stopped") != std::string::npos;
      EXPECT_EQ(notRun, index >= kLogs - notProcessed);
      skipped += notRun ? 1 : 0;
    }
    EXPECT_EQ(index, kLogs);
    EXPECT_EQ(skipped, notProcessed);
  }
}

}  // namespace
}  // namespace korval::hardening

// Standard output that takes nothing more: a full device, a closed stream,
// a reader that goes away. Each is a write failure with one line on
// standard error, never a silent success or a death by SIGPIPE in the middle
// of a commit.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <regex>

#include "hardening/hardening_support.h"

namespace korval::hardening {
namespace {

namespace fs = std::filesystem;

enum class Output { kFull, kClosed };

// Runs the program with standard output on /dev/full or closed.
RunResult runWithOutput(const std::vector<std::string>& arguments, Output output,
                        const fs::path& scratch) {
  const fs::path errorsPath = scratch / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen(errorsPath.c_str(), "w", stderr) == nullptr) ::_exit(126);
    if (output == Output::kFull) {
      const int fd = ::open("/dev/full", O_WRONLY);
      if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(126);
      ::close(fd);
    } else {
      ::close(STDOUT_FILENO);
    }
    std::vector<std::string> words{korvalBinary()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  RunResult result;
  result.status = waitStatus(pid);
  result.errors = readFile(errorsPath);
  return result;
}

TEST(StandardOutput, AReportHelpOrVersionThatCannotBeWrittenIsExitOne) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const fs::path log = scratch.path() / "93WPXCW.KMR";
  fs::copy_file(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR", log);
  struct Row {
    std::vector<std::string> arguments;
    Output output;
    const char* reason;
  };
  const std::vector<Row> rows = {
      {{"--help"}, Output::kFull, "no space left on device"},
      {{"--version"}, Output::kFull, "no space left on device"},
      {{"--check", log.string()}, Output::kFull, "no space left on device"},
      {{"--check", "--format=json", log.string()}, Output::kFull, "no space left on device"},
      {{"--help"}, Output::kClosed, "bad file descriptor"},
      {{"--version"}, Output::kClosed, "bad file descriptor"},
      {{"--check", log.string()}, Output::kClosed, "bad file descriptor"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.front() + (row.output == Output::kFull ? " >/dev/full" : " >&-"));
    const RunResult result = runWithOutput(row.arguments, row.output, scratch.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, std::string("korval: standard output: ") + row.reason + "\n");
  }
}

// The reader of the report reads one line and goes away, as `| head -1`
// does: the logs in progress finish their commits, no further log starts,
// and the run ends with status 1 and one line saying why.
TEST(StandardOutput, AClosedPipeStopsTheRunBetweenCommits) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const std::string log = readFile(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR");
  constexpr int kLogs = 60;
  for (int jobs : {1, 4}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    const fs::path directory = scratch.path() / ("jobs" + std::to_string(jobs));
    fs::create_directories(directory);
    std::vector<std::string> words{korvalBinary(), "--batch", "--report",
                                   "--jobs=" + std::to_string(jobs)};
    for (int i = 0; i < kLogs; ++i) {
      const std::string name = "L" + std::to_string(i) + ".KMR";
      writeFile(directory / name, log);
      words.push_back((directory / name).string());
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
    char first = 0;
    ASSERT_EQ(::read(pipeEnds[0], &first, 1), 1);
    ::close(pipeEnds[0]);
    const int status = waitStatus(pid);
    const std::string errors = readFile(errorsPath);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(std::regex_match(
        errors,
        std::regex("korval: standard output: broken pipe(; [0-9]+ logs? not processed)?\n")))
        << errors;
    EXPECT_EQ(temporaryFiles(directory), std::vector<std::string>{});
    // Each log has all of its outputs or none.
    const std::map<std::string, std::string> files = directoryFiles(directory);
    std::map<std::string, int> outputs;
    for (const auto& [name, bytes] : files) {
      if (name.find(".KMR") == std::string::npos) ++outputs[name.substr(0, name.find('.'))];
    }
    EXPECT_LT(outputs.size(), static_cast<std::size_t>(kLogs));
    for (const auto& [stem, count] : outputs) EXPECT_EQ(count, 11) << stem;
  }
}

}  // namespace
}  // namespace korval::hardening

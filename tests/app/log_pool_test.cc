/*
 * Runs runLogs with callbacks that sleep, fail or throw, and checks the text and the status it
 * gives back. The callback gets a log's index and returns a status with two texts; runLogs may
 * call it from several threads at once, yet both streams must read as if the logs had run one
 * after another. The signal test needs a process that may die, so it forks and judges the child by
 * two pipes and its wait status.
 */
#include "app/log_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korval {
namespace {

using namespace std::chrono_literals;

// Logs that take a varying time: the later ones often finish first.
TEST(LogPool, PrintsInTheOrderNamedWhateverOrderTheyFinish) {
  // The rows include more jobs than logs (8 and 1) and an empty list (4 and 0), which must print
  // nothing and return 0.
  struct Row {
    unsigned jobs;
    std::size_t logs;
  };
  for (const Row& row : {Row{8, 40}, Row{3, 7}, Row{1, 5}, Row{8, 1}, Row{4, 0}}) {
    SCOPED_TRACE("jobs " + std::to_string(row.jobs) + ", logs " + std::to_string(row.logs));
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::ostringstream out;
    std::ostringstream err;
    const int status = runLogs(
        row.logs, row.jobs,
        [&](std::size_t i) {
          const int now = ++running;
          // Raises the maximum without a lock. A failed exchange loads the current maximum into
          // seen, so the loop ends once now is stored or another thread has stored at least as
          // much.
          for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
          }
          // With 40 logs, log 0 does not sleep, log 1 sleeps 1600 microseconds and log 4 only 400,
          // so log 4 tends to finish before log 1.
          std::this_thread::sleep_for(std::chrono::microseconds((row.logs - i) % 5 * 400));
          --running;
          // A long line, so that one torn in the middle would show.
          return LogResult{static_cast<int>(i % 3 == 2 ? 1 : 0),
                           "L" + std::to_string(i) + " " + std::string(200, 'x') + "\n",
                           "korval: L" + std::to_string(i) + ": reason\n"};
        },
        out, err);
    std::string expectedOut;
    std::string expectedErr;
    for (std::size_t i = 0; i < row.logs; ++i) {
      expectedOut += "L" + std::to_string(i) + " " + std::string(200, 'x') + "\n";
      expectedErr += "korval: L" + std::to_string(i) + ": reason\n";
    }
    EXPECT_EQ(out.str(), expectedOut);
    EXPECT_EQ(err.str(), expectedErr);
    // Log 2 is the first to return 1, so a list needs three logs before the status is 1.
    EXPECT_EQ(status, row.logs >= 3 ? 1 : 0);
    EXPECT_LE(mostAtOnce, static_cast<int>(row.jobs));
    // An overlap can be expected only with several threads and enough logs to occupy them: the
    // rows 8/40 and 3/7.
    if (row.jobs > 1 && row.logs >= row.jobs) {
      EXPECT_GT(mostAtOnce, 1);
    }
  }
}

TEST(LogPool, TheWorstStatusWinsAndAThrowingLogIsOneFailure) {
  for (unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    std::ostringstream out;
    std::ostringstream err;
    const int status = runLogs(
        6, jobs,
        [](std::size_t i) -> LogResult {
          // The logs give 0, 2, 0, an exception, 1 and 0. The exception counts as 70, which
          // outranks the 2, and its text becomes a message line; logs 4 and 5 still run after it.
          if (i == 1) return {2, "", "korval: one: file not found\n"};
          if (i == 3) throw std::runtime_error("out of memory");
          return {i == 4 ? 1 : 0, "log " + std::to_string(i) + "\n", ""};
        },
        out, err);
    EXPECT_EQ(status, 70);
    EXPECT_EQ(out.str(), "log 0\nlog 2\nlog 4\nlog 5\n");
    EXPECT_EQ(err.str(), "korval: one: file not found\nkorval: out of memory\n");
  }
}

TEST(LogPool, OneJobRunsOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  std::ostringstream out;
  runLogs(
      3, 1,
      [&](std::size_t) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        return LogResult{};
      },
      out, out);
  EXPECT_GE(processorCount(), 1u);
}

// In a child process: 200 logs of 5 ms on 4 threads, a signal after 60 ms.
// Each log tells the parent when it starts (a pipe); what the child prints
// on standard output (another pipe) shows which logs it finished.
TEST(LogPool, ATerminationSignalLetsStartedLogsFinishAndNoNewOneStart) {
  struct Row {
    int signal;
    bool ignored;
  };
  for (const Row& row : {Row{SIGTERM, false}, Row{SIGINT, false}, Row{SIGHUP, true}}) {
    SCOPED_TRACE("signal " + std::to_string(row.signal));
    int started[2];
    int printed[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(printed), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(started[0]);
      ::close(printed[0]);
      // Set before runLogs starts, so that it finds the signal already ignored and must leave it
      // so: all 200 logs then run.
      if (row.ignored) ::signal(row.signal, SIG_IGN);
      ::dup2(printed[1], STDOUT_FILENO);
      // The child leaves by _exit, which flushes no stdio buffers, so the lines reach the pipe
      // only if runLogs has flushed them.
      const int status = runLogs(
          200, 4,
          [&](std::size_t i) {
            const std::string line = std::to_string(i) + "\n";
            if (::write(started[1], line.data(), line.size()) < 0) ::_exit(3);
            std::this_thread::sleep_for(5ms);
            return LogResult{0, line, ""};
          },
          std::cout, std::cerr);
      ::_exit(status);
    }
    ::close(started[1]);
    ::close(printed[1]);
    // Four threads at 5 ms a log finish about 48 logs in 60 ms, while all 200 need about 250 ms,
    // so the signal lands in the middle of the run.
    std::this_thread::sleep_for(60ms);
    ::kill(child, row.signal);
    // Reads until end of file, which comes only when no write end is open. The parent has closed
    // its own, so this waits for the child to end.
    auto readAll = [](int fd) {
      std::string text;
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
      ::close(fd);
      return text;
    };
    const std::string startedText = readAll(started[0]);
    const std::string printedText = readAll(printed[0]);
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);

    auto numbers = [](const std::string& text) {
      std::vector<int> list;
      std::istringstream lines(text);
      for (int i; lines >> i;) list.push_back(i);
      return list;
    };
    std::vector<int> startedLogs = numbers(startedText);
    // Four threads write to the started pipe in whatever order they get there. The printed list is
    // left unsorted, so that comparing the two also checks the print order.
    std::sort(startedLogs.begin(), startedLogs.end());
    const std::vector<int> printedLogs = numbers(printedText);
    if (row.ignored) {
      ASSERT_TRUE(WIFEXITED(raw));
      EXPECT_EQ(WEXITSTATUS(raw), 0);
      EXPECT_EQ(printedLogs.size(), 200u);
      continue;
    }
    // The child must die of the signal itself, not exit with a status of its own.
    ASSERT_TRUE(WIFSIGNALED(raw));
    EXPECT_EQ(WTERMSIG(raw), row.signal);
    // Every log that started was finished and printed, in order, and they are
    // the first ones of the list; the later ones never started.
    EXPECT_EQ(printedLogs, startedLogs);
    ASSERT_FALSE(printedLogs.empty());
    EXPECT_LT(printedLogs.size(), 200u);
    // Together with the order, this rules out gaps: if 48 logs were printed, the last one is
    // number 47.
    EXPECT_EQ(printedLogs.back() + 1, static_cast<int>(printedLogs.size()));
  }
}

}  // namespace
}  // namespace korval

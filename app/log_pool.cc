#include "app/log_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "log/files/file_system.h"

namespace korval {
namespace {

constexpr int kExitInternal = 70;

LogResult runCatching(const std::function<LogResult(std::size_t)>& run, std::size_t index) {
  try {
    return run(index);
  } catch (const std::exception& e) {
    return {kExitInternal, {}, std::string("korval: ") + e.what() + "\n"};
  } catch (...) {
    return {kExitInternal, {}, "korval: unexpected failure\n"};
  }
}

// The termination signals the process does not ignore, blocked in the
// calling thread (and so in every thread it starts) while it lives.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() {
    sigemptyset(&held_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      struct sigaction action;
      if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
      sigaddset(&held_, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &held_, &previous_);
  }
  ~TerminationSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

  /// A held signal that has arrived (taken off the pending set), or 0.
  int take() {
    const struct timespec now {};
    const int signal = ::sigtimedwait(&held_, nullptr, &now);
    return signal > 0 ? signal : 0;
  }

 private:
  sigset_t held_;
  sigset_t previous_;
};

}  // namespace

unsigned jobsTheOpenFileLimitAllows(unsigned descriptorsPerLog, unsigned long& limit) {
  struct rlimit files {};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
    limit = 0;
    return std::numeric_limits<unsigned>::max();
  }
  if (files.rlim_cur < files.rlim_max) {
    // An unlimited hard limit is not a value the soft one can take.
    struct rlimit raised = files;
    raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : files.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
  }
  limit = static_cast<unsigned long>(files.rlim_cur);
  // Standard streams, the process's own and a margin for the library.
  constexpr rlim_t kReserved = 16;
  if (files.rlim_cur <= kReserved + descriptorsPerLog) return 1;
  const rlim_t jobs = (files.rlim_cur - kReserved) / descriptorsPerLog;
  return jobs > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                     : static_cast<unsigned>(jobs);
}

unsigned processorCount() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// A failed write of standard output, in the system's words; empty while it
// takes what it is given.
std::string outputFailure(std::ostream& out, int error) {
  if (out) return {};
  return error != 0 ? reasonForErrno(error) : std::string("write error");
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "signal " + std::to_string(signal);
  }
}

std::string logCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " log" : " logs");
}

// One call of runLogs: the logs started, what has been printed, and why the
// run stopped early, if it did.
class PoolRun {
 public:
  PoolRun(std::size_t count, const std::function<LogResult(std::size_t)>& run, std::ostream& out,
          std::ostream& err)
      : count_(count), run_(run), out_(out), err_(err) {}

  // Each log in turn on the calling thread; with more than one, a
  // termination signal stops the run between two logs.
  void runInTurn() {
    if (count_ <= 1) {
      for (; started_ < count_; ++started_) print(runCatching(run_, started_));
      return;
    }
    TerminationSignalsHeld held;
    for (; started_ < count_ && signal_ == 0 && outputFailed_.empty(); ++started_) {
      print(runCatching(run_, started_));
      signal_ = held.take();
    }
  }

  void runOnWorkers(unsigned jobs);

  // The run's end: the line saying why it stopped early, and the held
  // signal taken.
  int finish(const LogsNotRun& notRun);

 private:
  // Prints one log's result, unless standard output has failed already (the
  // lines of standard error are printed all the same).
  void print(const LogResult& result) {
    if (outputFailed_.empty() && !result.out.empty()) {
      errno = 0;
      out_ << result.out << std::flush;
      outputFailed_ = outputFailure(out_, errno);
    }
    if (!result.err.empty()) err_ << result.err << std::flush;
    worst_ = std::max(worst_, result.status);
  }

  const std::size_t count_;
  const std::function<LogResult(std::size_t)>& run_;
  std::ostream& out_;
  std::ostream& err_;
  int worst_ = 0;
  int signal_ = 0;
  std::string outputFailed_;  // why standard output took no more
  std::size_t started_ = 0;   // the logs begun; those after were never run
};

// The logs on up to jobs worker threads, each result printed by the
// calling thread in index order as soon as those before it are.
void PoolRun::runOnWorkers(unsigned jobs) {
  TerminationSignalsHeld held;
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<std::optional<LogResult>> results(count_);
  bool stopping = false;

  auto work = [&] {
    std::unique_lock lock(mutex);
    while (!stopping && started_ < count_) {
      const std::size_t index = started_++;
      lock.unlock();
      LogResult result = runCatching(run_, index);
      lock.lock();
      results[index] = std::move(result);
      finished.notify_one();
    }
  };
  std::vector<std::thread> workers;
  const std::size_t threads = std::min<std::size_t>(jobs, count_);
  workers.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(work);

  // Prints what is ready in order; looks for a signal between waits.
  std::size_t printed = 0;
  std::unique_lock lock(mutex);
  while (printed < started_ || (!stopping && printed < count_)) {
    if (!results[printed]) {
      finished.wait_for(lock, std::chrono::milliseconds(5),
                        [&] { return results[printed].has_value(); });
    }
    while (printed < count_ && results[printed]) {
      const LogResult result = std::move(*results[printed]);
      results[printed].reset();
      ++printed;
      lock.unlock();
      print(result);
      lock.lock();
    }
    if (!stopping && !outputFailed_.empty()) stopping = true;
    if (!stopping && (signal_ = held.take()) != 0) stopping = true;
  }
  lock.unlock();
  for (std::thread& worker : workers) worker.join();
}

int PoolRun::finish(const LogsNotRun& notRun) {
  const std::size_t left = count_ - started_;
  if (!outputFailed_.empty()) {
    err_ << "korval: standard output: " << outputFailed_;
    if (left > 0) err_ << "; " << logCount(left) << " not processed";
    err_ << "\n" << std::flush;
    return std::max(worst_, 1);
  }
  if (signal_ != 0) {
    if (left > 0) {
      if (notRun) {
        errno = 0;
        for (std::size_t i = started_; i < count_ && out_; ++i) out_ << notRun(i);
        out_ << std::flush;
      }
      err_ << "korval: stopped by " << signalName(signal_) << "; " << logCount(left) << " of "
           << count_ << " not processed\n"
           << std::flush;
    }
    // The held signal is unblocked again; raised now, it has its usual effect.
    ::raise(signal_);
  }
  return worst_;
}

}  // namespace

int runLogs(std::size_t count, unsigned jobs, const std::function<LogResult(std::size_t)>& run,
            std::ostream& out, std::ostream& err, const LogsNotRun& notRun) {
  PoolRun pool(count, run, out, err);
  if (count <= 1 || jobs <= 1) {
    pool.runInTurn();
  } else {
    pool.runOnWorkers(jobs);
  }
  return pool.finish(notRun);
}

}  // namespace korval

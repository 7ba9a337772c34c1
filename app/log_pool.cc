#include "app/log_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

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

void print(const LogResult& result, std::ostream& out, std::ostream& err) {
  if (!result.out.empty()) out << result.out << std::flush;
  if (!result.err.empty()) err << result.err << std::flush;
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

unsigned processorCount() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

int runLogs(std::size_t count, unsigned jobs, const std::function<LogResult(std::size_t)>& run,
            std::ostream& out, std::ostream& err) {
  int worst = 0;
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      const LogResult result = runCatching(run, i);
      print(result, out, err);
      worst = std::max(worst, result.status);
    }
    return worst;
  }

  int signal = 0;
  {
    TerminationSignalsHeld held;
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::optional<LogResult>> results(count);
    std::size_t next = 0;  // the next log to start
    bool stopping = false;

    auto work = [&] {
      std::unique_lock lock(mutex);
      while (!stopping && next < count) {
        const std::size_t index = next++;
        lock.unlock();
        LogResult result = runCatching(run, index);
        lock.lock();
        results[index] = std::move(result);
        finished.notify_one();
      }
    };
    std::vector<std::thread> workers;
    const std::size_t threads = std::min<std::size_t>(jobs, count);
    workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(work);

    // Prints what is ready in order; looks for a signal between waits.
    std::size_t printed = 0;
    std::unique_lock lock(mutex);
    while (printed < next || (!stopping && printed < count)) {
      if (!results[printed]) {
        finished.wait_for(lock, std::chrono::milliseconds(5),
                          [&] { return results[printed].has_value(); });
      }
      while (printed < count && results[printed]) {
        const LogResult result = std::move(*results[printed]);
        results[printed].reset();
        ++printed;
        lock.unlock();
        print(result, out, err);
        worst = std::max(worst, result.status);
        lock.lock();
      }
      if (!stopping && (signal = held.take()) != 0) stopping = true;
    }
    lock.unlock();
    for (std::thread& worker : workers) worker.join();
  }
  // The held signal is unblocked again; raised now, it has its usual effect.
  if (signal != 0) ::raise(signal);
  return worst;
}

}  // namespace korval

#pragma once

// Runs the logs of one batch call on a pool of worker threads.
//
// Each log is taken by one worker from start to end and builds everything it
// has to say in its own buffers; the calling thread alone prints, log by log
// in the order the logs were named, as soon as every log before has been
// printed. So lines of two logs never mix, on standard output or on standard
// error, whatever order the workers finish in; and only the logs being worked
// on, plus the printed text of those waiting for an earlier one, are held at
// any time.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace korval {

/// What one log's run leaves to be printed, and its exit status.
struct LogResult {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

/// The number of processors this process may run on (at least 1).
unsigned processorCount();

/// Raises the soft limit of open files to the hard one and returns how many
/// logs may run at once within it (at least 1): each log at work holds up
/// to descriptorsPerLog files open (its log, its profile, and two for each
/// output file while they are committed).
unsigned jobsTheOpenFileLimitAllows(unsigned descriptorsPerLog, unsigned long& limit);

/// What the report says of a log that was never run (index as for run).
using LogsNotRun = std::function<std::string(std::size_t)>;

/// Runs run(0) .. run(count - 1) on up to jobs threads and prints each
/// result's out and err in index order. Returns the highest status. With one
/// job or one log the logs run in turn on the calling thread.
///
/// With more than one log, the termination signals (SIGINT, SIGTERM, SIGHUP,
/// SIGQUIT) are held off while logs run: on one, the logs already started are
/// finished and printed, no further log starts, notRun(i) of each log not
/// started goes to out, one line on err says how many were not processed,
/// and the signal is then taken with the action it had (normally, ending the
/// process). A signal the process ignores stays ignored.
///
/// Standard output that takes no more (a full disk, a closed pipe when
/// SIGPIPE is ignored) stops the run the same way: the logs started finish,
/// no further one starts, and one line on err gives the reason and how many
/// logs were not processed; the status is then at least 1.
///
/// run must be safe to call from several threads at once; an exception it
/// throws is that log's failure (status 70).
int runLogs(std::size_t count, unsigned jobs, const std::function<LogResult(std::size_t)>& run,
            std::ostream& out, std::ostream& err, const LogsNotRun& notRun = {});

}  // namespace korval

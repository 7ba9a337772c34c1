#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_load.h"
#include "app/command_line.h"
#include "log/files/file_system.h"
#include "log/qso/context.h"
#include "log/stations/station_data.h"

namespace korval {

/// Exit statuses of batch mode.
constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;
/// A failure the program did not expect (an exception that reached main).
constexpr int kExitInternalError = 70;

/// Runs batch mode as the command line asks: loads the log, writes the
/// outputs asked for, lists them on out with --verbose, reports on err.
/// Returns the exit status.
int runBatch(const Invocation& invocation, FileSystem& files, std::ostream& out, std::ostream& err);
/// The same from the arguments after the program name (which include
/// "--batch"); a usage error is reported as main reports it.
int runBatch(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err);

/// "korval: ERROR; see korval --help" on err; returns kExitUsage.
int reportUsageError(const Invocation& invocation, std::ostream& err);

}  // namespace korval

#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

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

/// Loads the log named on the command line as batch mode does (the
/// location from inCalifornia, no failure tried again). On a refusal or a
/// file error writes one line naming the log and the reason on err and
/// returns false.
bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    std::optional<bool> inCalifornia, std::ostream& err);

/// What a batch-style load takes from the command line besides the log.
struct BatchLoadSettings {
  std::optional<bool> inCalifornia;
  std::optional<LogContest> contest;
  /// The run's country file and MASTER.SCP; null for none.
  StationData* stationData = nullptr;
  /// Load a Cabrillo or ADIF log without its unreadable lines (the check
  /// reports them) instead of refusing it.
  bool acceptBadLines = false;
  /// Keep a WPX QSO whose call has no country (Context::keepCallsWithoutCountry).
  bool keepCallsWithoutCountry = false;
};
bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    const BatchLoadSettings& settings, std::ostream& err);

/// The lines that name a log's unreadable lines: "korval: FILE:LINE:
/// reason", up to 20, then how many more.
std::vector<std::string> badLineMessages(const std::string& fileName, const LineFaults& faults);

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

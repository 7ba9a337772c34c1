#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "log/files/file_system.h"
#include "log/qso/context.h"
#include "log/stations/station_data.h"

namespace korval {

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

/// Where a batch-style load says what went wrong: problem(name, reason),
/// the name being the log's host path as far as it was found; a line that
/// names its own place (a bad line of the log) comes with an empty reason.
using LoadProblem = std::function<void(const std::string&, std::string)>;

/// Names the context's log as one argument of batch mode names it: its
/// directory, LOGID and the extension typed, if any.
void nameLogFromArgument(Context& context, const std::string& logArgument);

/// Loads the log named by one argument as batch mode does: the location
/// from the settings, no failure tried again. A refusal or a file error goes
/// to problem; returns whether the log is loaded.
bool loadNamedLog(Context& context, FileSystem& files, const std::string& logArgument,
                  const BatchLoadSettings& settings, const LoadProblem& problem);

}  // namespace korval

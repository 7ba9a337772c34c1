#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/batch.h"

namespace korval {

/// What --report says of one log: the fields of a log that loaded, and "ok"
/// or what went wrong.
struct LogReport {
  std::string log;   // as named on the command line
  std::string path;  // the host path opened, when it was found
  std::optional<std::string> contest;
  std::optional<std::string> mode;
  std::optional<int> qsos;
  std::optional<std::int64_t> score;
  int status = kExitOk;
  /// What went wrong: for the log itself the reason, for an output the
  /// message naming it.
  std::vector<std::string> problems;
  std::vector<std::string> written;  // the files written
};

/// One line of the text report: LOG, contest, mode, QSOs, claimed score and
/// ok or the reason, separated by tabs, "-" for what a log that did not load
/// cannot say.
std::string textReportLine(const LogReport& report);

/// One line of the JSON report: one object, with the files written when
/// withFiles.
std::string jsonReportLine(const LogReport& report, bool withFiles);

}  // namespace korval

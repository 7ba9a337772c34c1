#pragma once

// The two exports as one step: the QSOs worked out once, then the Cabrillo
// and the ADIF file's own steps (outputs/cabrillo, outputs/adif), each
// writing its file and reading it back before it is handed on to be kept.
// A log with a record that cannot form a QSO line gets neither file.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/export/export_step.h"
#include "log/export/station_profile.h"
#include "log/files/output_file.h"
#include "log/qso/context.h"

namespace korval {

struct ExportRequest {
  bool cabrillo = false;
  bool adif = false;
  /// CREATED-BY and PROGRAMVERSION, empty for the program's own version;
  /// the golden tests fix theirs so that a release changes no expected file.
  std::string_view version;
};

/// Both files, in the program's own version.
inline constexpr ExportRequest kBothExports{true, true, {}};

struct ExportResult {
  /// The files that passed their read-back, ready to be put in place.
  OutputFiles files;
  /// Lines for standard error: the warnings, and why a file is not written.
  std::vector<std::string> messages;
  /// True when a file asked for is not in files (exit status 1).
  bool failed = false;
};

/// Builds the files asked for. created is the ADIF CREATED_TIMESTAMP.
ExportResult buildExports(const Context& context, const StationProfile& profile,
                          const ExportRequest& request, std::time_t created,
                          const ExportTamper& tamper = {});

/// SOURCE_DATE_EPOCH when it holds a number of seconds, else the time now.
std::time_t exportTimestamp();

}  // namespace korval

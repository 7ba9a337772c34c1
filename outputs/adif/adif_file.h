#pragma once

// The ADIF 3.1.6 file, LOGID.ADI, for logbooks and QSL services: a first
// line of free text naming the log, the header (ADIF_VER, PROGRAMID,
// PROGRAMVERSION, CREATED_TIMESTAMP), <EOH>, then one record per QSO in log
// order, dupes included and marked APP_KORVAL_DUPE, each ending <EOR>.
// Every field at most once, every length the exact count of its characters.
// No FREQ (the log has bands, not frequencies); RST only for WPX.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"

namespace korval {

/// Writes the file of a log whose every QSO could form a record. created is
/// the CREATED_TIMESTAMP (UTC).
std::string writeAdif(const ExportLog& log, const Context& context, std::string_view version,
                      std::time_t created);

/// A difference between the file read back and the log.
struct AdifReadBackFault {
  int line = 0;
  std::string field;
  std::string reason;
};

/// Reads bytes back with the ADIF reader and compares them with the log's
/// normalised QSOs: the number of records, and in each the call, date, time,
/// band, mode, serials and exchange fields. Returns every difference.
std::vector<AdifReadBackFault> checkAdif(std::string_view bytes, const ExportLog& log,
                                         const Context& context, const StationProfile& profile);

/// CREATED_TIMESTAMP text, "YYYYMMDD HHMMSS" in UTC.
std::string adifTimestamp(std::time_t when);

}  // namespace korval

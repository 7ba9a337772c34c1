#pragma once

// "LOGID_BANDS.CSV" and "LOGID_HOURS.CSV": the summary's band figures and the
// breakdown's hours as RFC 4180 tables (header row, CR LF, UTF-8), for a
// spreadsheet.
//
// Bands: band (metres), mode, qso_records (dupes included), qsos (not
// dupes), dupes, qso_points, multipliers (WPX per band; empty otherwise),
// WPX also points_per_qso; one row per band and mode, then the row
// "total,ALL,..." of the whole log.
// Hours: hour, start_utc (empty when the log's first date is not a calendar
// date), QSOs per band ("10 m", or "10 m CW" and "10 m PHONE" for the QSO
// party), total, cumulative; WPX also points, points_per_qso, new_prefixes.

#include <string>

#include "log/figures/figure_report.h"
#include "log/files/output_file.h"

namespace korval {

std::string writeBandsCsv(const FigureReport& report);
std::string writeHoursCsv(const FigureReport& report);

/// "_BANDS.CSV" and "_HOURS.CSV".
OutputFiles buildCsvFiles(const FigureReport& report);

}  // namespace korval

#pragma once

// Every figure the data files and the rate chart give, gathered once from a
// loaded log: the summary sheet's and the breakdown's figures (the same
// values the ".SUM" and ".BRK" pages print) and what only the data files add
// (dupes per band and mode, the hours' UTC starts, the off times, the worked
// multipliers by name, the station profile's call and categories). Text is
// UTF-8, decoded from the log's CP437 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/export/station_profile.h"
#include "log/figures/figures.h"
#include "log/qso/context.h"

namespace korval {

/// A UTC date and time to the minute.
struct UtcTime {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;

  /// "1993-10-23T00:00:00Z".
  std::string iso() const;
};

/// One band of one mode: bands 1..8 as the log numbers them.
struct BandColumn {
  int band = 1;
  bool isPhone = false;
};

struct BandRow {
  BandColumn column;
  int qsoRecords = 0;  ///< dupes included
  int dupes = 0;
  int qsos = 0;  ///< not dupes
  int qsoPoints = 0;
  /// WPX only: the band's new prefixes and points per QSO record.
  std::optional<int> multipliers;
  std::optional<double> pointsPerQso;
};

struct ReportTotals {
  int qsoRecords = 0;
  int dupes = 0;
  int qsos = 0;
  std::int64_t qsoPoints = 0;
  int multipliers = 0;
  std::int64_t claimedScore = 0;
  /// WPX.
  std::optional<double> pointsPerQso;
  std::optional<bool> allBands;
  /// QSO party: the 3-point (CW) and 2-point (phone) QSOs and their points.
  std::optional<int> cwQsos, phoneQsos, cwPoints, phonePoints;
};

/// One contest hour as the data files count it, which differs from the
/// breakdown page: each QSO is counted under its own band and mode (the page
/// puts every QSO-party QSO that is not a 2-point one, dupes included, under
/// CW), and dupes are counted apart from the QSOs, as in the band rows. The
/// hours are the page's: a QSO before hour 1 counts in hour 1, one after the
/// last tallied hour in that hour, and hours past the page's last row are
/// left out.
struct ReportHour {
  int hour = 1;
  std::optional<UtcTime> start;
  /// Per column of FigureReport::hourColumns: the QSOs, dupes left out, and
  /// the dupes.
  std::vector<int> qsos;
  std::vector<int> dupes;
  /// The QSOs of the hour and of the hours up to it, dupes left out.
  std::int64_t total = 0;
  std::int64_t cumulative = 0;
  /// WPX, as the page prints them: the hour's points, the points per QSO
  /// record (dupes included) and the new prefixes.
  std::optional<int> points;
  std::optional<double> pointsPerQso;
  std::optional<int> newPrefixes;
};

/// A gap between two QSOs longer than the contest's off-time threshold.
struct OffTime {
  int afterQso = 1;
  int minutes = 0;
  std::optional<UtcTime> from;
  std::optional<UtcTime> to;
  /// In hours from the start of contest hour 1.
  double fromHour = 0;
  double toHour = 0;
};

struct FigureReport {
  /// As named on the command line (host text, not from the log).
  std::string logId;
  Contest contest = Contest::kWpx;
  /// The contest's row: its id, which columns it has.
  const ContestRules* rules = &rulesFor(Contest::kWpx, ContestMode::kCw);
  /// "California QSO Party", "CQ WPX", "ARRL November Sweepstakes".
  std::string contestName;
  /// "CW", "PHONE", or "MIXED" for the QSO party.
  std::string mode;
  bool inCalifornia = false;
  std::optional<int> year;

  /// From the station profile, when there is one.
  bool hasStation = false;
  std::string call;
  std::vector<std::pair<std::string, std::string>> categories;

  std::vector<BandRow> bands;
  ReportTotals totals;
  std::int32_t operatingMinutes = 0;
  /// "h:mm", as the summary sheet prints the hours of operation.
  std::string operatingText;

  /// "prefixes", "sections", "states_provinces" or "counties".
  std::string multiplierList;
  std::vector<std::string> workedMultipliers;

  std::vector<OffTime> offTimes;
  std::vector<BandColumn> hourColumns;
  std::vector<ReportHour> hours;
};

/// The report of a loaded log of a known contest; profile may be null.
FigureReport figureReport(const Context& context, const StationProfile* profile);
/// The same, built from the figures of the summary sheet and the hourly
/// breakdown alone.
FigureReport figureReport(const SummaryFigures& figures, const HourlyTable& table,
                          const StationProfile* profile, const std::string& logId);

/// The band in metres ("10", "160", "2") of a band 1..8.
std::string_view bandMetres(int band);

}  // namespace korval

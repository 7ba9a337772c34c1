#pragma once

// The figures of the sponsor's summary sheet and of the hourly breakdown,
// computed from a loaded context. The ".SUM" and ".BRK" writers only lay
// them out; any other rendering (a data file, a chart) reads the same
// values.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "log/qso/context.h"

namespace korval {

struct WpxBandFigures {
  int qsos = 0;
  int points = 0;
  float pointsPerQso = 0;
  int prefixes = 0;
};

struct SummaryFigures {
  Contest contest = Contest::kOldFormat;
  /// The contest's row (null for a log of no known contest).
  const ContestRules* rules = nullptr;
  bool isCw = false;
  bool inCalifornia = false;

  /// The first QSO's date as logged: the year digit, month and day
  /// (firstQsoHasDate is false when its date is none).
  bool hasFirstQso = false;
  bool firstQsoHasDate = false;
  int firstYearDigit = 0;
  int firstMonth = 0;
  int firstDay = 0;

  /// Every QSO record, dupes included.
  int qsoRecords = 0;
  std::int32_t operatingMinutes = 0;
  std::int32_t totalQsoPoints = 0;
  int multiplierCount = 0;
  /// QSO points times multipliers, for every contest (the QSO party's form
  /// prints it as its final score, partyFinalScore).
  std::int32_t claimedScore = 0;

  /// Per band-mode code 1..16: QSO records, dupes among them, and their
  /// points as the forms count them.
  std::array<int, 17> recordsByBandMode{};
  std::array<int, 17> dupesByBandMode{};
  std::array<std::int32_t, 17> pointsByBandMode{};
  int dupes = 0;

  /// The off times, in log order (a view of the tallies).
  std::span<const OffGap> offGaps;

  /// The multipliers: which list ("prefixes", "sections", "states_provinces",
  /// "counties"), the names of the list (element 0 unused) and the worked
  /// flag ('Y') of each; every name is worked when there are no flags (the
  /// prefixes, sorted). Views of the context's tables.
  std::string_view multiplierList;
  std::span<const std::string> multiplierNames;
  std::span<const char> multiplierWorked;

  /// QSO party: QSOs that are not dupes per band-mode code 1..16; the
  /// 3-point (CW) and 2-point (phone) QSOs, their points, and the final score.
  std::array<int, 17> partyQsosByBandMode{};
  int partyCwQsos = 0;
  int partyPhoneQsos = 0;
  int partyCwPoints = 0;
  int partyPhonePoints = 0;
  std::int32_t partyFinalScore = 0;

  /// Sweepstakes: QSO records that are not dupes.
  int sweepstakesQsos = 0;

  /// WPX: bands 1..6 (10 to 160 m), how many of them have QSOs of the log's
  /// mode, and the points per QSO over the whole log (0 for no QSOs).
  std::array<WpxBandFigures, 7> wpxBands{};
  int wpxBandsWorked = 0;
  float wpxPointsPerQso = 0;
};

SummaryFigures summaryFigures(const Context& context);

struct HourRow {
  /// Per band 1..8: QSOs of the hour; for the QSO party the phone QSOs, with
  /// the CW QSOs in cwQsos.
  std::array<int, 9> qsos{};
  std::array<int, 9> cwQsos{};
  std::int64_t total = 0;
  std::int64_t cumulative = 0;
  /// WPX: the hour's points, points per QSO and new prefixes.
  int points = 0;
  float pointsPerQso = 0;
  int prefixes = 0;
  /// The hour's QSOs as the data files count them, which the page does
  /// not: per band-mode code 1..16 by each QSO's own code, dupes left out,
  /// and the dupes apart.
  std::array<int, 17> qsosByCode{};
  std::array<int, 17> dupesByCode{};
};

struct HourlyTable {
  /// The layout the breakdown is printed in.
  SummaryForm form = SummaryForm::kPrefixForm;
  /// Hours 1..hours (element 0 unused), as the contest's breakdown counts them.
  int hours = 0;
  /// Bands 1..bands (from 10 m down) are counted; the others stay 0.
  int bands = 0;
  std::array<HourRow, kMaxContestHours + 1> rows{};
  /// Per band 1..8 over all hours.
  std::array<std::int64_t, 9> bandTotals{};
  std::array<std::int64_t, 9> cwBandTotals{};
  std::int32_t totalQsoPoints = 0;
  float pointsPerQso = 0;
  int multiplierCount = 0;
};

HourlyTable hourlyTable(const Context& context);

}  // namespace korval

/*
 * Copies the tallies held by a loaded context into two plain structs and derives what the tallies
 * lack, such as averages, party points and running totals. QSOs are not counted again; only the
 * first one is read, for its date. The two functions don't depend on each other and leave the
 * context unchanged. The off times and multiplier names in SummaryFigures are views, so the
 * context must outlive them.
 */
#include "log/figures/figures.h"

#include <algorithm>

#include "log/contests/contest_behaviour.h"

namespace korval {
namespace {

// The casts avoid integer division, so 7 points over 2 QSOs give 3.5. A log without QSOs gives 0
// instead of dividing by zero.
float pointsPerQso(std::int32_t points, int qsos) {
  if (qsos == 0) return 0.0F;
  return static_cast<float>(points) / static_cast<float>(qsos);
}

}  // namespace

SummaryFigures summaryFigures(const Context& context) {
  const LoadTallies& t = context.tallies;
  SummaryFigures f;
  f.contest = context.contest;
  f.isCw = context.isCw();
  f.qsoRecords = context.qsoCount();
  f.operatingMinutes = t.operatingMinutes;
  f.totalQsoPoints = t.totalQsoPoints;
  f.multiplierCount = t.multiplierCount;
  f.claimedScore = t.claimedScore;

  for (int code = 1; code <= 16; ++code) {
    f.partyQsosByBandMode[code] = t.qsosByBandMode[code] - t.partyDupesByBandMode[code];
  }
  f.partyCwQsos = t.partyCwQsos;
  f.partyPhoneQsos = t.partyPhoneQsos;
  // A CW QSO is worth 3 points and a phone QSO 2, so 100 CW and 50 phone QSOs give 300 and 100.
  f.partyCwPoints = 3 * f.partyCwQsos;
  f.partyPhonePoints = 2 * f.partyPhoneQsos;
  f.partyFinalScore = t.totalQsoPoints * t.multiplierCount;

  f.sweepstakesQsos = context.recordCount - t.ssDupes - 1;

  // Selects the half of the band-mode codes that holds the log's own mode: in a phone log, band 2
  // is code 10. A band with QSOs only in the other mode is not counted as worked.
  const int modeOffset = context.isCw() ? 0 : 8;
  for (int b = 1; b <= kWpxBands; ++b) {
    f.wpxBands[b] = {t.wpxBandQsos[b], t.wpxBandPoints[b], t.wpxBandPointsPerQso[b],
                     t.wpxBandPrefixes[b]};
    if (t.qsosByBandMode[b + modeOffset] > 0) ++f.wpxBandsWorked;
  }
  f.wpxPointsPerQso = pointsPerQso(t.totalQsoPoints, f.qsoRecords);

  f.rules = &context.rules();
  f.inCalifornia = context.inCalifornia;
  // With no QSOs, hasFirstQso stays false and the date fields keep their zeros.
  if (!context.qsos.empty()) {
    const Qso& first = context.qsos.front();
    f.hasFirstQso = true;
    f.firstQsoHasDate = first.hasDate;
    f.firstYearDigit = first.yearDigit;
    f.firstMonth = first.month;
    f.firstDay = first.day;
  }
  for (int code = 1; code <= 16; ++code) {
    f.recordsByBandMode[code] = t.qsosByBandMode[code];
    f.dupesByBandMode[code] = t.dupesByBandMode[code];
    f.pointsByBandMode[code] = t.pointsByBandMode[code];
    // The overall dupe count is the sum over the 16 codes, which relies on f.dupes starting at 0.
    f.dupes += t.dupesByBandMode[code];
  }
  f.offGaps = t.offGaps;
  const MultiplierListView multipliers =
      context.rules().behaviour().multiplierList(t, context.tables, context.inCalifornia);
  f.multiplierList = multipliers.list;
  f.multiplierNames = multipliers.names;
  f.multiplierWorked = multipliers.worked;
  return f;
}

HourlyTable hourlyTable(const Context& context) {
  const LoadTallies& t = context.tallies;
  HourlyTable table;
  table.form = context.rules().summaryForm;
  table.hours = context.rules().breakdownHours;
  table.bands = context.rules().breakdownBands;
  std::int64_t cumulative = 0;
  // The rows and band arrays have fixed sizes, so the rules must keep breakdownHours within
  // kMaxContestHours and breakdownBands within 8.
  for (int h = 1; h <= table.hours; ++h) {
    HourRow& row = table.rows[h];
    for (int b = 1; b <= table.bands; ++b) {
      row.qsos[b] = t.hourBandQsos[h][b];
      row.total += row.qsos[b];
      table.bandTotals[b] += row.qsos[b];
      // The second table: the QSOs the contest's breakdown counts apart
      // (the QSO party's CW QSOs); empty for the other contests.
      row.cwQsos[b] = t.partyCwHourBandQsos[h][b];
      // Both tables feed one total: 12 QSOs in the first and 8 in the CW table make 20 for that
      // band.
      row.total += row.cwQsos[b];
      table.cwBandTotals[b] += row.cwQsos[b];
    }
    cumulative += row.total;
    row.cumulative = cumulative;
    row.points = t.wpxHourPoints[h];
    // Divides by row.total, so it has to come after the band loop. 30 points over 12 QSOs give
    // 2.5, and an hour without QSOs gives 0.
    row.pointsPerQso = row.total == 0
                           ? 0.0F
                           : static_cast<float>(t.wpxHourPoints[h]) / static_cast<float>(row.total);
    row.prefixes = t.wpxHourPrefixes[h];
  }
  // The data files' counting: each QSO under its own band-mode code, in the
  // hour the breakdown puts it in (before hour 1 in hour 1, after the last
  // tallied hour in that hour), dupes apart; the tally pass counted them.
  for (int h = 1; h <= table.hours; ++h) {
    HourRow& row = table.rows[static_cast<std::size_t>(h)];
    for (std::size_t code = 1; code <= 16; ++code) {
      // These counts don't enter row.total or row.cumulative, which stay as the breakdown page has
      // them.
      row.qsosByCode[code] = t.hourCodeQsos[static_cast<std::size_t>(h)][code];
      row.dupesByCode[code] = t.hourCodeDupes[static_cast<std::size_t>(h)][code];
    }
  }
  table.totalQsoPoints = t.totalQsoPoints;
  // Averages over every QSO record of the log, not over the hours tallied above.
  table.pointsPerQso = pointsPerQso(t.totalQsoPoints, context.qsoCount());
  table.multiplierCount = t.multiplierCount;
  return table;
}

}  // namespace korval

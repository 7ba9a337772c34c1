/*
 * Gathers the summary figures and the hourly table into one report, without reading the log's QSOs
 * itself. The overload that takes a context computes both inputs and passes them to the other one,
 * which fills a single FigureReport through helpers that each add one section. The rules pointer
 * has to be set first, because the helpers choose rows, totals and hour starts by it. The clock
 * comes next: building it also sets the report's year, and the off times and hours need it to turn
 * minutes of the log into UTC.
 */
#include "log/figures/figure_report.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "log/figures/figures.h"
#include "log/rules/calendar.h"
#include "log/text/cp437_text.h"

namespace korval {
namespace {

// Indexed by band number, so element 0 is empty. The order is the log's, not by wavelength: bands
// 1 to 6 run from 10 to 160 metres, then 7 is 6 metres and 8 is 2 metres.
constexpr std::array<std::string_view, 9> kBandMetres{"",   "10",  "15", "20", "40",
                                                      "80", "160", "6",  "2"};

UtcTime utcTimeAt(std::int64_t minutes) {
  const CivilMinute at = civilFromMinutes(minutes);
  return {at.date.year, at.date.month, at.date.day, at.minuteOfDay / 60, at.minuteOfDay % 60};
}

// Halves round away from zero; 2.346 becomes 234.6, then 235, then 2.35.
double twoDecimals(double value) { return std::round(value * 100.0) / 100.0; }

std::string hoursText(std::int32_t minutes) {
  // Floor division, as the summary sheet keeps the minutes 0..59.
  std::int32_t hours = minutes / 60;
  // Integer division truncates toward zero, so a negative remainder means one hour too many. For
  // -90 minutes, hours goes from -1 to -2 and rest is 30, giving "-2:30".
  if (minutes % 60 < 0) --hours;
  const std::int32_t rest = minutes - hours * 60;
  return std::to_string(hours) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void addBandRows(FigureReport& report, const SummaryFigures& figures) {
  if (report.rules->summaryForm == SummaryForm::kPartyForm) {
    for (int band = 1; band <= 8; ++band) {
      for (const bool phone : {false, true}) {
        // Codes 1..8 are CW and 9..16 phone, so band 3 on phone is code 11.
        const int code = band + (phone ? 8 : 0);
        BandRow row;
        row.column = {band, phone};
        row.qsoRecords = figures.recordsByBandMode[code];
        row.dupes = figures.dupesByBandMode[code];
        // Taken as given, not as qsoRecords minus dupes: the figures subtract the party's own dupe
        // tally, which is kept apart from dupesByBandMode.
        row.qsos = figures.partyQsosByBandMode[code];
        row.qsoPoints = figures.pointsByBandMode[code];
        report.bands.push_back(row);
      }
    }
    return;
  }
  const bool phone = !figures.isCw;
  for (int band = 1; band <= kWpxBands; ++band) {
    BandRow row;
    row.column = {band, phone};
    // A band's row holds its QSOs of both modes.
    for (const int code : {band, band + 8}) {
      row.qsoRecords += figures.recordsByBandMode[code];
      row.dupes += figures.dupesByBandMode[code];
      row.qsoPoints += figures.pointsByBandMode[code];
    }
    // The WPX tallies replace the summed records and points, while dupes keeps its sum. For the
    // section form, multipliers and pointsPerQso stay unset.
    if (report.rules->summaryForm == SummaryForm::kPrefixForm) {
      const WpxBandFigures& w = figures.wpxBands[band];
      row.qsoRecords = w.qsos;
      row.qsoPoints = w.points;
      row.multipliers = w.prefixes;
      row.pointsPerQso = twoDecimals(w.pointsPerQso);
    }
    // Has to follow the prefix form's step, which may have replaced qsoRecords.
    row.qsos = row.qsoRecords - row.dupes;
    report.bands.push_back(row);
  }
}

void addTotals(FigureReport& report, const SummaryFigures& figures) {
  ReportTotals& totals = report.totals;
  totals.qsoRecords = figures.qsoRecords;
  totals.dupes = figures.dupes;
  totals.qsos = totals.qsoRecords - totals.dupes;
  totals.qsoPoints = figures.totalQsoPoints;
  totals.multipliers = figures.multiplierCount;
  totals.claimedScore = figures.claimedScore;
  // Fields that belong to another form stay empty, so a reader can tell "not applicable" from
  // zero.
  switch (report.rules->summaryForm) {
    case SummaryForm::kPartyForm:
      totals.cwQsos = figures.partyCwQsos;
      totals.phoneQsos = figures.partyPhoneQsos;
      totals.cwPoints = figures.partyCwPoints;
      totals.phonePoints = figures.partyPhonePoints;
      break;
    case SummaryForm::kPrefixForm:
      totals.pointsPerQso = twoDecimals(figures.wpxPointsPerQso);
      totals.allBands = figures.wpxBandsWorked >= 2;
      break;
    case SummaryForm::kSectionForm:
      break;
  }
}

void addMultipliers(FigureReport& report, const SummaryFigures& figures) {
  report.multiplierList = std::string(figures.multiplierList);
  const auto& names = figures.multiplierNames;
  const auto& worked = figures.multiplierWorked;
  for (std::size_t i = 1; i < names.size(); ++i) {
    // No flags at all means every name is worked. Otherwise a name beyond the end of the flags
    // counts as not worked.
    if (worked.empty() || (i < worked.size() && worked[i] == 'Y')) {
      report.workedMultipliers.push_back(cp437ToUtf8(names[i]));
    }
  }
}

}  // namespace

std::string UtcTime::iso() const {
  char text[32];
  // The time is kept to the minute, so the seconds are fixed at 00. A four-digit year gives 20
  // characters, and snprintf truncates at the buffer's size.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00Z", year, month, day, hour, minute);
  return text;
}

std::string_view bandMetres(int band) {
  // Any other band gives an empty view instead of indexing outside the table.
  return band >= 1 && band <= 8 ? kBandMetres[band] : std::string_view();
}

FigureReport figureReport(const Context& context, const StationProfile* profile) {
  return figureReport(summaryFigures(context), hourlyTable(context), profile, context.logId);
}

namespace {

// When minutes of the log are in UTC: from the first QSO's date, with the
// profile's decade (the 1990s without one).
class LogClock {
 public:
  LogClock(FigureReport& report, const SummaryFigures& figures, const StationProfile* profile) {
    if (figures.hasFirstQso) {
      // The log holds only the last digit of the year: 3 without a profile gives 1993.
      const int year = (profile ? profile->decade() : 1990) + figures.firstYearDigit;
      report.year = year;
      const CivilDate date{year, figures.firstMonth, figures.firstDay};
      // A missing or impossible date, such as 31 February, leaves firstDay_ empty, so at() gives
      // no times although the year is still reported.
      if (figures.firstQsoHasDate && isValidDate(date)) firstDay_ = daysFromCivil(date);
    } else if (profile && profile->year) {
      report.year = std::stoi(profile->year->value);
    }
  }
  std::optional<UtcTime> at(std::int64_t minuteOfLog) const {
    if (!firstDay_) return std::nullopt;
    // Minutes count from midnight of the first QSO's day and may run past it: minute 1500 is 01:00
    // on the next day.
    return utcTimeAt(*firstDay_ * kMinutesPerDay + minuteOfLog);
  }

 private:
  std::optional<std::int64_t> firstDay_;
};

void addStation(FigureReport& report, const StationProfile* profile) {
  if (!profile) return;
  report.hasStation = true;
  report.call = cp437ToUtf8(profile->call());
  for (const CabrilloTag& tag : profile->cabrilloTags) {
    // rfind limited to position 0 is a prefix test. The tag is stored whole, prefix included.
    if (tag.tag.rfind("CATEGORY-", 0) == 0) report.categories.emplace_back(tag.tag, tag.value);
  }
}

void addOffTimes(FigureReport& report, const SummaryFigures& figures, const LogClock& clock) {
  const int hourOne = report.rules->hourOneStartMinute;
  for (const OffGap& gap : figures.offGaps) {
    OffTime off;
    off.afterQso = gap.afterQso;
    off.minutes = gap.toMinute - gap.fromMinute;
    off.from = clock.at(gap.fromMinute);
    off.to = clock.at(gap.toMinute);
    // Dividing by 60.0 keeps the fraction: a gap starting 90 minutes after hour 1 begins gives
    // 1.5. One that starts before hour 1 gives a negative value.
    off.fromHour = (gap.fromMinute - hourOne) / 60.0;
    off.toHour = (gap.toMinute - hourOne) / 60.0;
    report.offTimes.push_back(off);
  }
}

void addHours(FigureReport& report, const SummaryFigures& figures, const HourlyTable& table,
              const LogClock& clock) {
  const bool byMode = table.form == SummaryForm::kPartyForm;
  for (int band = 1; band <= table.bands; ++band) {
    if (byMode) {
      report.hourColumns.push_back({band, false});
      report.hourColumns.push_back({band, true});
    } else {
      report.hourColumns.push_back({band, !figures.isCw});
    }
  }
  std::int64_t cumulative = 0;
  for (int h = 1; h <= table.hours; ++h) {
    const HourRow& row = table.rows[h];
    ReportHour hour;
    hour.hour = h;
    // Hour 1 starts at hourOneStartMinute itself, hour 3 starts 120 minutes later.
    hour.start = clock.at(report.rules->hourOneStartMinute + (h - 1) * 60);
    // Each column counts the QSOs of its band and mode (of its band alone
    // where the contest has one mode), dupes apart.
    for (const BandColumn& column : report.hourColumns) {
      int qsos = 0;
      int dupes = 0;
      for (const bool phone : {false, true}) {
        if (byMode && phone != column.isPhone) continue;
        const auto code = static_cast<std::size_t>(column.band + (phone ? 8 : 0));
        qsos += row.qsosByCode[code];
        dupes += row.dupesByCode[code];
      }
      hour.qsos.push_back(qsos);
      hour.dupes.push_back(dupes);
      hour.total += qsos;
    }
    cumulative += hour.total;
    hour.cumulative = cumulative;
    if (table.form == SummaryForm::kPrefixForm) {
      hour.points = row.points;
      hour.pointsPerQso = twoDecimals(row.pointsPerQso);
      hour.newPrefixes = row.prefixes;
    }
    report.hours.push_back(std::move(hour));
  }
}

}  // namespace

FigureReport figureReport(const SummaryFigures& figures, const HourlyTable& table,
                          const StationProfile* profile, const std::string& logId) {
  // The figures must belong to a known contest, since rules is null otherwise and is dereferenced
  // here.
  const ContestRules& rules = *figures.rules;
  FigureReport report;
  report.logId = logId;
  report.contest = figures.contest;
  report.rules = &rules;
  report.inCalifornia = figures.inCalifornia;
  report.contestName = rules.contestName;
  report.mode = rules.modeId;
  const LogClock clock(report, figures, profile);
  addStation(report, profile);
  addBandRows(report, figures);
  addTotals(report, figures);
  report.operatingMinutes = figures.operatingMinutes;
  report.operatingText = hoursText(figures.operatingMinutes);
  addMultipliers(report, figures);
  addOffTimes(report, figures, clock);
  addHours(report, figures, table, clock);
  return report;
}

}  // namespace korval

#include "log/figures/figure_report.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "log/figures/figures.h"
#include "log/text/cp437_text.h"

namespace korval {
namespace {

constexpr std::array<std::string_view, 9> kBandMetres{"",   "10",  "15", "20", "40",
                                                      "80", "160", "6",  "2"};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

UtcTime civilFromMinutes(std::int64_t minutes) {
  std::int64_t days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const std::int64_t inDay = minutes - days * 1440;
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  UtcTime time;
  time.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
  time.hour = static_cast<int>(inDay / 60);
  time.minute = static_cast<int>(inDay % 60);
  return time;
}

bool isCalendarDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  constexpr std::array<int, 13> kDays{0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kDays[month]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

// The contest hour (1 for the first) of a minute of the log.
int hourOf(int minuteStamp, int hourOneStartMinute) {
  const int minutes = minuteStamp - hourOneStartMinute;
  return (minutes >= 0 ? minutes / 60 : -((-minutes + 59) / 60)) + 1;
}

double twoDecimals(double value) { return std::round(value * 100.0) / 100.0; }

std::string hoursText(std::int32_t minutes) {
  // Floor division, as the summary sheet keeps the minutes 0..59.
  std::int32_t hours = minutes / 60;
  if (minutes % 60 < 0) --hours;
  const std::int32_t rest = minutes - hours * 60;
  return std::to_string(hours) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

int pointsOf(const Context& context, const Qso& q) {
  if (context.rules().twoPointsPerQso) return q.isDupe ? 0 : 2;
  return q.points;
}

void addBandRows(FigureReport& report, const Context& context, const SummaryFigures& figures) {
  const LoadTallies& t = context.tallies;
  if (report.contest == Contest::kQsoParty) {
    for (int band = 1; band <= 8; ++band) {
      for (const bool phone : {false, true}) {
        const int code = band + (phone ? 8 : 0);
        BandRow row;
        row.column = {band, phone};
        row.qsoRecords = t.qsosByBandMode[code];
        row.dupes = t.partyDupesByBandMode[code];
        row.qsos = figures.partyQsosByBandMode[code];
        for (const Qso& q : context.qsos) {
          if (q.code == code) row.qsoPoints += pointsOf(context, q);
        }
        report.bands.push_back(row);
      }
    }
    return;
  }
  const bool phone = !context.isCw();
  for (int band = 1; band <= kWpxBands; ++band) {
    BandRow row;
    row.column = {band, phone};
    for (const Qso& q : context.qsos) {
      if (q.band != band) continue;
      ++row.qsoRecords;
      if (q.isDupe) ++row.dupes;
      row.qsoPoints += pointsOf(context, q);
    }
    if (report.contest == Contest::kWpx) {
      const WpxBandFigures& w = figures.wpxBands[band];
      row.qsoRecords = w.qsos;
      row.qsoPoints = w.points;
      row.multipliers = w.prefixes;
      row.pointsPerQso = twoDecimals(w.pointsPerQso);
    }
    row.qsos = row.qsoRecords - row.dupes;
    report.bands.push_back(row);
  }
}

void addTotals(FigureReport& report, const Context& context, const SummaryFigures& figures) {
  ReportTotals& totals = report.totals;
  totals.qsoRecords = figures.qsoRecords;
  totals.dupes = static_cast<int>(std::count_if(context.qsos.begin(), context.qsos.end(),
                                                [](const Qso& q) { return q.isDupe; }));
  totals.qsos = totals.qsoRecords - totals.dupes;
  totals.qsoPoints = figures.totalQsoPoints;
  totals.multipliers = figures.multiplierCount;
  switch (report.contest) {
    case Contest::kQsoParty:
      totals.claimedScore = figures.partyFinalScore;
      totals.cwQsos = figures.partyCwQsos;
      totals.phoneQsos = figures.partyPhoneQsos;
      totals.cwPoints = figures.partyCwPoints;
      totals.phonePoints = figures.partyPhonePoints;
      break;
    case Contest::kWpx:
      totals.claimedScore = figures.claimedScore;
      totals.pointsPerQso = twoDecimals(figures.wpxPointsPerQso);
      totals.allBands = figures.wpxBandsWorked >= 2;
      break;
    default:
      totals.claimedScore = figures.claimedScore;
      break;
  }
}

void addMultipliers(FigureReport& report, const Context& context) {
  const MultiplierTables& tables = context.tables;
  switch (report.contest) {
    case Contest::kWpx: {
      report.multiplierList = "prefixes";
      const LoadTallies& t = context.tallies;
      for (int i = 1; i <= t.wpxPrefixCount && i < static_cast<int>(t.wpxPrefixes.size()); ++i) {
        report.workedMultipliers.push_back(cp437ToUtf8(t.wpxPrefixes[i]));
      }
      break;
    }
    case Contest::kSweepstakes: {
      report.multiplierList = "sections";
      std::array<bool, kSectionCount + 1> worked{};
      for (const Qso& q : context.qsos) {
        if (q.sectionValid) worked[q.section] = true;
      }
      for (int s = 1; s <= kSectionCount; ++s) {
        if (worked[s]) report.workedMultipliers.push_back(cp437ToUtf8(tables.sectionNames[s]));
      }
      break;
    }
    default: {
      report.multiplierList = context.inCalifornia ? "states_provinces" : "counties";
      std::array<bool, kMultiplierCount + 1> worked{};
      for (const Qso& q : context.qsos) {
        if (q.partyMultiplierValid) {
          worked[q.partyMultiplier] = true;
        } else if (context.inCalifornia && q.county > 0) {
          // A California station working a county earns the "CA" multiplier.
          worked[kCaliforniaMultiplier] = true;
        }
      }
      for (int m = 1; m <= kMultiplierCount; ++m) {
        if (worked[m]) report.workedMultipliers.push_back(cp437ToUtf8(tables.multiplierNames[m]));
      }
      break;
    }
  }
}

}  // namespace

std::string UtcTime::iso() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00Z", year, month, day, hour, minute);
  return text;
}

std::string_view bandMetres(int band) {
  return band >= 1 && band <= 8 ? kBandMetres[band] : std::string_view();
}

FigureReport figureReport(const Context& context, const StationProfile* profile) {
  const SummaryFigures figures = summaryFigures(context);
  const HourlyTable table = hourlyTable(context);
  const ContestRules& rules = context.rules();

  FigureReport report;
  report.logId = context.logId;
  report.contest = context.contest;
  report.inCalifornia = context.inCalifornia;
  switch (context.contest) {
    case Contest::kQsoParty:
      report.contestName = "California QSO Party";
      report.mode = "MIXED";
      break;
    case Contest::kSweepstakes:
      report.contestName = "ARRL November Sweepstakes";
      report.mode = context.isCw() ? "CW" : "PHONE";
      break;
    default:
      report.contestName = "CQ WPX";
      report.mode = context.isCw() ? "CW" : "PHONE";
      break;
  }

  // The year of the first QSO: the profile's decade, else the log's 199Y.
  std::optional<std::int64_t> firstDay;
  if (!context.qsos.empty()) {
    const Qso& first = context.qsos.front();
    const int year = (profile ? profile->decade() : 1990) + first.yearDigit;
    report.year = year;
    if (first.hasDate && isCalendarDate(year, first.month, first.day)) {
      firstDay = daysFromCivil(year, first.month, first.day);
    }
  } else if (profile && profile->year) {
    report.year = std::stoi(profile->year->value);
  }
  const auto timeAt = [&](std::int64_t minuteOfLog) -> std::optional<UtcTime> {
    if (!firstDay) return std::nullopt;
    return civilFromMinutes(*firstDay * 1440 + minuteOfLog);
  };

  if (profile) {
    report.hasStation = true;
    report.call = cp437ToUtf8(profile->call());
    for (const CabrilloTag& tag : profile->cabrilloTags) {
      if (tag.tag.rfind("CATEGORY-", 0) == 0) report.categories.emplace_back(tag.tag, tag.value);
    }
  }

  addBandRows(report, context, figures);
  addTotals(report, context, figures);
  report.operatingMinutes = figures.operatingMinutes;
  report.operatingText = hoursText(figures.operatingMinutes);
  addMultipliers(report, context);

  for (std::size_t i = 1; i < context.qsos.size(); ++i) {
    const int from = context.qsos[i - 1].minuteStamp;
    const int to = context.qsos[i].minuteStamp;
    if (to - from <= rules.offTimeThreshold) continue;
    OffTime off;
    off.afterQso = static_cast<int>(i);
    off.minutes = to - from;
    off.from = timeAt(from);
    off.to = timeAt(to);
    off.fromHour = (from - rules.hourOneStartMinute) / 60.0;
    off.toHour = (to - rules.hourOneStartMinute) / 60.0;
    report.offTimes.push_back(off);
  }

  const bool party = context.contest == Contest::kQsoParty;
  for (int band = 1; band <= table.bands; ++band) {
    if (party) {
      report.hourColumns.push_back({band, false});
      report.hourColumns.push_back({band, true});
    } else {
      report.hourColumns.push_back({band, !context.isCw()});
    }
  }
  // Each QSO in the column of its own band and mode (only the QSO party has
  // a column per mode), in the hour the breakdown puts it in.
  const auto columns = static_cast<std::size_t>(report.hourColumns.size());
  std::vector<std::vector<int>> qsos(static_cast<std::size_t>(table.hours) + 1,
                                     std::vector<int>(columns, 0));
  std::vector<std::vector<int>> dupes = qsos;
  for (const Qso& q : context.qsos) {
    const int h =
        std::clamp(hourOf(q.minuteStamp, rules.hourOneStartMinute), 1, rules.lastTalliedHour);
    if (h > table.hours || q.band < 1 || q.band > table.bands) continue;
    const auto column =
        static_cast<std::size_t>(party ? 2 * (q.band - 1) + (q.isPhone ? 1 : 0) : q.band - 1);
    ++(q.isDupe ? dupes : qsos)[static_cast<std::size_t>(h)][column];
  }
  std::int64_t cumulative = 0;
  for (int h = 1; h <= table.hours; ++h) {
    const HourRow& row = table.rows[h];
    ReportHour hour;
    hour.hour = h;
    hour.start = timeAt(rules.hourOneStartMinute + (h - 1) * 60);
    hour.qsos = std::move(qsos[static_cast<std::size_t>(h)]);
    hour.dupes = std::move(dupes[static_cast<std::size_t>(h)]);
    for (const int n : hour.qsos) hour.total += n;
    cumulative += hour.total;
    hour.cumulative = cumulative;
    if (context.contest == Contest::kWpx) {
      hour.points = row.points;
      hour.pointsPerQso = twoDecimals(row.pointsPerQso);
      hour.newPrefixes = row.prefixes;
    }
    report.hours.push_back(std::move(hour));
  }
  return report;
}

}  // namespace korval

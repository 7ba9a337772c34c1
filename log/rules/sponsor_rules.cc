/*
 * A constexpr table of contest rules, with lookups that pick a row and turn it into a calendar
 * period. sponsorRulesFor filters the rows by contest and mode and ranks them by distance in
 * years; contestPeriod then finds the Saturday through contestSaturday and adds the row's minute
 * offsets to its midnight. Both take the year, because a row may serve a year it does not cover.
 * Nothing here changes at run time, so rows are handed out by pointer and span.
 */
#include "log/rules/sponsor_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace korval {

namespace {

// Minutes in a day, 1440. Window ends are built on it: kDay + 22 * 60 is 2200 on the Sunday, and 2
// * kDay is 0000 on the Monday.
constexpr int kDay = 24 * 60;

// Indexed by band number 1..8, so element 0 is false and stands for no band.
constexpr std::array<bool, 9> kAllBands{false, true, true, true, true, true, true, true, true};
// Indexes 7 and 8, the 6 m and 2 m bands, are off; the six bands from 10 to 160 m are on.
constexpr std::array<bool, 9> kHfBands{false, true, true, true, true, true, true, false, false};

// This wording must agree with the party rows' startMinute (960) and endMinute (2760). Since the
// last minute is included, a QSO at 2200 on Sunday is inside and the window holds 1801 minutes,
// one more than 30 hours.
constexpr std::string_view kPartyWindow =
    "1600 UTC Saturday to 2200 UTC Sunday, both minutes included (the sponsor's robot takes "
    "2200)";
// The figure of 15 here only informs the reader; the calculation uses minimumOffMinutes, so a
// change has to be made in both. Under the gap model, QSOs at 1200 and 1215 are 15 minutes apart
// and make an off period, while 1200 and 1214 do not.
constexpr std::string_view kPartyOffTime =
    "the sponsor publishes no rule; a gap of 15 minutes or more between QSOs is off time, as in "
    "the summary sheet";
// Goes with the gap model and minimumOffMinutes = 60: QSOs at 1200 and 1300 enclose an off period,
// while 1200 and 1259 give 59 minutes of operating time.
constexpr std::string_view kWpxOffTime =
    "a gap of 60 minutes or more between QSO times is off time";
// The rows hold this limit as 36 * 60 = 2160 minutes. Under the gap model a QSO made when exactly
// 2160 minutes have been used is already past it.
constexpr std::string_view kWpxLimit = "36 of the 48 hours for single operators";
// Counts the empty minutes between QSOs, not the difference of their times. QSOs at 1200 and 1231
// are 31 minutes apart with 30 empty minutes between them, so that is off time; 1200 and 1230
// leave 29 and it is not.
constexpr std::string_view kSsOffTime = "a run of 30 or more empty clock minutes is off time";
// Under the clock model the first QSO already uses minute 1, so a QSO in operating minute 1440
// still counts and one in minute 1441 is past the limit.
constexpr std::string_view kSsLimit =
    "24 hours (1440 minutes) of operating time; later QSOs are not scored";

// Columns: contest, years, era, weekend, window start and last minute after
// 00:00 UTC Saturday, window wording, limit, limit for single operators only,
// limit a warning, limit wording, off-time model, minimum off, rule
// published, off-time wording, dupe rule, county-line entries scoring once,
// bands, precedences, same country 0.
//
// The QSO party's dupe rule today is the sponsor's scoring software's: the
// same call on the same band and mode with the same QTHs is a dupe, so a
// mobile in a new county may be worked again. A county-line contact is
// logged once per county ("enter the second county as a separate, duplicate
// QSO", the sponsor's FAQ); it counts once for QSO points, and each county
// as a multiplier.
constexpr SponsorRules kRules[] = {
    {
        .contest = Contest::kQsoParty,
        .mode = ContestMode::kBoth,
        .firstYear = 1990,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {10, 1},
        .startMinute = 16 * 60,
        .endMinute = kDay + 22 * 60,
        .windowText = kPartyWindow,
        .hourLimitMinutes = 0,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = false,
        .limitText = "none in the rules of the 1990s",
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 15,
        .offTimeRulePublished = false,
        .offTimeText = kPartyOffTime,
        .dupeRule = DupeRule::kCallBandModeQth,
        .countyLineEntriesScoreOnce = false,
        .bands = kAllBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kQsoParty,
        .mode = ContestMode::kBoth,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {10, 1},
        .startMinute = 16 * 60,
        .endMinute = kDay + 22 * 60,
        .windowText = kPartyWindow,
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = false,
        .limitText = "24 hours for single operators (second-hand; the sponsor's page says no more)",
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 15,
        .offTimeRulePublished = false,
        .offTimeText = kPartyOffTime,
        .dupeRule = DupeRule::kCallBandModeQth,
        .countyLineEntriesScoreOnce = true,
        .bands = kAllBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kPhone,
        .firstYear = 1990,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {3, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay,
        .windowText = "0000 UTC Saturday to 2400 UTC Sunday (0000 Monday taken as inside)",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = true,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kPhone,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {3, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay - 1,
        .windowText = "0000 UTC Saturday to 2359 UTC Sunday",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kCw,
        .firstYear = 1990,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {5, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay,
        .windowText = "0000 UTC Saturday to 2400 UTC Sunday (0000 Monday taken as inside)",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = true,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kCw,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {5, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay - 1,
        .windowText = "0000 UTC Saturday to 2359 UTC Sunday",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kCw,
        .firstYear = 1990,
        .lastYear = 1998,
        .era = "1990s",
        .weekend = {11, 1},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "ABQ",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kCw,
        .firstYear = 1999,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {11, 1},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kCw,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {11, 1},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60 - 1,
        .windowText = "2100 UTC Saturday through 0259 UTC Monday",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kPhone,
        .firstYear = 1990,
        .lastYear = 1998,
        .era = "1990s",
        .weekend = {11, 3},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "ABQ",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kPhone,
        .firstYear = 1999,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {11, 3},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kPhone,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {11, 3},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60 - 1,
        .windowText = "2100 UTC Saturday through 0259 UTC Monday",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .countyLineEntriesScoreOnce = false,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
};

// Years between the given year and the row's span, 0 when the span covers it; both ends belong to
// the span. For a row of 1990 to 1999, 1985 gives 5, 1999 gives 0 and 2003 gives 4.
int distanceToRows(const SponsorRules& row, int year) {
  if (year < row.firstYear) return row.firstYear - year;
  if (year > row.lastYear) return year - row.lastYear;
  return 0;
}

}  // namespace

// Finds one known day of the month and steps to the Saturday by weekday arithmetic modulo 7. A
// negative ordinal is read as "last" whatever its size. Other ordinals must start at 1, since 0
// would give a day before the 1st, and the result is not checked against the length of the month.
CivilDate contestSaturday(const WeekendRule& rule, int year) {
  const int saturday = static_cast<int>(Weekday::kSaturday);
  if (rule.ordinal < 0) {
    // The last Saturday whose Sunday is still in the month: on or before the
    // second-to-last day.
    const int lastSaturdayDay = daysInMonth(year, rule.month) - 1;
    // Starting one day before the month's end leaves room for the Sunday. In May 2025 the 31st is
    // a Saturday whose Sunday falls in June, so the search starts on Friday the 30th.
    const int weekday = static_cast<int>(weekdayOf({year, rule.month, lastSaturdayDay}));
    // The remainder is the number of days back to the latest Saturday, 0 when the day is one
    // itself. Adding 7 first keeps the operand from going negative. For May 2025, Friday the 30th
    // goes back 6 days to the 24th; for March 2025, Sunday the 30th goes back 1 to the 29th.
    return {year, rule.month, lastSaturdayDay - (weekday - saturday + 7) % 7};
  }
  // The first Saturday of a month is at most the 7th, so its Sunday is in
  // the month too: the n-th full weekend starts on the n-th Saturday.
  const int weekdayOfFirst = static_cast<int>(weekdayOf({year, rule.month, 1}));
  // Days forward from the 1st to a Saturday, 0 to 6. October 2025 begins on a Wednesday, so 1 + 3
  // gives the 4th.
  const int firstSaturday = 1 + (saturday - weekdayOfFirst + 7) % 7;
  // November 2025 begins on a Saturday, so ordinal 1 gives the 1st and ordinal 3 gives 1 + 14, the
  // 15th.
  return {year, rule.month, firstSaturday + 7 * (rule.ordinal - 1)};
}

// Scans the table once, keeping the closest row seen so far. The mode must equal the row's mode
// exactly: the QSO party is listed only under kBoth, and WPX and the Sweepstakes only under a
// single mode. When no row matches, rules stays null and nearest stays false, so a caller must
// test the pointer and cannot rely on nearest to notice the miss.
RulesChoice sponsorRulesFor(const ContestRules& contest, int year) {
  RulesChoice choice;
  int best = 0;
  for (const SponsorRules& row : kRules) {
    if (row.contest != contest.contest || row.mode != contest.mode) continue;
    const int distance = distanceToRows(row, year);
    // The null test accepts the first matching row at any distance, as best has no meaning before
    // that. With <=, the later row in the table wins a tie, so rows of one contest and mode must
    // stay in year order. For the QSO party, 2006 takes the 1990s row (7 years against 8) and 2007
    // takes today's (7 against 8).
    if (choice.rules == nullptr || distance <= best) {
      // Points into the static table, so it stays valid for the whole run and the caller must not
      // free it.
      choice.rules = &row;
      best = distance;
    }
    // Year spans of one contest and mode do not overlap, so a row that covers the year is the only
    // one and the search can end. Overlapping rows would make the first one win here.
    if (distance == 0) break;
  }
  // A best distance of 0 means the year is covered, or that no row was found at all.
  choice.nearest = best != 0;
  return choice;
}

// The span views the static table and remains valid after the call.
std::span<const SponsorRules> allSponsorRules() { return kRules; }

// The year is not compared with the row's firstYear and lastYear, so a row chosen as the nearest
// still gives a period in the year asked for.
ContestPeriod contestPeriod(const SponsorRules& rules, int year) {
  ContestPeriod period;
  period.saturday = contestSaturday(rules.weekend, year);
  // Both offsets count from this one midnight, so an end past 1440 or 2880 simply runs on into
  // Sunday or Monday without any date arithmetic.
  const std::int64_t midnight = absoluteMinute(period.saturday, 0, 0);
  period.firstMinute = midnight + rules.startMinute;
  // The last minute belongs to the period. Today's Sweepstakes row runs from offset 1260 to 3059,
  // which is 1800 minutes or exactly 30 hours; the 1990s rows end at 3060 and so take in one
  // minute more.
  period.lastMinute = midnight + rules.endMinute;
  return period;
}

}  // namespace korval

/*
 * The sponsor rules are checked from the calendar upwards: civil dates and weekdays first, then
 * the contest Saturday of a year, the choice of a rules row, the minutes a contest window
 * contains, and the dupe rules. A contest and a year go to sponsorRulesFor, whose row goes to
 * contestPeriod with the same year, and the period then answers for single minutes. The dupe test
 * stands apart and works on plain lists of QSO fields.
 */
#include "log/rules/sponsor_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

/// The five contest weekends, each one row of the contest table.
enum class Weekend { kQsoParty, kWpxPhone, kWpxCw, kSweepstakesCw, kSweepstakesPhone };

// The default branch serves kSweepstakesPhone and also gives the function a return on every path.
// A weekend added to the enum would silently get the Sweepstakes phone row unless it has its own
// case.
const ContestRules& rowOf(Weekend weekend) {
  switch (weekend) {
    case Weekend::kQsoParty:
      return rulesFor(Contest::kQsoParty, ContestMode::kBoth);
    case Weekend::kWpxPhone:
      return rulesFor(Contest::kWpx, ContestMode::kPhone);
    case Weekend::kWpxCw:
      return rulesFor(Contest::kWpx, ContestMode::kCw);
    case Weekend::kSweepstakesCw:
      return rulesFor(Contest::kSweepstakes, ContestMode::kCw);
    default:
      return rulesFor(Contest::kSweepstakes, ContestMode::kPhone);
  }
}

TEST(CivilCalendar, DaysAndWeekdaysRoundTrip) {
  EXPECT_EQ(daysFromCivil({1970, 1, 1}), 0);
  EXPECT_EQ(weekdayOf({1970, 1, 1}), Weekday::kThursday);
  EXPECT_EQ(weekdayOf({1993, 10, 2}), Weekday::kSaturday);
  EXPECT_EQ(weekdayOf({2023, 10, 7}), Weekday::kSaturday);
  EXPECT_EQ(weekdayOf({1993, 10, 7}), Weekday::kThursday);  // 10/07/3 read as 1993
  // The range reaches about 2190 years to either side of 1970, so negative day numbers are covered
  // too. The step of 997 is not a multiple of 7, so the samples move through all weekdays.
  for (std::int64_t days = -800000; days <= 800000; days += 997) {
    SCOPED_TRACE(days);
    EXPECT_EQ(daysFromCivil(civilFromDays(days)), days);
  }
  EXPECT_TRUE(isValidDate({1996, 2, 29}));
  EXPECT_FALSE(isValidDate({1993, 2, 29}));
  EXPECT_FALSE(isValidDate({2000, 4, 31}));
  // A century year is a leap year only when it divides by 400, so 2000 has a 29 February and 1900
  // does not.
  EXPECT_TRUE(isValidDate({2000, 2, 29}));
  EXPECT_FALSE(isValidDate({1900, 2, 29}));
  EXPECT_FALSE(isValidDate({1993, 13, 1}));
  EXPECT_FALSE(isValidDate({1993, 0, 1}));
  EXPECT_FALSE(isValidDate({1993, 1, 0}));
}

// The Saturday of each contest weekend, from the weekend rules; the years
// with a published date or a dated log agree (1993 QSO party and WPX CW,
// 1997 Sweepstakes CW, 2023 and 2024 from the sponsors' pages).
TEST(SponsorRules, ContestSaturdayPerYear) {
  struct Row {
    int year;
    int party, wpxPhone, wpxCw, ssCw, ssPhone;
  };
  // The March and May dates fall on the 24th to the 30th, since the Sunday must lie in the same
  // month: in 1990, 31 March was a Saturday, but its Sunday was 1 April, so the 24th is expected.
  // Sweepstakes phone comes 14 days after CW.
  const Row rows[] = {
      {1990, 6, 24, 26, 3, 17}, {1991, 5, 30, 25, 2, 16}, {1992, 3, 28, 30, 7, 21},
      {1993, 2, 27, 29, 6, 20}, {1994, 1, 26, 28, 5, 19}, {1995, 7, 25, 27, 4, 18},
      {1996, 5, 30, 25, 2, 16}, {1997, 4, 29, 24, 1, 15}, {1998, 3, 28, 30, 7, 21},
      {1999, 2, 27, 29, 6, 20}, {2000, 7, 25, 27, 4, 18}, {2023, 7, 25, 27, 4, 18},
      {2024, 5, 30, 25, 2, 16}, {2025, 4, 29, 24, 1, 15}, {2026, 3, 28, 30, 7, 21},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.year);
    // Besides returning the date, the lambda checks its weekday and year, so a mistake in the
    // table itself is reported as well.
    const auto saturday = [&](Weekend contest) {
      const CivilDate date =
          contestPeriod(*sponsorRulesFor(rowOf(contest), row.year).rules, row.year).saturday;
      EXPECT_EQ(weekdayOf(date), Weekday::kSaturday);
      EXPECT_EQ(date.year, row.year);
      return date;
    };
    EXPECT_EQ(saturday(Weekend::kQsoParty), (CivilDate{row.year, 10, row.party}));
    EXPECT_EQ(saturday(Weekend::kWpxPhone), (CivilDate{row.year, 3, row.wpxPhone}));
    EXPECT_EQ(saturday(Weekend::kWpxCw), (CivilDate{row.year, 5, row.wpxCw}));
    EXPECT_EQ(saturday(Weekend::kSweepstakesCw), (CivilDate{row.year, 11, row.ssCw}));
    EXPECT_EQ(saturday(Weekend::kSweepstakesPhone), (CivilDate{row.year, 11, row.ssPhone}));
  }
}

TEST(SponsorRules, RowForAYearAndTheNearestOutsideTheTable) {
  struct Row {
    Weekend contest;
    int year;
    std::string_view era;
    bool nearest;
    std::string_view precedences;
  };
  // An era can have more than one row: 1998 and 1999 are both "1990s" but differ in precedences. A
  // year between the eras takes the closer one with nearest set, so 2006 goes back to the "1990s"
  // and 2007 forward to "today". 1985 lies before the table and takes its early row.
  const Row rows[] = {
      {Weekend::kSweepstakesCw, 1993, "1990s", false, "ABQ"},
      {Weekend::kSweepstakesCw, 1998, "1990s", false, "ABQ"},
      {Weekend::kSweepstakesCw, 1999, "1990s", false, "ABQUMS"},
      {Weekend::kSweepstakesPhone, 2003, "1990s", true, "ABQUMS"},
      {Weekend::kSweepstakesPhone, 2010, "today", true, "ABQUMS"},
      {Weekend::kSweepstakesPhone, 2024, "today", false, "ABQUMS"},
      {Weekend::kSweepstakesCw, 1985, "1990s", true, "ABQ"},
      {Weekend::kWpxCw, 2031, "today", true, ""},
      {Weekend::kWpxPhone, 2006, "1990s", true, ""},
      {Weekend::kWpxPhone, 2007, "today", true, ""},
      {Weekend::kQsoParty, 2023, "today", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.year);
    const RulesChoice choice = sponsorRulesFor(rowOf(row.contest), row.year);
    // The lines below dereference the row, so a null has to end the test here.
    ASSERT_NE(choice.rules, nullptr);
    EXPECT_EQ(choice.rules->contest, rowOf(row.contest).contest);
    EXPECT_EQ(choice.rules->mode, rowOf(row.contest).mode);
    EXPECT_EQ(choice.rules->era, row.era);
    EXPECT_EQ(choice.nearest, row.nearest);
    EXPECT_EQ(choice.rules->precedences, row.precedences);
  }
  // Every contest has a row for any year.
  for (Weekend contest : {Weekend::kQsoParty, Weekend::kWpxPhone, Weekend::kWpxCw,
                          Weekend::kSweepstakesCw, Weekend::kSweepstakesPhone}) {
    for (int year : {1, 1899, 1990, 2010, 2500})
      EXPECT_NE(sponsorRulesFor(rowOf(contest), year).rules, nullptr);
  }
}

// Both ends of each window as the sponsor states them.
TEST(SponsorRules, WindowEnds) {
  struct Row {
    const char* name;
    Weekend contest;
    int year;
    CivilDate date;
    int hhmm;
    bool inside;
  };
  // Whether the closing minute counts differs by row: 0300 Monday is still inside Sweepstakes in
  // 1993, while in 2024 the last minute is 0259. Times are written without leading zeros because
  // C++ reads 0300 as octal, which is 192.
  const Row rows[] = {
      {"party first minute", Weekend::kQsoParty, 1993, {1993, 10, 2}, 1600, true},
      {"party before it", Weekend::kQsoParty, 1993, {1993, 10, 2}, 1559, false},
      {"party 2200 Sunday", Weekend::kQsoParty, 1993, {1993, 10, 3}, 2200, true},
      {"party 2201 Sunday", Weekend::kQsoParty, 1993, {1993, 10, 3}, 2201, false},
      {"party today 2200", Weekend::kQsoParty, 2024, {2024, 10, 6}, 2200, true},
      {"ss 2100 Saturday", Weekend::kSweepstakesCw, 1993, {1993, 11, 6}, 2100, true},
      {"ss 2059 Saturday", Weekend::kSweepstakesCw, 1993, {1993, 11, 6}, 2059, false},
      {"ss 1990s 0300 Monday", Weekend::kSweepstakesCw, 1993, {1993, 11, 8}, 300, true},
      {"ss 1990s 0301 Monday", Weekend::kSweepstakesCw, 1993, {1993, 11, 8}, 301, false},
      {"ss today 0259 Monday", Weekend::kSweepstakesPhone, 2024, {2024, 11, 18}, 259, true},
      {"ss today 0300 Monday", Weekend::kSweepstakesPhone, 2024, {2024, 11, 18}, 300, false},
      {"wpx 0000 Saturday", Weekend::kWpxCw, 1993, {1993, 5, 29}, 0, true},
      {"wpx 2359 Friday", Weekend::kWpxCw, 1993, {1993, 5, 28}, 2359, false},
      {"wpx 1990s 0000 Monday", Weekend::kWpxCw, 1993, {1993, 5, 31}, 0, true},
      {"wpx today 2359 Sunday", Weekend::kWpxPhone, 2024, {2024, 3, 31}, 2359, true},
      {"wpx today 0000 Monday", Weekend::kWpxPhone, 2024, {2024, 4, 1}, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ContestPeriod period =
        contestPeriod(*sponsorRulesFor(rowOf(row.contest), row.year).rules, row.year);
    // The time is a decimal HHMM number, so 2059 splits into hour 20 and minute 59.
    EXPECT_EQ(period.contains(absoluteMinute(row.date, row.hhmm / 100, row.hhmm % 100)),
              row.inside);
  }
}

TEST(SponsorRules, DupeRulePerContest) {
  // The same call on 20 and 40 m; 20 m CW and phone; a mobile in a new
  // county; the same county written as a number in two ways.
  const DupeFields qsos[] = {
      {"K6AAA", 3, false, "12"}, {"K6AAA", 4, false, "12"},   {"K6AAA", 3, true, "12"},
      {"K6AAA", 3, false, "13"}, {"k6aaa ", 3, false, " 12"}, {"K6AAA", 3, false, "012"},
      {"", 3, false, ""},        {"", 3, false, ""},
  };
  struct Row {
    DupeRule rule;
    std::vector<int> expected;
  };
  // An expected value is the zero-based index of the first QSO with the same key, or -1 when there
  // is none before it. Later repeats point to that first QSO too, not to the one just before them.
  // Case and outer blanks do not matter, "012" equals "12", and empty calls never match one
  // another.
  const Row rows[] = {
      {DupeRule::kCall, {-1, 0, 0, 0, 0, 0, -1, -1}},
      {DupeRule::kCallBand, {-1, -1, 0, 0, 0, 0, -1, -1}},
      {DupeRule::kCallBandModeQth, {-1, -1, -1, -1, 0, 0, -1, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.rule));
    EXPECT_EQ(findDupes(qsos, row.rule), row.expected);
  }

  // Keys longer than a record can give take the path that keeps them as
  // text, with the same answers; a call that differs only in a zero byte at
  // its end is another call.
  const std::string longCall(40, 'W');
  // The length is given because a string built from the literal alone would stop at the zero byte
  // and equal "K6A".
  const std::string withZero("K6A\0", 4);
  const DupeFields mixed[] = {
      {"K6AAA", 3, false, "12"}, {longCall, 3, false, ""}, {"k6aaa", 3, false, "12"},
      {longCall, 3, false, ""},  {"K6A", 3, false, ""},    {withZero, 3, false, ""},
  };
  EXPECT_EQ(findDupes(mixed, DupeRule::kCallBand), (std::vector<int>{-1, -1, 0, 1, -1, -1}));
  // Without the long call in the list, the zero byte is tested on short keys alone.
  const DupeFields shortOnly[] = {{"K6A", 3, false, ""}, {withZero, 3, false, ""}};
  EXPECT_EQ(findDupes(shortOnly, DupeRule::kCall), (std::vector<int>{-1, -1}));
}

}  // namespace
}  // namespace korval

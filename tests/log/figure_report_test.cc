/*
 * Runs figureReport on small logs written as text and on the golden logs, and checks the report
 * the data files are written from. Each test loads a fixture into a Context, may add a
 * StationProfile, and compares the fields of the FigureReport it gets back. The log keeps one
 * digit of the year, so several tests turn on where the other digits come from: the profile if
 * there is one, otherwise the 1990s. The last test adds up the hourly table again and holds it
 * against the band rows and the totals.
 */
#include "log/figures/figure_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/fixture.h"

namespace korval {
namespace {

// Hours are counted from 1 and the vector from 0, hence the subtraction. An hour past the end
// throws from at() and fails the test. A missing start becomes "null", so that the rows can hold
// plain strings.
std::string startOf(const FigureReport& report, int hour) {
  const auto& start = report.hours.at(static_cast<std::size_t>(hour - 1)).start;
  return start ? start->iso() : "null";
}

TEST(FigureReport, HourStartsRunFromTheContestsFirstHourAcrossMonthsAndYears) {
  struct Row {
    const char* name;
    const char* log;
    int decade;  // 0: no profile
    std::vector<std::pair<int, std::string>> starts;
    int year;
  };
  // The first QSO gives the date, not the hour: a log that begins at 21:05 still has hour 1 at
  // 21:00. Hour 30 is then 29 hours later, at 02:00 on the second day after. A date that does not
  // exist, such as February 29 in 1993, leaves the starts null.
  const Row rows[] = {
      {"WPX from 00:00",
       "header|WPXCW\n10233|0005|3|K6AAA|1|1|K6|3\n",
       0,
       {{1, "1993-10-23T00:00:00Z"}, {25, "1993-10-24T00:00:00Z"}, {48, "1993-10-24T23:00:00Z"}},
       1993},
      {"Sweepstakes from 21:00 over the new year",
       "header|SS CW\n12313|2105|3|K6AAA|1|1|A7401|\n",
       0,
       {{1, "1993-12-31T21:00:00Z"}, {4, "1994-01-01T00:00:00Z"}, {30, "1994-01-02T02:00:00Z"}},
       1993},
      {"QSO party from 16:00",
       "header|KMRIN\n10023|1600|3|K6AAA|1|1|5|3\n",
       0,
       {{1, "1993-10-02T16:00:00Z"}, {9, "1993-10-03T00:00:00Z"}},
       1993},
      {"a leap day in the profile's decade",
       "header|WPXPH\n2284|1200|11|K6AAA|1|1|K6|1\n",
       2020,
       {{1, "2024-02-28T00:00:00Z"}, {25, "2024-02-29T00:00:00Z"}},
       2024},
      {"no leap day in 1993",
       "header|WPXPH\n2293|1200|11|K6AAA|1|1|K6|1\n",
       0,
       {{1, "null"}, {48, "null"}},
       1993},
      {"month 13", "header|WPXPH\n13013|1200|11|K6AAA|1|1|K6|1\n", 0, {{1, "null"}}, 1993},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Context context = testing::loadFixture(row.log, true);
    StationProfile profile;
    // The profile's year is the decade plus 4, the digit in the leap-day log: 2020 gives "2024",
    // and the date 2284 is read as 2024-02-28.
    if (row.decade) profile.year = ProfileValue{std::to_string(row.decade + 4), "test", 1, true};
    const FigureReport report = figureReport(context, row.decade ? &profile : nullptr);
    for (const auto& [hour, start] : row.starts) EXPECT_EQ(startOf(report, hour), start) << hour;
    // The year is expected even where the date is impossible and the starts are null.
    ASSERT_TRUE(report.year);
    EXPECT_EQ(*report.year, row.year);
  }
}

TEST(FigureReport, OffTimesAreTheGapsLongerThanTheThreshold) {
  // WPX counts a gap of more than 60 minutes as off time.
  const Context context = testing::loadFixture(
      "header|WPXCW\n"
      "10233|0000|3|K6AAA|1|1|K6|3\n"
      "10233|0100|3|K6AAB|2|2||3\n"
      "10233|0201|3|K6AAC|3|3||3\n"
      "10243|2330|3|K6AAD|4|4||3\n"
      "10243|2345|3|K6AAE|5|5||3\n");
  // The gaps are 60, 61, 2729 and 15 minutes. Exactly 60 does not exceed the threshold, so only
  // the second and third are off times.
  const FigureReport report = figureReport(context, nullptr);
  ASSERT_EQ(report.offTimes.size(), 2U);
  // afterQso counts from 1: the gap of 61 minutes follows the second QSO.
  EXPECT_EQ(report.offTimes[0].afterQso, 2);
  EXPECT_EQ(report.offTimes[0].minutes, 61);
  EXPECT_EQ(report.offTimes[0].from->iso(), "1993-10-23T01:00:00Z");
  EXPECT_EQ(report.offTimes[0].to->iso(), "1993-10-23T02:01:00Z");
  // These are hours since the contest began, not QSO times: 02:01 is 2 + 1/60, and 23:30 on the
  // second day is 24 + 23.5 = 47.5.
  EXPECT_DOUBLE_EQ(report.offTimes[0].fromHour, 1.0);
  EXPECT_NEAR(report.offTimes[0].toHour, 2.0 + 1.0 / 60, 1e-9);
  EXPECT_EQ(report.offTimes[1].afterQso, 3);
  EXPECT_EQ(report.offTimes[1].to->iso(), "1993-10-24T23:30:00Z");
  EXPECT_NEAR(report.offTimes[1].toHour, 47.5, 1e-9);
}

TEST(FigureReport, WorkedMultipliersByNameAreAsManyAsTheSummaryCounts) {
  const char* directories[] = {"summary_party_in_california", "summary_party_outside_california",
                               "summary_sweepstakes_cw",      "summary_sweepstakes_phone",
                               "summary_wpx_single_band",     "summary_wpx_all_bands"};
  for (const char* directory : directories) {
    SCOPED_TRACE(directory);
    const Context context = testing::loadFixture(
        testing::readSourceFile(std::string("tests/golden/") + directory + "/log.txt"));
    const FigureReport report = figureReport(context, nullptr);
    EXPECT_EQ(static_cast<int>(report.workedMultipliers.size()), report.totals.multipliers);
    // Without this, a log that yields no multipliers at all would pass with 0 equal to 0.
    EXPECT_GT(report.totals.multipliers, 0);
  }
}

TEST(FigureReport, ProfileGivesCallAndCategoriesAndLogTextBecomesUtf8) {
  const Context context = testing::loadFixture(
      "header|WPXCW\n"
      "10233|0005|3|K6AAA|1|1|\\x8E\\x99|3\n");
  StationProfile profile;
  profile.callSign = ProfileValue{"K6XYZ", "test", 1, false};
  // Only the CATEGORY tags may reach the report's categories, in the profile's order and without
  // their third value; CLUB is there to be left out.
  profile.cabrilloTags = {{"CATEGORY-OPERATOR", "SINGLE-OP", 2},
                          {"CLUB", "Northern California Contest Club", 3},
                          {"CATEGORY-POWER", "LOW", 4}};
  const FigureReport report = figureReport(context, &profile);
  EXPECT_TRUE(report.hasStation);
  EXPECT_EQ(report.call, "K6XYZ");
  EXPECT_EQ(report.categories, (std::vector<std::pair<std::string, std::string>>{
                                   {"CATEGORY-OPERATOR", "SINGLE-OP"}, {"CATEGORY-POWER", "LOW"}}));
  ASSERT_EQ(report.workedMultipliers.size(), 1U);
  // The two bytes written as escapes in the log have to come out as two letters in UTF-8.
  EXPECT_EQ(report.workedMultipliers[0], "\u00C4\u00D6");

  const FigureReport without = figureReport(context, nullptr);
  EXPECT_FALSE(without.hasStation);
  EXPECT_TRUE(without.call.empty());
}

TEST(FigureReport, LogWithoutQsosHasNoYearUnlessTheProfileGivesOne) {
  const Context context = testing::loadFixture("header|SS PH\n");
  EXPECT_FALSE(figureReport(context, nullptr).year);
  StationProfile profile;
  profile.year = ProfileValue{"2023", "test", 1, false};
  const FigureReport report = figureReport(context, &profile);
  ASSERT_TRUE(report.year);
  EXPECT_EQ(*report.year, 2023);
  // The table keeps its 30 Sweepstakes hours with no QSO to date them. A year alone gives no month
  // or day, so the starts stay empty.
  EXPECT_EQ(report.hours.size(), 30U);
  EXPECT_FALSE(report.hours[0].start);
  EXPECT_TRUE(report.offTimes.empty());
}

// The hours count what the band rows count: each QSO under its own band and
// mode, dupes apart. The breakdown page counts otherwise (a QSO-party dupe
// or any QSO not worth 2 points under CW, dupes with the QSOs), and the data
// files read the report, not the page.
TEST(FigureReport, HoursCountEachQsoUnderItsOwnModeWithDupesApartAsTheBandRows) {
  struct Case {
    const char* name;
    const char* log;
  };
  const Case kCases[] = {
      {"QSO party, phone only, with phone dupes",
       "header|KMRIN\n10023|1600|11|K6AAA|1|1|5|2\n10023|1601|11|K6AAA|2|2|5|0\n"
       "10023|1702|12|K6AAB|3|3|7|2\n10023|1703|12|K6AAB|4|4|7|0\n"},
      {"QSO party, a CW QSO marked 2 and a phone QSO marked 3",
       "header|KMRIN\n10023|1600|3|K6AAA|1|1|5|2\n10023|1601|11|K6AAC|2|2|6|3\n"
       "10023|1602|3|K6AAD|3|3|8|0\n"},
      {"WPX, a dupe", "header|WPXCW\n05293|0005|3|K6AAA|1|1|K6|3\n05293|0105|3|K6AAA|2|2||0\n"},
      {"Sweepstakes, a dupe on another band",
       "header|SS CW\n11063|2105|3|K6AAA|1|1|A7401|2\n11063|2210|4|K6AAA|2|2|A7401|0\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const FigureReport report = figureReport(testing::loadFixture(c.log, true), nullptr);
    ASSERT_FALSE(report.hours.empty());
    std::int64_t counted = 0;
    for (std::size_t col = 0; col < report.hourColumns.size(); ++col) {
      const BandColumn& column = report.hourColumns[col];
      int qsos = 0;
      int dupes = 0;
      for (const ReportHour& hour : report.hours) {
        qsos += hour.qsos[col];
        dupes += hour.dupes[col];
      }
      // Only the QSO party keeps phone and CW rows apart on a band. In the other contests the band
      // alone picks the row, and comparing the mode could miss it.
      const auto row =
          std::find_if(report.bands.begin(), report.bands.end(), [&](const BandRow& r) {
            return r.column.band == column.band &&
                   (report.contest != Contest::kQsoParty || r.column.isPhone == column.isPhone);
          });
      ASSERT_NE(row, report.bands.end());
      SCOPED_TRACE(std::string(bandMetres(column.band)) + (column.isPhone ? " PHONE" : " CW"));
      EXPECT_EQ(qsos, row->qsos);
      EXPECT_EQ(dupes, row->dupes);
      counted += qsos;
    }
    // Dupes are left out of the running total. In the first case two of four records are dupes, so
    // both sides must be 2.
    EXPECT_EQ(report.hours.back().cumulative, counted);
    EXPECT_EQ(counted, report.totals.qsos);
  }
}

}  // namespace
}  // namespace korval

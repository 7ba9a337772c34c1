/*
 * Runs small contest logs through checkLog and pins the findings, operating times, limits and
 * scores that come back. A log is a header line plus QSO lines holding the date (month, day, last
 * digit of the year), time, band-mode code, call, sent serial, received serial, exchange and
 * points. loadFixture turns that text into a Context, checkLog judges it under a CheckSettings,
 * and the CheckReport is compared directly, through findingsOf, or after writeCheckText or
 * writeCheckJson has rendered it. Each test builds its own context and report, so the tests share
 * no state and can run in any order.
 */
#include "outputs/check/log_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "log/stations/check_partial.h"
#include "log/stations/country_file.h"
#include "outputs/check/check_report.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::loadFixture;
using korval::testing::readSourceFile;

// A finding as "E3 ss-section": severity letter (E, W, N), QSO number (0 for
// the whole log), rule id. The score note is tested on its own.
std::vector<std::string> findingsOf(const CheckReport& report) {
  std::vector<std::string> out;
  // The order of the report is kept. runCases sorts it away, but the hour-limit and year tests
  // compare the list as it stands, so reordering here would break them.
  for (const Finding& f : report.findings) {
    // A row whose faults change the score would otherwise need "N0 score-differs" in its expected
    // list as well, whatever rule it is about.
    if (f.rule == "score-differs") continue;
    const char letter = f.severity == Severity::kError     ? 'E'
                        : f.severity == Severity::kWarning ? 'W'
                                                           : 'N';
    out.push_back(std::string(1, letter) + std::to_string(f.qso) + " " + std::string(f.rule));
  }
  return out;
}

// One table row: a short log and the findings it must give, no more and no fewer. An empty
// expected list therefore asserts that nothing but the score note is raised.
struct Case {
  const char* name;
  std::string log;  // QSO lines only; the header comes from the table
  // May be written in any order, but a finding raised twice must be listed twice, because the
  // lists are sorted and not reduced to unique entries.
  std::vector<std::string> expected;
  // Rows that leave this out have the year worked out from the last digit of the dates, so 11063
  // is read as 6 November 1993.
  CheckSettings settings{};
};

// Checks each row under one contest header. The comparison is an EXPECT, so a failing row does not
// stop the ones after it, and the trace and the full text report show which row failed and why.
void runCases(std::string_view header, const std::vector<Case>& cases,
              std::optional<bool> inCalifornia = std::nullopt) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Context context =
        loadFixture("header|" + std::string(header) + "\n" + c.log, inCalifornia);
    const CheckReport report = checkLog(context, c.settings);
    std::vector<std::string> found = findingsOf(report);
    std::vector<std::string> expected = c.expected;
    // Both sides are sorted because a QSO can break several rules at once, and these tables pin
    // which findings appear, not the order checkLog lists them in.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << writeCheckText(report);
  }
}

// Settings with the year stated outright. The third value, whether the log is a single operator's,
// stays unset, so the WPX hour limit goes unchecked. The dates in a row must end in the same digit
// as the year: 11069 goes with 1999, 11044 with 2024.
CheckSettings year(int y) { return {y, YearSource::kOption, std::nullopt}; }

// The exchange packs precedence, check and section: A7305 is precedence A, check 73, section 05.
// Sections 99 and 00 are both refused, U is an error in 1993 but passes in 1999, and "B6 10" fails
// because a blank sits inside the check. Among the calls, k3cc/5 is the one that must pass, so
// lower case and a slash are allowed.
TEST(LogCheck, SweepstakesFindings) {
  // 1993 SS CW: Saturday 6 November 2100 UTC to Monday 8 November 0300.
  const std::vector<Case> cases = {
      {"clean", "11063|2100|3|W1AW|1|1|A7305|2\n11063|2101|4|K2BB|2|3|B6210|2\n", {}},
      {"section, precedence and check",
       "11063|2100|3|W1AW|1|1|A7399|2\n11063|2101|3|K2BB|2|1|U6210|2\n"
       "11063|2102|3|K3CC|3|1|B6 10|2\n11063|2103|3|K4DD|4|1|A7300|2\n",
       {"E1 ss-section", "E2 ss-precedence", "E3 ss-check", "E4 ss-section"}},
      {"precedence U is valid from 1999", "11069|2100|3|W1AW|1|1|U7305|2\n", {}, year(1999)},
      {"bands and modes",
       "11063|2100|11|W1AW|1|1|A7305|2\n11063|2101|7|K2BB|2|1|A7305|2\n"
       "11063|2102|0|K3CC|3|1|A7305|2\n",
       {"E1 mode-mismatch", "E2 band-not-in-contest", "E3 band-mode-code"}},
      {"dupe rule: once in the contest",
       "11063|2100|3|W1AW|1|1|A7305|2\n11063|2101|4|W1AW|2|2|A7305|2\n"
       "11063|2102|5|W1AW|3|3|A7305|0\n11063|2103|5|K2BB|4|3|A7305|0\n",
       {"W2 dupe-unmarked", "W4 ss-zero-not-dupe"}},
      {"a QSO removed for an error is no one's first",
       "11063|2059|3|W1AW|1|1|A7305|2\n11063|2100|3|W1AW|2|1|A7305|2\n"
       "11063|2101|7|K2BB|3|1|A7305|0\n",
       {"E1 outside-period", "E3 band-not-in-contest"}},
      {"period ends (1990s: 0300 Monday inside)",
       "11063|2059|3|W1AW|1|1|A7305|2\n11083|0300|3|K2BB|2|1|A7305|2\n"
       "11083|0301|3|K3CC|3|1|A7305|2\n",
       {"E1 outside-period", "W2 last-minute", "E3 outside-period"}},
      {"today's period ends at 0259",
       "11044|0259|3|W1AW|1|1|A7305|2\n11044|0300|3|K2BB|2|1|A7305|2\n",
       {"W1 last-minute", "E2 outside-period"},
       year(2024)},
      {"no date, no time",
       "11313|2100|3|W1AW|1|1|A7305|2\n11073|2460|3|K2BB|2|1|A7305|2\n"
       "113|2100|3|K3CC|3|1|A7305|2\n",
       {"E1 date-time", "E2 date-time", "E3 date-time"}},
      {"serials",
       "11063|2100|3|W1AW|1|0|A7305|2\n11063|2101|3|K2BB|3|1|A7305|2\n"
       "11063|2102|3|K3CC|3|-4|A7305|2\n",
       {"E1 rcvd-serial", "W2 sent-serial", "W3 sent-serial", "E3 rcvd-serial"}},
      {"calls",
       "11063|2100|3||1|1|A7305|2\n11063|2101|3|W1 AW|2|1|A7305|2\n"
       "11063|2102|3|K2BB!|3|1|A7305|2\n11063|2103|3|k3cc/5|4|1|A7305|2\n",
       {"E1 call", "E2 call", "E3 call"}},
      {"records out of time order",
       "11063|2110|3|W1AW|1|1|A7305|2\n11063|2105|3|K2BB|2|1|A7305|2\n",
       {"W2 time-order"}},
      {"2100 and 2130: 29 empty minutes",
       "11063|2100|3|W1AW|1|1|A7305|2\n11063|2130|3|K2BB|2|1|A7305|2\n",
       {"W2 off-time-edge"}},
      {"2100 and 2131: 30 empty minutes",
       "11063|2100|3|W1AW|1|1|A7305|2\n11063|2131|3|K2BB|2|1|A7305|2\n",
       {"W2 off-time-edge"}},
  };
  // An error takes a QSO out of the dupe rule: with QSO 1 at 2059, before the start, QSO 2 with
  // the same call is no dupe, and the 0 points of QSO 3 on a wrong band raise no ss-zero-not-dupe.
  // Sent serials 1, 3, 3 warn twice, once for the gap and once for the repeat. The 2130 and 2131
  // rows give the same edge warning; the next test tells them apart by their minutes.
  runCases("SS CW", cases);
}

// The two counts draw the line one minute apart. The sponsor count looks at empty clock minutes:
// 2100 to 2130 leaves 29, so all 31 minutes count, while 2131 leaves 30, so just the two QSO
// minutes do. The design count looks at the time difference: 29 minutes still count in full, 30
// count as nothing.
TEST(LogCheck, SweepstakesOffTimeAgainstTheSummarySheet) {
  struct Row {
    const char* name;
    const char* second;
    std::int64_t sponsor, design;
    // Follows the sponsor count: the 2130 row has no off period although its design count is
    // already 0.
    std::size_t offPeriods;
  };
  const Row rows[] = {
      {"2130", "11063|2130|3|K2BB|2|1|A7305|2\n", 31, 0, 0},
      {"2131", "11063|2131|3|K2BB|2|1|A7305|2\n", 2, 0, 1},
      {"2129", "11063|2129|3|K2BB|2|1|A7305|2\n", 30, 29, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Context context =
        loadFixture("header|SS CW\n11063|2100|3|W1AW|1|1|A7305|2\n" + std::string(row.second));
    const CheckReport report = checkLog(context, {});
    EXPECT_EQ(report.sponsorMinutes, row.sponsor);
    EXPECT_EQ(report.designMinutes, row.design);
    EXPECT_EQ(report.offPeriods.size(), row.offPeriods);
  }
}

// QSOs every minute from 2100 Saturday: QSO 1440 is the last of the first
// 24 operating hours, QSO 1441 (the next minute) is past them.
TEST(LogCheck, SweepstakesCutAt1440Minutes) {
  std::string log = "header|SS CW\n";
  // Two QSOs more than the 1440 minutes allow, so the test sees both the first QSO past the limit
  // and that the ones after it stay past it.
  for (int i = 0; i < 1442; ++i) {
    // Minutes since 0000 on 6 November, starting at 2100 (1260). For i = 1439 this is 2699, which
    // is day 7 at 2059, the last QSO inside; i = 1440 gives 2100 on day 7.
    const int minute = 21 * 60 + i;
    const int day = 6 + minute / 1440;
    const int ofDay = minute % 1440;
    // The digit and two letters come from different parts of i, so calls repeat only after 10 * 26
    // * 26 = 6760 QSOs. A repeated call would be a dupe and spoil the score expected below.
    const std::string call = "K" + std::to_string(i % 10) +
                             std::string(1, char('A' + i / 260 % 26)) + char('A' + i / 10 % 26) +
                             "A";
    // The day is padded because the date field has fixed places. The time is hours * 100 + minutes
    // without padding, so five past midnight is written as 5.
    log += "11" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "3|" +
           std::to_string(ofDay / 100 * 0 + ofDay / 60 * 100 + ofDay % 60) + "|3|" + call + "|" +
           std::to_string(i + 1) + "|1|A7305|2\n";
  }
  const Context context = loadFixture(log);
  const CheckReport report = checkLog(context, {});
  EXPECT_EQ(report.limitStatus, LimitStatus::kChecked);
  EXPECT_EQ(report.lastQsoWithinLimit, 1440);
  EXPECT_NE(writeCheckText(report).find("runs out after QSO 1440 (1993-11-07 2059); 2 QSOs past "
                                        "it (from QSO 1441) are listed, not scored"),
            std::string::npos)
      << writeCheckText(report);
  EXPECT_EQ(report.qsosPastLimit, (std::vector<int>{1441, 1442}));
  // With each minute filled there is no gap near the off-time edge, so the hour limit is the one
  // rule that speaks.
  EXPECT_EQ(findingsOf(report), (std::vector<std::string>{"W1441 hour-limit", "W1442 hour-limit"}));
  // The QSOs past the limit are left out of the sponsor's score but stay in the claimed one: 1440
  // * 2 = 2880 against 1442 * 2 = 2884.
  EXPECT_EQ(report.sponsorScore.qsos, 1440);
  EXPECT_EQ(report.sponsorScore.points, 2880);
  EXPECT_EQ(report.sponsorScore.score, 2880);  // one section
  EXPECT_EQ(report.claimedScore, 2884);
}

// Here the exchange column holds the prefix, filled in just for the first QSO with it and blank
// afterwards. The prefix row breaks this three ways: W6 for a K6 call, a blank for the new N6, and
// KH6 given a second time.
TEST(LogCheck, WpxFindings) {
  // 1993 WPX CW: Saturday 29 May 0000 UTC to Monday 31 May 0000.
  const std::vector<Case> cases = {
      {"clean",
       "05293|0000|3|K6AAA|1|5|K6|3\n05293|0001|3|W6BBB|2|7|W6|3\n05293|0002|3|K6CCC|3|7||3\n",
       {}},
      {"0927 to 1027 is off time",
       "05293|0927|3|K6AAA|1|5|K6|3\n05293|1027|3|K6BBB|2|7||3\n",
       {"W2 off-time-edge"}},
      {"0927 to 1026 is not",
       "05293|0927|3|K6AAA|1|5|K6|3\n05293|1026|3|K6BBB|2|7||3\n",
       {"W2 off-time-edge"}},
      {"bands and modes",
       "05293|0000|7|K6AAA|1|5|K6|3\n05293|0001|11|W6BBB|2|7|W6|3\n05293|0002|16|N6CCC|3|7|N6|3\n",
       {"E1 band-not-in-contest", "E2 mode-mismatch", "E3 band-not-in-contest",
        "E3 mode-mismatch"}},
      {"dupe rule: call and band",
       "05293|0000|3|K6AAA|1|5|K6|3\n05293|0001|4|K6AAA|2|7||6\n05293|0002|3|K6AAA|3|7||3\n"
       "05293|0003|3|K6AAA|4|7||0\n",
       {"W3 dupe-unmarked"}},
      {"prefix field",
       "05293|0000|3|K6AAA|1|5|W6|3\n05293|0001|3|N6BBB|2|7||3\n05293|0002|3|KH6CC|3|7|KH6|3\n"
       "05293|0003|3|KH6DD|4|7|KH6|3\n",
       {"W1 wpx-prefix", "W2 wpx-prefix", "W4 wpx-prefix"}},
      {"0 points, no dupe (a 1990s same-country QSO)",
       "05293|0000|3|K6AAA|1|5|K6|0\n",
       {"N1 zero-points"}},
      {"0000 Monday is the last minute in the 1990s",
       "05313|0000|3|K6AAA|1|5|K6|3\n",
       {"W1 last-minute"}},
      {"0000 Monday is outside today",
       "05274|0000|3|K6AAA|1|5|K6|3\n05264|2359|3|K6BBB|2|5||3\n",
       {"E1 outside-period", "W2 time-order", "W2 last-minute"},
       year(2024)},
      {"received serial missing", "05293|0000|3|K6AAA|1|0|K6|3\n", {"E1 rcvd-serial"}},
  };
  // Code 16 is wrong in both band and mode, and both errors are reported for the one QSO. In the
  // dupe row K6AAA on code 4 is a new QSO, the repeat on code 3 with 3 points is flagged, and the
  // next repeat, already marked 0, is not.
  runCases("WPXCW", cases);
}

// Builds a log with one QSO a minute from 0000 on 29 May, with no off time and no dupes. The month
// is fixed, so it holds for at most three days (4320 QSOs) before the date would pass 31 May.
std::string everyMinuteWpxLog(int qsos) {
  std::string log = "header|WPXCW\n";
  for (int i = 0; i < qsos; ++i) {
    const int day = 29 + i / 1440;
    const int ofDay = i % 1440;
    std::string call = "K6";
    // Writes i in base 26, lowest letter first: 0 gives K6AAA, 1 gives K6BAA, 26 gives K6ABA.
    // Three letters keep 17576 calls apart.
    for (int n = i, letters = 0; letters < 3; ++letters, n /= 26) call += char('A' + n % 26);
    // All calls share the prefix K6, so just the first QSO may carry it; repeating it would raise
    // wpx-prefix on each later line.
    log += "05" + std::to_string(day) + "3|" + std::to_string(ofDay / 60 * 100 + ofDay % 60) +
           "|3|" + call + "|" + std::to_string(i + 1) + "|1|" + (i == 0 ? "K6" : "") + "|3\n";
  }
  return log;
}

// A single operator's 36 hours: the QSO made when 2160 minutes have gone
// is past them. Without the category the limit is not checked.
TEST(LogCheck, WpxSingleOperatorLimit) {
  const Context context = loadFixture(everyMinuteWpxLog(2162));
  // The three states of the third setting are tried on one log: true checks the limit, unset
  // reports that it was not checked, false says it does not apply.
  CheckReport report = checkLog(context, {0, YearSource::kLogDigit, true});
  EXPECT_EQ(report.limitStatus, LimitStatus::kChecked);
  // QSO 2161 is made at 1200 on 30 May, exactly 2160 minutes after the first, and is already past
  // the limit.
  EXPECT_EQ(report.qsosPastLimit, (std::vector<int>{2161, 2162}));
  EXPECT_EQ(report.lastQsoWithinLimit, 2160);
  EXPECT_EQ(report.sponsorScore.points, 2160 * 3);

  report = checkLog(context, {});
  EXPECT_EQ(report.limitStatus, LimitStatus::kNotChecked);
  EXPECT_TRUE(report.qsosPastLimit.empty());
  EXPECT_NE(writeCheckText(report).find("not checked"), std::string::npos);
  report = checkLog(context, {0, YearSource::kLogDigit, false});
  EXPECT_EQ(report.limitStatus, LimitStatus::kDoesNotApply);
}

// Inside California a state is given by number and a county by abbreviation. A California call
// with a number, such as K6CC with 5, gets cqp-ca-no-county instead of the general multiplier
// error.
TEST(LogCheck, QsoPartyFindings) {
  // 1993: Saturday 2 October 1600 UTC to Sunday 3 October 2200.
  const std::vector<Case> inside = {
      {"clean", "10023|1600|11|W1AW|1|1|21|2\n10023|1601|3|K6AAA|2|2|SF|3\n", {}},
      {"2200 Sunday is inside, 2201 is not",
       "10033|2200|11|W1AW|1|1|21|2\n10033|2201|11|K1BB|2|1|21|2\n",
       {"W1 last-minute", "E2 outside-period"}},
      {"1559 Saturday is outside", "10023|1559|11|W1AW|1|1|21|2\n", {"E1 outside-period"}},
      {"multipliers",
       "10023|1600|11|W1AW|1|1|59|2\n10023|1601|11|K1BB|2|1|XYZ|2\n10023|1602|11|K6CC|3|1|5|2\n"
       "10023|1603|11|K1DD|4|1||2\n10023|1604|11|K6EE|5|1|sf|2\n",
       {"E1 cqp-multiplier", "E2 cqp-multiplier", "E3 cqp-ca-no-county", "E4 cqp-multiplier",
        "E5 cqp-multiplier"}},
      {"dupe rule: call, band, mode and QTH",
       "10023|1600|3|K6AAA|1|1|SF|3\n10023|1601|11|K6AAA|2|2|SF|2\n10023|1602|3|K6AAA|3|3|SDGO|3\n"
       "10023|1603|3|K6AAA|4|4|SF|3\n10023|1604|3|K6AAA|5|4|MARN|0\n",
       {"W4 dupe-unmarked", "N5 zero-points"}},
      {"a gap of 15 minutes",
       "10023|1600|3|K6AAA|1|1|SF|3\n10023|1615|3|K6BBB|2|1|SF|3\n",
       {"W2 off-time-edge"}},
  };
  // In the dupe row QSO 2 differs from QSO 1 in mode and QSO 3 in county, so both are new; QSO 4
  // repeats all four parts. QSO 5 is new too but marked 0, which earns a note, not a warning.
  runCases("KMRIN", inside);
  const std::vector<Case> outside = {
      {"county numbers", "10023|1600|3|K6AAA|1|1|12|3\n10023|1601|3|K6BBB|2|1|5|3\n", {}},
      {"a county abbreviation from outside California",
       "10023|1600|3|K6AAA|1|1|SF|3\n",
       {"W1 cqp-county-outside"}},
  };
  // The header alone turns the rule round: SF is clean under KMRIN and a warning under KMROS,
  // where counties go by number.
  runCases("KMROS", outside);
}

// Today's QSO-party rules (2023: Saturday 7 October 1600 UTC to Sunday
// 2200): a county-line contact is logged once per county with one serial
// each way; it scores once and each county counts as a multiplier. A mobile
// in a new county (a new serial) is a new QSO. DX gives QSO points and no
// multiplier.
TEST(LogCheck, QsoPartyCountyLinesAndDxByTodaysRules) {
  struct ScoreCase {
    const char* name;
    const char* header;
    std::string log;
    int year;
    std::vector<std::string> expected;
    // In order: QSOs, points, multipliers, score. {2, 6, 2, 12} is two QSOs at 3 points, times two
    // counties.
    CheckScore score;
  };
  const std::vector<ScoreCase> cases = {
      {"a county-line contact entered for its second county",
       "KMROS",
       "10073|1600|3|K6AAA|1|7|38|3\n10073|1600|3|K6AAA|1|7|21|0\n10073|1601|3|K6BBB|2|9|38|3\n",
       2023,
       {},
       {2, 6, 2, 12}},
      {"its second entry scored",
       "KMROS",
       "10073|1600|3|K6AAA|1|7|38|3\n10073|1600|3|K6AAA|1|7|21|3\n",
       2023,
       {"W2 dupe-unmarked"},
       {1, 3, 2, 6}},
      {"a mobile in a new county, marked 0 by the logger",
       "KMROS",
       "10073|1600|3|K6AAA|1|7|38|3\n10073|1700|3|K6AAA|2|1|21|0\n",
       2023,
       {"N2 zero-points"},
       {2, 6, 2, 12}},
      {"a repeated serial that is no county-line entry",
       "KMROS",
       "10073|1600|3|K6AAA|1|7|38|3\n10073|1601|3|K6BBB|1|8|21|3\n",
       2023,
       {"W2 sent-serial"},
       {2, 6, 2, 12}},
      {"the 1990s rules score each entry",
       "KMROS",
       "10023|1600|3|K6AAA|1|7|38|3\n10023|1600|3|K6AAA|1|7|21|0\n",
       1993,
       {"N2 zero-points"},
       {2, 6, 2, 12}},
      {"DX in California, today's rules",
       "KMRIN",
       "10073|1600|3|DL1AA|1|1|DX|3\n10073|1601|11|W1AW|2|2|21|2\n10073|1602|3|JA1AA|3|3|dx|3\n",
       2023,
       {},
       {3, 8, 1, 8}},
      {"DX in California, the 1990s rules",
       "KMRIN",
       "10023|1600|3|DL1AA|1|1|DX|3\n10023|1601|11|W1AW|2|2|21|2\n",
       1993,
       {},
       {2, 5, 1, 5}},
  };
  // The sponsor's points are worked out afresh, not read from the log: the mobile's second QSO is
  // marked 0 yet still brings 3. For the county line the second entry adds county 21 but no QSO
  // and no points, so scoring it in the log gives {1, 3, 2, 6} and a dupe warning. DX adds points
  // alone: 3 + 2 + 3 = 8, times the single multiplier 21.
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Context context = loadFixture("header|" + std::string(c.header) + "\n" + c.log);
    const CheckReport report = checkLog(context, year(c.year));
    std::vector<std::string> found = findingsOf(report);
    std::vector<std::string> expected = c.expected;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << writeCheckText(report);
    EXPECT_EQ(report.sponsorScore.qsos, c.score.qsos);
    EXPECT_EQ(report.sponsorScore.points, c.score.points);
    EXPECT_EQ(report.sponsorScore.multipliers, c.score.multipliers);
    EXPECT_EQ(report.sponsorScore.score, c.score.score);
  }
}

TEST(LogCheck, YearFromTheLogDigitOrGiven) {
  // A 2023 log (Saturday 7 October) read as 1993 lands on a Thursday.
  const std::string log =
      "header|KMRIN\n10073|1600|11|W1AW|1|1|21|2\n10083|2200|11|K1BB|2|1|21|2\n";
  const Context context = loadFixture(log);
  CheckReport report = checkLog(context, {});
  EXPECT_EQ(report.year, 1993);
  // The assumed-year note concerns the whole log, hence number 0, and comes after the QSO
  // findings. Reading the year from the digit does not bring it by itself: the tables above do so
  // and expect no such note.
  EXPECT_EQ(findingsOf(report), (std::vector<std::string>{"E1 outside-period", "E2 outside-period",
                                                          "N0 year-assumed"}));
  report = checkLog(context, year(2023));
  EXPECT_EQ(findingsOf(report), (std::vector<std::string>{"W2 last-minute"}));
  EXPECT_FALSE(report.nearestRules);
  // A year no rules row covers takes the nearest and says so.
  report = checkLog(context, year(2033));
  EXPECT_TRUE(report.nearestRules);
  EXPECT_NE(writeCheckText(report).find("the nearest to 2033"), std::string::npos);
}

TEST(LogCheck, ScoreBySponsorRulesBesideTheClaimed) {
  // WPX: an unmarked dupe scores on the summary sheet, not for the sponsor;
  // a 6 m QSO is removed.
  Context context = loadFixture(
      "header|WPXCW\n05293|0000|3|K6AAA|1|5|K6|3\n05293|0001|3|K6AAA|2|7||3\n"
      "05293|0002|7|W6BBB|3|7|W6|3\n05293|0003|3|JA1XX|4|7|JA1|0\n");
  CheckReport report = checkLog(context, {});
  // The claimed side takes the log at its word: 3 + 3 + 3 + 0 points times the three prefixes
  // filled in (K6, W6, JA1), 27 in all.
  EXPECT_EQ(report.claimedScore, 9 * 3);
  // QSO 2 falls out as a dupe and QSO 3 for its band, which leaves K6AAA with 3 points and JA1XX
  // with 0.
  EXPECT_EQ(report.sponsorScore.qsos, 2);
  EXPECT_EQ(report.sponsorScore.points, 3);
  EXPECT_EQ(report.sponsorScore.multipliers, 2);  // K6, JA1: a 0-point QSO's prefix counts
  EXPECT_EQ(report.sponsorScore.score, 6);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(report.findings.empty());
  EXPECT_EQ(report.findings.back().rule, "score-differs");
  EXPECT_EQ(report.findings.back().qso, 0);

  // QSO party outside California: the county written as an abbreviation
  // counts for the sponsor, not on the summary sheet.
  context =
      loadFixture("header|KMROS\n10023|1600|3|K6AAA|1|1|12|3\n10023|1601|11|K6BBB|2|1|SF|2\n");
  report = checkLog(context, {});
  EXPECT_EQ(report.claimedScore, 5 * 1);
  EXPECT_EQ(report.sponsorScore.score, 5 * 2);

  // Equal scores give no note.
  context = loadFixture("header|SS CW\n11063|2100|3|W1AW|1|1|A7305|2\n");
  report = checkLog(context, {});
  EXPECT_EQ(report.sponsorScore.score, 2);
  EXPECT_EQ(report.claimedScore, 2);
  // Looks at the raw findings, since findingsOf would hide the very note that must be absent.
  EXPECT_TRUE(report.findings.empty());
}

TEST(LogCheck, SamplesHaveNoErrors) {
  for (const char* name : {"samples/93CQP.txt", "samples/93SSPH.txt", "samples/93WPXCW.txt"}) {
    SCOPED_TRACE(name);
    const Context context = loadFixture(readSourceFile(name), true);
    const CheckReport report = checkLog(context, {});
    // Warnings and notes are allowed in the samples; errors are what must not appear. The score
    // check below guards against a log that passes because nothing in it was read.
    EXPECT_EQ(report.errors, 0) << writeCheckText(report);
    EXPECT_GT(report.sponsorScore.score, 0);
  }
}

TEST(CheckReport, TextLinesAndJsonFields) {
  Context context =
      loadFixture("header|SS CW\n11063|2100|3|W1AW|1|1|A7399|2\n11063|2101|3|K2BB|2|1|A7305|2\n");
  // Set by hand, as the log id is what the text lines and the JSON "log" field are prefixed or
  // filled with, followed by .KMR.
  context.logId = "93SSCW";
  const CheckReport report = checkLog(context, {});
  const std::string text = writeCheckText(report);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "93SSCW.KMR:QSO 1: error: section 99 is no ARRL section (1-77) [ss-section]");
  EXPECT_NE(text.find("\n93SSCW.KMR: note: the score by the sponsor's rules is 2, the summary "
                      "sheet claims 4 [score-differs]\n"),
            std::string::npos);
  EXPECT_NE(text.find("period: 1993-11-06 2100 to 1993-11-08 0300 UTC"), std::string::npos);
  EXPECT_NE(text.find("result: 1 error, 0 warnings, 1 note\n"), std::string::npos);

  const nlohmann::json json = nlohmann::json::parse(writeCheckJson(report));
  EXPECT_EQ(json["log"], "93SSCW.KMR");
  EXPECT_EQ(json["contest"], "sweepstakes");
  EXPECT_EQ(json["mode"], "CW");
  EXPECT_EQ(json["year"], 1993);
  EXPECT_EQ(json["period"]["start"], "1993-11-06T21:00:00Z");
  EXPECT_EQ(json["findings"][0]["qso"], 1);
  // Records count the header line too, so QSO 1 is record 2.
  EXPECT_EQ(json["findings"][0]["record"], 2);
  EXPECT_EQ(json["findings"][0]["rule"], "ss-section");
  EXPECT_EQ(json["findings"][0]["values"]["section"], "99");
  // A finding on the whole log has QSO number 0 in the report but null in the JSON.
  EXPECT_TRUE(json["findings"][1]["qso"].is_null());
  // Both minutes count, 2100 and 2101, although QSO 1 is in error: it loses its score, not its
  // operating time.
  EXPECT_EQ(json["operating_minutes"]["sponsor"], 2);
  EXPECT_EQ(json["score"]["sponsor"]["score"], 2);
  EXPECT_EQ(json["score"]["claimed"], 4);
}

// The JSON form says what the text form's block says of the checks that
// need station data: the points check done, skipped (and why) or not one of
// this contest's, and the count of calls MASTER.SCP does not list.
TEST(CheckReport, PointsCheckAndMasterScpInBothForms) {
  LineFaults faults;
  const CountryFile countries = CountryFile::read(
      "United States: 05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,N,W;\n"
      "Japan: 25: 45: AS: 36.40: -138.38: -9.0: JA:\n    JA;\n",
      faults);
  const CheckPartialList scp = CheckPartialList::read("JA1XYZ\n", faults);
  // The message is evaluated only when the assertion fails, so front() is not reached on an empty
  // list.
  ASSERT_TRUE(faults.empty()) << faults.front().reason;
  const std::string wpx =
      "header|WPXCW\n05293|0000|3|JA1XYZ|1|5|JA1|3\n05293|0001|3|K6AAA|2|5|K6|3\n";
  const std::string ss = "header|SS CW\n11063|2100|3|W1AW|1|1|A7305|2\n";
  struct Row {
    std::string log;
    const CountryFile* countries;
    std::string ownCall;
    const CheckPartialList* scp;
    const char* status;
    const char* reason;  // also the text's "points check: skipped (...)"
    // The list holds JA1XYZ alone, so the WPX log has one call outside it (K6AAA) and so has the
    // Sweepstakes log (W1AW).
    int notInScp;        // -1: MASTER.SCP not read
  };
  // The rows go through the conditions in turn: no country file, then a country file but no own
  // call, then both. Sweepstakes reports does-not-apply whether or not the data is there, so a
  // missing file must not show up as a skipped check.
  const Row rows[] = {
      {wpx, nullptr, "", nullptr, "skipped", "no country file", -1},
      {wpx, &countries, "", &scp, "skipped",
       "the own call is not known: give CALLSIGN in the station profile", 1},
      {wpx, &countries, "K1ABC", &scp, "checked", nullptr, 1},
      {ss, &countries, "K1ABC", &scp, "does-not-apply", nullptr, 1},
      {ss, nullptr, "", nullptr, "does-not-apply", nullptr, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.log + " " + row.status);
    CheckSettings settings = year(1993);
    // The settings hold plain pointers, so the country file and call list must outlive the
    // checkLog call; null means the data was not read.
    settings.countries = row.countries;
    settings.ownCall = row.ownCall;
    settings.checkPartial = row.scp;
    // Nothing keeps the context after this statement, so the report must stay readable without it.
    const CheckReport report = checkLog(loadFixture(row.log), settings);
    const std::string text = writeCheckText(report);
    const nlohmann::json json = nlohmann::json::parse(writeCheckJson(report));
    EXPECT_EQ(json["points_check"]["status"], row.status);
    if (row.reason != nullptr) {
      EXPECT_EQ(json["points_check"]["reason"], row.reason);
      EXPECT_NE(text.find("points check: skipped (" + std::string(row.reason) + ")\n"),
                std::string::npos)
          << text;
    } else {
      EXPECT_TRUE(json["points_check"]["reason"].is_null());
      // The text is silent both when the check was done and when it does not apply; just a skipped
      // check gets a line.
      EXPECT_EQ(text.find("points check:"), std::string::npos) << text;
    }
    EXPECT_EQ(json["master_scp"]["read"], row.notInScp >= 0);
    if (row.notInScp >= 0) {
      EXPECT_EQ(json["master_scp"]["calls_not_in_list"], row.notInScp);
      // Matches up to "call" so that the test holds for singular and plural alike.
      EXPECT_NE(text.find("MASTER.SCP: " + std::to_string(row.notInScp) + " call"),
                std::string::npos)
          << text;
    } else {
      EXPECT_TRUE(json["master_scp"]["calls_not_in_list"].is_null());
    }
  }
}

TEST(CheckReport, TheBlockSpeaksOfThisLog) {
  // The rule lines carry no worked example, and a row of one year names
  // one year.
  struct Row {
    const char* log;
    int year;
    const char* rulesLine;
    const char* offTimeLine;
  };
  // 2100 to 2200 leaves 59 empty minutes, which is one off period, and the singular wording is
  // pinned with it. The 1999 row needs its own rules line because that year stands alone, without
  // a range.
  const Row rows[] = {
      {"header|SS CW\n11063|2100|3|W1AW|1|1|A7305|2\n11063|2200|3|K2BB|2|1|A7305|2\n", 1993,
       "rules: the 1990s rules (1990-1998)\n",
       "off time: a run of 30 or more empty clock minutes is off time; 1 off period in this log\n"},
      {"header|SS CW\n11069|2100|3|W1AW|1|1|A7305|2\n", 1999, "rules: the 1990s rules (1999)\n",
       "off time: a run of 30 or more empty clock minutes is off time; 0 off periods in this "
       "log\n"},
      {"header|WPXCW\n05293|0000|3|K6AAA|1|5|K6|3\n", 1993, "rules: the 1990s rules (1990-1999)\n",
       "off time: a gap of 60 minutes or more between QSO times is off time; 0 off periods in "
       "this log\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.log);
    const CheckReport report = checkLog(loadFixture(row.log), year(row.year));
    const std::string text = writeCheckText(report);
    EXPECT_NE(text.find(row.rulesLine), std::string::npos) << text;
    EXPECT_NE(text.find(row.offTimeLine), std::string::npos) << text;
    const nlohmann::json json = nlohmann::json::parse(writeCheckJson(report));
    const std::string offTime = json["rules"]["off_time"];
    // A bracket would mean that the rule text carries an example again, so its absence is checked
    // in the JSON as well.
    EXPECT_EQ(offTime.find('('), std::string::npos) << offTime;
  }
}

}  // namespace
}  // namespace korval

/*
 * Checks the text of the QSO party, Sweepstakes and WPX forms and the pair of files built from a
 * context. Tallies go through summaryFigures, the figures go to one form's writer, and the text is
 * split into lines for comparison. Line indexes count from 0 while columns count from 1, so a line
 * added to a form shifts the index expected for those below it. Several cases are about figures
 * whose number of digits moves the text that follows them.
 */
#include "outputs/summary/summary_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "outputs/summary/summary_sheet.h"
#include "tests/outputs/summary/summary_test_support.h"

namespace korval {
namespace {

using testing::columnOf;
using testing::emptyContext;
using testing::fileLines;

std::vector<std::string> partyForm(const Context& context) {
  ColumnWriter out;
  writeQsoPartyForm(out, summaryFigures(context));
  return fileLines(out.text());
}

std::vector<std::string> wpxForm(const Context& context) {
  ColumnWriter out;
  writeWpxForm(out, summaryFigures(context));
  return fileLines(out.text());
}

TEST(SummaryForms, EachFormHasItsLineCountAndEndsEveryLine) {
  const struct {
    const char* name;
    Context context;
    // One function type lets a single loop run the forms. The closing block takes no figures, so a
    // lambda without captures adapts it to the same pointer type.
    void (*write)(ColumnWriter&, const SummaryFigures&);
    std::size_t lines;
  } cases[] = {
      {"QSO party", emptyContext(true, false, false, true), writeQsoPartyForm, 47},
      {"Sweepstakes", emptyContext(false, true, false, true), writeSweepstakesForm, 38},
      {"WPX", emptyContext(false, false, true, true), writeWpxForm, 42},
      {"closing block", emptyContext(false, false, true, true),
       [](ColumnWriter& out, const SummaryFigures&) { writeClosingBlock(out); }, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnWriter out;
    c.write(out, summaryFigures(c.context));
    // The line count alone would not reveal a missing last line end, since fileLines counts an
    // unfinished line too. The column and the final CR LF settle it.
    EXPECT_EQ(out.column(), 1);
    ASSERT_GE(out.text().size(), 2U);
    EXPECT_EQ(out.text().substr(out.text().size() - 2), "\r\n");
    EXPECT_EQ(fileLines(out.text()).size(), c.lines);
  }
}

TEST(QsoPartyForm, ClubCompetitionBoxMovesWithTheMultiplierDigits) {
  for (const int multipliers : {1, 9, 10, 58}) {
    SCOPED_TRACE(multipliers);
    Context context = emptyContext(true, false, false, true);
    context.tallies.multiplierCount = static_cast<std::int16_t>(multipliers);
    const auto lines = partyForm(context);
    // The box follows the multiplier figure without a fixed column, so a second digit pushes it
    // from 39 to 40. The club line below stays at 40.
    const int expected = multipliers < 10 ? 39 : 40;
    EXPECT_EQ(columnOf(lines[31], "( ) Club competition"), expected);
    EXPECT_EQ(columnOf(lines[31], plainFigure(multipliers)), 24);
    EXPECT_EQ(columnOf(lines[32], "Club:"), 40);
  }
}

TEST(QsoPartyForm, BandRowsLeaveDupesOutAndKeepTheirColumns) {
  Context context = emptyContext(true, false, false, true);
  // Codes 1 to 8 are CW and 9 to 16 phone, in the same band order: 160 m is 6 on CW and 6 + 8 = 14
  // on phone. Dupes are subtracted per code, so 12 with 2 dupes prints 10, and 3 with 3 dupes
  // prints 0.
  LoadTallies& t = context.tallies;
  t.qsosByBandMode[6] = 12;  // 160 m CW, two of them dupes
  t.partyDupesByBandMode[6] = 2;
  t.qsosByBandMode[14] = 345;  // 160 m phone
  t.qsosByBandMode[15] = 3;    // 6 m phone, all dupes
  t.partyDupesByBandMode[15] = 3;
  t.qsosByBandMode[8] = 2400;  // 2 m CW
  const auto lines = partyForm(context);
  EXPECT_EQ(lines[15], "        160        10     345            ( ) Single Operator");
  EXPECT_EQ(lines[21], "          6         0       0            ");
  // The row ends in blanks that are part of the form, so its length is pinned too.
  EXPECT_EQ(lines[21].size(), 41U);
  EXPECT_EQ(lines[22], "          2      2400       0    Total");
  EXPECT_EQ(columnOf(lines[22], "Total"), 34);
}

TEST(QsoPartyForm, ModeTotalsPointsAndFinalScoreInTheirColumns) {
  Context context = emptyContext(true, false, false, true);
  LoadTallies& t = context.tallies;
  t.partyCwQsos = 1200;
  t.partyPhoneQsos = 1200;
  t.totalQsoPoints = 6000;
  t.multiplierCount = 58;
  t.operatingMinutes = 754;
  const auto lines = partyForm(context);
  EXPECT_EQ(lines[24], " Mode QSO's      1200    1200     2400");
  // CW stands first: 1200 QSOs at 3 points give 3600, and 1200 on phone at 2 points give 2400.
  // Their sum of 6000 times 58 multipliers is the final score of 348000.
  EXPECT_EQ(lines[27], "    QSO PTS:     3600    2400" + std::string(20, ' ') + "_______________");
  EXPECT_EQ(columnOf(lines[27], "_"), 50);
  EXPECT_EQ(lines[29],
            "  TOTAL PTS:         6000" + std::string(14, ' ') + "Power level:_____________");
  EXPECT_EQ(columnOf(lines[29], "Power"), 40);
  EXPECT_EQ(lines[33], "FINAL SCORE:       348000");
  EXPECT_EQ(lines[36], "Total Hours of Operation: 12:34");
}

TEST(SweepstakesForm, FiguresFollowEachOtherWithoutFixedColumns) {
  Context context = emptyContext(false, true, false, false);
  // The QSO figure is 101 - 1 - 2 dupes = 98, as the record count is one above the number of QSOs.
  context.recordCount = 101;
  context.tallies.ssDupes = 2;
  context.tallies.multiplierCount = 77;
  context.tallies.claimedScore = 2 * 98 * 77;
  context.tallies.operatingMinutes = 65;
  ColumnWriter out;
  writeSweepstakesForm(out, summaryFigures(context));
  const auto lines = fileLines(out.text());
  EXPECT_EQ(lines[10],
            std::string(20, ' ') + "Year ________" + std::string(11, ' ') + "Mode: PHONE");
  EXPECT_EQ(columnOf(lines[10], "PHONE"), 51);
  EXPECT_EQ(lines[16], "      CLAIMED SCORE:  15092     QSO'S:  98     SECTIONS:  77");
  EXPECT_EQ(lines[17], "      POWER: ______      HOURS OF OPERATION:  1:05");
  EXPECT_EQ(columnOf(lines[17], "1:05"), 47);
}

// Two or more worked bands from 160 to 10 m in the log's own mode make "All bands"; none or one
// makes "Singleband". For a CW log, codes 3 and 6 are two bands, but 3 with 9 and 10 is one,
// because 9 and 10 are phone.
TEST(WpxForm, CategoryCountsOnlyTheBandsOfTheLogsMode) {
  const struct {
    const char* name;
    bool cw;
    int codes[3];
    const char* expected;
  } cases[] = {
      {"nothing worked", true, {0, 0, 0}, "Singleband"},
      {"one CW band", true, {3, 0, 0}, "Singleband"},
      {"one CW band and phone elsewhere", true, {3, 9, 10}, "Singleband"},
      {"6 m does not count", true, {3, 7, 0}, "Singleband"},
      {"two CW bands", true, {3, 6, 0}, "All bands"},
      {"two phone bands", false, {9, 14, 0}, "All bands"},
      {"phone log with CW on a second band", false, {9, 2, 0}, "Singleband"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Context context = emptyContext(false, false, true, c.cw);
    for (const int code : c.codes) {
      // Zeros only fill up the array and set no tally.
      if (code > 0) context.tallies.qsosByBandMode[code] = 4;
    }
    const auto lines = wpxForm(context);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line.
    EXPECT_EQ(lines[24].rfind(c.expected, 0), 0U) << lines[24];
  }
}

// The field starts in column 61 minus the number of digits, and its picture is nine characters
// wide. 0 starts in 60 and ends in 68; 12345 starts in 56 and ends in 64. With eight digits the
// start is 53, but the text grows to eleven characters and ends in 63.
TEST(WpxForm, ScoreFieldEndsEarlierTheLongerTheScore) {
  const struct {
    std::int32_t score;
    const char* tail;
    int lastColumn;
  } cases[] = {
      {0, "0", 68},
      {12345, "12,345", 64},
      {123456, "123,456", 63},
      {1234567, "1,234,567", 62},
      {12345678, "%12,345,678", 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    Context context = emptyContext(false, false, true, true);
    context.tallies.claimedScore = c.score;
    const std::string row = wpxForm(context)[24];
    // The score is the last thing on its line, so the line's length is the column of its last
    // digit.
    EXPECT_EQ(static_cast<int>(row.size()), c.lastColumn);
    EXPECT_EQ(row.substr(row.size() - std::string(c.tail).size()), c.tail);
  }
}

TEST(WpxForm, FiguresWiderThanTheirColumnsKeepEveryDigit) {
  Context context = emptyContext(false, false, true, true);
  LoadTallies& t = context.tallies;
  context.recordCount = 2401;
  t.qsosByBandMode[3] = 2400;
  t.wpxBandQsos[3] = 2400;
  t.wpxBandPoints[3] = 12345;
  // The average of a band is a tally of its own and has to be set to agree with the points and
  // QSOs. The average in the totals line is worked out from the total points and 2401 - 1 QSOs.
  t.wpxBandPointsPerQso[3] = 12345.0F / 2400.0F;
  t.wpxBandPrefixes[3] = 1000;
  t.totalQsoPoints = 12345;
  t.multiplierCount = 1000;
  t.claimedScore = 12345000;
  const auto lines = wpxForm(context);
  const std::string& band = lines[19];
  EXPECT_EQ(columnOf(band, "20 "), 7);
  EXPECT_EQ(columnOf(band, " 2400 "), 14);
  EXPECT_EQ(columnOf(band, " 12345 "), 23);
  EXPECT_EQ(columnOf(band, "5.14"), 34);
  EXPECT_EQ(columnOf(band, " 1000 "), 44);
  EXPECT_EQ(band.size(), 49U);
  const std::string& totals = lines[24];
  EXPECT_EQ(columnOf(totals, "2400"), 15);
  EXPECT_EQ(columnOf(totals, "12345"), 24);
  EXPECT_EQ(columnOf(totals, "5.14"), 34);
  EXPECT_EQ(columnOf(totals, "1000"), 44);
  EXPECT_EQ(columnOf(totals, "%12,345,000"), 53);
  // The heading starts in column 58 and nothing follows it; substr throws if the line is shorter
  // than 57 characters.
  EXPECT_EQ(lines[22].substr(57), "SCORE");
}

TEST(SummaryFiles, TwoRunsGiveIdenticalFiles) {
  for (const bool party : {true, false}) {
    Context context = emptyContext(party, false, !party, true);
    context.tallies.hourBandQsos[3][2] = 7;
    context.tallies.partyCwHourBandQsos[3][2] = 4;
    context.tallies.wpxHourPoints[3] = 13;
    const OutputFiles first = buildSummaryFiles(context);
    const OutputFiles second = buildSummaryFiles(context);
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(first[0].extension, ".SUM");
    EXPECT_EQ(first[1].extension, ".BRK");
    EXPECT_EQ(first[0].bytes, second[0].bytes);
    EXPECT_EQ(first[1].bytes, second[1].bytes);
  }
}

}  // namespace
}  // namespace korval

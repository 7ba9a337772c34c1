/*
 * Checks the hour-by-hour breakdown as text in the layouts of the QSO party, Sweepstakes and WPX.
 * A case sets a few tallies in an otherwise empty context, has the table built and written, and
 * compares whole rows or the columns where figures start. Rows are addressed from the first hour
 * row, which lies one line lower in the party layout, so a change to the heading lines has to be
 * matched in the two row constants. The second index of the hour tallies is the band in heading
 * order, from 1 for 10 m to 8 for 2 m.
 */
#include "outputs/summary/hourly_breakdown.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/outputs/summary/summary_test_support.h"

namespace korval {
namespace {

using testing::columnOf;
using testing::emptyContext;
using testing::fileLines;

// Returns the raw text rather than lines, because some cases check the very last characters and
// splitting into lines would hide whether a line end follows them.
std::string breakdown(const Context& context) {
  ColumnWriter out;
  writeHourlyBreakdown(out, hourlyTable(context));
  return out.text();
}

// Heading lines before the first hour row.
constexpr std::size_t kPartyFirstRow = 5;
// For Sweepstakes and WPX; the row of hour h is at kFirstRow + h - 1.
constexpr std::size_t kFirstRow = 4;

TEST(HourlyBreakdown, ColumnHeadsOfEachContest) {
  const auto party = fileLines(breakdown(emptyContext(true, false, false, true)));
  EXPECT_EQ(party[1], std::string(20, ' ') + "(Phone/CW QSO's)");
  EXPECT_EQ(party[3], "Hour  10    15    20    40     80    160   6m  2m  Total  Cumulative");
  const auto ss = fileLines(breakdown(emptyContext(false, true, false, true)));
  EXPECT_EQ(ss[2], "Hour  10    15    20    40     80    160 Total   Cumulative");
  const auto wpx = fileLines(breakdown(emptyContext(false, false, true, true)));
  EXPECT_EQ(wpx[2], "Hour  10    15    20    40     80    160 Total   Cumulative Pts  Pts/Q  Pfxs");
}

TEST(HourlyBreakdown, PartySixMetreCellOfFiveCharactersPushesTheRestOfTheRow) {
  Context context = emptyContext(true, false, false, true);
  // The count without "Cw" in its name is phone and stands left of the slash, so this cell reads
  // 12/10 and adds 22 to the total.
  context.tallies.hourBandQsos[1][7] = 12;
  context.tallies.partyCwHourBandQsos[1][7] = 10;
  context.tallies.hourBandQsos[2][7] = 12;
  context.tallies.partyCwHourBandQsos[2][7] = 3;
  const auto lines = fileLines(breakdown(context));

  // "12/10" fills columns 44 to 48, but the 2 m cell has to start in column 48. The writer is
  // already at 49, so the rest of the row goes to a new line after 47 blanks, and hour 2 moves
  // down to index + 2.
  const std::string& pushed = lines[kPartyFirstRow];
  EXPECT_EQ(pushed, " 1  0/0    0/0    0/0   0/0   0/0    0/0   12/10");
  EXPECT_EQ(columnOf(pushed, "12/10"), 44);
  EXPECT_EQ(lines[kPartyFirstRow + 1], std::string(47, ' ') + "0/0   22       22 ");

  // 12 and 3 still fit in columns 44 to 47.
  const std::string& fits = lines[kPartyFirstRow + 2];
  EXPECT_EQ(fits, " 2  0/0    0/0    0/0   0/0   0/0    0/0   12/30/0   15       37 ");
  EXPECT_EQ(columnOf(fits, " 15 "), 53);
  EXPECT_EQ(columnOf(fits, " 37 "), 62);
}

TEST(HourlyBreakdown, HourTenFillsColumnsOneToFour) {
  Context context = emptyContext(true, false, false, true);
  context.tallies.hourBandQsos[10][1] = 1;
  const auto lines = fileLines(breakdown(context));
  // " 9 " is followed by one blank of padding, while " 10 " already ends in column 4; the first
  // cell starts in column 5 either way.
  EXPECT_EQ(lines[kPartyFirstRow + 8].substr(0, 7), " 9  0/0");
  EXPECT_EQ(lines[kPartyFirstRow + 9].substr(0, 7), " 10 1/0");

  const auto wpx = fileLines(breakdown(emptyContext(false, false, true, true)));
  EXPECT_EQ(wpx[kFirstRow + 9].substr(0, 7), " 10   0");
}

TEST(HourlyBreakdown, PartyCellsAndTotalsCountPhoneAndCwSeparately) {
  Context context = emptyContext(true, false, false, true);
  context.tallies.hourBandQsos[1][3] = 5;
  context.tallies.partyCwHourBandQsos[1][3] = 2;
  // CW without any phone QSO still makes a cell, 0/4, and raises the cumulative figure from 7 to
  // 11.
  context.tallies.partyCwHourBandQsos[30][8] = 4;
  const std::string text = breakdown(context);
  const auto lines = fileLines(text);
  EXPECT_EQ(lines[kPartyFirstRow],
            " 1  0/0    0/0    5/2   0/0   0/0    0/0   0/0 0/0   7        7 ");
  EXPECT_EQ(lines[kPartyFirstRow + 29],
            " 30 0/0    0/0    0/0   0/0   0/0    0/0   0/0 0/4   4        11 ");
  // Thirty hour rows are followed by the rule and two total lines: phone with slashes, then CW
  // below it.
  ASSERT_EQ(lines.size(), kPartyFirstRow + 30 + 3);
  EXPECT_EQ(lines[kPartyFirstRow + 30], std::string(66, '-'));
  EXPECT_EQ(lines[kPartyFirstRow + 31], "All 0/     0/     5/    0/    0/     0/    0/  0/");
  EXPECT_EQ(lines[kPartyFirstRow + 32], "     0      0      2     0     0      0     0   4 ");
  // The file ends after the blank that follows the last CW total.
  EXPECT_EQ(text.substr(text.size() - 3), " 4 ");
}

TEST(HourlyBreakdown, SweepstakesLeavesHoursAfterThirtyOutAndHasNoLastLineEnd) {
  Context context = emptyContext(false, true, false, true);
  context.tallies.hourBandQsos[30][1] = 1;
  // Hours 31 and 48 lie beyond the thirty rows. Their 5 and 2 QSOs must be missing from the band
  // totals as well, which is why the last line shows 1 for 10 m and 0 for 20 m.
  context.tallies.hourBandQsos[31][1] = 5;
  context.tallies.hourBandQsos[48][3] = 2;
  const std::string text = breakdown(context);
  const auto lines = fileLines(text);
  ASSERT_EQ(lines.size(), kFirstRow + 30 + 2);
  EXPECT_EQ(lines[kFirstRow + 29], " 30   1     0     0     0      0     0     1         1 ");
  EXPECT_EQ(lines[kFirstRow + 30], std::string(66, '-'));
  EXPECT_EQ(lines[kFirstRow + 31], "All  1      0     0     0      0     0");
  EXPECT_EQ(text.substr(text.size() - 2), " 0");
}

TEST(HourlyBreakdown, WpxRowsCarryPointsPerQsoAndPrefixesAndTheFileEndsWithALineEnd) {
  Context context = emptyContext(false, false, true, true);
  // The record count is one more than the number of QSOs, here 4. The average in the totals row is
  // 5 points / 4 QSOs = 1.25.
  context.recordCount = 5;
  context.tallies.hourBandQsos[3][2] = 3;
  context.tallies.hourBandQsos[48][6] = 1;
  context.tallies.wpxHourPoints[3] = 4;
  context.tallies.wpxHourPoints[48] = 1;
  context.tallies.wpxHourPrefixes[3] = 2;
  context.tallies.totalQsoPoints = 5;
  context.tallies.multiplierCount = 2;
  const std::string text = breakdown(context);
  const auto lines = fileLines(text);
  ASSERT_EQ(lines.size(), kFirstRow + 48 + 2);
  // An hour without QSOs shows 0.00 points per QSO; its average must not come from a division by
  // zero.
  EXPECT_EQ(lines[kFirstRow],
            " 1    0     0     0     0      0     0     0         0      0    0.00    0");
  EXPECT_EQ(lines[kFirstRow + 2],
            " 3    0     3     0     0      0     0     3         3      4    1.33    2");
  EXPECT_EQ(lines[kFirstRow + 47],
            " 48   0     0     0     0      0     1     1         4      1    1.00    0");
  EXPECT_EQ(lines[kFirstRow + 48], std::string(77, '-'));
  EXPECT_EQ(lines[kFirstRow + 49],
            "All  0      3     0     0      0     1" + std::string(20, ' ') + "   5   1.25     2");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// The points field is four columns wide from column 59. 12345 spills into column 63 and uses up
// one of the blanks before the average, so 5.14 (12345 / 2400) still starts in column 66.
TEST(HourlyBreakdown, WpxTotalsWiderThanTheirColumnsKeepEveryDigit) {
  Context context = emptyContext(false, false, true, true);
  context.recordCount = 2401;
  context.tallies.totalQsoPoints = 12345;
  context.tallies.multiplierCount = 1000;
  const auto lines = fileLines(breakdown(context));
  const std::string& all = lines[kFirstRow + 49];
  EXPECT_EQ(columnOf(all, "12345"), 59);
  EXPECT_EQ(columnOf(all, "5.14"), 66);
  EXPECT_EQ(columnOf(all, "1000"), 72);
}

}  // namespace
}  // namespace korval

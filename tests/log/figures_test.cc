#include "log/figures/figures.h"

#include <gtest/gtest.h>

#include "log/qso/contest_log.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::loadFixture;

// The figures agree with the tallies they come from, and the hourly table
// with the QSOs it counts.
TEST(Figures, SummaryAndHourlyTableOfEachContest) {
  const Context wpx = loadFixture(
      "header|WPXCW\n"
      "10233|0005|3|K6AAA|1|1|K6|3\n"
      "10233|0105|3|K6BBB|2|2||1\n"
      "10233|0110|7|K6CCC|3|3|K6C|2\n");  // 6 m: no WPX band
  const SummaryFigures f = summaryFigures(wpx);
  EXPECT_EQ(f.qsoRecords, 3);
  EXPECT_EQ(f.totalQsoPoints, 6);
  EXPECT_EQ(f.multiplierCount, 2);
  EXPECT_EQ(f.claimedScore, 12);
  EXPECT_EQ(f.wpxBands[3].qsos, 2);
  EXPECT_EQ(f.wpxBands[3].points, 4);
  EXPECT_FLOAT_EQ(f.wpxBands[3].pointsPerQso, 2.0F);
  EXPECT_EQ(f.wpxBands[3].prefixes, 1);
  EXPECT_EQ(f.wpxBandsWorked, 1);
  EXPECT_FLOAT_EQ(f.wpxPointsPerQso, 2.0F);

  const HourlyTable h = hourlyTable(wpx);
  EXPECT_EQ(h.hours, 48);
  EXPECT_EQ(h.bands, 6);
  EXPECT_EQ(h.rows[1].qsos[3], 1);
  EXPECT_EQ(h.rows[1].points, 3);
  EXPECT_EQ(h.rows[2].qsos[3], 1);
  // The 6 m QSO is in no column of the breakdown, but in the points.
  EXPECT_EQ(h.rows[2].total, 1);
  EXPECT_EQ(h.rows[2].points, 3);
  EXPECT_FLOAT_EQ(h.rows[2].pointsPerQso, 3.0F);
  EXPECT_EQ(h.rows[48].cumulative, 2);
  EXPECT_EQ(h.bandTotals[3], 2);

  const Context party = loadFixture(
      "header|KMRIN\n"
      "10233|1600|3|K6AAA|1|1|5|3\n"
      "10233|1601|11|K6BBB|2|2|SF|2\n"
      "10233|1602|11|K6BBB|3|3|SF|0\n");
  const SummaryFigures p = summaryFigures(party);
  EXPECT_EQ(p.partyCwQsos, 1);
  EXPECT_EQ(p.partyPhoneQsos, 1);
  EXPECT_EQ(p.partyCwPoints, 3);
  EXPECT_EQ(p.partyPhonePoints, 2);
  EXPECT_EQ(p.partyQsosByBandMode[11], 1);  // the dupe is left out
  EXPECT_EQ(p.partyFinalScore, 5 * 1);
  const HourlyTable ph = hourlyTable(party);
  EXPECT_EQ(ph.hours, 30);
  EXPECT_EQ(ph.bands, 8);
  // The phone QSO (2 points) on one side, every other QSO of the hour, the
  // dupe included, on the CW side.
  EXPECT_EQ(ph.rows[1].qsos[3], 1);
  EXPECT_EQ(ph.rows[1].cwQsos[3], 2);
  EXPECT_EQ(ph.rows[1].total, 3);
  EXPECT_EQ(ph.cwBandTotals[3], 2);

  const Context ss = loadFixture(
      "header|SS PH\n"
      "10243|2100|12|W1AW|1|2|A7342|2\n"
      "10243|2110|12|W1AW|2|2|A7342|0\n");
  const SummaryFigures s = summaryFigures(ss);
  EXPECT_EQ(s.sweepstakesQsos, 1);
  EXPECT_EQ(s.claimedScore, 2);
  EXPECT_FALSE(s.isCw);
  EXPECT_EQ(hourlyTable(ss).hours, 30);
}

}  // namespace
}  // namespace korval

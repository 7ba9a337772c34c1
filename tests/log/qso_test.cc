/*
 * Records written as text are loaded under a contest header, and the decoded Qso fields are
 * compared with expected values. The header decides how the exchange is split: a multiplier number
 * or county for the QSO party, precedence, check and section for Sweepstakes, a prefix for WPX.
 * Fields of another contest stay empty or zero. Values out of range keep their raw form next to
 * the decoded one.
 */
#include "log/qso/qso.h"

#include <gtest/gtest.h>

#include "log/qso/contest_log.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::loadFixture;

// One QSO of each contest, decoded from its record as every output reads it.
TEST(Qso, DecodesTheRecordForItsContest) {
  // The date 10233 packs month 10, day 23 and year digit 3. The blanks around the call and the
  // exchange are there to show which accessors trim and which keep the record's padding.
  const Context party = loadFixture(
      "header|KMRIN\n"
      "10233|1705|11|  K6AAA   |7|9| 12  |2\n"
      "10233|1706|3|K6BBB|8|10|SF|3\n"
      "10233|1707|3|K6CCC|9|11|59|x\n");
  ASSERT_EQ(party.qsos.size(), 3u);
  const Qso& a = party.qso(1);
  EXPECT_EQ(a.number, 1);
  EXPECT_TRUE(a.hasDate);
  EXPECT_EQ(a.month, 10);
  EXPECT_EQ(a.day, 23);
  EXPECT_EQ(a.yearDigit, 3);
  // The record holds one year digit, so the caller supplies the decade: 1990 and digit 3 give
  // 1993.
  EXPECT_EQ(a.year(1990), 1993);
  EXPECT_EQ(a.time, 1705);
  EXPECT_EQ(a.code, 11);
  EXPECT_EQ(a.band, 3);
  EXPECT_TRUE(a.isPhone);
  EXPECT_TRUE(a.codeValid);
  EXPECT_EQ(a.call(), "K6AAA");
  EXPECT_EQ(std::string(a.rawCall.data(), 10), "  K6AAA   ");
  EXPECT_EQ(a.sentSerial, 7);
  EXPECT_EQ(a.rcvdSerial, 9);
  EXPECT_EQ(a.exchange(), " 12  ");
  EXPECT_EQ(a.partyMultiplier, 12);
  EXPECT_TRUE(a.partyMultiplierValid);
  EXPECT_EQ(a.county, 0);
  EXPECT_EQ(a.points, 2);
  EXPECT_FALSE(a.isDupe);
  // 1705 is 17 * 60 + 5 = 1025 minutes; the date adds nothing to the stamp of this first QSO.
  EXPECT_EQ(a.minuteStamp, 17 * 60 + 5);

  EXPECT_FALSE(party.qso(2).partyMultiplierValid);
  EXPECT_EQ(party.qso(2).county, 38);  // SF in the county list
  EXPECT_EQ(kCaliforniaCounties[38], "SF");
  // The number 59 is kept although it is no valid multiplier, so the flag has to be tested before
  // the number is used.
  EXPECT_EQ(party.qso(3).partyMultiplier, 59);
  EXPECT_FALSE(party.qso(3).partyMultiplierValid);
  // A points character that is not a digit counts as 0 points and makes the QSO a dupe.
  EXPECT_EQ(party.qso(3).pointsDigit, 'x');
  EXPECT_EQ(party.qso(3).points, 0);
  EXPECT_TRUE(party.qso(3).isDupe);

  const Context ss = loadFixture(
      "header|SS CW\n"
      "10243|2101|4|W1AW|1|2|A7342|2\n"
      "10243|2102|4|W1AX|1|2|B6599|2\n");
  // "A7342" splits into precedence A, check 73 and section 42.
  EXPECT_EQ(ss.qso(1).precedence, 'A');
  EXPECT_EQ(ss.qso(1).check(), "73");
  EXPECT_EQ(ss.qso(1).section, 42);
  EXPECT_TRUE(ss.qso(1).sectionValid);
  EXPECT_EQ(ss.qso(2).section, 99);
  EXPECT_FALSE(ss.qso(2).sectionValid);
  EXPECT_TRUE(ss.qso(1).wpxPrefix().empty());

  const Context wpx = loadFixture(
      "header|WPXPH\n"
      "10233|0005|9|JA1ABC|1|7|JA1|3\n"
      "10233|0006|9|JA1ABD|2|8||1\n");
  EXPECT_EQ(wpx.qso(1).wpxPrefix(), "JA1");
  EXPECT_TRUE(wpx.qso(2).wpxPrefix().empty());
  EXPECT_EQ(wpx.qso(1).partyMultiplier, 0);
}

// Values no valid log holds keep their raw form beside the value every
// output uses: a code outside 1..16 is 6 m CW, a date below 1000 is none.
TEST(Qso, OutOfFormatValues) {
  struct Row {
    const char* record;
    int code;
    bool codeValid;
    bool hasDate;
    int month, day, yearDigit;
  };
  // Date parts are not range checked: 32767 gives month 32, day 76 and year digit 7.
  const Row rows[] = {
      {"10233|0|16|K1A|1|1||1", 16, true, true, 10, 23, 3},
      {"1013|0|1|K1A|1|1||1", 1, true, true, 1, 1, 3},
      {"32767|0|0|K1A|1|1||1", 7, false, true, 32, 76, 7},
      {"999|0|17|K1A|1|1||1", 7, false, false, 0, 0, 0},
      {"-1013|0|-3|K1A|1|1||1", 7, false, false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    const Context context = loadFixture(std::string("header|WPXCW\n") + row.record + "\n");
    const Qso& q = context.qso(1);
    EXPECT_EQ(q.code, row.code);
    EXPECT_EQ(q.band, bandIndex(row.code));
    EXPECT_EQ(q.codeValid, row.codeValid);
    EXPECT_EQ(q.rawBandModeCode, context.record(1).bandModeCode);
    EXPECT_EQ(q.hasDate, row.hasDate);
    EXPECT_EQ(q.rawDate, context.record(1).qsoDate);
    EXPECT_EQ(q.month, row.month);
    EXPECT_EQ(q.day, row.day);
    EXPECT_EQ(q.yearDigit, row.yearDigit);
  }
}

}  // namespace
}  // namespace korval

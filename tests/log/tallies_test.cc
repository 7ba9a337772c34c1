/*
 * Loads small logs given as text and checks the figures that loading leaves in the context's
 * tallies and tables. The header code selects the contest, and with it the multiplier, hour and
 * off-time rules. Records are counted in sequence: the day number, the time gap and the first
 * credit of a multiplier depend on the records before, so the order of lines in a fixture matters.
 * Bands, hours, multipliers and prefixes are numbered from 1. Only the sort test skips the loading
 * and fills the tallies by hand.
 */
#include "log/qso/tallies.h"

#include <gtest/gtest.h>

#include "log/qso/contest_log.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::loadFixture;

// Skips slot 0, since multipliers are numbered from 1.
int workedCount(const std::array<char, kMultiplierCount + 1>& flags) {
  return static_cast<int>(std::count(flags.begin() + 1, flags.end(), 'Y'));
}

TEST(PartyTallies, CaliforniaStationCreditsCaOnceByCountyOrNumber) {
  struct Row {
    const char* name;
    std::vector<std::string> exchanges;
    bool caWorked;
    int multipliers;
  };
  // Numbers from 1 to 58 count, and every county stands for the one multiplier CA, which is also
  // number 5. So SF, 5 and SDGO together give 1, while 1, 58 and 1 again give 2. Blanks around a
  // number are ignored, but a county must match exactly from the first character.
  const Row rows[] = {
      {"county abbreviation", {"SF"}, true, 1},
      {"number 5", {"5"}, true, 1},
      {"number with blanks", {" 5  "}, true, 1},
      {"county and number together", {"SF", "5", "SDGO"}, true, 1},
      {"lower-case county", {"sf"}, false, 0},
      {"county after a blank", {" SF"}, false, 0},
      {"only blanks", {""}, false, 0},
      {"a section is not a county", {"SDG"}, false, 0},
      {"out of range numbers", {"0", "59", "-5"}, false, 0},
      {"two states", {"1", "58", "1"}, false, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = "header|KMRIN\n";
    for (const std::string& x : row.exchanges) text += "10233|1700|11|K6AAA|1|1|" + x + "|2\n";
    const Context context = loadFixture(text);
    EXPECT_EQ(context.tables.multiplierWorked[kCaliforniaMultiplier] == 'Y', row.caWorked);
    EXPECT_EQ(context.tallies.multiplierCount, row.multipliers);
    // Counts the flags independently, so the table and the running count cannot drift apart
    // unnoticed.
    EXPECT_EQ(workedCount(context.tables.multiplierWorked), row.multipliers);
    EXPECT_EQ(context.tables.multiplierNames[1], "AL");
  }
}

TEST(PartyTallies, OutsideStationWorksCounties) {
  const Context context = loadFixture(
      "header|KMROS\n"
      "10233|1700|3|K6AAA|1|1|12|3\n"
      "10233|1701|3|K6BBB|2|2|SF|3\n");
  // For a station outside California the number is read as a county, not as a state.
  EXPECT_EQ(context.tables.multiplierWorked[12], 'Y');  // HUMB
  EXPECT_EQ(context.tables.multiplierNames[12], "HUMB");
  EXPECT_EQ(context.tables.multiplierNames[1], "ALA");
  EXPECT_EQ(context.tables.californiaWorked(), 'N');  // "SF" is not a number
  EXPECT_EQ(context.tallies.multiplierCount, 1);
  // The claimed score is points times multipliers for the QSO party too.
  EXPECT_EQ(context.tallies.claimedScore, context.tallies.totalQsoPoints * 1);

  // Without contacts the names stay those of the states and provinces.
  const Context empty = loadFixture("header|KMROS\n");
  EXPECT_EQ(empty.tables.multiplierNames[1], "AL");
}

TEST(PartyTallies, ModesDupesAndHourTables) {
  const Context context = loadFixture(
      "header|KMRIN\n"
      "10233|1600|3|K6AAA|1|1|1|3\n"    // CW
      "10233|1610|11|K6BBB|2|2|2|2\n"   // phone
      "10233|1620|11|K6BBB|3|3|2|0\n"   // phone dupe
      "10233|1630|0|K6CCC|4|4|3|3\n");  // invalid code counts as 6 m CW
  const LoadTallies& t = context.tallies;
  // The dupe is left out of the mode counts: codes 3 and 0 give two CW contacts, and one of the
  // two phone records counts.
  EXPECT_EQ(t.partyCwQsos, 2);
  EXPECT_EQ(t.partyPhoneQsos, 1);
  EXPECT_EQ(t.partyDupesByBandMode[11], 1);
  EXPECT_EQ(t.qsosByBandMode[3], 1);
  // Unlike the mode counts, this one includes the dupe.
  EXPECT_EQ(t.qsosByBandMode[11], 2);
  EXPECT_EQ(t.qsosByBandMode[7], 1);
  // 3 + 2 + 0 + 3.
  EXPECT_EQ(t.totalQsoPoints, 8);
  // The phone dupe goes to the CW hour table, like the CW contacts.
  EXPECT_EQ(t.hourBandQsos[1][3], 1);
  // Hour tables have one column per band, so phone code 11 falls into column 3. The CW contact and
  // the phone dupe make 2 here, and the scoring phone contact stands alone in the other table.
  EXPECT_EQ(t.partyCwHourBandQsos[1][3], 2);
  EXPECT_EQ(t.partyCwHourBandQsos[1][7], 1);
  EXPECT_EQ(t.operatingMinutes, 30);  // three 10-minute gaps
}

TEST(SweepstakesTallies, SectionsDupesAndScore) {
  struct Row {
    const char* exchange;
    int section;  // 0: none marked
  };
  // The last two characters are read as a number with blanks ignored, so "05", " 5" and "5 " all
  // mean section 5. Numbers 0 and 99 and a blank field mark nothing.
  const Row rows[] = {{"A7305", 5}, {"A73 5", 5}, {"B6977", 77}, {"Q0101", 1},
                      {"A7300", 0}, {"A7399", 0}, {"A73  ", 0},  {"A735 ", 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.exchange);
    const Context context =
        loadFixture("header|SS CW\n10313|2100|3|K6AAA|1|1|" + std::string(row.exchange) + "|2\n");
    EXPECT_EQ(context.tallies.multiplierCount, row.section == 0 ? 0 : 1);
    if (row.section != 0) {
      EXPECT_EQ(context.tables.sectionWorked[row.section], 'Y');
    }
  }

  const Context context = loadFixture(
      "header|SS PH\n"
      "10313|2100|11|K6AAA|1|1|A7305|2\n"
      "10313|2105|11|W1AW|2|2|B5001|\n"  // blank points: a dupe
      "10313|2110|11|W1AW|3|3|B5001|0\n"
      "10313|2115|10|N5XX|4|4|Q9934|7\n");  // the digit does not score
  // Blank points and a 0 both make a dupe.
  EXPECT_EQ(context.tallies.ssDupes, 2);
  // Two scoring records at a fixed 2 points each; the 7 in the last record counts as 2.
  EXPECT_EQ(context.tallies.totalQsoPoints, 4);
  // Sections 5, 1 and 34. Both records with section 1 are dupes, so a dupe still marks its
  // section.
  EXPECT_EQ(context.tallies.multiplierCount, 3);
  EXPECT_EQ(context.tallies.claimedScore, 12);

  const Context allDupes =
      loadFixture("header|SS CW\n10313|2100|3|K6AAA|1|1|A7305|0\n10313|2101|3|K6AAA|2|2|A7305|0\n");
  EXPECT_EQ(allDupes.tallies.totalQsoPoints, 0);
  EXPECT_EQ(allDupes.tallies.claimedScore, 0);
  // Dupes score nothing but remain in the band and hour counts.
  EXPECT_EQ(allDupes.tallies.qsosByBandMode[3], 2);
  EXPECT_EQ(allDupes.tallies.hourBandQsos[1][3], 2);
}

TEST(MinuteStamps, MidnightDaysAndTheDayCap) {
  const Context context = loadFixture(
      "header|WPXCW\n"
      "10233|2359|3|K6AAA|1|1||3\n"
      "10243|0001|3|K6BBB|2|1||3\n"    // next date: 2 minutes later
      "10233|0002|3|K6CCC|3|1||3\n");  // an earlier date is a change too
  const LoadTallies& t = context.tallies;
  // A stamp is (day - 1) * 1440 plus the minutes since midnight. 23:59 on day 1 gives 1439, 00:01
  // on day 2 gives 1441, and 00:02 on day 3 gives 2882.
  EXPECT_EQ(context.qso(1).minuteStamp, 1439);
  EXPECT_EQ(context.qso(2).minuteStamp, 1441);
  EXPECT_EQ(context.qso(3).minuteStamp, 2882);
  EXPECT_EQ(t.dayNumber, 3);
  EXPECT_EQ(t.operatingMinutes, 2);  // the 1441-minute gap is off time

  // Twenty date changes: from the 18th day on every record stays on day 18.
  std::string text = "header|WPXCW\n";
  // The last digit of the date is the year, so a step of 10 moves to the next day: 10013, 10023
  // and on to 10213.
  for (int day = 1; day <= 21; ++day)
    text += std::to_string(10000 + day * 10 + 3) + "|0010|3|K6AAA|1|1||3\n";
  const Context many = loadFixture(text);
  EXPECT_EQ(many.tallies.dayNumber, 18);
  EXPECT_EQ(many.qso(17).minuteStamp, 16 * 1440 + 10);
  EXPECT_EQ(many.qso(18).minuteStamp, 17 * 1440 + 10);
  EXPECT_EQ(many.qso(21).minuteStamp, 17 * 1440 + 10);
}

TEST(OperatingTime, GapsAgainstEachThreshold) {
  struct Row {
    const char* code;
    int threshold;
  };
  const Row rows[] = {{"KMRIN", 15}, {"WPXCW", 60}, {"SS CW", 30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Gaps: threshold - 1 (counts), threshold (off time), 0, -5 (nothing).
    auto hhmm = [](int minutes) { return std::to_string(minutes / 60 * 100 + minutes % 60); };
    // Starting at 17:00 keeps every time at four digits without padding; 1034 minutes become 1714.
    const int m1 = 17 * 60;
    const int m2 = m1 + row.threshold - 1;
    const int m3 = m2 + row.threshold;
    std::string text = "header|" + std::string(row.code) + "\n";
    for (const int m : {m1, m2, m3, m3, m3 - 5}) text += "10233|" + hhmm(m) + "|3|K6AAA|1|1|1|3\n";
    const Context context = loadFixture(text);
    EXPECT_EQ(context.offTimeThreshold(), row.threshold);
    // Only the first gap is left to count, which gives 14, 59 and 29 minutes. A gap equal to the
    // threshold is already off time.
    EXPECT_EQ(context.tallies.operatingMinutes, row.threshold - 1);
  }
}

TEST(ContestHours, ClampedToEachContestsRange) {
  struct Row {
    const char* code;
    int day;  // 1 or 2 or 3
    int time;
    int hour;
  };
  // Hour 1 begins at 1600 for KMRIN, at 2100 for SS CW and at 0000 for WPXCW. Earlier times are
  // raised to 1, as with 1530 and 2059. On day 3, SS CW at 2100 would be hour 49 and is lowered to
  // 48.
  const Row rows[] = {
      {"KMRIN", 1, 1530, 1},  {"KMRIN", 1, 1600, 1},  {"KMRIN", 1, 1700, 2},
      {"KMRIN", 2, 2130, 30}, {"KMRIN", 2, 2230, 30},  // 31 lowered to 30
      {"SS CW", 1, 2100, 1},  {"SS CW", 1, 2059, 1},  {"SS CW", 1, 2200, 2},
      {"SS CW", 3, 2100, 48}, {"WPXCW", 1, 0, 1},     {"WPXCW", 1, 2359, 24},
      {"WPXCW", 2, 2359, 48}, {"WPXCW", 3, 30, 48},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " day " + std::to_string(row.day) + " " +
                 std::to_string(row.time));
    // The first record fixes the first day; the second falls on row.day.
    std::string text = "header|" + std::string(row.code) + "\n";
    const std::string firstTime = row.day == 1 ? std::to_string(row.time) : "1200";
    text += "10233|" + firstTime + "|3|K6AAA|1|1|1|3\n";
    // Every day in between needs a record, because the day number grows by one at each change of
    // date, however far the date jumps. Without the record of day 2, day 3 would be counted as day
    // 2.
    for (int day = 2; day <= row.day; ++day) {
      const std::string time = day == row.day ? std::to_string(row.time) : "1200";
      text += std::to_string(10233 + (day - 1) * 10) + "|" + time + "|4|K6BBB|2|2|1|3\n";
    }
    const Context context = loadFixture(text);
    // Later days use band 4, so the opening record on band 3 cannot be mistaken for the one under
    // test.
    const int band = row.day == 1 ? 3 : 4;
    const int last = context.qsoCount();
    int foundHour = 0;
    for (int h = 1; h <= kMaxContestHours; ++h) {
      const int count = context.isQsoParty() ? context.tallies.partyCwHourBandQsos[h][band]
                                             : context.tallies.hourBandQsos[h][band];
      // Keeps the highest hour found. For a day 3 row the record of day 2 is on band 4 too, but in
      // an earlier hour.
      if (count > 0) foundHour = h;
    }
    EXPECT_EQ(foundHour, row.hour) << "record " << last;
  }
}

TEST(WpxTallies, PerBandFiguresAndPrefixes) {
  const Context context = loadFixture(
      "header|WPXCW\n"
      "10233|0005|3|K6AAA|1|1|K6|1\n"
      "10233|0010|3|W6AAA|2|1|W6|1\n"
      "10233|0015|3|W6BBB|3|1||1\n"
      "10233|0020|3|W6BBB|4|1||0\n"  // dupe
      "10233|0105|1|JA1ABC|5|1|JA1|3\n"
      "10233|0110|7|AA6XX|6|1|AA6|2\n"   // 6 m: no per-band WPX figures
      "10233|0115|20|K10AB|7|1|K10|2\n"  // invalid code: counted as 6 m
      "10233|0120|9|KA1ZZ|8|1|KA1|3\n"   // 10 m phone code in a CW log
      "10233|0125|2|K1AB|9|1|K1|3\n"
      "10233|0130|2|K2AB|10|1|K2|3\n");
  const LoadTallies& t = context.tallies;
  EXPECT_EQ(t.wpxPrefixCount, 8);
  EXPECT_EQ(t.multiplierCount, 8);
  // 1 + 1 + 1 + 0 + 3 + 2 + 2 + 3 + 3 + 3.
  EXPECT_EQ(t.totalQsoPoints, 19);
  EXPECT_EQ(t.claimedScore, 19 * 8);

  // The dupe counts as a QSO without points, so the average is 3 / 4 = 0.75.
  EXPECT_EQ(t.wpxBandQsos[3], 4);
  EXPECT_EQ(t.wpxBandPoints[3], 3);
  EXPECT_EQ(t.wpxBandPrefixes[3], 2);
  EXPECT_FLOAT_EQ(t.wpxBandPointsPerQso[3], 0.75f);
  // Code 9 is the phone code of band 1, so KA1ZZ joins JA1ABC here for 3 + 3 points.
  EXPECT_EQ(t.wpxBandQsos[1], 2);
  EXPECT_EQ(t.wpxBandPoints[1], 6);
  EXPECT_FLOAT_EQ(t.wpxBandPointsPerQso[1], 3.0f);
  EXPECT_EQ(t.wpxBandQsos[2], 2);
  EXPECT_EQ(t.wpxBandPrefixes[2], 2);
  EXPECT_EQ(t.wpxBandQsos[4], 0);
  // A band without QSOs must give 0, not the result of a division by zero.
  EXPECT_FLOAT_EQ(t.wpxBandPointsPerQso[4], 0.0f);
  int perBand = 0;
  for (int b = 1; b <= kWpxBands; ++b) perBand += t.wpxBandQsos[b];
  EXPECT_EQ(perBand, 8);  // the 6 m and invalid-code records are left out
  EXPECT_EQ(t.qsosByBandMode[7], 2);
  EXPECT_EQ(t.hourBandQsos[2][7], 2);

  EXPECT_EQ(t.wpxHourPoints[1], 3);
  EXPECT_EQ(t.wpxHourPrefixes[1], 2);
  // Hour figures include the two records that the band figures leave out: 3 + 2 + 2 + 3 + 3 + 3 =
  // 16.
  EXPECT_EQ(t.wpxHourPoints[2], 16);
  EXPECT_EQ(t.wpxHourPrefixes[2], 6);

  const std::vector<std::string> sorted = {"AA6", "JA1", "K1", "K10", "K2", "K6", "KA1", "W6"};
  // Slot 0 is unused, so the eight prefixes lie in slots 1 to 8.
  EXPECT_EQ(std::vector<std::string>(t.wpxPrefixes.begin() + 1, t.wpxPrefixes.begin() + 9), sorted);
  EXPECT_EQ(t.wpxPrefixes[9], "");
}

TEST(WpxTallies, ExchangeWithAnyNonBlankIsAPrefix) {
  const Context context = loadFixture(
      "header|WPXPH\n"
      "10233|0005|11|K6AAA|1|1|     |2\n"
      "10233|0006|11|K6AAB|1|1|  K6 |2\n");
  EXPECT_EQ(context.tallies.wpxPrefixCount, 1);
  // Trailing blanks are dropped but leading ones stay part of the prefix.
  EXPECT_EQ(context.tallies.wpxPrefixes[1], "  K6");
}

TEST(ShellSort, OrdersByUnsignedBytes) {
  struct Row {
    std::vector<std::string> input;
    std::vector<std::string> sorted;
  };
  // Bytes compare as unsigned, so 0xC4 comes after Z; as a signed char it would be negative and
  // come first. A string that begins another sorts before it, which puts "K" ahead of "K" with a
  // zero byte, and that ahead of "K1". The literal is split after \xC4 because A is a hex digit
  // and would join the escape.
  const Row rows[] = {
      {{"W6", "K6", "AA6", "K10"}, {"AA6", "K10", "K6", "W6"}},
      {{"KA1", "K2", "K10", "K1"}, {"K1", "K10", "K2", "KA1"}},
      {{"K", "K1", "K"}, {"K", "K", "K1"}},
      {{"\xC4"
        "A",
        "ZZ", "A"},
       {"A", "ZZ",
        "\xC4"
        "A"}},  // high bytes sort last
      {{"B"}, {"B"}},
      {{std::string("K\0", 2), "K", "K1"}, {"K", std::string("K\0", 2), "K1"}},
      {{"ABCDEFGHI", "ABCDEFGH", "AB"}, {"AB", "ABCDEFGH", "ABCDEFGHI"}},  // longer than a key
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    LoadTallies t;
    // Fills the unused slot 0, so that the input starts at 1 as it does after loading.
    t.wpxPrefixes.push_back("");
    for (const std::string& s : row.input) t.wpxPrefixes.push_back(s);
    // Counts the entries without slot 0 and has to match what was pushed.
    t.wpxPrefixCount = static_cast<std::int16_t>(row.input.size());
    shellSortPrefixes(t);
    EXPECT_EQ(std::vector<std::string>(t.wpxPrefixes.begin() + 1, t.wpxPrefixes.end()), row.sorted);
  }
  // Equal strings are not greater, in either order; of two that differ only in length, the longer
  // is greater.
  EXPECT_FALSE(isGreaterByByte("K1", "K1"));
  EXPECT_TRUE(isGreaterByByte("K10", "K1"));
  EXPECT_FALSE(isGreaterByByte("K1", "K10"));
}

}  // namespace
}  // namespace korval

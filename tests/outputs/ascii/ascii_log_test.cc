/*
 * Runs small logs through buildAsciiLog and checks the bytes, the progress events and the state
 * left in the context. Golden cases compare whole files, while the other tests build a log of a
 * few QSOs, split the output into lines and look at fixed column ranges. Several tests follow the
 * numbering of new multipliers, which starts at 01 in each run and goes by the order in which they
 * are worked.
 */
#include "outputs/ascii/ascii_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/golden_cases.h"

namespace korval {
namespace {

using testing::bytesEqual;
using testing::RecordingProgress;

// Cuts the text at each CR LF and drops the pair. A last line without CR LF fails the test and is
// left out, so callers assert the line count before they index. Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CR LF at byte " << start;
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Loads the fixture text and returns just the bytes of the log, for tests that need neither the
// context nor the progress afterwards.
std::string asciiOf(const std::string& log) {
  Context context = testing::loadFixture(log);
  SilentProgress progress;
  return buildAsciiLog(context, progress).bytes;
}

TEST(AsciiLogGoldenTest, EveryCaseMatchesItsExpectedLog) {
  for (const testing::GoldenCase& golden : testing::kGoldenCases) {
    SCOPED_TRACE(golden.name);
    Context context = testing::loadGoldenCase(golden);
    SilentProgress progress;
    const OutputFile file = buildAsciiLog(context, progress);
    EXPECT_EQ(file.extension, ".ASC");
    EXPECT_TRUE(bytesEqual(testing::expectedFiles(golden.name).at(".ASC"), file.bytes));
  }
}

TEST(AsciiLogTest, EveryRunNumbersTheMultipliersFromOneAgain) {
  for (const testing::GoldenCase& golden : testing::kGoldenCases) {
    SCOPED_TRACE(golden.name);
    Context context = testing::loadGoldenCase(golden);
    SilentProgress progress;
    const std::string first = buildAsciiLog(context, progress).bytes;
    // Both runs use the same context. Had the first left anything behind in the numbering, the
    // second would print other multiplier numbers.
    EXPECT_TRUE(bytesEqual(first, buildAsciiLog(context, progress).bytes));
  }
}

// The numbering of new multipliers keeps worked flags of its own: whatever
// the context's flags hold, the log is the same and the flags stay as they
// were.
TEST(AsciiLogTest, NumbersTheMultipliersWithFlagsOfItsOwn) {
  for (const int index : {0, 1, 4}) {  // QSO party in and outside California, Sweepstakes
    const testing::GoldenCase& golden = testing::kGoldenCases[index];
    SCOPED_TRACE(golden.name);
    Context context = testing::loadGoldenCase(golden);
    // With every flag already set, numbering that relied on these tables would find no new
    // multiplier and leave the column blank.
    context.tables.sectionWorked.fill('Y');
    context.tables.multiplierWorked.fill('Y');
    SilentProgress progress;
    EXPECT_TRUE(bytesEqual(testing::expectedFiles(golden.name).at(".ASC"),
                           buildAsciiLog(context, progress).bytes));
    // Entries count from 1, so the loops start there and include the last one.
    for (int i = 1; i <= kSectionCount; ++i) EXPECT_EQ(context.tables.sectionWorked[i], 'Y');
    for (int i = 1; i <= kMultiplierCount; ++i) EXPECT_EQ(context.tables.multiplierWorked[i], 'Y');
  }
}

TEST(AsciiLogTest, ShowsItsProgressLinesAndEachQsoNumber) {
  Context context = testing::loadGoldenCase(testing::kGoldenCases[3]);  // 6 QSOs
  RecordingProgress progress;
  buildAsciiLog(context, progress);
  EXPECT_EQ(progress.events,
            (std::vector<std::string>{"stage:Creating ASCII log file . . .    ",
                                      "step:Processing log entry #", "item#1", "item#2", "item#3",
                                      "item#4", "item#5", "item#6"}));

  Context empty = testing::loadFixture("header|SS CW\n");
  RecordingProgress emptyProgress;
  // A log without QSOs gives an empty file and two events, none of them for an item.
  EXPECT_EQ(buildAsciiLog(empty, emptyProgress).bytes, "");
  EXPECT_EQ(emptyProgress.events.size(), 2u);
}

// Fields that lie outside the log format print as placeholders of their
// width, so the columns after them stay where they belong.
TEST(AsciiLogTest, OutOfFormatFieldsKeepTheColumns) {
  // One QSO whose date, time or code may be out of format, with the first 39 characters its line
  // must have.
  struct Row {
    const char* name;
    const char* record;  // date|time|code|call|sent|rcvd
    const char* expectedStart;
  };
  const Row kRows[] = {
      {"five-digit date", "12313|2359|1|K1A|1|2", "12/31/93  10   CW    2359  K1A         "},
      {"four-digit date", "1013|0|1|K1A|1|2", "01/01/93  10   CW    0000  K1A         "},
      {"three-digit date", "999|0|1|K1A|1|2", "?\?/?\?/9?  10   CW    0000  K1A         "},
      {"negative date", "-1013|0|1|K1A|1|2", "?\?/?\?/9?  10   CW    0000  K1A         "},
      {"time 5", "10233|5|1|K1A|1|2", "10/23/93  10   CW    0005  K1A         "},
      {"five-digit time", "10233|12000|1|K1A|1|2", "10/23/93  10   CW    ????  K1A         "},
      {"negative time", "10233|-5|1|K1A|1|2", "10/23/93  10   CW    ????  K1A         "},
      {"code 0", "10233|1|0|K1A|1|2", "10/23/93  6m   CW    0001  K1A         "},
      {"code 17", "10233|1|17|K1A|1|2", "10/23/93  6m   CW    0001  K1A         "},
      {"code 16", "10233|1|16|K1A|1|2", "10/23/93  2m   SSB   0001  K1A         "},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // The same exchange follows each record: precedence A, check 73, section 42, which prints as
    // SF.
    const std::vector<std::string> lines =
        linesOf(asciiOf(std::string("header|SS CW\n") + row.record + "|A7342|2\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 72u);
    EXPECT_EQ(lines[0].substr(0, 39), row.expectedStart);
    // The remaining 33 characters are the same for every row, which together with the 39 before
    // them makes 72. A placeholder of the wrong width would shift them.
    EXPECT_EQ(lines[0].substr(39), "   1      2   A   73   SF   01  2");
  }
}

TEST(AsciiLogTest, LongAndNegativeSerialsArePrintedWhole) {
  const std::vector<std::string> lines = linesOf(
      asciiOf("header|WPXCW\n10233|1200|3|K1A|12345|-5|K1|3\n10233|1201|11|K2B|-1234|9999||3\n"));
  ASSERT_EQ(lines.size(), 2u);
  // The serial follows the report directly, in at least four places: 599 and 12345 join to
  // 59912345, while -5 gets two blanks in front. The fifth digit pushes the later columns one
  // place to the right.
  EXPECT_EQ(lines[0].substr(37), "  59912345   599  -5    K1     3");
  // Code 11 is a phone QSO, so the report is 59, and 59 with 9999 reads as 599999. The empty
  // prefix stays blank.
  EXPECT_EQ(lines[1].substr(37), "  59-1234   599999           3");
}

TEST(AsciiLogTest, SweepstakesSectionOutsideTheListBringsNoMultiplier) {
  const std::vector<std::string> lines =
      linesOf(asciiOf("header|SS PH\n"
                      "10233|2100|9|K1A|1|1|A7378|2\n"     // 78: past the list
                      "10233|2101|9|K1B|2|2|A73 0|2\n"     // 0
                      "10233|2102|9|K1C|3|3|A73-5|2\n"     // negative
                      "10233|2103|9|K1D|4|4|A7377|2\n"     // 77, the last section
                      "10233|2104|9|K1E|5|5|A7301|2\n"));  // 1, the first
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(53), "A   73            2");
  EXPECT_EQ(lines[1].substr(53), "A   73            2");
  EXPECT_EQ(lines[2].substr(53), "A   73            2");
  // The three QSOs before it took no number, so section 77 gets 01 and section 1, worked later,
  // gets 02. Numbers follow the log and not the section list.
  EXPECT_EQ(lines[3].substr(53), "A   73   NWT  01  2");
  EXPECT_EQ(lines[4].substr(53), "A   73   CT   02  2");
}

TEST(AsciiLogTest, QsoPartyCountyCreditIsNumberedOncePerRun) {
  // In California: a county first, then more counties and "CA" by number.
  const std::vector<std::string> lines =
      linesOf(asciiOf("header|KMRIN\n"
                      "10233|1600|3|K6A|1|1|SDGO|0\n"  // a dupe still takes the number
                      "10233|1601|3|K6B|2|2|LAX|3\n"
                      "10233|1602|3|K6C|3|3|5|3\n"
                      "10233|1603|3|W1A|4|4|32|3\n"
                      "10233|1604|3|K6D|5|5|sf|3\n"));
  ASSERT_EQ(lines.size(), 5u);
  // Zero points do not keep the first county from taking number 01.
  EXPECT_EQ(lines[0].substr(53), "SDGO   01  0");
  // LAX, the number 5 and "sf" all fall under the credit that SDGO has taken, so their number
  // column is blank. Only NY, entry 32, is new and gets 02.
  EXPECT_EQ(lines[1].substr(53), "LAX        3");
  EXPECT_EQ(lines[2].substr(53), "CA         3");
  EXPECT_EQ(lines[3].substr(53), "NY     02  3");
  EXPECT_EQ(lines[4].substr(53), "sf         3");
}

TEST(AsciiLogTest, CountyAbbreviationCreditsFlagFiveOutsideCaliforniaToo) {
  // The county comparison does not depend on the station's location: outside
  // California it marks entry 5 of the county list.
  const std::vector<std::string> lines =
      linesOf(asciiOf("header|KMROS\n10233|1600|3|K6A|1|1|SF|3\n10233|1601|3|K6B|2|2|5|3\n"
                      "10233|1602|3|K6C|3|3|6|3\n"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(53), "SF     01  3");
  // Number 5 shares the flag that SF has set, so CALA gets no number and COL is the second
  // multiplier.
  EXPECT_EQ(lines[1].substr(53), "CALA       3");
  EXPECT_EQ(lines[2].substr(53), "COL    02  3");
}

TEST(AsciiLogTest, PointsByteIsPrintedAsStored) {
  const std::vector<std::string> lines =
      linesOf(asciiOf("header|WPXCW\n10233|1200|3|K1A|1|1||\\x07\n10233|1201|3|K1B|1|1||\n"));
  ASSERT_EQ(lines.size(), 2u);
  // The fixture writes the byte as an escape. It must come out as the raw control character, and a
  // missing points field as a blank.
  EXPECT_EQ(lines[0].back(), '\x07');
  EXPECT_EQ(lines[1].back(), ' ');
  EXPECT_EQ(lines[0].size(), 68u);
}

}  // namespace
}  // namespace korval

/*
 * Checks the fixed-width file that buildDxBaseFile writes, one 94-byte record for each QSO kept,
 * CR LF included. Golden logs cover whole files; small logs then probe which QSOs the two deletion
 * flags leave out, how odd field values are printed, and what progress is reported. The first flag
 * leaves out Japan and the second the USA, and most of these tests look only at the calls that
 * remain.
 */
#include "outputs/dxbase/dxbase_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/golden_cases.h"

namespace korval {
namespace {

using testing::bytesEqual;
using testing::RecordingProgress;

// The call stands in the first 11 columns of a record. For an all-blank call find_last_not_of
// gives npos, and adding 1 wraps to 0, so the whole string is erased. A trailing piece shorter
// than a record is ignored.
std::vector<std::string> callsOf(const std::string& bytes) {
  std::vector<std::string> calls;
  for (std::size_t start = 0; start + 94 <= bytes.size(); start += 94) {
    std::string call = bytes.substr(start, 11);
    call.erase(call.find_last_not_of(' ') + 1);
    calls.push_back(call);
  }
  return calls;
}

std::string logOf(const std::string& header, const std::vector<std::string>& calls,
                  char points = '3') {
  std::string log = "header|" + header + "\n";
  for (const std::string& call : calls)
    log += "10233|1200|3|" + call + "|1|1|5|" + std::string(1, points) + "\n";
  return log;
}

TEST(DxBaseGoldenTest, EveryCaseWithAndWithoutDeletions) {
  for (const testing::GoldenCase& golden : testing::kGoldenCases) {
    SCOPED_TRACE(golden.name);
    const Context context = testing::loadGoldenCase(golden);
    const auto expected = testing::expectedFiles(golden.name);
    const auto deleted = testing::expectedFiles(golden.name, "expected-deleted");
    SilentProgress progress;
    const OutputFile all = buildDxBaseFile(context, {}, progress);
    EXPECT_EQ(all.extension, ".SDF");
    EXPECT_TRUE(bytesEqual(expected.at(".SDF"), all.bytes));
    // Both flags are set here, matching the separate set of expected files made with deletions.
    const OutputFile kept = buildDxBaseFile(context, {true, true}, progress);
    EXPECT_TRUE(bytesEqual(deleted.at(".SDF"), kept.bytes));
  }
}

// The second letter decides, from A to S without D, and no digit need follow, so JSA is left out
// too. JT and JZ lie past the range, and J1ABC and J have no second letter.
TEST(DxBaseFileTest, JapanMeansJaToJsButNotJd) {
  const std::vector<std::string> calls{"JA1ABC", "JR3XYZ", "JS6AB",  "JB1A",  "JE1A",
                                       "JD1ABC", "JT1AB",  "7J1ABC", "J1ABC", "J",
                                       "JSA",    "JZ1A",   "W6ABC"};
  const Context context = testing::loadFixture(logOf("KMRIN", calls));
  SilentProgress progress;
  EXPECT_EQ(callsOf(buildDxBaseFile(context, {true, false}, progress).bytes),
            (std::vector<std::string>{"JD1ABC", "JT1AB", "7J1ABC", "J1ABC", "J", "JZ1A", "W6ABC"}));
}

TEST(DxBaseFileTest, UsaByPrefixOutsideWpx) {
  // KH6, KL7 and KP4 begin with K but are kept. The suffix counts as well: K6AB/P is left out as
  // USA, while N6ZZ/AM stays.
  const std::vector<std::string> calls{"W6ABC", "AA6XX",  "K6AB/P", "KH6XYZ", "KL7AB",
                                       "KP4AB", "VE3ABC", "JA1ABC", "N6ZZ/AM"};
  for (const char* header : {"KMRIN", "SS CW"}) {
    SCOPED_TRACE(header);
    const Context context = testing::loadFixture(logOf(header, calls));
    SilentProgress progress;
    EXPECT_EQ(
        callsOf(buildDxBaseFile(context, {false, true}, progress).bytes),
        (std::vector<std::string>{"KH6XYZ", "KL7AB", "KP4AB", "VE3ABC", "JA1ABC", "N6ZZ/AM"}));
  }
}

// In WPX the flag ignores the call: W6ABC stays because its digit is 3, and VE3ABC goes because
// its digit is 0.
TEST(DxBaseFileTest, UsaInWpxMeansPointsDigitZero) {
  const Context context = testing::loadFixture(
      "header|WPXCW\n"
      "10233|1200|3|W6ABC|1|1|W6|3\n"
      "10233|1201|3|VE3ABC|2|2|VE3|0\n"
      "10233|1202|3|DL1ABC|3|3|DL1|\n"  // a blank digit is a dupe, but not "0"
      "10233|1203|3|JA1ABC|4|4|JA1|0\n");
  SilentProgress progress;
  EXPECT_EQ(callsOf(buildDxBaseFile(context, {false, true}, progress).bytes),
            (std::vector<std::string>{"W6ABC", "DL1ABC"}));
  // Adding the Japan flag changes nothing, since JA1ABC is already out by its digit.
  EXPECT_EQ(callsOf(buildDxBaseFile(context, {true, true}, progress).bytes),
            (std::vector<std::string>{"W6ABC", "DL1ABC"}));
}

// The item numbers are positions in the log, not counts of records written: entries 1 and 3 are
// left out, so 2 and 4 are reported.
TEST(DxBaseFileTest, ProgressSkipsQsosLeftOut) {
  Context context = testing::loadFixture(logOf("KMRIN", {"JA1A", "VE3A", "JA2B", "DL1A"}));
  context.logPath = "C:\\KMR\\";
  context.logId = "93CQP";
  RecordingProgress progress;
  buildDxBaseFile(context, {true, false}, progress);
  EXPECT_EQ(progress.events,
            (std::vector<std::string>{"stage:Creating DX-BASE log file C:\\KMR\\93CQP.SDF",
                                      "step:Processing log entry #", "item#2", "item#4"}));
}

TEST(DxBaseFileTest, OutOfFormatFieldsKeepTheLineWidth) {
  struct Row {
    const char* name;
    const char* record;         // date|time|code|call
    const char* expectedStart;  // columns 1-37
  };
  // A date is read from the right as one year digit, two day digits and the month, so 1013 is year
  // 3, day 01, month 1 and prints as 930101. Three digits leave no month, and the whole date turns
  // into question marks, as does a time below 0 or of five digits. Band 160 is cut to 16, codes
  // outside the table print as 6 m CW, and phone reports are 59 with a blank to keep three
  // columns.
  const Row kRows[] = {
      {"four-digit date", "1013|5|1|K1A", "K1A              101N9301010005599599"},
      {"five-digit date", "12313|2359|14|K1A", "K1A              163N931231235959 59 "},
      {"three-digit date", "999|0|9|K1A", "K1A              103N??????000059 59 "},
      {"negative time", "10233|-1|7|K1A", "K1A              6 1N931023????599599"},
      {"five-digit time", "10233|10000|8|K1A", "K1A              2 1N931023????599599"},
      {"code 0", "10233|0|0|K1A", "K1A              6 1N9310230000599599"},
      {"code 99", "10233|0|99|K1A", "K1A              6 1N9310230000599599"},
      {"blanks around the call", "10233|0|1|  K1A", "K1A              101N9310230000599599"},
      {"a ten-character call", "10233|0|15|KC6ABCDEFG", "KC6ABCDEFG       6 3N931023000059 59 "},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Context context =
        testing::loadFixture(std::string("header|KMRIN\n") + row.record + "|1|1|5|3\n");
    context.logId = "93CQP";
    SilentProgress progress;
    const std::string bytes = buildDxBaseFile(context, {}, progress).bytes;
    // The size is settled first, because substr throws when its start lies past the end.
    ASSERT_EQ(bytes.size(), 94u);
    EXPECT_EQ(bytes.substr(0, 37), row.expectedStart);
    // Everything from column 38 on must be the same for each row, which shows that no odd value
    // pushed the later fields sideways.
    EXPECT_EQ(bytes.substr(37), "N IMPORT FROM 93CQP.KMR        YY   NNNN               \r\n");
  }
}

// The comment has 30 columns and its fixed opening takes 13, blanks included. That leaves 17 for
// the name, so it ends at LOG-N and the .KMR ending is lost as well.
TEST(DxBaseFileTest, LongLogIdIsCutToTheCommentWidth) {
  Context context = testing::loadFixture(logOf("KMRIN", {"K1A"}));
  context.logId = "A-VERY-LONG-LOG-NAME";
  SilentProgress progress;
  const std::string bytes = buildDxBaseFile(context, {}, progress).bytes;
  ASSERT_EQ(bytes.size(), 94u);
  EXPECT_EQ(bytes.substr(38, 30), " IMPORT FROM A-VERY-LONG-LOG-N");
  EXPECT_EQ(bytes.substr(68), "YY   NNNN               \r\n");
}

// An empty result comes about in two ways: there is no QSO to write, or each one is left out, JA1A
// by the first flag and W1AW by the second.
TEST(DxBaseFileTest, EmptyLogAndEverythingLeftOutGiveAnEmptyFile) {
  SilentProgress progress;
  EXPECT_EQ(buildDxBaseFile(testing::loadFixture("header|SS CW\n"), {true, true}, progress).bytes,
            "");
  EXPECT_EQ(buildDxBaseFile(testing::loadFixture(logOf("SS CW", {"JA1A", "W1AW"})), {true, true},
                            progress)
                .bytes,
            "");
}

}  // namespace
}  // namespace korval

/*
 * Checks the dupe sheets that buildDupeSheets makes from a log, first against golden files and
 * then rule by rule on small logs put together here. Those logs vary the band and mode code, the
 * call and the exchange, which decide the sheet, its entries and the prefix list. The last tests
 * work on sortCalls and CallSlot directly, and there slot 0 of the vector is not part of the sort.
 */
#include "outputs/dupes/dupe_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/golden_cases.h"

namespace korval {
namespace {

using testing::bytesEqual;
using testing::RecordingProgress;

// The date, time and points digit are fixed, so records differ just by code, call and exchange.
std::string qsoLine(int code, const std::string& call, const std::string& exchange = "") {
  return "10233|1200|" + std::to_string(code) + "|" + call + "|1|1|" + exchange + "|3\n";
}

std::vector<std::string> extensionsOf(const OutputFiles& files) {
  std::vector<std::string> extensions;
  for (const OutputFile& file : files) extensions.push_back(file.extension);
  return extensions;
}

// A golden directory's expected files may include .ASC and .SDF outputs, which are not dupe sheets
// and would show up as missing ones.
bool isDupeSheet(const std::string& extension) {
  return extension != ".ASC" && extension != ".SDF";
}

TEST(DupeSheetsGoldenTest, EveryCaseWritesExactlyItsSheets) {
  for (const testing::GoldenCase& golden : testing::kGoldenCases) {
    SCOPED_TRACE(golden.name);
    const Context context = testing::loadGoldenCase(golden);
    SilentProgress progress;
    const OutputFiles files = buildDupeSheets(context, progress);

    std::map<std::string, std::string> expected;
    for (auto& [extension, bytes] : testing::expectedFiles(golden.name))
      if (isDupeSheet(extension)) expected[extension] = bytes;
    // Without this, a directory that yields no sheets would pass if nothing was built either.
    ASSERT_FALSE(expected.empty());

    std::map<std::string, std::string> actual;
    for (const OutputFile& file : files) {
      // emplace leaves the first entry in place and returns false for a repeated extension, so a
      // second sheet cannot silently replace the first.
      EXPECT_TRUE(actual.emplace(file.extension, file.bytes).second)
          << "sheet written twice: " << file.extension;
    }
    std::vector<std::string> expectedNames;
    std::vector<std::string> actualNames;
    for (const auto& entry : expected) expectedNames.push_back(entry.first);
    for (const auto& entry : actual) actualNames.push_back(entry.first);
    // Both lists come out of maps and are therefore sorted by extension. This compares which
    // sheets exist, not the order they were written in; the next test covers that.
    EXPECT_EQ(actualNames, expectedNames);
    for (const auto& [extension, bytes] : expected) {
      SCOPED_TRACE(extension);
      const auto found = actual.find(extension);
      // A missing sheet has already failed the name comparison, so here it is just kept from being
      // dereferenced.
      if (found != actual.end()) {
        EXPECT_TRUE(bytesEqual(bytes, found->second));
      }
    }
  }
}

TEST(DupeSheetsTest, SheetsComeInCodeOrderThenThePrefixSheet) {
  const Context context = testing::loadGoldenCase(testing::kGoldenCases[2]);  // WPX CW
  SilentProgress progress;
  EXPECT_EQ(extensionsOf(buildDupeSheets(context, progress)),
            (std::vector<std::string>{".10C", ".15C", ".20C", ".16C", ".6mC", ".2mC", ".PFX"}));
}

TEST(DupeSheetsTest, ExtensionsNameTheBandAndMode) {
  // The empty entry at index 0 lets a code index the list directly. Codes 1 to 8 are the CW bands
  // and 9 to 16 repeat the same bands for phone, so 20 m is 3 on CW and 11 on phone.
  const std::vector<std::string> expected{"",     ".10C", ".15C", ".20C", ".40C", ".80C",
                                          ".16C", ".6mC", ".2mC", ".10S", ".15S", ".20S",
                                          ".40S", ".80S", ".16S", ".6mS", ".2mS"};
  for (BandModeCode code = 1; code <= 16; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(dupeSheetExtension(code), expected[code]);
  }
  // The codes just outside 1 to 16 fall back to the sheet of code 7.
  EXPECT_EQ(dupeSheetExtension(0), ".6mC");
  EXPECT_EQ(dupeSheetExtension(17), ".6mC");
}

TEST(DupeSheetsTest, SevenCallsFillALineAndAnEighthStartsTheNext) {
  struct Row {
    int calls;
    std::vector<std::size_t> lineLengths;
  };
  // Each call takes ten columns, so seven make a line of 70 and fifteen give 70, 70 and 10. The
  // lengths leave out the CR LF.
  const Row kRows[] = {{1, {10}}, {7, {70}}, {8, {70, 10}}, {14, {70, 70}}, {15, {70, 70, 10}}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.calls) + " calls");
    std::string log = "header|WPXCW\n";
    for (int i = 0; i < row.calls; ++i) log += qsoLine(4, "K" + std::to_string(i) + "AA");
    const Context context = testing::loadFixture(log);
    SilentProgress progress;
    const OutputFiles files = buildDupeSheets(context, progress);
    // The second file is the prefix sheet, which a WPX log gets even though none of these records
    // carries a prefix.
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(files[0].extension, ".40C");
    std::vector<std::size_t> lengths;
    const std::string& bytes = files[0].bytes;
    // An empty extra line would be recorded with length 0, so the rows of 7 and 14 calls also
    // prove that a full line is not followed by a blank one.
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << "last line lacks CR LF";
      lengths.push_back(end - start);
      start = end + 2;
    }
    EXPECT_EQ(lengths, row.lineLengths);
  }
}

TEST(DupeSheetsTest, FifteenPrefixesFillALine) {
  struct Row {
    int prefixes;
    std::string expected;
  };
  // Adding 10 keeps each number at two digits, P11 to P26, so an entry is always five characters
  // wide with its two blanks. Both ends of the range are included.
  auto prefixes = [](int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "P" + std::to_string(i + 10) + "  ";
    return text;
  };
  const Row kRows[] = {
      {0, ""},
      {14, prefixes(1, 14) + "\r\n"},
      {15, prefixes(1, 15) + "\r\n"},
      {16, prefixes(1, 15) + "\r\n" + prefixes(16, 16) + "\r\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.prefixes) + " prefixes");
    std::string log = "header|WPXCW\n";
    // The prefix travels in the exchange field, and each one is different, so the number of
    // entries equals row.prefixes.
    for (int i = 1; i <= row.prefixes; ++i)
      log += qsoLine(3, "K" + std::to_string(i) + "AA", "P" + std::to_string(i + 10));
    // A QSO without a new prefix adds nothing to the prefix sheet.
    log += qsoLine(3, "W1AW");
    const Context context = testing::loadFixture(log);
    SilentProgress progress;
    const OutputFiles files = buildDupeSheets(context, progress);
    ASSERT_EQ(files.back().extension, ".PFX");
    EXPECT_TRUE(bytesEqual(row.expected, files.back().bytes));
  }
}

// Code 7 owns this sheet, and 0, 20 and -3 are added to it. The four calls come out as one sorted
// list rather than grouped by code.
TEST(DupeSheetsTest, InvalidCodesJoinTheSixMetreCwSheet) {
  const Context context =
      testing::loadFixture("header|KMRIN\n" + qsoLine(7, "W6BBB") + qsoLine(0, "K6ZZZ") +
                           qsoLine(20, "AA6AA") + qsoLine(-3, "N6CCC"));
  SilentProgress progress;
  const OutputFiles files = buildDupeSheets(context, progress);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension, ".6mC");
  EXPECT_TRUE(bytesEqual("AA6AA     K6ZZZ     N6CCC     W6BBB     \r\n", files[0].bytes));
}

// Sweepstakes and WPX each have a sheet that is written even with nothing to put in it, while the
// QSO party log has none and gives no files at all.
TEST(DupeSheetsTest, EmptyLogsWriteOnlyTheirFixedSheets) {
  SilentProgress progress;
  const OutputFiles sweepstakes = buildDupeSheets(testing::loadFixture("header|SS CW\n"), progress);
  ASSERT_EQ(sweepstakes.size(), 1u);
  EXPECT_EQ(sweepstakes[0].extension, ".DUP");
  EXPECT_EQ(sweepstakes[0].bytes, "");

  const OutputFiles wpx = buildDupeSheets(testing::loadFixture("header|WPXCW\n"), progress);
  ASSERT_EQ(wpx.size(), 1u);
  EXPECT_EQ(wpx[0].extension, ".PFX");
  EXPECT_EQ(wpx[0].bytes, "");

  EXPECT_TRUE(buildDupeSheets(testing::loadFixture("header|KMRIN\n"), progress).empty());
}

// The band is padded to four columns and the mode is followed by two blanks. Sweepstakes reports a
// single step for its one file. The golden cases are picked by index, so reordering kGoldenCases
// breaks these expectations.
TEST(DupeSheetsTest, ProgressNamesEachSheet) {
  RecordingProgress progress;
  buildDupeSheets(testing::loadGoldenCase(testing::kGoldenCases[0]), progress);
  EXPECT_EQ(progress.events,
            (std::vector<std::string>{"step:Processing 10  CW  ", "step:Processing 20  CW  ",
                                      "step:Processing 160 CW  ", "step:Processing 6m  CW  ",
                                      "step:Processing 10  SSB  ", "step:Processing 20  SSB  ",
                                      "step:Processing 160 SSB  "}));

  RecordingProgress ssProgress;
  buildDupeSheets(testing::loadGoldenCase(testing::kGoldenCases[4]), ssProgress);
  EXPECT_EQ(ssProgress.events, (std::vector<std::string>{"step:Processing SS Dupe file . . ."}));
}

// Pads the call with blanks to the full slot width. The copy has no bound of its own, so the call
// must not be longer than kLongestCall.
CallSlot slot(std::string_view call) {
  std::array<char, kLongestCall> text;
  text.fill(' ');
  std::copy(call.begin(), call.end(), text.begin());
  return CallSlot::fromCall(text);
}

// Read as a signed char, 0xC8 would be negative and sort ahead of the digits; as an unsigned byte
// it comes last. A blank is lower than any letter or digit, so K6AA precedes K6AAA, and K10
// precedes K2 because the bytes are compared from the left.
TEST(SortCallsTest, OrdersByUnsignedByteWithBlanksFirst) {
  std::vector<CallSlot> callWork{slot(""),      slot("\xC8XX"), slot("KA1"),
                                 slot("K6AAA"), slot("K6AA"),   slot("K10"),
                                 slot("K6AA"),  slot("9A1A"),   slot("K2")};
  sortCalls(callWork, 8);
  const std::vector<CallSlot> expected{slot(""),      slot("9A1A"), slot("K10"),
                                       slot("K2"),    slot("K6AA"), slot("K6AA"),
                                       slot("K6AAA"), slot("KA1"),  slot("\xC8XX")};
  EXPECT_EQ(callWork, expected);
}

// The NUL and the bytes from 0x80 up would reveal a conversion that stops at a terminator or
// spreads a sign bit into neighbouring bytes.
TEST(CallSlotTest, KeepsEveryByteOfTheCall) {
  std::array<char, kLongestCall> call{'K', '6',    '\x00', '\xFF', 'A',    '\x80', ' ',
                                      '/', '\x7F', '\xC8', '\x01', '\xFE', 'Z'};
  EXPECT_EQ(CallSlot::fromCall(call).text(), call);
}

// With a count of 2 only slots 1 and 2 trade places: ZZ in slot 0 and A1 in slot 3 stay although
// both are out of order. Counts of 1 and 0 change nothing.
TEST(SortCallsTest, LeavesSlotsOutsideOneToNAlone) {
  std::vector<CallSlot> callWork{slot("ZZ"), slot("W1"), slot("K1"), slot("A1")};
  sortCalls(callWork, 2);
  EXPECT_EQ(callWork, (std::vector<CallSlot>{slot("ZZ"), slot("K1"), slot("W1"), slot("A1")}));
  sortCalls(callWork, 1);
  sortCalls(callWork, 0);
  EXPECT_EQ(callWork, (std::vector<CallSlot>{slot("ZZ"), slot("K1"), slot("W1"), slot("A1")}));
}

// Three letters out of four give at most 64 different calls for 2400 slots, so long runs of equal
// keys are certain. The fixed seed repeats the same input on each run with the same library.
TEST(SortCallsTest, SortsLargeSheetsWithManyDuplicates) {
  std::mt19937 random(1993);
  std::uniform_int_distribution<int> letter('A', 'D');
  std::vector<CallSlot> callWork(2401);
  for (int i = 1; i <= 2400; ++i) {
    std::string call = "K";
    for (int j = 0; j < 3; ++j) call += static_cast<char>(letter(random));
    callWork[i] = slot(call);
  }
  std::vector<CallSlot> expected(callWork.begin() + 1, callWork.end());
  // memcmp compares as unsigned bytes, which makes std::sort an independent reference for the
  // order sortCalls must give.
  std::sort(expected.begin(), expected.end(), [](const CallSlot& a, const CallSlot& b) {
    const std::array<char, kLongestCall> textA = a.text();
    const std::array<char, kLongestCall> textB = b.text();
    return std::memcmp(textA.data(), textB.data(), textA.size()) < 0;
  });
  sortCalls(callWork, 2400);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), callWork.begin() + 1));
}

}  // namespace
}  // namespace korval

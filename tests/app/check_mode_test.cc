/*
 * Runs check mode on an in-memory file system and pins its exit status, its report on standard
 * output and its messages on standard error. Logs are written as text, turned into the binary
 * format by kmrTextToBinary and stored under one fixed path, which the short name on the command
 * line must resolve to. A table of command lines covers usage errors and plain results. Later
 * tests cut the binary log at chosen lengths, then put station profiles beside it to see how they
 * change the year, the category checks and the warnings.
 */
#include "app/check_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/fake_file_system.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

using testing::FakeFileSystem;

// The key under which the fake holds the log. The tests type 93WPXCW, 93wpxcw or 93WPXCW.KMR, so
// directory, extension and case are resolved by the code under test and the fake; messages about
// the log as a whole are expected to show this full path.
constexpr const char* kLogName = "C:\\KMR\\93WPXCW.KMR";

// Uses EXPECT rather than ASSERT because a function that returns a value cannot contain a fatal
// assertion. If the text does not convert, the failure is recorded with its reason and the test
// still goes on with whatever bytes were produced.
FakeFileSystem filesWithLog(const std::string& text) {
  FakeFileSystem files;
  std::string binary;
  std::string error;
  EXPECT_TRUE(kmrTextToBinary(text, binary, error)) << error;
  files.files[kLogName] = binary;
  return files;
}

// 1993 WPX CW: a clean QSO, then one that is clean but for the sponsor's
// 36-hour limit, which only a single operator's profile checks.
constexpr const char* kCleanLog =
    "header|WPXCW\n05293|0000|3|K6AAA|1|5|K6|3\n05293|0001|3|W6BBB|2|7|W6|3\n";
// Differs from the clean log in one field: the second QSO has 7 where the clean one has 3. That
// value is reported as 6 m, which the contest does not have, so exactly QSO 2 is at fault.
constexpr const char* kLogWithError =
    "header|WPXCW\n05293|0000|3|K6AAA|1|5|K6|3\n05293|0001|7|W6BBB|2|7|W6|3\n";

// Each row is one command line against at most one log. Usage errors must leave standard output
// empty, and a run that reaches a report must leave standard error empty.
TEST(CheckMode, ExitStatusesAndWhatItWrites) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string log;  // empty: no log file
    int status;
    // Only the first line of the report is compared, so a JSON report is recognised by its opening
    // brace. Empty stands for a run that writes no report.
    std::string firstOutLine;
    // The exact text of standard error; null accepts any text as long as it is a single line.
    const char* message;
  };
  const std::vector<Case> cases = {
      {"clean log",
       {"--check", "93wpxcw"},
       kCleanLog,
       kCheckClean,
       "contest: CQ WPX CW 1993 (from the log's year digit, read as the 1990s; give --year for "
       "another decade)",
       ""},
      {"an error found",
       {"--check", "93WPXCW.KMR"},
       kLogWithError,
       kCheckFoundErrors,
       "93WPXCW.KMR:QSO 2: error: 6 m is no band of CQ WPX CW [band-not-in-contest]",
       ""},
      {"json", {"--check", "--format=json", "93WPXCW"}, kLogWithError, kCheckFoundErrors, "{", ""},
      {"missing log",
       {"--check", "93WPXCW"},
       "",
       kCheckUsage,
       "",
       "korval: C:\\KMR\\93WPXCW.KMR: file not found\n"},
      {"bad format",
       {"--check", "--format=xml", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: unknown format 'xml' (use text or json); see korval --help\n"},
      {"unknown option",
       {"--check", "--outputz=ascii", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: unknown option --outputz; see korval --help\n"},
      {"a batch option",
       {"--check", "--outputs=ascii", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: --outputs belongs to batch mode (korval --batch --outputs=LIST LOG); see korval "
       "--help\n"},
      {"with --batch",
       {"--check", "--batch", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: --batch and --check do not go together; see korval --help\n"},
      {"a check option without --check",
       {"--format=json", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: --format belongs to check mode (korval --check --format=text|json LOG); see "
       "korval --help\n"},
      {"options as separate words",
       {"--check", "--format", "json", "--year", "1993", "93WPXCW"},
       kCleanLog,
       kCheckClean,
       "{",
       ""},
      {"no log named",
       {"--check"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: no log named; see korval --help\n"},
      {"location unknown",
       {"--check", "93WPXCW"},
       "header|KMR\n",
       kCheckUsage,
       "",
       "korval: C:\\KMR\\93WPXCW.KMR: the log does not say whether the station was in California; "
       "give --california=yes or --california=no\n"},
      {"location given",
       {"--check", "--california=no", "93WPXCW"},
       "header|KMR\n",
       kCheckClean,
       "93WPXCW.KMR: note: the log holds no QSO records: the header alone, nothing to judge "
       "[empty-log]",
       ""},
      {"year of another decade",
       {"--check", "--year=2024", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: --year=2024: year 2024 ends in 4 but the log's first QSO is dated in a year ending "
       "in 3\n"},
      {"bad year", {"--check", "--year=93", "93WPXCW"}, kCleanLog, kCheckUsage, "", nullptr},
      {"missing profile",
       {"--check", "--station=C:\\KMR\\ME.STN", "93WPXCW"},
       kCleanLog,
       kCheckUsage,
       "",
       "korval: C:\\KMR\\ME.STN: file not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty text means that the file does not exist, not that it has no bytes; a log of zero
    // length is covered in CutEmptyAndShortLogs.
    FakeFileSystem files = c.log.empty() ? FakeFileSystem() : filesWithLog(c.log);
    // Copied before the run, so that the comparison at the end notices a file added, removed or
    // changed.
    const auto before = files.files;
    std::ostringstream out, err;
    EXPECT_EQ(runCheck(c.arguments, files, out, err), c.status);
    // With no newline in the output, find gives npos and substr returns the whole text, so an
    // empty output compares equal to an empty firstOutLine.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), c.firstOutLine);
    if (c.message) {
      EXPECT_EQ(err.str(), c.message);
    } else {
      const std::string message = err.str();
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    EXPECT_EQ(files.files, before);  // nothing written next to the log
  }
}

// A cut log is still judged, with the loss counted as an error (status kCheckFoundErrors), while a
// file without even one whole record is a usage error.
TEST(CheckMode, CutEmptyAndShortLogs) {
  std::string whole;
  std::string error;
  ASSERT_TRUE(kmrTextToBinary(kCleanLog, whole, error)) << error;  // 78 bytes
  std::string headerOnly;
  ASSERT_TRUE(kmrTextToBinary("header|WPXCW\n", headerOnly, error)) << error;
  struct Row {
    const char* name;
    std::string bytes;
    int status;
    // An empty list is a stricter demand: standard output must then be empty.
    std::vector<std::string> outLines;  // lines the report holds
    std::string err;
  };
  // A record is 26 bytes, so the whole log is a header and two QSOs, 3 x 26 = 78. Cut at 64, 64 -
  // 52 leaves 12 bytes, which are reported but not read as a QSO. Cut at 74, 74 - 52 leaves 22,
  // and the 4 missing bytes are filled with zeros to make QSO 2. The header alone is a valid log
  // with nothing in it, and 13 bytes are less than one record.
  const std::vector<Row> rows = {
      {"cut inside a record",
       whole.substr(0, 64),
       kCheckFoundErrors,
       {"93WPXCW.KMR: error: the log ends with 12 bytes that are no whole record "
        "[partial-record]"},
       ""},
      {"cut, the rest read as a record",
       whole.substr(0, 74),
       kCheckFoundErrors,
       {"93WPXCW.KMR: error: the log ends with 22 bytes that are no whole record; they are read "
        "as QSO 2 with zeros for the 4 bytes missing [partial-record]"},
       ""},
      {"header only",
       headerOnly,
       kCheckClean,
       {"93WPXCW.KMR: note: the log holds no QSO records: the header alone, nothing to judge "
        "[empty-log]",
        "contest: CQ WPX CW 1990 (assumed: no QSO carries a date to take the year digit from; "
        "give --year)"},
       ""},
      {"empty", "", kCheckUsage, {}, "korval: C:\\KMR\\93WPXCW.KMR: is empty\n"},
      {"shorter than a record",
       whole.substr(0, 13),
       kCheckUsage,
       {},
       "korval: C:\\KMR\\93WPXCW.KMR: is too short to be a log (13 bytes)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem files;
    files.files[kLogName] = row.bytes;
    std::ostringstream out, err;
    EXPECT_EQ(runCheck({"--check", "93WPXCW"}, files, out, err), row.status);
    for (const std::string& line : row.outLines) {
      // The added newline pins the end of the line, so a message that goes on with more text does
      // not match.
      EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << out.str();
    }
    if (row.outLines.empty()) {
      EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(err.str(), row.err);
  }
  // The JSON form names where the year came from.
  FakeFileSystem files;
  // With no QSO there is no year digit to read, so the year must be marked as assumed here too.
  files.files[kLogName] = headerOnly;
  std::ostringstream out, err;
  EXPECT_EQ(runCheck({"--check", "--format=json", "93WPXCW"}, files, out, err), kCheckClean);
  EXPECT_NE(out.str().find("\"year_source\": \"assumed\""), std::string::npos) << out.str();
}

TEST(CheckMode, AProfileTheLogDoesNotBearOutIsAWarning) {
  // A CW log; the profile says phone on one band, and an exchange WPX
  // does not take. The findings are warnings: the status stays 0.
  FakeFileSystem files = filesWithLog(kCleanLog);
  // Found without --station because it has the log's name with the extension STN. The order of its
  // lines matters: the warnings below cite them as 1, 2 and 3.
  files.files["C:\\KMR\\93WPXCW.STN"] =
      "CATEGORY-MODE: SSB\nCATEGORY-BAND: 40M\nEXCHANGE: A 74 SCV\n";
  std::ostringstream out, err;
  EXPECT_EQ(runCheck({"--check", "93WPXCW"}, files, out, err), kCheckClean);
  EXPECT_EQ(err.str(), "");
  for (const char* line : {
           "93WPXCW.KMR: warning: station profile C:\\KMR\\93WPXCW.STN:1: CATEGORY-MODE is SSB, "
           "but 2 of the log's 2 QSOs are CW [profile-category]\n",
           "93WPXCW.KMR: warning: station profile C:\\KMR\\93WPXCW.STN:2: CATEGORY-BAND is 40M, "
           "but 2 of the log's 2 QSOs are on 20 m [profile-category]\n",
           "93WPXCW.KMR: warning: station profile C:\\KMR\\93WPXCW.STN:3: EXCHANGE is not taken: "
           "WPX sends the serial only [profile-exchange]\n",
       }) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
  }
}

// The same fake serves all four runs, with profiles replaced or added between them; each run has
// its own streams, so text from an earlier run cannot satisfy a later check.
TEST(CheckMode, StationProfileGivesYearAndCategory) {
  // A 2023 log (digit 3): the profile's YEAR dates it, CATEGORY-OPERATOR
  // turns the 36-hour check on. CALLSIGN and the rest are not needed here.
  FakeFileSystem files = filesWithLog("header|WPXCW\n05273|0000|3|K6AAA|1|5|K6|3\n");
  files.files["C:\\KMR\\93WPXCW.STN"] = "YEAR: 2023\nCATEGORY-OPERATOR: SINGLE-OP\n";
  std::ostringstream out, err;
  EXPECT_EQ(runCheck({"--check", "93WPXCW"}, files, out, err), kCheckClean);
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("contest: CQ WPX CW 2023 (from YEAR in the station profile)"),
            std::string::npos);
  // A stated result for the limit shows that SINGLE-OP switched the check on; the multi-operator
  // profile below must give "does not apply" instead.
  EXPECT_NE(out.str().find("hour limit: 36 of the 48 hours for single operators: not reached"),
            std::string::npos)
      << out.str();

  // --year over the profile; a profile named by --station.
  files.files["C:\\KMR\\OTHER.STN"] = "CATEGORY-OPERATOR: MULTI-OP\n";
  std::ostringstream out2, err2;
  // The profile beside the log is still there and says SINGLE-OP, so "does not apply" also proves
  // that the one named by --station was used in its place.
  EXPECT_EQ(runCheck({"--check", "--year=2023", "--station=C:\\KMR\\OTHER.STN", "93WPXCW"}, files,
                     out2, err2),
            kCheckClean);
  EXPECT_NE(out2.str().find("CQ WPX CW 2023 (from --year)"), std::string::npos);
  EXPECT_NE(out2.str().find("does not apply"), std::string::npos);

  // A fault in the profile is a usage error naming its line.
  files.files["C:\\KMR\\93WPXCW.STN"] = "YEAR: 2023\nCATEGORY-OPERATOR: SOLO\n";
  std::ostringstream out3, err3;
  EXPECT_EQ(runCheck({"--check", "93WPXCW"}, files, out3, err3), kCheckUsage);
  EXPECT_EQ(err3.str().rfind("C:\\KMR\\93WPXCW.STN:2: ", 0), 0u) << err3.str();
  EXPECT_EQ(out3.str(), "");

  // A file far too long for a profile is refused before it is read.
  files.files["C:\\KMR\\BIG.STN"] = std::string((1 << 20) + 1, '#');
  std::ostringstream out4, err4;
  EXPECT_EQ(runCheck({"--check", "--station=C:\\KMR\\BIG.STN", "93WPXCW"}, files, out4, err4),
            kCheckUsage);
  EXPECT_EQ(err4.str(), "C:\\KMR\\BIG.STN: too long for a station profile (over 1 MiB)\n");
}

}  // namespace
}  // namespace korval

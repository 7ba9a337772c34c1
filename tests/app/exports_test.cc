/*
 * Checks the Cabrillo and ADIF exports at three depths: the prepared log values, the bytes and
 * messages that buildExports returns, and whole batch runs on a fake file system. The in-memory
 * tests turn a text log and a station profile into an ExportCase through loadCase, then pass both
 * halves to prepareExport or buildExports. The batch tests go through runExportBatch or call
 * runBatch directly, and look at the exit status, the two output streams and the files left
 * behind. Message texts are mostly compared in full, so a change of wording in the exporter has to
 * be made here too.
 */
#include "app/exports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/batch.h"
#include "log/export/export_codes.h"
#include "log/export/export_fields.h"
#include "outputs/adif/adif_reader.h"
#include "outputs/cabrillo/cabrillo_reader.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fixture.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

using testing::bytesEqual;
using testing::loadFixture;
using testing::readSourceFile;

// 2023-11-14 22:13:20 UTC: the CREATED_TIMESTAMP of every golden ADIF file.
constexpr std::time_t kCreated = 1700000000;

// Ends every line with a newline, the last one too, and gives an empty string for an empty list.
// An export without messages therefore matches an expected.err of zero bytes.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A loaded log with its profile checked against it.
struct ExportCase {
  Context context;
  StationProfile profile;
};

// Both categories a Cabrillo header needs, for profiles of tests about
// other things: without them the exports say what the header lacks.
constexpr const char* kCategories = "CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-POWER: LOW\n";

// The log path and id are set before profileFacts takes the context, and they are what makes the
// messages read C:\KMR\93TEST.KMR. The id also names the profile, as in 93TEST.STN. A profile
// fault is reported with ADD_FAILURE, which marks the test as failed but still returns the case,
// so a typo in a test profile shows up next to the failures it causes.
ExportCase loadCase(std::string_view logText, std::string_view profileText,
                    const std::string& logId = "93TEST") {
  ExportCase c{loadFixture(logText), {}};
  c.context.logPath = "C:\\KMR\\";
  c.context.logId = logId;
  ProfileFaults faults;
  c.profile = parseStationProfile(logId + ".STN", profileText, faults);
  checkAgainstLog(c.profile, profileFacts(c.context), faults);
  for (const ProfileFault& f : faults) ADD_FAILURE() << f.text();
  return c;
}

// The pointer leads into result.files, so it is good just as long as the result lives and its list
// is unchanged. Null means that the export handed on no file of that extension, which several
// tests expect.
const OutputFile* fileWith(const ExportResult& result, std::string_view extension) {
  for (const OutputFile& f : result.files) {
    if (f.extension == extension) return &f;
  }
  return nullptr;
}

// Each case is a directory of tests/golden/ with a log in text form, its
// station profile and the expected .LOG, .ADI and warnings (expected.err).
// KORVAL_WRITE_GOLDEN=1 writes the files instead, for review.
class ExportGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportGolden, WritesTheExpectedFiles) {
  const std::string dir = std::string("tests/golden/") + GetParam() + "/";
  ExportCase c =
      loadCase(readSourceFile(dir + "log.txt"), readSourceFile(dir + "station.STN"), "93CASE");
  // The "9.9" and kCreated are fixed inputs, so neither the clock nor the build can change the
  // bytes that are compared with the golden files.
  const ExportResult result = buildExports(c.context, c.profile, {true, true, "9.9"}, kCreated);
  ASSERT_FALSE(result.failed) << joinLines(result.messages);
  const OutputFile* cabrillo = fileWith(result, ".LOG");
  const OutputFile* adif = fileWith(result, ".ADI");
  ASSERT_NE(cabrillo, nullptr);
  ASSERT_NE(adif, nullptr);
  // Writing comes after the assertions on the result and on both pointers, so a failed export
  // cannot replace the golden files. The early return means that nothing is compared in such a
  // run. Binary mode keeps the line ends exactly as the exporter made them.
  if (std::getenv("KORVAL_WRITE_GOLDEN") != nullptr) {
    const std::filesystem::path out = std::filesystem::path(KORVAL_SOURCE_DIR) / dir;
    std::ofstream(out / "expected.LOG", std::ios::binary) << cabrillo->bytes;
    std::ofstream(out / "expected.ADI", std::ios::binary) << adif->bytes;
    std::ofstream(out / "expected.err", std::ios::binary) << joinLines(result.messages);
    return;
  }
  EXPECT_TRUE(bytesEqual(readSourceFile(dir + "expected.LOG"), cabrillo->bytes));
  EXPECT_TRUE(bytesEqual(readSourceFile(dir + "expected.ADI"), adif->bytes));
  EXPECT_TRUE(bytesEqual(readSourceFile(dir + "expected.err"), joinLines(result.messages)));
}

INSTANTIATE_TEST_SUITE_P(Contests, ExportGolden,
                         ::testing::Values("export_wpx_cw", "export_wpx_phone",
                                           "export_sweepstakes_cw", "export_sweepstakes_phone",
                                           "export_party_in_california",
                                           "export_party_outside_california", "export_wpx_empty"));

// One bad record is enough to withhold both files. The log holds seven records with a different
// fault each, then twenty with the same one, so the test covers the wording of the faults as well
// as the limit on how many are listed.
TEST(Exports, RecordsThatCannotFormALineStopBothFilesAndAreListed) {
  // A date is month * 1000 + day * 10 + the last digit of the year, so 2303 is month 2, day 30,
  // digit 3. The fields after it are time, band-mode code, call, sent serial, received serial and
  // exchange.
  std::string log =
      "header|WPXCW\n"
      "13013|1200|3|K6AAA|1|1|K6|3\n"  // month 13
      "2303|1200|3|K6AAA|2|2||3\n"     // 30 February
      "5293|2460|3|K6AAA|3|3||3\n"     // no time
      "5293|1200|0|K6AAA|4|4||3\n"     // band-mode code 0
      "5293|1200|3||5|5||3\n"          // empty call
      "5293|1200|3|K6 AA|6|6||3\n"     // a blank inside the call
      "5293|1200|3|K6AAA|-7|7||3\n";   // a serial below zero
  // Code 17 is one past the highest band-mode code that the random logs below use, so the codes
  // are tried at both ends, 0 above and 17 here.
  for (int i = 0; i < 20; ++i) log += "5293|1200|17|K6AAA|8|8||3\n";
  ExportCase c = loadCase(log, "CALLSIGN: W6XYZ\n");
  const ExportResult result = buildExports(c.context, c.profile, kBothExports, kCreated);
  EXPECT_TRUE(result.failed);
  EXPECT_TRUE(result.files.empty());
  // There are 7 + 20 = 27 bad records. The first 20 get a message each (indexes 0 to 19), index 20
  // counts the other 7, and index 21 names the files that were not written: 22 in all.
  ASSERT_EQ(result.messages.size(), 22u);
  EXPECT_EQ(result.messages[0],
            "korval: C:\\KMR\\93TEST.KMR: QSO 1: date 13013 cannot form a QSO line");
  EXPECT_EQ(result.messages[1],
            "korval: C:\\KMR\\93TEST.KMR: QSO 2: date 2303 cannot form a QSO line");
  EXPECT_EQ(result.messages[2],
            "korval: C:\\KMR\\93TEST.KMR: QSO 3: time 2460 cannot form a QSO line");
  EXPECT_EQ(result.messages[3],
            "korval: C:\\KMR\\93TEST.KMR: QSO 4: band-mode code 0 cannot form a QSO line");
  EXPECT_EQ(result.messages[4],
            "korval: C:\\KMR\\93TEST.KMR: QSO 5: call empty cannot form a QSO line");
  // The blank inside the call is shown as a question mark, so the message makes visible what would
  // otherwise look like two words.
  EXPECT_EQ(
      result.messages[5],
      "korval: C:\\KMR\\93TEST.KMR: QSO 6: call 'K6?AA' (a blank or a byte that is not ASCII) "
      "cannot form a QSO line");
  EXPECT_EQ(result.messages[6],
            "korval: C:\\KMR\\93TEST.KMR: QSO 7: sent serial -7 cannot form a QSO line");
  EXPECT_EQ(result.messages[20], "korval: C:\\KMR\\93TEST.KMR: 7 more QSOs cannot form a QSO line");
  EXPECT_EQ(result.messages[21], "korval: C:\\KMR\\93TEST.LOG and C:\\KMR\\93TEST.ADI not written");
}

// The exports name the county the operator logged even where the tallies
// count nothing: blanks around it, or today's code typed in; lower case or
// text that is no county stays as logged with a warning.
TEST(Exports, PartyCountiesAsTheOperatorLoggedThem) {
  // Three spellings of a county: " SF" loses its blank and becomes today's code SFRA, SDIE is
  // already today's code and passes through, and "sf" is not recognised because of its case.
  ExportCase c = loadCase(
      "header|KMRIN\n"
      "10023|1600|3|W1AW|1|1| SF|3\n"
      "10023|1601|3|W1AX|2|2|SDIE|3\n"
      "10023|1602|3|W1AY|3|3|sf|3\n",
      "CALLSIGN: W6XYZ\nEXCHANGE: SCLA\n");
  const ExportLog log = prepareExport(c.context, c.profile);
  ASSERT_EQ(log.qsoCount(), 3u);
  const ExportQso first = log.qso(0);
  EXPECT_EQ(first.qth, "SFRA");
  EXPECT_EQ(first.adifCounty, "CA,San Francisco");
  EXPECT_TRUE(first.warnings.empty());
  EXPECT_EQ(log.qso(1).qth, "SDIE");
  // The QTH to be written is in upper case while the warning quotes the text as logged. The ADIF
  // county stays empty, since no county was recognised.
  const ExportQso third = log.qso(2);
  EXPECT_EQ(third.qth, "SF");
  EXPECT_EQ(third.adifCounty, "");
  ASSERT_EQ(third.warnings.size(), 1u);
  EXPECT_EQ(third.warnings[0], "QTH 'sf' is no county; written as logged");
}

// A Sweepstakes section gone by the QSO's date: a rename is written as the
// code of that date in both files; a split code is written as logged in
// Cabrillo, left out of ARRL_SECT (kept in APP_KORVAL_ARRL_SECT) and warned
// about with the QSO named. The files pass their read-back.
TEST(Exports, SweepstakesSectionsAreWrittenInTheCodesOfTheQsosDate) {
  // One row is a year and a logged section number with what the two files should hold. The
  // cabrillo column is also the text expected in APP_KORVAL_ARRL_SECT when warned is true.
  struct Case {
    const char* year;
    const char* section;  // the two logged digits
    const char* cabrillo;
    const char* adif;  // empty: left out
    bool warned;
  };
  // The same number is asked for in several years to catch both sides of a change. Number 77 is
  // NWT in 1993, NT in 2003 and 2022, and TER in 2023; number 70 is plain MAR up to 2022 and a
  // split section in 2023. Number 71 in 1993 shows that the files may differ: PQ in Cabrillo, QC
  // in ADIF.
  const Case kCases[] = {
      {"1993", "71", "PQ", "QC", false},   {"1993", "77", "NWT", "NWT", false},
      {"1993", "72", "ON", "ON", false},   {"1993", "70", "MAR", "MAR", false},
      {"2012", "72", "ON", "", true},      {"2003", "77", "NT", "NT", false},
      {"2022", "71", "QC", "QC", false},   {"2022", "77", "NT", "NT", false},
      {"2022", "72", "ON", "", true},      {"2022", "70", "MAR", "MAR", false},
      {"2023", "77", "TER", "TER", false}, {"2023", "70", "MAR", "", true},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::string(k.year) + " section " + k.section);
    // A record's date holds just the last digit of the year, so the full year has to come from
    // YEAR in the profile, and the two must agree. For 2012 the digit is 2 and the record's date
    // becomes 11102.
    const char digit = k.year[3];
    // The first full weekend of November, at its start, in every year asked.
    ExportCase c = loadCase(
        std::string("header|SS CW\n1110") + digit + "|2105|3|VE3AAA|1|1|A74" + k.section + "|2\n",
        std::string("CALLSIGN: W6XYZ\nYEAR: ") + k.year + "\nEXCHANGE: A 74 SCV\n" + kCategories);
    const ExportLog log = prepareExport(c.context, c.profile);
    ASSERT_EQ(log.qsoCount(), 1u);
    const ExportQso q = log.qso(0);
    EXPECT_EQ(q.section, k.cabrillo);
    EXPECT_EQ(q.adifSection, k.adif);
    // The code that ARRL_SECT cannot carry is kept here, so exactly one of adifSection and
    // appSection is filled in these cases.
    EXPECT_EQ(q.appSection, k.warned ? k.cabrillo : "");
    EXPECT_EQ(q.warnings.size(), k.warned ? 1u : 0u);
    const ExportResult result = buildExports(c.context, c.profile, kBothExports, kCreated);
    ASSERT_FALSE(result.failed) << joinLines(result.messages);
    const OutputFile* adif = fileWith(result, ".ADI");
    ASSERT_NE(adif, nullptr);
    // An ADIF tag states the length of its value, so QC is looked for as "<ARRL_SECT:2>QC ". The
    // opening bracket matters: without it the search would also hit the end of the
    // APP_KORVAL_ARRL_SECT tag.
    const std::string field =
        std::string("<ARRL_SECT:") + std::to_string(std::strlen(k.adif)) + ">" + k.adif + " ";
    EXPECT_EQ(adif->bytes.find(field) != std::string::npos, !k.warned) << adif->bytes;
    EXPECT_EQ(adif->bytes.find(std::string("<APP_KORVAL_ARRL_SECT:") +
                               std::to_string(std::strlen(k.cabrillo)) + ">" + k.cabrillo) !=
                  std::string::npos,
              k.warned);
    if (k.warned) {
      ASSERT_EQ(result.messages.size(), 1u);
      // Calling rfind with position 0 can match only at the very start, so a result of 0 means
      // that the message begins with this text. The line number after the colon is left unchecked.
      EXPECT_EQ(result.messages[0].rfind("C:\\KMR\\93TEST.LOG:", 0), 0u) << result.messages[0];
      EXPECT_NE(
          result.messages[0].find(": QSO 1: section " + std::string(k.cabrillo) + " was split on "),
          std::string::npos)
          << result.messages[0];
    } else {
      EXPECT_TRUE(result.messages.empty()) << joinLines(result.messages);
    }
  }
}

// The own section follows the same rule, on the date of the first QSO.
TEST(Exports, TheOwnSectionIsWrittenInTheCodesOfTheLogsDate) {
  // The date 11052 is 5 November of a year ending in 2, which YEAR: 2022 completes. Both profiles
  // below use this one log, so the own section is the only thing that decides between a rename and
  // a split.
  const char* log = "header|SS CW\n11052|2105|3|W1AW|1|1|A7401|2\n";
  ExportCase renamed = loadCase(log, "CALLSIGN: VE8XX\nYEAR: 2022\nEXCHANGE: A 74 NWT\n");
  ExportLog prepared = prepareExport(renamed.context, renamed.profile);
  EXPECT_EQ(prepared.station.section, "NT");
  EXPECT_EQ(prepared.station.adifSection, "NT");
  EXPECT_TRUE(prepared.stationWarnings.empty());

  // This case goes on to buildExports and expects a single message, so it needs the categories;
  // without them the notes on the header would be counted too. The renamed case above stops at
  // prepareExport and does without.
  ExportCase split =
      loadCase(log, std::string("CALLSIGN: VE3XX\nYEAR: 2022\nEXCHANGE: A 74 ON\n") + kCategories);
  prepared = prepareExport(split.context, split.profile);
  EXPECT_EQ(prepared.station.section, "ON");
  EXPECT_EQ(prepared.station.adifSection, "");
  const ExportResult result = buildExports(split.context, split.profile, kBothExports, kCreated);
  ASSERT_FALSE(result.failed) << joinLines(result.messages);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(
      result.messages[0].rfind("C:\\KMR\\93TEST.LOG: own section ON was split on 2012-09-01", 0),
      0u)
      << result.messages[0];
  // The bare name is searched for, without a bracket, so a longer tag that contains MY_ARRL_SECT
  // would fail the test as well.
  EXPECT_EQ(fileWith(result, ".ADI")->bytes.find("MY_ARRL_SECT"), std::string::npos);
}

// A California station's QSO with a station outside the USA and Canada is
// logged as DX, which the sponsor's robot takes: written as DX without a
// warning, and without STATE, DXCC or CNTY in ADIF.
TEST(Exports, PartyDxIsWrittenAsDxWithoutAWarning) {
  // The second record has "dx" in lower case, which is accepted without a warning, unlike the
  // lower-case county "sf" in the county test.
  ExportCase c =
      loadCase("header|KMRIN\n10023|1600|3|DL1AA|1|1|DX|3\n10023|1601|3|JA1AA|2|2|dx|3\n",
               std::string("CALLSIGN: W6XYZ\nEXCHANGE: SCLA\n") + kCategories);
  const ExportResult result = buildExports(c.context, c.profile, kBothExports, kCreated);
  ASSERT_FALSE(result.failed) << joinLines(result.messages);
  EXPECT_TRUE(result.messages.empty()) << joinLines(result.messages);
  const ExportLog log = prepareExport(c.context, c.profile);
  for (std::size_t i = 0; i < log.qsoCount(); ++i) {
    const ExportQso q = log.qso(i);
    EXPECT_EQ(q.qth, "DX");
    EXPECT_EQ(q.adifState, "");
    EXPECT_EQ(q.dxcc, 0);
    // The serials in this log are 1 and 2 in record order, so the expected strings are "1 DX" and
    // "2 DX": the received serial, a blank and the QTH.
    EXPECT_EQ(q.srxString, std::to_string(q.number) + " DX");
  }
}

// The sponsors' checkers refuse a Cabrillo log whose lines go back in
// time (as a multi-operator log, merged from several stations, does): the
// QSO lines are in time order, a minute's QSOs in log order, and standard
// error says how many QSOs had to move. The ADIF file keeps the log order.
TEST(Exports, CabrilloLinesAreInTimeOrderAndTheAdifKeepsTheLogOrder) {
  // The field moved is the number that the message has to give, and 0 means that no message is
  // expected at all.
  struct Case {
    const char* name;
    const char* qsos;
    std::vector<std::string> cabrilloCalls;
    std::size_t moved;
  };
  // In the second case K6AA at 1605 is logged before two QSOs at 1600. Moving K6AA alone puts the
  // log in order, so the count is 1, although two lines end up ahead of it. In the third case 0001
  // on 3 October must follow 2359 on 2 October, which fails if the time is compared without the
  // date.
  const Case kCases[] = {
      {"in order", "10023|1600|3|K6AA|1|1|SF|3\n10023|1600|3|K6BB|2|2|SF|3\n", {"K6AA", "K6BB"}, 0},
      {"one late entry",
       "10023|1605|3|K6AA|1|1|SF|3\n10023|1600|3|K6BB|2|2|SF|3\n10023|1600|3|K6CC|3|3|SF|3\n"
       "10023|1610|3|K6DD|4|4|SF|3\n",
       {"K6BB", "K6CC", "K6AA", "K6DD"},
       1},
      {"across midnight",
       "10023|2359|3|K6AA|1|1|SF|3\n10033|0001|3|K6BB|2|2|SF|3\n10023|2358|3|K6CC|3|3|SF|3\n",
       {"K6CC", "K6AA", "K6BB"},
       1},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    ExportCase c = loadCase(std::string("header|KMROS\n") + k.qsos,
                            std::string("CALLSIGN: W6XYZ\nEXCHANGE: QUE\n") + kCategories);
    const ExportResult result = buildExports(c.context, c.profile, kBothExports, kCreated);
    ASSERT_FALSE(result.failed) << joinLines(result.messages);
    // Both readers add to this one list, so a single check that it is empty covers the format of
    // both files.
    LineFaults faults;
    const CabrilloFile cabrillo = readCabrillo(fileWith(result, ".LOG")->bytes, faults);
    const AdifFile adif = readAdif(fileWith(result, ".ADI")->bytes, faults);
    ASSERT_TRUE(faults.empty());
    std::vector<std::string> calls;
    for (const CabrilloQsoLine& line : cabrillo.qsos) {
      // The place of the call in a QSO line depends on the contest, so the token is looked up
      // through the layout in the contest's rules.
      calls.emplace_back(qsoToken(line, c.context.rules().cabrilloQsoLine, QsoField::kCall));
    }
    EXPECT_EQ(calls, k.cabrilloCalls);
    ASSERT_EQ(adif.records.size(), c.context.qsos.size());
    // Record i of the ADIF file is compared with QSO i of the log without any sorting, which is
    // what proves that the log order was kept.
    for (std::size_t i = 0; i < adif.records.size(); ++i) {
      EXPECT_EQ(*adif.records[i].find("CALL"), c.context.qsos[i].call());
    }
    if (k.moved == 0) {
      EXPECT_TRUE(result.messages.empty()) << joinLines(result.messages);
    } else {
      ASSERT_EQ(result.messages.size(), 1u);
      EXPECT_EQ(result.messages[0], "C:\\KMR\\93TEST.LOG: " + std::to_string(k.moved) + " of " +
                                        std::to_string(c.context.qsos.size()) +
                                        " QSOs logged out of time order; the QSO lines are in "
                                        "time order (the ADIF file keeps the log order)");
    }
  }
}

// A tamper function changes the finished bytes before they are read back, standing in for a fault
// in the writer. A damaged file must be withheld and named in the first message, while the other
// file still comes through.
TEST(Exports, TheReadBackCatchesAWriterFault) {
  const char* log =
      "header|SS CW\n"
      "11063|2100|3|K6AAA|1|1|A7305|2\n"
      "11063|2101|3|W1AW|2|2|B6901|2\n";
  struct Case {
    const char* name;
    const char* extension;
    // Called with the file's extension and its bytes, which it changes in place.
    ExportTamper tamper;
    const char* firstMessage;
  };
  // Most replacements have the same length as the text they replace, so one value changes and the
  // columns stay put. "CT" is a real section that the other QSO uses, so that file stays well
  // formed and the fault shows only when the line is compared with the log. With <CALL:3> the ADIF
  // reader takes three characters of W1AW and sees W1A.
  const Case cases[] = {
      {"cut call", ".LOG",
       [](const std::string&, std::string& b) { b.replace(b.find("W1AW  "), 6, "W1A   "); },
       "korval: C:\\KMR\\93TEST.LOG:11: call: read back 'W1A', the log has 'W1AW'"},
      {"lost line", ".LOG",
       [](const std::string&, std::string& b) {
         // Removes the first QSO line together with its two line-end bytes, so no empty line is
         // left to be reported in place of the missing QSO.
         const std::size_t at = b.find("QSO:");
         b.erase(at, b.find("\r\n", at) + 2 - at);
       },
       "korval: C:\\KMR\\93TEST.LOG:10: QSO lines: 1 QSO lines read back for 2 QSOs"},
      {"wrong section", ".LOG",
       [](const std::string&, std::string& b) { b.replace(b.find(" RI\r\n"), 5, " CT\r\n"); },
       "korval: C:\\KMR\\93TEST.LOG:10: received section: read back 'CT', the log has 'RI'"},
      {"wrong score", ".LOG",
       [](const std::string&, std::string& b) { b.replace(b.find("SCORE: 8"), 8, "SCORE: 9"); },
       "korval: C:\\KMR\\93TEST.LOG:5: CLAIMED-SCORE: read back '9', the log has 8"},
      {"length off", ".ADI",
       [](const std::string&, std::string& b) { b.replace(b.find("<CALL:4>"), 8, "<CALL:3>"); },
       "korval: C:\\KMR\\93TEST.ADI:4: CALL: read back 'W1A', the log has 'W1AW'"},
      {"lost record", ".ADI", [](const std::string&, std::string& b) { b.erase(b.rfind("<EOR>")); },
       "korval: C:\\KMR\\93TEST.ADI:4: format: a record without its <EOR>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportCase e = loadCase(log, "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n");
    const ExportResult result = buildExports(e.context, e.profile, kBothExports, kCreated,
                                             [&](const std::string& extension, std::string& bytes) {
                                               // The test on the extension is needed because the
                                               // hook runs for both files. A text such as <CALL:4>
                                               // is not in the Cabrillo file, find would return
                                               // npos there, and replace would throw
                                               // std::out_of_range.
                                               if (extension == c.extension)
                                                 c.tamper(extension, bytes);
                                             });
    EXPECT_TRUE(result.failed);
    ASSERT_FALSE(result.messages.empty());
    // Only the first message is compared. The profile names no categories, so notes about the
    // header may be in the list as well.
    EXPECT_EQ(result.messages.front(), c.firstMessage);
    EXPECT_EQ(fileWith(result, c.extension), nullptr);
    // The other file is sound and still handed on.
    EXPECT_NE(fileWith(result, std::string_view(c.extension) == ".LOG" ? ".ADI" : ".LOG"), nullptr);
  }
}

// All 30 calls are changed, so there are 30 differences: 20 are listed at indexes 0 to 19, and
// index 20 counts the other 10. Only Cabrillo is asked for, so withholding that one file leaves
// the result without files.
TEST(Exports, ManyReadBackDifferencesAreCounted) {
  std::string log = "header|WPXCW\n";
  for (int i = 1; i <= 30; ++i) log += "5293|1200|3|K6AAA|" + std::to_string(i) + "|1||3\n";
  ExportCase e = loadCase(log, "CALLSIGN: W6XYZ\n");
  const ExportResult result =
      buildExports(e.context, e.profile, {true, false, {}}, kCreated,
                   [](const std::string&, std::string& bytes) {
                     // Each pass searches from the start again. The loop ends because K6AAB no
                     // longer contains the text searched for; a replacement that did would run
                     // forever.
                     for (std::size_t at; (at = bytes.find("K6AAA")) != std::string::npos;) {
                       bytes.replace(at, 5, "K6AAB");
                     }
                   });
  ASSERT_EQ(result.messages.size(), 22u);
  EXPECT_EQ(result.messages[20], "korval: C:\\KMR\\93TEST.LOG: 10 more differences");
  EXPECT_TRUE(result.files.empty());
}

// Random logs of each contest, with every kind of exchange the log can
// hold: both files are read back with the project's readers and every
// field compared with the records.
TEST(Exports, RoundTripOfRandomLogs) {
  // The fixed seed makes a failure repeatable with the same standard library. Another library may
  // draw different logs, since the standard does not lay down how uniform_int_distribution works.
  // Adding or removing a pick call changes every log drawn after it.
  std::mt19937 random(12);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // One or two letters, a digit, one to three letters and, one time in ten, a slash and a digit.
  // The longest is 2 + 1 + 3 + 2 = 8 characters, so the cut at 10 takes nothing off as long as
  // these ranges stand.
  const auto randomCall = [&] {
    std::string call;
    for (int i = pick(1, 2); i > 0; --i) call += letters[pick(0, 25)];
    call += std::to_string(pick(0, 9));
    for (int i = pick(1, 3); i > 0; --i) call += letters[pick(0, 25)];
    if (pick(0, 9) == 0) call += "/" + std::to_string(pick(0, 9));
    return call.substr(0, 10);
  };
  struct Contest {
    const char* header;
    const char* profile;
  };
  // The dates generated below end in the digit 3, so a YEAR given here must end in 3 as well. The
  // WPXPH row has one, so that the year check at the end sees 2003 beside the 1993 of the profiles
  // without a year.
  const Contest contests[] = {
      {"WPXCW", "CALLSIGN: W6XYZ\n"},
      {"WPXPH", "CALLSIGN: W6XYZ\nYEAR: 2003\n"},
      {"SS CW", "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n"},
      {"SS PH", "CALLSIGN: W6XYZ\nEXCHANGE: Q 99 PQ\n"},
      {"KMRIN", "CALLSIGN: W6XYZ\nEXCHANGE: SDGO\n"},
      {"KMROS", "CALLSIGN: W6XYZ\nEXCHANGE: QUE\n"},
  };
  for (const Contest& contest : contests) {
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(std::string(contest.header) + " round " + std::to_string(round));
      // The kind of contest is read from the header's letters: W for WPX, S for Sweepstakes, and
      // otherwise a QSO party. The fifth character tells CW from PH. For the party headers isPhone
      // comes out true, but it is consulted only for the other two kinds.
      const bool isWpx = contest.header[0] == 'W';
      const bool isSs = contest.header[0] == 'S';
      const bool isPhone = contest.header[4] != 'W';
      std::string text = std::string("header|") + contest.header + "\n";
      // Zero is in the range, so logs without any QSO make the round trip too.
      const int qsos = pick(0, 60);
      int day = pick(1, 27);
      for (int q = 1; q <= qsos; ++q) {
        // The day moves on now and then, while the month is drawn afresh for every QSO. Most logs
        // of some length are therefore far out of time order, which exercises the sorting of the
        // Cabrillo lines.
        if (pick(0, 15) == 0) ++day;
        const int month = pick(1, 12);
        // Codes 1 to 8 are CW and 9 to 16 are phone, the same bands shifted by 8. Contests of one
        // mode stay in their half, and the parties draw from both.
        const int code = isSs || isWpx ? pick(1, 8) + (isPhone ? 8 : 0) : pick(1, 16);
        std::string exchange;
        if (isWpx) {
          exchange = pick(0, 2) == 0 ? randomCall().substr(0, 3) : "";
        } else if (isSs) {
          // Five characters: precedence, two digits of check and two of section, such as A7405.
          // One time in ten the precedence is the digit 1, and one time in ten the section is " 5"
          // with a blank in place of the zero, so odd but storable entries are covered too.
          exchange = std::string(1, pick(0, 9) == 0 ? '1' : "ABQUMS"[pick(0, 5)]) +
                     std::to_string(pick(10, 99)) +
                     (pick(0, 9) == 0 ? " 5" : zeroPadded(pick(0, 80), 2));
        } else {
          // A party exchange is a number, a county code, an X with a number, or empty, with equal
          // chances. The county index starts at 1, so entry 0 of the table is not drawn.
          switch (pick(0, 3)) {
            case 0:
              exchange = std::to_string(pick(0, 60));
              break;
            case 1:
              exchange = std::string(kCaliforniaCounties[static_cast<std::size_t>(pick(1, 58))]);
              break;
            case 2:
              exchange = "X" + std::to_string(pick(0, 99));
              break;
            default:
              break;
          }
        }
        // The day is held at 28 so that the date exists in every month, February included. October
        // 2 gives 10 * 1000 + 2 * 10 + 3 = 10023. The time is hour * 100 + minute, so the minutes
        // stop at 59.
        text += std::to_string(month * 1000 + std::min(day, 28) * 10 + 3) + "|" +
                std::to_string(pick(0, 23) * 100 + pick(0, 59)) + "|" + std::to_string(code) + "|" +
                randomCall() + "|" + std::to_string(pick(0, 20000)) + "|" +
                std::to_string(pick(0, 32767)) + "|" + exchange + "|" + std::to_string(pick(0, 3)) +
                "\n";
      }
      ExportCase c = loadCase(text, contest.profile);
      const ExportResult result = buildExports(c.context, c.profile, kBothExports, kCreated);
      ASSERT_FALSE(result.failed) << joinLines(result.messages);
      const OutputFile* cabrillo = fileWith(result, ".LOG");
      const OutputFile* adif = fileWith(result, ".ADI");
      ASSERT_TRUE(cabrillo != nullptr && adif != nullptr);

      LineFaults faults;
      const CabrilloFile log = readCabrillo(cabrillo->bytes, faults);
      const AdifFile adi = readAdif(adif->bytes, faults);
      ASSERT_TRUE(faults.empty()) << faults.front().reason;
      ASSERT_EQ(log.qsos.size(), static_cast<std::size_t>(qsos));
      ASSERT_EQ(adi.records.size(), static_cast<std::size_t>(qsos));
      const QsoLineLayout layout = c.context.rules().cabrilloQsoLine;
      // The Cabrillo lines go in time order, a minute's QSOs in log order;
      // the ADIF records in log order.
      std::vector<int> lineOf(static_cast<std::size_t>(qsos) + 1);
      {
        // Holds QSO numbers, counted from 1, which are then sorted into the order expected of the
        // Cabrillo lines.
        std::vector<int> byTime(static_cast<std::size_t>(qsos));
        for (int k = 1; k <= qsos; ++k) byTime[static_cast<std::size_t>(k - 1)] = k;
        // Puts month and day in front of the time: date 10023 at 1600 gives 1002 * 10000 + 1600 =
        // 10021600. The year digit is dropped, which does no harm because it is 3 in every record
        // here.
        const auto key = [&](int k) {
          const QsoRecord& r = c.context.record(k);
          return (r.qsoDate / 1000 * 100 + r.qsoDate / 10 % 100) * 10000 + r.qsoTime;
        };
        // The sort has to be stable: two QSOs of the same minute have equal keys and must keep
        // their log order.
        std::stable_sort(byTime.begin(), byTime.end(),
                         [&](int a, int b) { return key(a) < key(b); });
        // Turns the sorted list round, so that lineOf[k] is the position, from 0, of QSO k among
        // the Cabrillo lines. Slot 0 stays unused because the QSO numbers start at 1.
        for (int j = 0; j < qsos; ++j)
          lineOf[static_cast<std::size_t>(byTime[static_cast<std::size_t>(j)])] = j;
      }
      for (int k = 1; k <= qsos; ++k) {
        const QsoRecord& r = c.context.record(k);
        const CabrilloQsoLine& line =
            log.qsos[static_cast<std::size_t>(lineOf[static_cast<std::size_t>(k)])];
        const AdifRecord& record = adi.records[static_cast<std::size_t>(k - 1)];
        // An assertion, not an expectation: the tokens below are picked out by this layout, so a
        // line of another shape ends the test before they are read.
        ASSERT_TRUE(checkQsoLayout(line, layout, faults));
        const std::string call(trim(r.call()));
        EXPECT_EQ(qsoToken(line, layout, QsoField::kCall), call);
        EXPECT_EQ(*record.find("CALL"), call);
        // Serials are compared as numbers, so any padding in the files does not matter.
        EXPECT_EQ(std::stoi(std::string(qsoToken(line, layout, QsoField::kSentSerial))),
                  r.sentSerial);
        EXPECT_EQ(std::stoi(std::string(*record.find("SRX"))), r.rcvdSerial);
        EXPECT_EQ(qsoToken(line, layout, QsoField::kMode),
                  isPhoneCode(r.bandModeCode) ? "PH" : "CW");
        EXPECT_EQ(*record.find("BAND"),
                  kBandCodes[static_cast<std::size_t>(bandIndex(r.bandModeCode))].adif);
        EXPECT_EQ(record.find("QSO_DATE")->substr(0, 4), c.profile.year ? "2003" : "1993");
        // Outside the parties, a band index above 6 means a band that the contest does not use,
        // and its line is marked X-QSO. Code 7, which is 6 m, is such a case in the Sweepstakes
        // log of the batch tests.
        EXPECT_EQ(line.isExtra, !c.context.isQsoParty() && bandIndex(r.bandModeCode) > 6);
        EXPECT_EQ(record.find("APP_KORVAL_DUPE") != nullptr, isDupe(r));
        // The generator also makes exchanges that start with the digit 1. Those have no letter to
        // compare, so PRECEDENCE is checked for letters alone.
        if (isSs && r.exchange[0] >= 'A' && r.exchange[0] <= 'Z') {
          EXPECT_EQ(*record.find("PRECEDENCE"), std::string(1, r.exchange[0]));
        }
      }
    }
  }
}

// Batch mode: the profile read before anything is built, the two files
// written beside the others, and each failure with its own status.
struct BatchRun {
  testing::FakeFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
};

// Stores the log in binary form under C:\KMR\93SS.KMR and runs a batch on it. A null profile means
// that no .STN file exists, which is not the same as an empty one. The conversion is checked with
// EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
BatchRun runExportBatch(std::string_view logText, const char* profile,
                        std::vector<std::string> arguments) {
  BatchRun run;
  std::string binary, error;
  EXPECT_TRUE(kmrTextToBinary(logText, binary, error)) << error;
  run.files.files["C:\\KMR\\93SS.KMR"] = binary;
  if (profile != nullptr) run.files.files["C:\\KMR\\93SS.STN"] = profile;
  arguments.insert(arguments.begin(), "--batch");
  // The log is named in lower case and without path or extension, so each run also relies on batch
  // mode finding 93SS.KMR from that.
  arguments.push_back("93ss");
  run.status = runBatch(arguments, run.files, run.out, run.err);
  return run;
}

// Two CW QSOs on different bands: code 3 is 20 m and code 7 is 6 m. The second is outside the
// contest's bands, so a Cabrillo export of this log brings a warning even with a faultless
// profile.
constexpr const char* kSweepstakesLog =
    "header|SS CW\n"
    "11063|2100|3|K6AAA|1|1|A7305|2\n"
    "11063|2101|7|W1AW|2|2|B6901|2\n";

TEST(ExportsBatch, AProfileTheLogDoesNotBearOutIsWarnedOf) {
  // The categories are written as given; standard error says where the
  // QSOs disagree, and the run succeeds.
  BatchRun run = runExportBatch(kSweepstakesLog,
                                "CALLSIGN: W6XYZ\nEXCHANGE: Q 74 SCV\nCATEGORY-OPERATOR: MULTI-OP\n"
                                "CATEGORY-POWER: LOW\nCATEGORY-MODE: SSB\nCATEGORY-BAND: 20M\n",
                                {"--outputs=cabrillo"});
  EXPECT_EQ(run.status, kExitOk) << run.err.str();
  const std::string err = run.err.str();
  // Compares just the part before the first message about the .LOG file, so the X-QSO warning for
  // the 6 m contact does not have to be repeated. It also shows that the profile warnings come
  // first.
  EXPECT_EQ(err.substr(0, err.find("C:\\KMR\\93SS.LOG:")),
            "C:\\KMR\\93SS.STN:5: warning: CATEGORY-MODE is SSB, but 2 of the log's 2 QSOs are CW\n"
            "C:\\KMR\\93SS.STN:6: warning: CATEGORY-BAND is 20M, but 1 of the log's 2 QSOs is on "
            "6 m\n");
  const std::string& cabrillo = run.files.files["C:\\KMR\\93SS.LOG"];
  EXPECT_NE(cabrillo.find("CATEGORY-MODE: SSB\r\n"), std::string::npos);
  EXPECT_NE(cabrillo.find("CATEGORY-OPERATOR: MULTI-OP\r\n"), std::string::npos);
  // The given MULTI-OP must not be joined by the default SINGLE-OP that is written when the
  // profile names no operator category.
  EXPECT_EQ(cabrillo.find("SINGLE-OP"), std::string::npos);
  EXPECT_EQ(err.find("CATEGORY-POWER"), std::string::npos);
}

TEST(ExportsBatch, WritesBothFilesWithTheProfileBesideTheLog) {
  // The summary output stands for two files, .SUM and .BRK, so three outputs give four names on
  // standard output.
  BatchRun run = runExportBatch(kSweepstakesLog, "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n",
                                {"--outputs=cabrillo,adif,summary", "--verbose"});
  EXPECT_EQ(run.status, kExitOk) << run.err.str();
  EXPECT_EQ(run.out.str(),
            "C:\\KMR\\93SS.LOG\nC:\\KMR\\93SS.ADI\nC:\\KMR\\93SS.SUM\nC:\\KMR\\93SS.BRK\n");
  EXPECT_EQ(run.err.str(),
            "C:\\KMR\\93SS.LOG:11: QSO 2: 6 m is not a band of this contest; written as X-QSO:\n"
            "C:\\KMR\\93SS.LOG: no CATEGORY-OPERATOR in the station profile: written as SINGLE-OP, "
            "the Cabrillo default\n"
            "C:\\KMR\\93SS.LOG: no CATEGORY-POWER in the station profile: the header has none; add "
            "CATEGORY-POWER: HIGH, LOW or QRP\n");
  const std::string& cabrillo = run.files.files["C:\\KMR\\93SS.LOG"];
  EXPECT_NE(cabrillo.find("CALLSIGN: W6XYZ\r\n"), std::string::npos);
  EXPECT_NE(cabrillo.find("CLAIMED-SCORE: 8\r\n"), std::string::npos);
  EXPECT_NE(run.files.files["C:\\KMR\\93SS.ADI"].find("<ARRL_SECT:2>CT"), std::string::npos);
}

TEST(ExportsBatch, OptionsStandInForTheProfileAndAllWritesEverything) {
  BatchRun run =
      runExportBatch(kSweepstakesLog, nullptr,
                     {"--outputs=all", "--call=w6xyz", "--exchange", "A 74 SCV", "--year=1993"});
  EXPECT_EQ(run.status, kExitOk) << run.err.str();
  for (const char* extension : {".DUP", ".ASC", ".SDF", ".SUM", ".BRK", ".LOG", ".ADI"}) {
    EXPECT_TRUE(run.files.files.count(std::string("C:\\KMR\\93SS") + extension)) << extension;
  }
}

// The complete standard error is compared, so a case fails if a second message follows the one
// expected. The status is kExitUsage, unlike the kExitWriteFailed of a log whose records cannot be
// exported.
TEST(ExportsBatch, AProfileFaultStopsTheRunWithNothingWritten) {
  struct Case {
    const char* name;
    const char* profile;
    std::vector<std::string> arguments;
    const char* message;
  };
  // In the last case a usable 93SS.STN lies beside the log, yet the run stops: a file named with
  // --station is not replaced by the one beside the log. In the year case the fault is between the
  // option and the log, so the message names the option and not the profile.
  const Case cases[] = {
      {"bad tag",
       "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\nGRID-LOCATOR: CM97\n",
       {},
       "C:\\KMR\\93SS.STN:3: GRID-LOCATOR is rejected by the sponsors' log robots\n"},
      {"year digit",
       "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n",
       {"--year=1994"},
       "korval: --year=1994: year 1994 ends in 4 but the log's first QSO is dated in a year "
       "ending in 3\n"},
      {"no profile",
       nullptr,
       {},
       "C:\\KMR\\93SS.STN: no station profile (no such file), so no own call and no exchange "
       "(the sent Sweepstakes exchange, PREC CHECK SECTION); write one or give --call and "
       "--exchange\n"},
      {"no profile, --call given",
       nullptr,
       {"--call=W6XYZ"},
       "C:\\KMR\\93SS.STN: no EXCHANGE (the sent Sweepstakes exchange, PREC CHECK SECTION); no "
       "such file; write it or give --exchange\n"},
      {"tab in a free-text value",
       "CALLSIGN: W6XYZ\nEXCHANGE: A 74 STX\nNAME: Ann\tOp\n",
       {},
       "C:\\KMR\\93SS.STN:3: NAME holds a TAB, which a Cabrillo header line cannot carry; use "
       "blanks\n"},
      {"named file missing",
       "CALLSIGN: W6XYZ\n",
       {"--station=OTHER.STN"},
       "OTHER.STN: file not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"--outputs=summary,cabrillo"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    BatchRun run = runExportBatch(kSweepstakesLog, c.profile, arguments);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err.str(), c.message);
    // Not even the summary sheet, which needs no profile.
    EXPECT_FALSE(run.files.files.count("C:\\KMR\\93SS.SUM"));
    EXPECT_FALSE(run.files.files.count("C:\\KMR\\93SS.LOG"));
  }
  // The profile is not read when no output asked for needs it.
  BatchRun summary = runExportBatch(kSweepstakesLog, "GRID-LOCATOR: CM97\n", {"--outputs=summary"});
  // The GRID-LOCATOR line is the one that stops the "bad tag" case, so success here shows that the
  // profile was left alone.
  EXPECT_EQ(summary.status, kExitOk);
}

// The file of --station serves every log of a run and is read once.
TEST(ExportsBatch, TheStationFileIsReadOncePerRun) {
  testing::FakeFileSystem files;
  std::string binary, error;
  ASSERT_TRUE(kmrTextToBinary(kSweepstakesLog, binary, error)) << error;
  // Three logs with the same contents, named on the command line by their bare letters, are enough
  // to tell one read per run from one read per log.
  for (const char* log : {"C:\\KMR\\A.KMR", "C:\\KMR\\B.KMR", "C:\\KMR\\C.KMR"}) {
    files.files[log] = binary;
  }
  files.files["C:\\KMR\\ME.STN"] = "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n";
  std::ostringstream out, err;
  EXPECT_EQ(runBatch({"--batch", "--outputs=cabrillo", "--station=C:\\KMR\\ME.STN", "A", "B", "C"},
                     files, out, err),
            kExitOk)
      << err.str();
  EXPECT_EQ(files.opensOf["C:\\KMR\\ME.STN"], 1);
  // The output of the last log shows that the run went through to the end, so the single open was
  // not due to stopping early.
  EXPECT_TRUE(files.files.count("C:\\KMR\\C.LOG"));
}

// The time 2500 has no such hour. The fault belongs to the record and not to the profile, so the
// ASCII output is still written and only the two exports are held back.
TEST(ExportsBatch, ARecordThatCannotFormALineLeavesBothFilesOutOnly) {
  BatchRun run = runExportBatch(
      "header|SS CW\n11063|2100|3|K6AAA|1|1|A7305|2\n"
      "11063|2500|3|W1AW|2|2|B6901|2\n",
      "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n", {"--outputs=cabrillo,ascii,adif"});
  EXPECT_EQ(run.status, kExitWriteFailed);
  EXPECT_EQ(run.err.str(),
            "korval: C:\\KMR\\93SS.KMR: QSO 2: time 2500 cannot form a QSO line\n"
            "korval: C:\\KMR\\93SS.LOG and C:\\KMR\\93SS.ADI not written\n");
  EXPECT_TRUE(run.files.files.count("C:\\KMR\\93SS.ASC"));
  EXPECT_FALSE(run.files.files.count("C:\\KMR\\93SS.LOG"));
  EXPECT_FALSE(run.files.files.count("C:\\KMR\\93SS.ADI"));
}

TEST(ExportsBatch, CreatedTimestampComesFromSourceDateEpoch) {
  ::setenv("SOURCE_DATE_EPOCH", "99999999999999", 1);  // past the year 9999: not taken
  EXPECT_NE(exportTimestamp(), 99999999999999);
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  EXPECT_EQ(exportTimestamp(), 1700000000);
  // No time is passed to runBatch, so it takes the timestamp from the environment, and the
  // variable must stay set until this call returns. It is cleared right after, because it belongs
  // to the whole process and would reach later tests.
  BatchRun run =
      runExportBatch(kSweepstakesLog, "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\n", {"--outputs=adif"});
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(run.status, kExitOk);
  // The value 1700000000 is written as 20231114 221320: 8 + 1 + 6 = 15 characters, the length in
  // the tag.
  EXPECT_NE(run.files.files["C:\\KMR\\93SS.ADI"].find("<CREATED_TIMESTAMP:15>20231114 221320 "),
            std::string::npos);
  // The X-QSO warning belongs to the Cabrillo file alone.
  EXPECT_EQ(run.err.str(), "");
}

}  // namespace
}  // namespace korval

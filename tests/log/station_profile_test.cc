/*
 * Checks how a station profile is read from text, overridden by command-line options and compared
 * with facts taken from the log. Most fault cases go through faultsOf, which runs those three
 * steps in that order over one fault list and joins the texts, so a test pins the wording, number
 * and order of the faults at once. Other cases call the steps themselves to look at the resulting
 * profile. The last test takes the whole path through readStationProfile with a fake file system.
 * Some expected texts depend on the current date, because the latest accepted year is next year.
 */
#include "log/export/station_profile.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/fake_file_system.h"

namespace korval {
namespace {

// The default digit 3 agrees with YEAR: 1993. It also agrees with 1923, 2093 and 9993, so the rows
// using those years can only show the range fault. Pass std::nullopt for a log that has no QSOs.
ProfileLogFacts facts(Contest contest, bool inCalifornia = false,
                      std::optional<int> yearDigit = 3) {
  return {contest, inCalifornia, yearDigit};
}

// Gives the current year in UTC, not in local time. tm_year counts from 1900, so 93 stands for
// 1993.
int thisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  ::gmtime_r(&now, &today);
  return today.tm_year + 1900;
}

// Parses text as the file P.STN, applies overrides and checks it against a
// log; returns every fault's text, one per line.
std::string faultsOf(std::string_view text, const ProfileLogFacts& log,
                     const ProfileOverrides& overrides = {}) {
  // One list goes through all three steps, so the text returned keeps the order in which the steps
  // added their faults.
  ProfileFaults faults;
  StationProfile profile = parseStationProfile("P.STN", text, faults);
  // Must come before the check against the log: an option replaces the file's value, and it is the
  // replaced value that has to fit the contest and the year digit.
  applyOverrides(profile, overrides, faults);
  checkAgainstLog(profile, log, faults);
  std::string out;
  for (const ProfileFault& f : faults) out += f.text() + "\n";
  return out;
}

// The text mixes both kinds of line end, blanks before a tag and before its colon, and a last line
// without any line end.
TEST(StationProfile, ReadsTagsWithoutRegardToCaseAndSkipsCommentsAndBlankLines) {
  ProfileFaults faults;
  const StationProfile profile = parseStationProfile("P.STN",
                                                     "# station\r\n"
                                                     "\r\n"
                                                     "callsign: w6xyz/m\r\n"
                                                     "  Category-Power :  low \r\n"
                                                     "NAME: Ann Smith\r\n"
                                                     "ADDRESS: 1 Main St\n"
                                                     "ADDRESS: Box 2\n"
                                                     "SOAPBOX:\n"
                                                     "exchange:  a   74 stx\n"
                                                     "YEAR: 1993",
                                                     faults);
  // This has to stop the test on a fault, since the optional exchange is dereferenced below. The
  // streamed text is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(faults.empty()) << faults.front().text();
  EXPECT_EQ(profile.call(), "W6XYZ/M");
  // Blanks around the value go, each run of blanks inside it becomes one, and the letters are
  // raised to upper case.
  EXPECT_EQ(profile.exchange->value, "A 74 STX");
  EXPECT_EQ(profile.exchange->line, 9);
  EXPECT_EQ(profile.decade(), 1990);
  // CATEGORY-POWER, NAME, two ADDRESS lines and SOAPBOX, in file order. The call, exchange and
  // year are held elsewhere in the profile and do not appear here.
  ASSERT_EQ(profile.cabrilloTags.size(), 5u);
  EXPECT_EQ(profile.cabrilloTags[0].tag, "CATEGORY-POWER");
  EXPECT_EQ(profile.cabrilloTags[0].value, "LOW");
  // Free text keeps its case, unlike the category value above.
  EXPECT_EQ(profile.cabrilloTags[1].value, "Ann Smith");
  EXPECT_EQ(profile.cabrilloTags[3].value, "Box 2");
  EXPECT_EQ(profile.cabrilloTags[4].tag, "SOAPBOX");
  // An empty SOAPBOX is accepted and kept, whereas an empty CLUB is a fault in the table below.
  EXPECT_EQ(profile.cabrilloTags[4].value, "");
}

TEST(StationProfile, EachFaultIsOneLineNamingFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    // The contest decides how the same tag is judged: EXCHANGE is refused for WPX, but Sweepstakes
    // reports a fault when there is none.
    ProfileLogFacts log;
    // Every fault the text may give, each with its line end; empty when the text must be accepted.
    // The word NEXT in capitals is replaced by a year in the loop.
    const char* expected;
  };
  // Rows expecting no fault mark the accepted side of a rule. VE3/W6XYZAB/M has exactly 13
  // characters (3 + 1 + 7 + 1 + 1) and passes, while VE3/W6XYZABCD/M has 15. Tabs around a value
  // are dropped, but one inside it is a fault. Sweepstakes parts are judged separately, so Z 7 XYZ
  // gives three lines. The byte-order mark is a literal of its own because the C of CALLSIGN is a
  // hex digit and would otherwise join the last escape.
  const Case cases[] = {
      {"unknown tag", "CALLSIGN: W6XYZ\nPOWER: 100\n", facts(Contest::kWpx),
       "P.STN:2: unknown tag 'POWER'\n"},
      {"no colon", "CALLSIGN W6XYZ\n", facts(Contest::kWpx),
       "P.STN:1: not a TAG: value line (no colon)\n"},
      {"grid locator", "CALLSIGN: W6XYZ\nGRID-LOCATOR: CM97\n", facts(Contest::kWpx),
       "P.STN:2: GRID-LOCATOR is rejected by the sponsors' log robots\n"},
      {"x- tag", "CALLSIGN: W6XYZ\nx-rig: ft-1000\n", facts(Contest::kWpx),
       "P.STN:2: X- tags are rejected by the sponsors' log robots\n"},
      {"cabrillo 2 section", "CALLSIGN: W6XYZ\nARRL-SECTION: SV\n", facts(Contest::kWpx),
       "P.STN:2: ARRL-SECTION is a Cabrillo 2 tag the sponsors' log robots reject; the own "
       "section goes in EXCHANGE or LOCATION\n"},
      {"cabrillo 2 category", "CALLSIGN: W6XYZ\nCATEGORY: SINGLE-OP ALL LOW\n",
       facts(Contest::kWpx),
       "P.STN:2: CATEGORY is a Cabrillo 2 tag the sponsors' log robots reject; use the "
       "CATEGORY-... tags\n"},
      {"written by korval", "CALLSIGN: W6XYZ\nCLAIMED-SCORE: 5\n", facts(Contest::kWpx),
       "P.STN:2: KORVAL writes CLAIMED-SCORE from the log's tallies\n"},
      {"off time", "CALLSIGN: W6XYZ\nOFFTIME: 1993-10-02 1800 1993-10-02 1900\n",
       facts(Contest::kWpx),
       "P.STN:2: OFFTIME is not written: the sponsors compute off time themselves\n"},
      {"value list", "CALLSIGN: W6XYZ\nCATEGORY-POWER: MEDIUM\n", facts(Contest::kWpx),
       "P.STN:2: CATEGORY-POWER 'MEDIUM' is not one of HIGH, LOW, QRP\n"},
      {"empty value", "CALLSIGN: W6XYZ\nCLUB:\n", facts(Contest::kWpx),
       "P.STN:2: CLUB has no value\n"},
      {"twice", "CALLSIGN: W6XYZ\n\nCALLSIGN: K6AAA\n", facts(Contest::kWpx),
       "P.STN:3: CALLSIGN given twice (first on line 1)\n"},
      {"seventh address",
       "CALLSIGN: W6XYZ\nADDRESS: 1\nADDRESS: 2\nADDRESS: 3\nADDRESS: 4\n"
       "ADDRESS: 5\nADDRESS: 6\nADDRESS: 7\n",
       facts(Contest::kWpx), "P.STN:8: ADDRESS given more than 6 times\n"},
      {"three slashes", "CALLSIGN: VE3/W6XYZ/M/P\n", facts(Contest::kWpx),
       "P.STN:1: call sign 'VE3/W6XYZ/M/P' has more than two \"/\"\n"},
      {"call character", "CALLSIGN: W6-XYZ\n", facts(Contest::kWpx),
       "P.STN:1: call sign 'W6-XYZ' holds a character other than letters, digits and \"/\"\n"},
      // One fault, one line: a tag given wrongly is not also missing.
      {"empty call", "CALLSIGN:\n", facts(Contest::kWpx), "P.STN:1: CALLSIGN has no value\n"},
      {"bad ss exchange line", "CALLSIGN: W6XYZ\nEXCHANGE \n", facts(Contest::kSweepstakes),
       "P.STN:2: not a TAG: value line (no colon)\n"},
      {"call too long", "CALLSIGN: VE3/W6XYZABCD/M\n", facts(Contest::kWpx),
       "P.STN:1: call sign 'VE3/W6XYZABCD/M' is longer than the 13 characters a Cabrillo QSO "
       "line has for a call\n"},
      {"call of 13", "CALLSIGN: VE3/W6XYZAB/M\n", facts(Contest::kWpx), ""},
      {"year 2093", "CALLSIGN: W6XYZ\nYEAR: 2093\n", facts(Contest::kWpx),
       "P.STN:2: year 2093 is after next year (NEXT)\n"},
      {"year 9993", "CALLSIGN: W6XYZ\nYEAR: 9993\n", facts(Contest::kWpx),
       "P.STN:2: year 9993 is after next year (NEXT)\n"},
      {"tab in free text", "CALLSIGN: W6XYZ\nNAME: Ann\tOp\n", facts(Contest::kWpx),
       "P.STN:2: NAME holds a TAB, which a Cabrillo header line cannot carry; use blanks\n"},
      {"tab in soapbox", "CALLSIGN: W6XYZ\nSOAPBOX: a\tb\n", facts(Contest::kWpx),
       "P.STN:2: SOAPBOX holds a TAB, which a Cabrillo header line cannot carry; use blanks\n"},
      {"tab around the value", "CALLSIGN:\tW6XYZ\t\nNAME:\tAnn Op\t\n", facts(Contest::kWpx), ""},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "CALLSIGN: W6XYZ\n",
       facts(Contest::kWpx), ""},
      {"non-ascii", "CALLSIGN: W6XYZ\nNAME: J\xc3\xbcrgen\n", facts(Contest::kWpx),
       "P.STN:2: not plain ASCII text (the Cabrillo file takes ASCII only)\n"},
      {"year form", "CALLSIGN: W6XYZ\nYEAR: 93\n", facts(Contest::kWpx),
       "P.STN:2: year '93' is not four digits\n"},
      {"year too early", "CALLSIGN: W6XYZ\nYEAR: 1923\n", facts(Contest::kWpx),
       "P.STN:2: year 1923 is before 1930\n"},
      {"year digit", "CALLSIGN: W6XYZ\nYEAR: 1994\n", facts(Contest::kWpx),
       "P.STN:2: year 1994 ends in 4 but the log's first QSO is dated in a year ending in 3\n"},
      {"wpx exchange", "CALLSIGN: W6XYZ\nEXCHANGE: 001\n", facts(Contest::kWpx),
       "P.STN:2: EXCHANGE is not taken: WPX sends the serial only\n"},
      {"ss no exchange", "CALLSIGN: W6XYZ\n", facts(Contest::kSweepstakes),
       "P.STN: no EXCHANGE (the sent Sweepstakes exchange, PREC CHECK SECTION); add an "
       "EXCHANGE line or give --exchange\n"},
      {"ss form", "CALLSIGN: W6XYZ\nEXCHANGE: A74STX\n", facts(Contest::kSweepstakes),
       "P.STN:2: exchange 'A74STX' is not PREC CHECK SECTION (for example A 74 STX)\n"},
      {"ss parts", "CALLSIGN: W6XYZ\nEXCHANGE: Z 7 XYZ\n", facts(Contest::kSweepstakes),
       "P.STN:2: precedence 'Z' is none of A, B, M, Q, S, U\n"
       "P.STN:2: check '7' is not two digits\n"
       "P.STN:2: section 'XYZ' is no ARRL section\n"},
      {"party county", "CALLSIGN: W6XYZ\nEXCHANGE: TX\n", facts(Contest::kQsoParty, true),
       "P.STN:2: exchange 'TX' is no California county (a 1993 abbreviation or today's "
       "four-letter code)\n"},
      {"party outside ca", "CALLSIGN: W6XYZ\nEXCHANGE: CA\n", facts(Contest::kQsoParty, false),
       "P.STN:2: a station outside California sends its state, province or DX, not CA\n"},
      {"party state", "CALLSIGN: W6XYZ\nEXCHANGE: SDGO\n", facts(Contest::kQsoParty, false),
       "P.STN:2: exchange 'SDGO' is no state or province code and not DX\n"},
  };
  const std::string nextYear = std::to_string(thisYear() + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected = c.expected;
    // The search is case sensitive, so it passes over the words "next year" in the same message.
    // Rows without the capitals are compared unchanged.
    if (const std::size_t at = expected.find("NEXT"); at != std::string::npos) {
      expected.replace(at, 4, nextYear);
    }
    EXPECT_EQ(faultsOf(c.text, c.log), expected);
  }
}

// Acceptance shows as an empty fault text. Whether a code fits depends on where the station is:
// SDGO passes here with inCalifornia set, but the table above refuses it from outside. A check
// needs both digits, hence 05 and not 5.
TEST(StationProfile, AcceptsEachContestsExchangeIn1993AndTodaysCodes) {
  struct Case {
    const char* exchange;
    ProfileLogFacts log;
  };
  const Case cases[] = {
      {"A 74 STX", facts(Contest::kSweepstakes)}, {"Q 05 PQ", facts(Contest::kSweepstakes)},
      {"B 99 TER", facts(Contest::kSweepstakes)}, {"SDGO", facts(Contest::kQsoParty, true)},
      {"SDIE", facts(Contest::kQsoParty, true)},  {"MAR", facts(Contest::kQsoParty, false)},
      {"MR", facts(Contest::kQsoParty, false)},   {"DX", facts(Contest::kQsoParty, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exchange);
    EXPECT_EQ(faultsOf(std::string("CALLSIGN: W6XYZ\nEXCHANGE: ") + c.exchange, c.log), "");
  }
}

TEST(StationProfile, OptionsOverrideTheFileAndAreCheckedAlike) {
  ProfileFaults faults;
  StationProfile profile =
      parseStationProfile("P.STN", "CALLSIGN: W6XYZ\nYEAR: 1993\nEXCHANGE: SF\n", faults);
  // The values are call, year and exchange, in that order. They are raised to upper case like
  // those of the file, and 2003 still ends in the log's digit 3.
  applyOverrides(profile, {"k6aaa", "2003", "sdgo"}, faults);
  checkAgainstLog(profile, facts(Contest::kQsoParty, true), faults);
  ASSERT_TRUE(faults.empty()) << faults.front().text();
  EXPECT_EQ(profile.call(), "K6AAA");
  EXPECT_EQ(profile.qsoYear(3), 2003);
  // The option's county, not the SF the file gave.
  EXPECT_EQ(profile.sent.qth, "SDGO");

  // With no file text behind them, these faults name the option instead of a file and line. Two
  // bad options give two lines, and the faulty call is not reported as absent as well.
  EXPECT_EQ(faultsOf("", facts(Contest::kWpx), {"K6//A", "19x3", std::nullopt}),
            "korval: --call=K6//A: call sign 'K6//A' has an empty part around a \"/\"\n"
            "korval: --year=19x3: year '19x3' is not four digits\n");
  // An option's value is shown escaped, in the option too: a line end in
  // --call cannot start a line of its own.
  EXPECT_EQ(faultsOf("", facts(Contest::kWpx), {"K6A\nQSO: fake", std::nullopt, std::nullopt}),
            "korval: --call=K6A\\x0AQSO: fake: call sign 'K6A\\x0AQSO: FAKE' holds a character "
            "other than letters, digits and \"/\"\n");
  // 18 characters against the limit of 13.
  EXPECT_EQ(
      faultsOf("", facts(Contest::kWpx), {"W6ABCDEFGHIJKLMNOP", std::nullopt, std::nullopt}),
      "korval: --call=W6ABCDEFGHIJKLMNOP: call sign 'W6ABCDEFGHIJKLMNOP' is longer than the 13 "
      "characters a Cabrillo QSO line has for a call\n");
  // Next year is the last one accepted, so the year after it is the first to fail. Its last digit
  // may differ from the log's 3 as well, yet only the range fault is expected.
  const std::string nextYear = std::to_string(thisYear() + 1);
  const std::string tooLate = std::to_string(thisYear() + 2);
  EXPECT_EQ(
      faultsOf("CALLSIGN: W6XYZ\n", facts(Contest::kWpx), {std::nullopt, tooLate, std::nullopt}),
      "korval: --year=" + tooLate + ": year " + tooLate + " is after next year (" + nextYear +
          ")\n");
}

TEST(StationProfile, YearDecidesTheDecadeAndDefaultsToTheNineties) {
  ProfileFaults faults;
  StationProfile profile = parseStationProfile("P.STN", "CALLSIGN: W6XYZ\n", faults);
  // Without a YEAR the decade is 1990, and the log's digit 3 is added to it.
  EXPECT_EQ(profile.qsoYear(3), 1993);
  applyOverrides(profile, {std::nullopt, "2004", std::nullopt}, faults);
  // The option moves the decade to 2000, so digit 4 now gives 2004.
  EXPECT_EQ(profile.qsoYear(4), 2004);
  // A log without QSOs has no year digit to disagree with.
  checkAgainstLog(profile, facts(Contest::kWpx, false, std::nullopt), faults);
  EXPECT_TRUE(faults.empty());
}

TEST(StationProfile, ReadsTheFileThroughTheFileLayer) {
  korval::testing::FakeFileSystem files;
  files.files["LOGS/93SS.STN"] = "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SV\n";
  ProfileFaults faults;
  // The first name is the one given by --station, empty when the option is not used; the second is
  // the default file.
  auto profile =
      readStationProfile(files, {"", "LOGS/93SS.STN"}, {}, facts(Contest::kSweepstakes), faults);
  ASSERT_TRUE(profile.has_value());
  // The exchange has already been split into its parts when the profile is returned, so no
  // separate check against the log is needed here.
  EXPECT_EQ(profile->sent.section, "SV");
  EXPECT_EQ(profile->sent.precedence, 'A');

  // Without the default file the options alone will do ...
  profile = readStationProfile(files, {"", "LOGS/93WPX.STN"}, {"W6XYZ", {}, {}},
                               facts(Contest::kWpx), faults);
  ASSERT_TRUE(profile.has_value());
  // An empty name tells that no file was read and the profile comes from the options alone.
  EXPECT_TRUE(profile->fileName.empty());
  // ... but a missing file named by --station is a fault, and so is a
  // missing default file when nothing else gives the call.
  EXPECT_FALSE(readStationProfile(files, {"MY.STN", "LOGS/93WPX.STN"}, {"W6XYZ", {}, {}},
                                  facts(Contest::kWpx), faults));
  EXPECT_FALSE(readStationProfile(files, {"", "LOGS/93WPX.STN"}, {}, facts(Contest::kWpx), faults));
  // The same list was passed to all four reads, so a count of two also proves that the first two
  // reads added nothing.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].text(), "MY.STN: file not found");
  EXPECT_EQ(faults[1].text(),
            "LOGS/93WPX.STN: no station profile (no such file) and no --call; write one or give "
            "--call");
}

}  // namespace
}  // namespace korval

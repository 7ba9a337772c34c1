// Cabrillo and ADIF logs as loggers write them, read into the neutral form.

#include "log/input/log_input.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

const LogContest kWpxCw{Contest::kWpx, ContestMode::kCw};
const LogContest kSsPhone{Contest::kSweepstakes, ContestMode::kPhone};
// kBoth lets one log hold CW and phone QSOs; the other two contests are bound to one mode.
const LogContest kParty{Contest::kQsoParty, ContestMode::kBoth};

std::string cabrillo(std::string_view contest, std::string_view qsoLines,
                     std::string_view version = "3.0") {
  return "START-OF-LOG: " + std::string(version) + "\r\nCONTEST: " + std::string(contest) +
         "\r\nCALLSIGN: K1ABC\r\n" + std::string(qsoLines) + "END-OF-LOG:\r\n";
}

TEST(LogInput, FormatToldByContent) {
  EXPECT_EQ(formatOfBytes("START-OF-LOG: 3.0\r\n"), LogFormat::kCabrillo);
  EXPECT_EQ(formatOfBytes("\r\n  start-of-log: 2.0\n"), LogFormat::kCabrillo);
  // A UTF-8 byte order mark ahead of the tag must not hide it.
  EXPECT_EQ(formatOfBytes("\xEF\xBB\xBFSTART-OF-LOG: 3.0\n"), LogFormat::kCabrillo);
  EXPECT_EQ(formatOfBytes("<CALL:5>K1ABC<eor>"), LogFormat::kAdif);
  // ADIF allows free text before the header fields, so the first character alone can't decide the
  // format.
  EXPECT_EQ(formatOfBytes("Made by a logger\r\n<ADIF_VER:5>3.1.4<EOH>\r\n"), LogFormat::kAdif);
  // The explicit length keeps the NUL bytes, which would otherwise end the string.
  EXPECT_EQ(formatOfBytes(std::string("\x01\x02KMRIN\0\0\0", 10)), LogFormat::kKmr);
  // The binary format is the fallback: whatever shows neither a Cabrillo tag nor an ADIF field is
  // taken as KMR, even empty input.
  EXPECT_EQ(formatOfBytes(""), LogFormat::kKmr);
  EXPECT_EQ(formatOfBytes("just text"), LogFormat::kKmr);
}

TEST(LogInput, ContestIds) {
  // Ids match in any case and with blanks around them. An id outside the known ones gives no value
  // rather than a default contest.
  EXPECT_EQ(contestOfId("cq-wpx-cw"), kWpxCw);
  EXPECT_EQ(contestOfId(" ARRL-SS-SSB "), kSsPhone);
  EXPECT_EQ(contestOfId("CA-QSO-PARTY"), kParty);
  EXPECT_FALSE(contestOfId("CQ-WW-CW").has_value());
  // The order matters too: the fault for an unknown contest quotes this list, and a later test
  // looks for CA-QSO-PARTY as its first entry.
  EXPECT_EQ(knownContestIds(), "CA-QSO-PARTY, CQ-WPX-CW, CQ-WPX-SSB, ARRL-SS-CW, ARRL-SS-SSB");
}

// Real-world line forms: each must read as the same WPX QSO.
TEST(LogInput, CabrilloLineFormsOfWpx) {
  const std::string_view lines[] = {
      // as KORVAL and N1MM space them
      "QSO: 14000 CW 1994-05-28 0001 K1ABC         599 001    JA1XYZ        599 123\r\n",
      // single blanks, lower case, a fraction of a kHz
      "qso: 14025.5 cw 1994-05-28 0001 k1abc 599 1 ja1xyz 599 123\r\n",
      // tabs and a transmitter id
      "QSO:\t14025\tCW\t1994-05-28\t0001\tK1ABC\t599\t001\tJA1XYZ\t599\t0123\t1\r\n",
      // LF only, trailing blanks
      "QSO:  14000 CW 1994-05-28 0001 K1ABC 599 001 JA1XYZ 599 123   \n",
  };
  for (const std::string_view line : lines) {
    SCOPED_TRACE(std::string(line));
    for (std::string_view version : {"2.0", "3.0"}) {
      const InputLog log = readCabrilloLog(cabrillo("CQ-WPX-CW", line, version), std::nullopt);
      // The streamed text is evaluated only when the assertion fails, so front() is not called on
      // an empty list.
      ASSERT_TRUE(log.faults.empty())
          << log.faults.front().line << ": " << log.faults.front().reason;
      ASSERT_EQ(log.qsos.size(), 1u);
      const InputQso& q = log.qsos[0];
      EXPECT_EQ(q.line, 4);
      // Bands are numbered from 1 for 10m downwards, so 14000 kHz and 14025.5 kHz are both band 3,
      // the 20m band.
      EXPECT_EQ(q.band, 3);
      EXPECT_FALSE(q.isPhone);
      EXPECT_EQ(q.date, (CivilDate{1994, 5, 28}));
      // Time is HHMM read as one decimal number: 0001 becomes 1 and 2359 would be 2359, not
      // minutes since midnight.
      EXPECT_EQ(q.time, 1);
      EXPECT_EQ(q.ownCall, "K1ABC");
      EXPECT_EQ(q.call, "JA1XYZ");
      EXPECT_EQ(q.sentSerial, 1);
      // Leading zeros are dropped, so 123 and 0123 are the same serial. In the tab-separated line,
      // the 1 after it is the transmitter id and must not be taken for the serial.
      EXPECT_EQ(q.rcvdSerial, 123);
    }
  }
}

TEST(LogInput, CabrilloExchangesOfEachContest) {
  {
    // Each side of a Sweepstakes line is a call followed by serial, precedence, check and section.
    // The sent half comes first, so CT lands in sentSection and SCV in section.
    const InputLog log = readCabrilloLog(
        cabrillo("ARRL-SS-SSB",
                 "QSO:  7200 PH 1994-11-19 2100 K1ABC      1 A 74 CT  W6XYZ     12 B 80 SCV\r\n"
                 "QSO:  3800 LSB 1994-11-19 2101 K1ABC 2 A 74 CT VE3AA 3 Q 99 ONE\r\n"),
        std::nullopt);
    ASSERT_TRUE(log.faults.empty()) << log.faults.front().reason;
    ASSERT_EQ(log.qsos.size(), 2u);
    EXPECT_EQ(log.qsos[0].precedence, 'B');
    EXPECT_EQ(log.qsos[0].check, "80");
    EXPECT_EQ(log.qsos[0].section, "SCV");
    EXPECT_EQ(log.qsos[0].sentSection, "CT");
    // LSB is a phone mode as well, although PH is the usual Cabrillo word for it.
    EXPECT_TRUE(log.qsos[1].isPhone);
    EXPECT_EQ(log.qsos[1].section, "ONE");
  }
  {
    const InputLog log = readCabrilloLog(
        cabrillo("ca-qso-party",
                 "QSO: 21000 CW 1994-10-01 1600 K1ABC          1 MA   W6XYZ          5 SCLA\r\n"
                 "QSO:    50 PH 1994-10-01 1601 K1ABC 2 MA W6ZZZ 6 ALAM\r\n"
                 "X-QSO: 14000 FM 1994-10-01 1602 K1ABC 3 MA W6ZZ 7 SDIE\r\n"),
        std::nullopt);
    ASSERT_TRUE(log.faults.empty()) << log.faults.front().reason;
    ASSERT_EQ(log.qsos.size(), 3u);
    EXPECT_EQ(log.qsos[0].qth, "SCLA");
    EXPECT_EQ(log.qsos[0].sentQth, "MA");
    // A bare 50 names the 6m band in MHz, while the HF lines give kHz. The party takes this band;
    // in the WPX contest the same value is a fault.
    EXPECT_EQ(log.qsos[1].band, 7);
    // An X-QSO line is parsed like a QSO line and kept, only marked, so it still counts in the
    // size above.
    EXPECT_TRUE(log.qsos[2].isExtra);
    EXPECT_TRUE(log.qsos[2].isPhone);
  }
}

TEST(LogInput, CabrilloHeadersAndContestOption) {
  const std::string text =
      "START-OF-LOG: 3.0\nCALLSIGN: K1ABC\nCATEGORY-OPERATOR: SINGLE-OP\nNAME: "
      "J\xC3\xA9r\xC3\xB4me\n"
      "ADDRESS: 1 Main St\nSOAPBOX: fun\nX-MY-TAG: kept\n"
      "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1\nEND-OF-LOG:\n";
  // Without a CONTEST line or an option the reader can't tell how to split the exchange. It
  // reports that once for the log, not once per QSO, and reads no QSOs.
  const InputLog without = readCabrilloLog(text, std::nullopt);
  ASSERT_EQ(without.faults.size(), 1u);
  EXPECT_NE(without.faults[0].reason.find("--contest"), std::string::npos);
  EXPECT_TRUE(without.qsos.empty());
  // The option takes the place of the absent CONTEST line, so the same text now reads without
  // faults.
  const InputLog given = readCabrilloLog(text, kWpxCw);
  EXPECT_TRUE(given.faults.empty());
  EXPECT_EQ(given.qsos.size(), 1u);
  ASSERT_NE(given.find("NAME"), nullptr);
  // Header values may hold UTF-8 and keep their bytes, unlike calls, where a byte outside ASCII is
  // a fault.
  EXPECT_EQ(given.find("NAME")->value, "J\xC3\xA9r\xC3\xB4me");
  // A tag starting with X- is accepted and kept even if unknown; a plain unknown tag such as FOO
  // is a fault.
  EXPECT_NE(given.find("X-MY-TAG"), nullptr);

  const InputLog other = readCabrilloLog(cabrillo("CQ-WW-CW", ""), std::nullopt);
  ASSERT_EQ(other.faults.size(), 1u);
  EXPECT_EQ(other.faults[0].line, 2);
  EXPECT_NE(other.faults[0].reason.find("'CQ-WW-CW' is not one KORVAL reads (CA-QSO-PARTY"),
            std::string::npos);
}

TEST(LogInput, EveryBadLineReason) {
  struct Case {
    std::string_view contest;
    std::string_view line;
    std::string_view reason;
  };
  // Each row breaks one thing, so the reader must name that cause and no other. A WPX line needs
  // 10 fields and may have an eleventh, the transmitter id: 9 are too few, 12 too many, and an
  // eleventh that is a letter gets its own reason. Dates and times have two reasons each, one for
  // a wrong form (001) and one for a value that does not exist (2460).
  const Case cases[] = {
      {"CQ-WPX-CW", "FOO: bar", "unknown tag 'FOO'"},
      {"CQ-WPX-CW", "this is no tag line", "not a 'TAG: value' line"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599",
       "too few fields: 9 of 10"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1 0 0",
       "too many fields"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1 A", "transmitter id"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-02-30 0001 K1ABC 599 1 JA1XYZ 599 1",
       "date '1994-02-30' does not exist"},
      {"CQ-WPX-CW", "QSO: 14000 CW 28-05-1994 0001 K1ABC 599 1 JA1XYZ 599 1", "is not YYYY-MM-DD"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 2460 K1ABC 599 1 JA1XYZ 599 1",
       "time '2460' does not exist"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 001 K1ABC 599 1 JA1XYZ 599 1", "is not HHMM"},
      {"CQ-WPX-CW", "QSO: 10100 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1",
       "no band of the contest"},
      {"CQ-WPX-CW", "QSO: 50 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1",
       "no band of the contest"},
      {"CQ-WPX-CW", "QSO: 14000 RY 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1",
       "neither CW nor phone"},
      {"CQ-WPX-CW", "QSO: 14000 PH 1994-05-28 0001 K1ABC 59 1 JA1XYZ 59 1",
       "phone QSO in a CW contest"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1\xC3\x9FZ 599 1", "not ASCII"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1X,Z 599 1", "holds ','"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 VE3/JA1XYZ/QRP 599 1",
       "'VE3/JA1XYZ/QRP' is longer than 13 characters"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 X1",
       "received serial 'X1'"},
      {"CQ-WPX-CW", "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 5999 1", "RST '5999'"},
      {"ARRL-SS-CW", "QSO: 14000 CW 1994-11-05 2100 K1ABC 1 A 74 CT W6XYZ 1 X 80 SCV",
       "precedence 'X'"},
      {"ARRL-SS-CW", "QSO: 14000 CW 1994-11-05 2100 K1ABC 1 A 74 CT W6XYZ 1 A 8 SCV", "check '8'"},
      {"ARRL-SS-CW", "QSO: 14000 CW 1994-11-05 2100 K1ABC 1 A 74 CT W6XYZ 1 A 80 XYZ",
       "section 'XYZ'"},
      {"CA-QSO-PARTY", "QSO: 14000 CW 1994-10-01 1600 K1ABC 1 MA W6XYZ 1 ZZZZ", "QTH 'ZZZZ'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    const InputLog log = readCabrilloLog(
        cabrillo(c.contest, std::string(c.line) + "\r\n" +
                                (c.contest == "CQ-WPX-CW"
                                     ? "QSO: 14000 CW 1994-05-28 0002 K1ABC 599 2 JA1ABC 599 2\r\n"
                                     : "")),
        std::nullopt);
    ASSERT_EQ(log.faults.size(), 1u);
    EXPECT_EQ(log.faults[0].line, 4);
    EXPECT_NE(log.faults[0].reason.find(c.reason), std::string::npos) << log.faults[0].reason;
    // The rest of the log is still read.
    EXPECT_EQ(log.qsos.size(), c.contest == "CQ-WPX-CW" ? 1u : 0u);
  }
  // A log cut off before END-OF-LOG is a fault even if it holds no QSO, since lines may have been
  // lost.
  const InputLog noEnd = readCabrilloLog("START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\n", std::nullopt);
  ASSERT_EQ(noEnd.faults.size(), 1u);
  EXPECT_NE(noEnd.faults[0].reason.find("END-OF-LOG"), std::string::npos);
  const InputLog after = readCabrilloLog(cabrillo("CQ-WPX-CW", "") + "QSO: x\n", std::nullopt);
  ASSERT_EQ(after.faults.size(), 1u);
  EXPECT_EQ(after.faults[0].line, 5);
  // Versions 2.0 and 3.0 are read above; 1.0 is refused at the START-OF-LOG line itself.
  const InputLog version = readCabrilloLog(cabrillo("CQ-WPX-CW", "", "1.0"), std::nullopt);
  ASSERT_EQ(version.faults.size(), 1u);
  EXPECT_EQ(version.faults[0].line, 1);
}

// Fields a log repeats line after line (frequency, date, time, own call,
// sent section) read the same on every line, and a bad one after good ones, or
// repeated, is a fault each time.
TEST(LogInput, RepeatedFieldsReadLikeNew) {
  const InputLog log = readCabrilloLog(
      cabrillo("ARRL-SS-CW",
               "QSO: 14000 CW 1994-11-05 2100 k1abc 1 A 74 ct W6XYZ 1 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2100 k1abc 2 A 74 ct W6XYA 2 A 80 SCV\r\n"
               "QSO: 7000 CW 1994-11-05 2102 k1abc 3 A 74 ct W6XYB 3 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-31 2103 k1abc 4 A 74 ct W6XYC 4 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-31 2104 k1abc 5 A 74 ct W6XYD 5 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2105 k1a#c 6 A 74 ct W6XYE 6 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2106 k1a#c 7 A 74 ct W6XYF 7 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2107 k1abc 8 A 74 zz W6XYG 8 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2108 k1abc 9 A 74 zz W6XYH 9 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2109 k1abc 10 A 74 ct W6XYI 10 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2460 k1abc 11 A 74 ct W6XYJ 11 A 80 SCV\r\n"
               "QSO: 14000 CW 1994-11-05 2460 k1abc 12 A 74 ct W6XYK 12 A 80 SCV\r\n"),
      std::nullopt);
  ASSERT_EQ(log.qsos.size(), 4u);
  for (const InputQso& q : log.qsos) {
    SCOPED_TRACE(q.line);
    // The log writes k1abc and ct; the stored values are upper case on the first line and on every
    // repeat.
    EXPECT_EQ(q.ownCall, "K1ABC");
    EXPECT_EQ(q.sentSection, "CT");
    EXPECT_EQ(q.date, (CivilDate{1994, 11, 5}));
    EXPECT_EQ(q.band, q.line == 6 ? 4 : 3);
    EXPECT_EQ(q.time, q.line == 13 ? 2109 : 2100 + (q.line == 6 ? 2 : 0));
  }
  // Faults quote the field as the log wrote it, in lower case, not the upper-case form that is
  // stored.
  const std::pair<int, std::string_view> faults[] = {{7, "date '1994-11-31' does not exist"},
                                                     {8, "date '1994-11-31' does not exist"},
                                                     {9, "own call 'k1a#c' holds '#'"},
                                                     {10, "own call 'k1a#c' holds '#'"},
                                                     {11, "sent section 'zz'"},
                                                     {12, "sent section 'zz'"},
                                                     {14, "time '2460' does not exist"},
                                                     {15, "time '2460' does not exist"}};
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(log.faults.size(), std::size(faults));
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    EXPECT_EQ(log.faults[i].line, faults[i].first);
    EXPECT_NE(log.faults[i].reason.find(faults[i].second), std::string::npos)
        << log.faults[i].reason;
  }
}

TEST(LogInput, AdifAsLoggersWriteIt) {
  // Each field gives its length in bytes, not characters: the name has six letters, but two of
  // them take two bytes each in UTF-8, hence 8. Whatever follows the counted bytes, such as the
  // blank after 3.1.4, is not part of the value.
  const std::string text =
      "Exported by a logger\r\n<adif_ver:5>3.1.4 <EOH>\r\n"
      // KORVAL's own form
      "<CALL:6>JA1XYZ <QSO_DATE:8>19940528 <TIME_ON:4>0001 <BAND:3>20m <MODE:2>CW "
      "<CONTEST_ID:9>CQ-WPX-CW <STATION_CALLSIGN:5>K1ABC <STX:3>001 <SRX:3>123 "
      "<MY_NAME:8>J\xC3\xA9r\xC3\xB4me <EOR>\r\n"
      // any case, any order, FREQ without BAND, seconds in the time, the
      // serial only in SRX_STRING
      "<srx_string:2>77<Freq:6>7.0255<mode:2>cw<time_on:6>000230<qso_date:8>19940528"
      "<call:5>w6xyz<eor>\r\n";
  // No contest is passed in: CONTEST_ID in the first record sets it, and the second record, which
  // has none, is read under the same contest.
  const InputLog log = readAdifLog(text, std::nullopt);
  ASSERT_TRUE(log.faults.empty()) << log.faults.front().line << ": " << log.faults.front().reason;
  EXPECT_EQ(log.version, "3.1.4");
  ASSERT_EQ(log.qsos.size(), 2u);
  EXPECT_EQ(log.qsos[0].line, 3);
  EXPECT_EQ(log.qsos[0].rcvdSerial, 123);
  EXPECT_EQ(log.qsos[0].ownCall, "K1ABC");
  EXPECT_EQ(log.qsos[1].line, 4);
  EXPECT_EQ(log.qsos[1].call, "W6XYZ");
  // ADIF gives FREQ in MHz, so 7.0255 is the 40m band, number 4.
  EXPECT_EQ(log.qsos[1].band, 4);
  // 000230 is 00:02:30; the seconds are dropped and 0002 is left.
  EXPECT_EQ(log.qsos[1].time, 2);
  EXPECT_EQ(log.qsos[1].rcvdSerial, 77);
  // ADIF keeps these in each record, so they are lifted from STATION_CALLSIGN and MY_NAME to the
  // names a Cabrillo header uses. Callers can then look them up without knowing the format.
  ASSERT_NE(log.find("CALLSIGN"), nullptr);
  EXPECT_EQ(log.find("CALLSIGN")->value, "K1ABC");
  EXPECT_EQ(log.find("NAME")->value, "J\xC3\xA9r\xC3\xB4me");
}

TEST(LogInput, AdifExchangeFallbacks) {
  // Sweepstakes: specific fields, or SRX_STRING; SUBMODE with MODE SSB.
  const InputLog ss = readAdifLog(
      "<CALL:5>W6XYZ<QSO_DATE:8>19941119<TIME_ON:4>2100<BAND:3>40M<MODE:3>SSB<SUBMODE:3>LSB"
      "<SRX:2>12<PRECEDENCE:1>B<CHECK:2>80<ARRL_SECT:3>SCV<EOR>"
      "<CALL:5>W7XYZ<QSO_DATE:8>19941119<TIME_ON:4>2101<BAND:3>40M<MODE:3>USB"
      "<SRX_STRING:10>13 Q 99 OR<STX_STRING:9>2 A 74 CT<EOR>",
      kSsPhone);
  ASSERT_TRUE(ss.faults.empty()) << ss.faults.front().reason;
  ASSERT_EQ(ss.qsos.size(), 2u);
  EXPECT_EQ(ss.qsos[0].section, "SCV");
  // SRX_STRING is split like the Cabrillo exchange: 13 Q 99 OR is serial, precedence, check and
  // section. STX_STRING has the same order for the sent side.
  EXPECT_EQ(ss.qsos[1].rcvdSerial, 13);
  EXPECT_EQ(ss.qsos[1].precedence, 'Q');
  EXPECT_EQ(ss.qsos[1].section, "OR");
  EXPECT_EQ(ss.qsos[1].sentSection, "CT");
  EXPECT_EQ(ss.qsos[1].sentSerial, 2);

  // QSO party: CNTY by name, STATE, VE_PROV, SRX_STRING.
  const InputLog party = readAdifLog(
      "<CONTEST_ID:12>CA-QSO-PARTY"
      "<CALL:5>W6XYZ<QSO_DATE:8>19941001<TIME_ON:4>1600<BAND:3>15M<MODE:2>CW<SRX:1>5"
      "<CNTY:10>CA,Alameda<EOR>"
      "<CALL:5>K1XYZ<QSO_DATE:8>19941001<TIME_ON:4>1601<BAND:3>15M<MODE:2>CW<SRX:1>6"
      "<STATE:2>MA<EOR>"
      "<CALL:6>VE3XYZ<QSO_DATE:8>19941001<TIME_ON:4>1602<BAND:3>15M<MODE:2>CW<SRX:1>7"
      "<VE_PROV:2>ON<EOR>"
      "<CALL:5>W6ABC<QSO_DATE:8>19941001<TIME_ON:4>1603<BAND:3>15M<MODE:2>CW"
      "<SRX_STRING:6>8 SCLA<EOR>",
      std::nullopt);
  ASSERT_TRUE(party.faults.empty()) << party.faults.front().reason;
  ASSERT_EQ(party.qsos.size(), 4u);
  // CNTY holds the state and the full county name, which has to be turned into the county
  // abbreviation used by the contest.
  EXPECT_EQ(party.qsos[0].qth, "ALAM");
  EXPECT_EQ(party.qsos[1].qth, "MA");
  EXPECT_EQ(party.qsos[2].qth, "ON");
  EXPECT_EQ(party.qsos[3].qth, "SCLA");
  // This record has no SRX, so both the serial and the QTH come from "8 SCLA".
  EXPECT_EQ(party.qsos[3].rcvdSerial, 8);
}

TEST(LogInput, AdifFaults) {
  struct Case {
    std::string text;
    int line;
    std::string_view reason;
  };
  const std::string good =
      "<CALL:5>W6XYZ<QSO_DATE:8>19940528<TIME_ON:4>0001<BAND:3>20M<MODE:2>CW<SRX:1>1";
  // In the second row CALL promises 5 bytes but only 3 are left; in the third the field is whole
  // but no <EOR> closes its record. The two must be told apart.
  const Case cases[] = {
      {"\n" + good + "<CALL:5>W6XYZ<EOR>", 2, "given twice"},
      {"\n\n" + good + "<EOR><CALL:5>K1A", 3, "runs past the end"},
      {good + "<EOR>\n<CALL:3>K1A", 2, "after the last <EOR>"},
      {good + "<CALL:x>", 1, "bad name or length"},
      {good + "<EOR><CALL", 1, "without its '>'"},
      {"<CALL:5>W6XYZ<QSO_DATE:8>19940528<TIME_ON:4>0001<MODE:2>CW<SRX:1>1<EOR>", 1,
       "neither BAND nor FREQ"},
      {"<CALL:5>W6XYZ<QSO_DATE:8>19940528<TIME_ON:4>0001<BAND:3>30M<MODE:2>CW<SRX:1>1<EOR>", 1,
       "no band of the contest"},
      {"<CALL:5>W6XYZ<QSO_DATE:8>19940532<TIME_ON:4>0001<BAND:3>20M<MODE:2>CW<SRX:1>1<EOR>", 1,
       "does not exist"},
      {"<CALL:5>W6XYZ<QSO_DATE:8>19940528<TIME_ON:4>0001<BAND:3>20M<MODE:2>CW<EOR>", 1,
       "no SRX or SRX_STRING"},
      {"<CALL:5>W6 YZ<QSO_DATE:8>19940528<TIME_ON:4>0001<BAND:3>20M<MODE:2>CW<SRX:1>1<EOR>", 1,
       "blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const InputLog log = readAdifLog(c.text, kWpxCw);
    // Only the first fault is pinned, as one broken record may lead to more.
    ASSERT_FALSE(log.faults.empty());
    EXPECT_EQ(log.faults[0].line, c.line);
    EXPECT_NE(log.faults[0].reason.find(c.reason), std::string::npos) << log.faults[0].reason;
  }
}

TEST(LogInput, Bands) {
  EXPECT_EQ(bandOfKilohertz("1800"), 6);
  // Still the 80m band: a fraction is read, not rounded up to 3800 or refused.
  EXPECT_EQ(bandOfKilohertz("3799.9"), 5);
  EXPECT_EQ(bandOfKilohertz("28000"), 1);
  // 144 and 50125 show both ways to write a VHF band, as a bare MHz name or as a frequency in kHz.
  EXPECT_EQ(bandOfKilohertz("144"), 8);
  EXPECT_EQ(bandOfKilohertz("50125"), 7);
  EXPECT_EQ(bandOfKilohertz("10100"), 0);
  // 14.0 is a frequency in MHz, and this function does not guess the unit: 0 means no band. The
  // MHz function below accepts 14.025.
  EXPECT_EQ(bandOfKilohertz("14.0"), 0);
  EXPECT_EQ(bandOfKilohertz("abc"), 0);
  EXPECT_EQ(bandOfMegahertz("14.025"), 3);
  EXPECT_EQ(bandOfMegahertz("1.8"), 6);
  EXPECT_EQ(bandOfMegahertz("146.52"), 8);
  EXPECT_EQ(bandOfMegahertz("10.1"), 0);
  EXPECT_EQ(bandOfAdifBand("160m"), 6);
  // ADIF band names match in any case; a real band the contests don't use, such as 30m, gives 0
  // like unknown text.
  EXPECT_EQ(bandOfAdifBand("2M"), 8);
  EXPECT_EQ(bandOfAdifBand("30m"), 0);
}

}  // namespace
}  // namespace korval

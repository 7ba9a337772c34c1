/*
 * Reads Cabrillo texts from string literals and checks header tags, QSO lines and line-numbered
 * faults. A separate step, checkQsoLayout, compares a QSO line's fields and columns with a
 * contest's layout, and qsoToken then picks fields by meaning. The last test skips the reader and
 * builds QSO lines by hand, so it sees the layout check alone.
 */
#include "outputs/cabrillo/cabrillo_reader.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

// Gives one "line: reason" row per fault in list order, and an empty string for none.
std::string faultText(const LineFaults& faults) {
  std::string out;
  for (const LineFault& f : faults) out += std::to_string(f.line) + ": " + f.reason + "\n";
  return out;
}

// Ten fields as they stand after the "QSO:" tag, with the leading blank that right-aligns a
// five-digit frequency.
constexpr std::string_view kWpxLine =
    " 14000 CW 1993-05-29 0005 W6XYZ         599 001    K6AAA         599 1234";

TEST(CabrilloReader, ReadsHeaderQsoLinesAndExtraLines) {
  const std::string bytes =
      "START-OF-LOG: 3.0\r\nCONTEST: CQ-WPX-CW\r\nCATEGORY-POWER: LOW\r\n"
      "QSO:" +
      std::string(kWpxLine) + "\r\nX-QSO:" + std::string(kWpxLine) +
      "\r\nSOAPBOX:\r\nEND-OF-LOG:\r\n";
  LineFaults faults;
  const CabrilloFile file = readCabrillo(bytes, faults);
  EXPECT_EQ(faultText(faults), "");
  EXPECT_EQ(file.version, "3.0");
  ASSERT_NE(file.find("CONTEST"), nullptr);
  EXPECT_EQ(file.find("CONTEST")->value, "CQ-WPX-CW");
  // A tag without text must be found with an empty value. A missing tag would give null here.
  EXPECT_EQ(file.find("SOAPBOX")->value, "");
  ASSERT_EQ(file.qsos.size(), 2u);
  EXPECT_FALSE(file.qsos[0].isExtra);
  EXPECT_TRUE(file.qsos[1].isExtra);
  EXPECT_EQ(file.qsos[0].line, 4);
  // The same fault list goes on from the reading, so the message shows whatever either step added.
  EXPECT_TRUE(checkQsoLayout(file.qsos[0], kWpxQsoLine, faults)) << faultText(faults);
  EXPECT_EQ(qsoToken(file.qsos[0], kWpxQsoLine, QsoField::kRcvdSerial), "1234");
  EXPECT_EQ(qsoToken(file.qsos[0], kWpxQsoLine, QsoField::kCall), "K6AAA");
  // The WPX line has no such field, and asking for it gives an empty token.
  EXPECT_EQ(qsoToken(file.qsos[0], kWpxQsoLine, QsoField::kRcvdQth), "");
}

TEST(CabrilloReader, NamesTheLineOfEachFault) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"empty", "", "1: the file is empty\n"},
      {"bare lf", "START-OF-LOG: 3.0\nEND-OF-LOG:\r\n", "1: the line does not end in CR LF\n"},
      {"no end", "START-OF-LOG: 3.0\r\nCALLSIGN: W6XYZ\r\n", "2: no END-OF-LOG: line\n"},
      {"version", "START-OF-LOG: 2.0\r\nEND-OF-LOG:\r\n",
       "1: START-OF-LOG: 2.0 is not version 3.0\n"},
      {"first line", "CALLSIGN: W6XYZ\r\nEND-OF-LOG:\r\n",
       "1: the first line is not START-OF-LOG:\n"},
      {"after end", "START-OF-LOG: 3.0\r\nEND-OF-LOG:\r\nQSO: 1\r\n",
       "3: a line after END-OF-LOG:\n"},
      // The free texts of the header (NAME, ADDRESS, CLUB, SOAPBOX) keep a
      // log's UTF-8 or Latin-1; no other line holds a byte outside ASCII, and
      // none a control character.
      {"not ascii", "START-OF-LOG: 3.0\r\nOPERATORS: J\xfcrgen\r\nEND-OF-LOG:\r\n",
       "2: a character that is not printable ASCII\n"},
      {"control in a name", "START-OF-LOG: 3.0\r\nNAME: J\xfcr\x7fgen\r\nEND-OF-LOG:\r\n",
       "2: a character that is not printable ASCII\n"},
      {"latin-1 name", "START-OF-LOG: 3.0\r\nNAME: J\xfcrgen\r\nEND-OF-LOG:\r\n", ""},
      {"no tag", "START-OF-LOG: 3.0\r\njust text\r\nEND-OF-LOG:\r\n", "2: not a TAG: value line\n"},
      {"bad category", "START-OF-LOG: 3.0\r\nCATEGORY-MODE: PH\r\nEND-OF-LOG:\r\n",
       "2: CATEGORY-MODE: 'PH' is not a Cabrillo 3.0 value\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineFaults faults;
    readCabrillo(c.bytes, faults);
    EXPECT_EQ(faultText(faults), c.expected);
  }
}

TEST(CabrilloReader, LayoutCheckCatchesMissingFieldsAndMisalignment) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  // Columns count from the start of the whole line, so the text after "QSO:" begins at column 5.
  // In the padded case the last serial stands in column 74 and its first trailing blank is the
  // fault at 75. The 14-character call is one wider than its column and moves all that follows by
  // one, which is accepted.
  const Case cases[] = {
      {"field missing", " 14000 CW 1993-05-29 0005 W6XYZ 599 001 K6AAA 599",
       "7: 9 fields where the contest has 10\n"},
      {"left where right",
       "14000  CW 1993-05-29 0005 W6XYZ         599 001    K6AAA         599 1 ",
       "7: the fields are not in their columns (column 5)\n"},
      {"widened is fine", " 14000 CW 1993-05-29 0005 W6XYZ/KH6ABCDE 599 12345  K6AAA         599 1",
       ""},
      {"last column padded",
       " 14000 CW 1993-05-29 0005 W6XYZ         599 001    K6AAA         599 1     ",
       "7: the fields are not in their columns (column 75)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Line number 7 is made up, and the expected texts begin with it.
    CabrilloQsoLine line{7, false, c.text, {}};
    // Splits at runs of blanks: i moves to the start of a token and j to its end. Trailing blanks
    // leave j equal to i and add nothing. The tokens are views into c.text, which outlives the
    // line.
    for (std::size_t i = 0, j; i < c.text.size(); i = j) {
      while (i < c.text.size() && c.text[i] == ' ') ++i;
      for (j = i; j < c.text.size() && c.text[j] != ' ';) ++j;
      if (j > i) line.tokens.push_back(std::string_view(c.text).substr(i, j - i));
    }
    LineFaults faults;
    checkQsoLayout(line, kWpxQsoLine, faults);
    EXPECT_EQ(faultText(faults), c.expected);
  }
}

}  // namespace
}  // namespace korval

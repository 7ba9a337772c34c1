/*
 * Parses short ADIF texts held in string literals and compares the fields, records and faults that
 * come back. Faults are flattened to one string, so one comparison covers their number, order,
 * line and wording.
 */
#include "outputs/adif/adif_reader.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

// Gives one "line: reason" row per fault, in list order. A clean read therefore equals the empty
// string.
std::string faultText(const LineFaults& faults) {
  std::string out;
  for (const LineFault& f : faults) out += std::to_string(f.line) + ": " + f.reason + "\n";
  return out;
}

TEST(AdifReader, ReadsHeaderAndRecordsByLength) {
  // A "<" inside data is data: only the length says where a value ends.
  const std::string bytes =
      "93WPXCW from KORVAL\r\n<ADIF_VER:5>3.1.6 <PROGRAMID:6>KORVAL\r\n<EOH>\r\n"
      "<CALL:5>K6AAA <comment:3:S>a<b <EOR>\r\n"
      "<call:4>W1AW<EOR>\r\n";
  LineFaults faults;
  const AdifFile file = readAdif(bytes, faults);
  EXPECT_EQ(faultText(faults), "");
  EXPECT_TRUE(file.hasHeader);
  EXPECT_EQ(file.headerText, "93WPXCW from KORVAL\r\n");
  ASSERT_NE(file.header.find("ADIF_VER"), nullptr);
  EXPECT_EQ(*file.header.find("ADIF_VER"), "3.1.6");
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0].line, 4);
  // Length 3 takes in the "<". The name was written in lower case with a type letter, yet the
  // upper-case name must find it.
  EXPECT_EQ(*file.records[0].find("COMMENT"), "a<b");
  EXPECT_EQ(*file.records[1].find("CALL"), "W1AW");
  EXPECT_EQ(file.records[1].find("COMMENT"), nullptr);
}

TEST(AdifReader, NamesTheLineOfEachFault) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"no eoh", "text\r\n<ADIF_VER:5>3.1.6\r\n", "1: no <EOH> ends the header\n"},
      {"no gt", "<CALL:5>K6AAA<EOR>\r\n<CALL:5", "2: a data specifier without its \">\"\n"},
      {"bad length", "<CALL:X>K6AAA<EOR>", "1: field CALL: length 'X' is not a number\n"},
      {"no length", "<CALL>K6AAA<EOR>", "1: field CALL has no length\n"},
      {"past end", "<CALL:50>K6AAA<EOR>",
       "1: field CALL: its 50 characters run past the end of the file\n"},
      {"twice", "<CALL:5>K6AAA\r\n<call:5>K6BBB<EOR>", "2: field CALL given twice in one record\n"},
      {"no eor", "<CALL:5>K6AAA<EOR>\r\n<CALL:5>K6BBB\r\n", "2: a record without its <EOR>\n"},
      {"not ascii", "<NAME:2>\xc3\xbc<EOR>",
       "1: field NAME holds a character that is not printable ASCII\n"},
      {"eoh in records", "<CALL:5>K6AAA<EOH>", "1: <EOH> outside the header\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineFaults faults;
    readAdif(c.bytes, faults);
    EXPECT_EQ(faultText(faults), c.expected);
  }
}

}  // namespace
}  // namespace korval

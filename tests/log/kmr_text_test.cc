/*
 * Converts small KMR texts to binary and back and checks offsets, escapes, truncation and error
 * messages. Texts that should convert go through encode(), malformed ones call kmrTextToBinary
 * directly to inspect its error. The round trip feeds text rebuilt from a cut binary to encode()
 * again, so both directions must agree on the bytes.
 */
#include "tools/kmr_text.h"

#include <gtest/gtest.h>

#include "log/format/log_format.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

std::string encode(std::string_view text) {
  std::string binary;
  std::string error;
  EXPECT_TRUE(kmrTextToBinary(text, binary, error)) << error;
  return binary;
}

TEST(KmrText, EncodesFieldsAtTheirOffsets) {
  const std::string binary = encode(
      "# comment\n"
      "\n"
      "header|SS\r\n"
      "10233|0005|11|K6AAA|-1|300| 73 5|\n");
  // 26 header bytes plus one 26-byte record. The decode below reads from byte 26, so a shorter
  // result must stop the test here.
  ASSERT_EQ(binary.size(), 52u);
  EXPECT_EQ(binary.substr(20, 5), "SS   ");
  EXPECT_EQ(binary.substr(0, 20), std::string(20, ' '));
  const QsoRecord r = QsoRecord::decode(reinterpret_cast<const std::uint8_t*>(binary.data()) + 26);
  EXPECT_EQ(r.qsoDate, 10233);
  EXPECT_EQ(r.qsoTime, 5);
  EXPECT_EQ(r.bandModeCode, 11);
  EXPECT_EQ(r.call(), "K6AAA     ");
  EXPECT_EQ(r.sentSerial, -1);
  EXPECT_EQ(r.rcvdSerial, 300);
  EXPECT_EQ(r.exchangeText(), " 73 5");
  EXPECT_EQ(r.qsoPoints, ' ');
}

TEST(KmrText, EscapesAndTruncation) {
  const std::string binary = encode(
      "header|WPX\\x00\\x7C\n"
      "10233|5|3|A\\\\B\\x7Cc|1|1|\\xC4|3\n"
      "truncate|40\n");
  // Cut from 52 bytes: the header and 14 bytes of the record remain, enough for the call field at
  // 26 + 6 = 32.
  ASSERT_EQ(binary.size(), 40u);
  EXPECT_EQ(binary.substr(20, 5), std::string("WPX\0|", 5));
  // An escape takes exactly two hex digits: the c after \x7C is a hex digit too, yet stays a plain
  // character.
  EXPECT_EQ(binary.substr(32, 5), "A\\B|c");

  const std::string full = encode("header|WPX\\x00\\x7C\n10233|5|3|A\\\\B\\x7Cc|1|1|\\xC4|3\n");
  // The exchange starts at 26 + 20 = 46, past the cut above, hence the second text without
  // truncate.
  EXPECT_EQ(static_cast<unsigned char>(full[46]), 0xC4);
}

TEST(KmrText, RoundTripThroughText) {
  const std::string text =
      "header|KMR\n"
      "10233|1600|3|K6AAA|1|7|SF|3\n"
      "10233|0005|11|  W1\\x7CAW|-32768|32767|  5|\n"
      "1233|2359|20|\\xFF\\x00\\\\|0|0||\\x01\n";
  const std::string binary = encode(text);
  EXPECT_TRUE(korval::testing::bytesEqual(text, kmrBinaryToText(binary)));
  // Three records make 104 bytes, so the cuts fall in the header, between records and inside them.
  // From 26 bytes up the exact bytes must come back; a partial header only has to state its
  // length.
  for (std::size_t length = 0; length <= binary.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::string cut = binary.substr(0, length);
    const std::string back = kmrBinaryToText(cut);
    if (length >= 26) {
      EXPECT_EQ(encode(back), cut) << back;
    } else if (length > 0) {
      EXPECT_NE(back.find("truncate|" + std::to_string(length)), std::string::npos);
    } else {
      EXPECT_EQ(back, "");
    }
  }
}

TEST(KmrText, MalformedLinesNameTheLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"10233|0005|3|K6AAA|1|1|K6|3\n", "line 1: the header line must come"},
      {"header|WPXCWX\n", "line 1: the contest code"},
      {"header|WPXCW\nheader|WPXCW\n", "line 2: a second header"},
      {"header|WPXCW\n10233|0005|3|K6AAA|1|1|K6\n", "line 2: a QSO line has 8 fields"},
      {"header|WPXCW\n10233|0005|3|K6AAAAAAAAA|1|1|K6|3\n", "line 2: callSign"},
      {"header|WPXCW\n10233|0005|3|K6AAA|1|1|K6ABCD|3\n", "line 2: exchange"},
      {"header|WPXCW\n10233|0005|3|K6AAA|1|1|K6|33\n", "line 2: qsoPoints"},
      {"header|WPXCW\n40000|0005|3|K6AAA|1|1|K6|3\n", "line 2: qsoDate"},
      {"header|WPXCW\n10233|12a|3|K6AAA|1|1|K6|3\n", "line 2: qsoTime"},
      {"header|WPXCW\n10233|0005|3|K6\\q|1|1|K6|3\n", "line 2: bad escape"},
      {"header|WPXCW\ntruncate|27\n", "line 2: cannot truncate 26 bytes to 27"},
      {"header|WPXCW\ntruncate|x\n", "line 2: truncate needs"},
      {"header|WPXCW\ntruncate|20\n10233|0005|3|K6AAA|1|1|K6|3\n", "line 3: nothing may follow"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Old content shows that a failed conversion empties the output instead of leaving it alone.
    std::string binary = "stale";
    std::string error;
    EXPECT_FALSE(kmrTextToBinary(row.text, binary, error));
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    EXPECT_TRUE(binary.empty());
  }
}

TEST(BytesEqual, ShowsTheDifferingLineWithLineEnds) {
  EXPECT_TRUE(korval::testing::bytesEqual("a\r\nb\r\n", "a\r\nb\r\n"));
  const auto result = korval::testing::bytesEqual("a\r\nb\r\nc\r\n", "a\r\nb\nc\r\n");
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("line 2"), std::string::npos) << message;
  EXPECT_NE(message.find("- 2: b\\r\\n"), std::string::npos) << message;
  EXPECT_NE(message.find("+ 2: b\\n"), std::string::npos) << message;
}

}  // namespace
}  // namespace korval

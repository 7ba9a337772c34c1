/*
 * Checks the conversion of code page 437 bytes to UTF-8, first by chosen samples and then by the
 * form of the result for all 256 byte values.
 */
#include "log/text/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

TEST(Cp437Text, DecodesEachHalfOfTheTableToUtf8) {
  // The row with a NUL gives its length, as a plain literal would end there; NUL becomes a space.
  const std::pair<std::string, std::string> rows[] = {
      {"K6AAA/7 599", "K6AAA/7 599"},
      {"\x80\x81\x82", "\u00C7\u00FC\u00E9"},
      {"\x9C\x9D", "\u00A3\u00A5"},
      {"\xB0\xC4\xDB", "\u2591\u2500\u2588"},
      {"\xE0\xE1\xE3\xFB\xFD\xFF", "\u03B1\u00DF\u03C0\u221A\u00B2\u00A0"},
      {std::string("\x00\x01\x1F\x7F", 4), " \u263A\u25BC\u2302"},
      {"", ""},
  };
  for (const auto& [bytes, expected] : rows) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(cp437ToUtf8(bytes), expected);
  }
}

TEST(Cp437Text, EveryByteGivesOneCharacterAndNoControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string text = cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    ASSERT_FALSE(text.empty());
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length of the sequence: 0xC3 means two bytes, 0xE2 three.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_EQ(text.size(), length);
    EXPECT_TRUE(lead >= 0x20 && lead != 0x7F) << "control character";
    for (std::size_t i = 1; i < text.size(); ++i) {
      // Bytes after the lead have the top bits 10.
      EXPECT_EQ(static_cast<unsigned char>(text[i]) & 0xC0, 0x80);
    }
  }
}

}  // namespace
}  // namespace korval

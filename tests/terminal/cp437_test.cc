/*
 * Checks the code page 437 conversions: character to Unicode, Unicode back to character, and
 * character to line-drawing letter. Fixed samples pin down known values, and loops over the 256
 * codes find what samples would miss, such as two codes with one glyph.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korval {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    int character;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {'A', U'A'},
      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.character)), c.unicode);
  }
}

TEST(Cp437Test, UpperHalfRoundTripsAndGlyphsAreDistinct) {
  std::set<char32_t> seen;
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const char32_t unicode = cp437ToUnicode(static_cast<std::uint8_t>(c));
    if (c >= 0x80) {
      EXPECT_EQ(unicodeToCp437(unicode), c);
    }
    // Code 0 maps to a space, as 0x20 does, so it is kept out of the set. For the others, insert
    // reports false in second when the glyph was there before.
    if (c != 0) {
      EXPECT_TRUE(seen.insert(unicode).second);
    }
  }
  EXPECT_EQ(unicodeToCp437(U'q'), 'q');
  EXPECT_EQ(unicodeToCp437(U'\u00D8'), -1);  // not in the table
}

TEST(Cp437Test, LineDrawingFallback) {
  struct Case {
    int character;
    char letter;
  };
  // Single and double lines share a letter: 0xC4 and 0xCD both give 'q'. A plain 0 means no
  // line-drawing form, unlike the character '0', which is the block's letter.
  const Case cases[] = {
      {0xDA, 'l'}, {0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xD9, 'j'}, {0xC4, 'q'}, {0xCD, 'q'},
      {0xB3, 'x'}, {0xBA, 'x'}, {0xC3, 't'}, {0xB9, 'u'}, {0xD1, 'w'}, {0xCA, 'v'}, {0xCE, 'n'},
      {0xB0, 'a'}, {0xB2, 'a'}, {0xDB, '0'}, {0xDF, '0'}, {0xFE, '~'}, {0xF8, 'f'}, {0xF1, 'g'},
      {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'}, {0x1E, '-'}, {0x1F, '.'}, {0x10, '+'}, {0x11, ','},
      {'A', 0},    {0x80, 0},   {0xE1, 0},   {0x00, 0},   {0x01, 0},   {0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(cp437LineDrawing(static_cast<std::uint8_t>(c.character)), c.letter);
  }
  // Every character with a line-drawing form is one of the set's glyphs.
  const std::string letters = "lkmjqxtuwvna0~fgzy{}`-.+,";
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const char letter = cp437LineDrawing(static_cast<std::uint8_t>(c));
    // Zero has to be left out, as it is not in the list and would fail the search.
    if (letter != 0) {
      EXPECT_NE(letters.find(letter), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace korval

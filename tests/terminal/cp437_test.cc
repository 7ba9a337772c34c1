#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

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
    if (c != 0) {
      EXPECT_TRUE(seen.insert(unicode).second);
    }
  }
  EXPECT_EQ(unicodeToCp437(U'q'), 'q');
  EXPECT_EQ(unicodeToCp437(U'\u00D8'), -1);  // not in the table
}

}  // namespace
}  // namespace korval

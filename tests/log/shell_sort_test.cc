#include "log/qso/shell_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "log/qso/contest_log.h"

namespace korval {
namespace {

// Full-size prefix lists, long enough for every gap of the sort, over
// alphabets that take each of its ways: call-sign letters and digits, more
// than 63 byte values, prefixes longer than seven bytes. The result must be
// the byte order of a reference sort.
TEST(ShellSortPrefixes, LargeListsMatchByteOrder) {
  struct Row {
    const char* name;
    std::string alphabet;
    std::size_t maxLength;
  };
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  const Row rows[] = {
      {"call-sign prefixes", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/", 5},
      {"three letters, many equal", "AB1", 5},
      {"every byte value", everyByte, 5},
      {"long texts", "AK1", 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const int n : {2, 9, 17, 333, kMaxWpxPrefixes}) {
      SCOPED_TRACE(n);
      std::uint32_t state = 12345u + static_cast<std::uint32_t>(n);
      auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
      };
      LoadTallies t;
      t.wpxPrefixes.push_back("");
      for (int i = 0; i < n; ++i) {
        std::string text;
        const std::size_t length = 1 + next() % row.maxLength;
        for (std::size_t j = 0; j < length; ++j) text += row.alphabet[next() % row.alphabet.size()];
        t.wpxPrefixes.push_back(text);
      }
      t.wpxPrefixCount = static_cast<std::int16_t>(n);
      std::vector<std::string> expected(t.wpxPrefixes.begin() + 1, t.wpxPrefixes.end());
      std::sort(expected.begin(), expected.end(),
                [](const std::string& a, const std::string& b) { return isGreaterByByte(b, a); });
      shellSortPrefixes(t);
      EXPECT_EQ(std::vector<std::string>(t.wpxPrefixes.begin() + 1, t.wpxPrefixes.end()), expected);
    }
  }
}

}  // namespace
}  // namespace korval

#include "log/qso/shell_sort.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "log/qso/tallies.h"

namespace korval {

bool isGreaterByByte(std::string_view a, std::string_view b) {
  // std::char_traits<char> compares as unsigned char, and a string that is
  // the start of the other compares smaller.
  return a.compare(b) > 0;
}

namespace {

constexpr std::size_t kKeyBytes = 7;

// A string of up to seven bytes as one number that orders like the string:
// the bytes from the most significant end, padded with zeros, then the
// length, so that a string sorts before any longer one it starts.
std::uint64_t sortKey(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return (key << 8) | text.size();
}

}  // namespace

void shellSortPrefixes(LoadTallies& tallies) {
  const int n =
      std::min<int>(tallies.wpxPrefixCount, static_cast<int>(tallies.wpxPrefixes.size()) - 1);
  const bool allShort =
      std::all_of(tallies.wpxPrefixes.begin() + 1, tallies.wpxPrefixes.begin() + 1 + std::max(n, 0),
                  [](const std::string& s) { return s.size() <= kKeyBytes; });
  if (allShort) {
    // Prefixes are at most five characters: sorting their keys compares
    // exactly as the strings do, at the cost of one integer comparison.
    std::vector<std::uint64_t> keys(n + 1);
    for (int i = 1; i <= n; ++i) keys[i] = sortKey(tallies.wpxPrefixes[i]);
    shellSort(keys, n, [](std::uint64_t a, std::uint64_t b) { return a > b; });
    for (int i = 1; i <= n; ++i) {
      const auto length = static_cast<std::size_t>(keys[i] & 0xFF);
      std::string& text = tallies.wpxPrefixes[i];
      text.resize(length);
      for (std::size_t j = 0; j < length; ++j) {
        text[j] = static_cast<char>((keys[i] >> (8 * (kKeyBytes - j))) & 0xFF);
      }
    }
    return;
  }
  shellSort(tallies.wpxPrefixes, n,
            [](const std::string& a, const std::string& b) { return isGreaterByByte(a, b); });
}

}  // namespace korval

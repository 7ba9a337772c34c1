#pragma once

// The multiplier lists of the California QSO Party and the Sweepstakes, their
// worked flags, and the band labels. All tables are numbered from 1; element 0
// is unused so that numbers from the log index them directly.

#include <array>
#include <string>
#include <string_view>

namespace korval {

constexpr int kMultiplierCount = 58;  // states/provinces, and counties
constexpr int kSectionCount = 77;
constexpr int kCaliforniaMultiplier = 5;  // "CA" in the states/provinces list

/// The constant lists.
extern const std::array<std::string_view, kMultiplierCount + 1> kStatesAndProvinces;
extern const std::array<std::string_view, kMultiplierCount + 1> kCaliforniaCounties;
extern const std::array<std::string_view, kSectionCount + 1> kArrlSections;
/// Three-character band labels for bandIndex 1..8.
extern const std::array<std::string_view, 9> kBandLabels;

/// The number 1..58 of a county abbreviation in kCaliforniaCounties, 0 for
/// none (an empty text included).
int californiaCountyIndex(std::string_view text);

struct MultiplierTables {
  std::array<std::string, kMultiplierCount + 1> multiplierNames;
  std::array<char, kMultiplierCount + 1> multiplierWorked{};
  std::array<std::string, kMultiplierCount + 1> countyNames;
  std::array<std::string, kSectionCount + 1> sectionNames;
  std::array<char, kSectionCount + 1> sectionWorked{};

  /// Fills the names from the constant lists and every worked flag with 'N'.
  void fill();
  /// True when text equals one of the county names exactly.
  bool isCounty(std::string_view text) const;
  char& californiaWorked() { return multiplierWorked[kCaliforniaMultiplier]; }
  char californiaWorked() const { return multiplierWorked[kCaliforniaMultiplier]; }
};

}  // namespace korval

/*
 * Numbered lists of multipliers and band labels, and the lookups on them. An entry's position is
 * its number, so reordering a list changes what a stored number means. MultiplierTables::fill
 * copies the name lists into a table with its own worked flags, and isCounty needs that copy,
 * while californiaCountyIndex searches the constant list directly.
 */
#include "log/rules/reference_tables.h"

#include <algorithm>

namespace korval {

// "CA" must stay at index 5, the value of kCaliforniaMultiplier, or californiaWorked() reads
// another entry's flag.
const std::array<std::string_view, kMultiplierCount + 1> kStatesAndProvinces = {
    "",   "AL", "AK", "AZ", "AR", "CA",  "CO",  "CT",  "DE",  "FL",  "GA", "HI",  "ID", "IL",  "IN",
    "IA", "KS", "KY", "LA", "ME", "MDC", "MA",  "MI",  "MN",  "MS",  "MO", "MT",  "NE", "NV",  "NH",
    "NJ", "NM", "NY", "NC", "ND", "OH",  "OK",  "OR",  "PA",  "RI",  "SC", "SD",  "TN", "TX",  "UT",
    "VT", "VA", "WA", "WV", "WI", "WY",  "MAR", "QUE", "ONT", "MAN", "SK", "ALT", "BC", "NWT",
};

// The codes are not in strict alphabetical order ("COL" comes before "CCOS"), so lookups must scan
// and cannot use a binary search.
const std::array<std::string_view, kMultiplierCount + 1> kCaliforniaCounties = {
    "",     "ALA",  "ALP",  "AMA",  "BUTT", "CALA", "COL",  "CCOS", "DELN", "ELD",  "FRES", "GLEN",
    "HUMB", "IMP",  "INYO", "KERN", "KING", "LAKE", "LAS",  "LAX",  "MAD",  "MARN", "MARP", "MEND",
    "MER",  "MODO", "MONO", "MONT", "NAPA", "NEV",  "ORG",  "PLA",  "PLU",  "RIV",  "SAC",  "SBEN",
    "SBER", "SDGO", "SF",   "SJOA", "SLO",  "SM",   "SBAR", "SCLA", "SCRZ", "SHAS", "SIE",  "SISK",
    "SOL",  "SON",  "STAN", "SUT",  "TEH",  "TRIN", "TUL",  "TUOL", "VENT", "YOLO", "YUBA",
};

const std::array<std::string_view, kSectionCount + 1> kArrlSections = {
    "",   "CT",  "EMA", "ME",  "NH",  "RI",  "VT",  "WMA", "ENY", "NLI", "NNJ", "SNJ", "WNY",
    "DE", "EPA", "MDC", "WPA", "AL",  "GA",  "KY",  "NC",  "NFL", "SC",  "SFL", "TN",  "VA",
    "PR", "VI",  "AR",  "LA",  "MS",  "NM",  "NTX", "OK",  "STX", "WTX", "EB",  "LAX", "ORG",
    "SB", "SCV", "SDG", "SF",  "SJV", "SV",  "PAC", "AZ",  "EWA", "ID",  "MT",  "NV",  "OR",
    "UT", "WWA", "WY",  "AK",  "MI",  "OH",  "WV",  "IL",  "IN",  "WI",  "CO",  "IA",  "KS",
    "MN", "MO",  "NE",  "ND",  "SD",  "MAR", "PQ",  "ON",  "MB",  "SK",  "AB",  "BC",  "NWT",
};

// Shorter labels are padded with a blank to keep the width at three.
const std::array<std::string_view, 9> kBandLabels = {
    "", "10 ", "15 ", "20 ", "40 ", "80 ", "160", "6m ", "2m ",
};

void MultiplierTables::fill() {
  // One loop can fill both lists because states/provinces and counties have the same count, 58.
  // Counties have no worked flag here.
  for (int i = 1; i <= kMultiplierCount; ++i) {
    multiplierNames[i] = kStatesAndProvinces[i];
    multiplierWorked[i] = 'N';
    countyNames[i] = kCaliforniaCounties[i];
  }
  for (int i = 1; i <= kSectionCount; ++i) {
    sectionNames[i] = kArrlSections[i];
    sectionWorked[i] = 'N';
  }
}

int californiaCountyIndex(std::string_view text) {
  // Every county code is two to four capital letters; a logged number (the
  // usual QSO-party multiplier) is ruled out before the list is searched.
  if (text.size() < 2 || text.size() > 4 || text[0] < 'A' || text[0] > 'Z') return 0;
  // Skipping element 0 keeps the empty string from matching; the +1 below restores the numbering,
  // so "ALP" at offset 1 gives 2.
  const auto begin = kCaliforniaCounties.begin() + 1;
  const auto found = std::find(begin, kCaliforniaCounties.end(), text);
  return found == kCaliforniaCounties.end() ? 0 : static_cast<int>(found - begin) + 1;
}

bool MultiplierTables::isCounty(std::string_view text) const {
  // Call fill() first: until then the county names are empty strings and no code is found.
  return std::find(countyNames.begin() + 1, countyNames.end(), text) != countyNames.end();
}

}  // namespace korval

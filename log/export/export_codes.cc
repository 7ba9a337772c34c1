/*
 * Holds the tables that give each county, area, section and band number its codes for export, and
 * the lookups that turn a code read from a log back into its number. A number is simply a row's
 * position, with row 0 left blank for "none", so tables and lookups must keep the same order.
 * Counties and areas are found by a linear search, sections through an index of letter codes built
 * on first use. Section codes also depend on the date, which sectionOnDate applies on top of the
 * 1993 table.
 */
#include "log/export/export_codes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace korval {

// The position of a row is the county's number, which countyNumber returns, so inserting or moving
// a row renumbers the counties after it. A county can have two spellings: "LAX" and "LANG" both
// stand for row 19.
const std::array<CountyCode, kMultiplierCount + 1> kCountyCodes = {{
    {"", "", ""},
    {"ALA", "ALAM", "Alameda"},
    {"ALP", "ALPI", "Alpine"},
    {"AMA", "AMAD", "Amador"},
    {"BUTT", "BUTT", "Butte"},
    {"CALA", "CALA", "Calaveras"},
    {"COL", "COLU", "Colusa"},
    {"CCOS", "CCOS", "Contra Costa"},
    {"DELN", "DELN", "Del Norte"},
    {"ELD", "ELDO", "El Dorado"},
    {"FRES", "FRES", "Fresno"},
    {"GLEN", "GLEN", "Glenn"},
    {"HUMB", "HUMB", "Humboldt"},
    {"IMP", "IMPE", "Imperial"},
    {"INYO", "INYO", "Inyo"},
    {"KERN", "KERN", "Kern"},
    {"KING", "KING", "Kings"},
    {"LAKE", "LAKE", "Lake"},
    {"LAS", "LASS", "Lassen"},
    {"LAX", "LANG", "Los Angeles"},
    {"MAD", "MADE", "Madera"},
    {"MARN", "MARN", "Marin"},
    {"MARP", "MARP", "Mariposa"},
    {"MEND", "MEND", "Mendocino"},
    {"MER", "MERC", "Merced"},
    {"MODO", "MODO", "Modoc"},
    {"MONO", "MONO", "Mono"},
    {"MONT", "MONT", "Monterey"},
    {"NAPA", "NAPA", "Napa"},
    {"NEV", "NEVA", "Nevada"},
    {"ORG", "ORAN", "Orange"},
    {"PLA", "PLAC", "Placer"},
    {"PLU", "PLUM", "Plumas"},
    {"RIV", "RIVE", "Riverside"},
    {"SAC", "SACR", "Sacramento"},
    {"SBEN", "SBEN", "San Benito"},
    {"SBER", "SBER", "San Bernardino"},
    {"SDGO", "SDIE", "San Diego"},
    {"SF", "SFRA", "San Francisco"},
    {"SJOA", "SJOA", "San Joaquin"},
    {"SLO", "SLUI", "San Luis Obispo"},
    {"SM", "SMAT", "San Mateo"},
    {"SBAR", "SBAR", "Santa Barbara"},
    {"SCLA", "SCLA", "Santa Clara"},
    {"SCRZ", "SCRU", "Santa Cruz"},
    {"SHAS", "SHAS", "Shasta"},
    {"SIE", "SIER", "Sierra"},
    {"SISK", "SISK", "Siskiyou"},
    {"SOL", "SOLA", "Solano"},
    {"SON", "SONO", "Sonoma"},
    {"STAN", "STAN", "Stanislaus"},
    {"SUT", "SUTT", "Sutter"},
    {"TEH", "TEHA", "Tehama"},
    {"TRIN", "TRIN", "Trinity"},
    {"TUL", "TULA", "Tulare"},
    {"TUOL", "TUOL", "Tuolumne"},
    {"VENT", "VENT", "Ventura"},
    {"YOLO", "YOLO", "Yolo"},
    {"YUBA", "YUBA", "Yuba"},
}};

// Alaska and Hawaii are ADIF subdivisions of their own DXCC entities. MDC
// (Maryland with DC), MAR (the Maritimes) and NWT (the territories) each
// cover more than one ADIF subdivision, so they get no STATE.
const std::array<AreaCode, kMultiplierCount + 1> kAreaCodes = {{
    {"", "", "", 0},
    {"AL", "AL", "AL", kDxccUsa},
    {"AK", "AK", "AK", 6},
    {"AZ", "AZ", "AZ", kDxccUsa},
    {"AR", "AR", "AR", kDxccUsa},
    {"CA", "", "CA", kDxccUsa},
    {"CO", "CO", "CO", kDxccUsa},
    {"CT", "CT", "CT", kDxccUsa},
    {"DE", "DE", "DE", kDxccUsa},
    {"FL", "FL", "FL", kDxccUsa},
    {"GA", "GA", "GA", kDxccUsa},
    {"HI", "HI", "HI", 110},
    {"ID", "ID", "ID", kDxccUsa},
    {"IL", "IL", "IL", kDxccUsa},
    {"IN", "IN", "IN", kDxccUsa},
    {"IA", "IA", "IA", kDxccUsa},
    {"KS", "KS", "KS", kDxccUsa},
    {"KY", "KY", "KY", kDxccUsa},
    {"LA", "LA", "LA", kDxccUsa},
    {"ME", "ME", "ME", kDxccUsa},
    {"MDC", "MD", "", kDxccUsa},
    {"MA", "MA", "MA", kDxccUsa},
    {"MI", "MI", "MI", kDxccUsa},
    {"MN", "MN", "MN", kDxccUsa},
    {"MS", "MS", "MS", kDxccUsa},
    {"MO", "MO", "MO", kDxccUsa},
    {"MT", "MT", "MT", kDxccUsa},
    {"NE", "NE", "NE", kDxccUsa},
    {"NV", "NV", "NV", kDxccUsa},
    {"NH", "NH", "NH", kDxccUsa},
    {"NJ", "NJ", "NJ", kDxccUsa},
    {"NM", "NM", "NM", kDxccUsa},
    {"NY", "NY", "NY", kDxccUsa},
    {"NC", "NC", "NC", kDxccUsa},
    {"ND", "ND", "ND", kDxccUsa},
    {"OH", "OH", "OH", kDxccUsa},
    {"OK", "OK", "OK", kDxccUsa},
    {"OR", "OR", "OR", kDxccUsa},
    {"PA", "PA", "PA", kDxccUsa},
    {"RI", "RI", "RI", kDxccUsa},
    {"SC", "SC", "SC", kDxccUsa},
    {"SD", "SD", "SD", kDxccUsa},
    {"TN", "TN", "TN", kDxccUsa},
    {"TX", "TX", "TX", kDxccUsa},
    {"UT", "UT", "UT", kDxccUsa},
    {"VT", "VT", "VT", kDxccUsa},
    {"VA", "VA", "VA", kDxccUsa},
    {"WA", "WA", "WA", kDxccUsa},
    {"WV", "WV", "WV", kDxccUsa},
    {"WI", "WI", "WI", kDxccUsa},
    {"WY", "WY", "WY", kDxccUsa},
    {"MAR", "MR", "", kDxccCanada},
    {"QUE", "QC", "QC", kDxccCanada},
    {"ONT", "ON", "ON", kDxccCanada},
    {"MAN", "MB", "MB", kDxccCanada},
    {"SK", "SK", "SK", kDxccCanada},
    {"ALT", "AB", "AB", kDxccCanada},
    {"BC", "BC", "BC", kDxccCanada},
    {"NWT", "NT", "", kDxccCanada},
}};

// Numbered by position like the tables above, with the code as logged in 1993 first and its ADIF
// code second. They differ only in row 71, where PQ becomes QC. Later renames and splits belong in
// kSectionChanges, since a change made here would apply to old logs too.
const std::array<SectionCode, kSectionCount + 1> kSectionCodes = {{
    {"", ""},       {"CT", "CT"},   {"EMA", "EMA"}, {"ME", "ME"},   {"NH", "NH"},   {"RI", "RI"},
    {"VT", "VT"},   {"WMA", "WMA"}, {"ENY", "ENY"}, {"NLI", "NLI"}, {"NNJ", "NNJ"}, {"SNJ", "SNJ"},
    {"WNY", "WNY"}, {"DE", "DE"},   {"EPA", "EPA"}, {"MDC", "MDC"}, {"WPA", "WPA"}, {"AL", "AL"},
    {"GA", "GA"},   {"KY", "KY"},   {"NC", "NC"},   {"NFL", "NFL"}, {"SC", "SC"},   {"SFL", "SFL"},
    {"TN", "TN"},   {"VA", "VA"},   {"PR", "PR"},   {"VI", "VI"},   {"AR", "AR"},   {"LA", "LA"},
    {"MS", "MS"},   {"NM", "NM"},   {"NTX", "NTX"}, {"OK", "OK"},   {"STX", "STX"}, {"WTX", "WTX"},
    {"EB", "EB"},   {"LAX", "LAX"}, {"ORG", "ORG"}, {"SB", "SB"},   {"SCV", "SCV"}, {"SDG", "SDG"},
    {"SF", "SF"},   {"SJV", "SJV"}, {"SV", "SV"},   {"PAC", "PAC"}, {"AZ", "AZ"},   {"EWA", "EWA"},
    {"ID", "ID"},   {"MT", "MT"},   {"NV", "NV"},   {"OR", "OR"},   {"UT", "UT"},   {"WWA", "WWA"},
    {"WY", "WY"},   {"AK", "AK"},   {"MI", "MI"},   {"OH", "OH"},   {"WV", "WV"},   {"IL", "IL"},
    {"IN", "IN"},   {"WI", "WI"},   {"CO", "CO"},   {"IA", "IA"},   {"KS", "KS"},   {"MN", "MN"},
    {"MO", "MO"},   {"NE", "NE"},   {"ND", "ND"},   {"SD", "SD"},   {"MAR", "MAR"}, {"PQ", "QC"},
    {"ON", "ON"},   {"MB", "MB"},   {"SK", "SK"},   {"AB", "AB"},   {"BC", "BC"},   {"NWT", "NWT"},
}};

namespace {

// What became of the 1993 codes that are gone, by date: from `from` on the
// code is written as `cabrillo` and `adif`, or, after a split, as logged
// with no ARRL_SECT. Rows of one code in date order. PQ was what 1990s logs
// exchanged and is kept in their Cabrillo files; ADIF has only QC.
struct SectionChange {
  std::string_view logged;
  // The first day the change holds, as the number yyyymmdd, so that comparing two integers
  // compares the dates.
  int from;
  // The same day as `from`, in the form that sectionOnDate hands out for a split; the two must be
  // changed together.
  std::string_view fromText;
  std::string_view cabrillo;
  std::string_view adif;
  std::string_view splitInto;  // set for a split
};
constexpr SectionChange kSectionChanges[] = {
    {"PQ", 20000101, "2000-01-01", "QC", "QC", ""},
    {"NWT", 20031101, "2003-11-01", "NT", "NT", ""},
    {"NWT", 20230101, "2023-01-01", "TER", "TER", ""},
    {"ON", 20120901, "2012-09-01", "ON", "", "ONE, ONN, ONS and GTA"},
    {"MAR", 20230101, "2023-01-01", "MAR", "", "NB and NS"},
};

}  // namespace

// Starts from the 1993 row and lets each change already in force on the date overwrite it, so the
// last matching row wins. NWT on 20100615 passes only its 2003 row and gives NT; from 20230101
// both rows match and the second leaves TER. PQ before 2000 matches none and keeps PQ for Cabrillo
// and QC for ADIF. The section must be 0 to kSectionCount, as the index is not checked; 0 gives
// blank codes.
DatedSection sectionOnDate(int section, int yyyymmdd) {
  const SectionCode& code = kSectionCodes[static_cast<std::size_t>(section)];
  DatedSection dated{code.logged, code.adif, "", ""};
  for (const SectionChange& change : kSectionChanges) {
    // The day in `from` itself already counts as changed.
    if (change.logged != code.logged || yyyymmdd < change.from) continue;
    dated.cabrillo = change.cabrillo;
    dated.adif = change.adif;
    // Only a split reports its date. ON from 20120901 keeps ON for Cabrillo, loses its ADIF code
    // and carries "2012-09-01" with the list of its successors; a plain rename leaves both split
    // fields empty.
    dated.splitOn = change.splitInto.empty() ? "" : change.fromText;
    dated.splitInto = change.splitInto;
  }
  return dated;
}

// Independent of the 1993 numbers: GH is here but has no number, while ON has number 72 and is not
// here. The order does not matter to the lookup, which only marks each code as present.
const std::array<std::string_view, 85> kCurrentSections = {
    "AB",  "AK",  "AL",  "AR",  "AZ", "BC",  "CO", "CT", "DE",  "EB",  "EMA", "ENY", "EPA",
    "EWA", "GA",  "GH",  "IA",  "ID", "IL",  "IN", "KS", "KY",  "LA",  "LAX", "MB",  "MDC",
    "ME",  "MI",  "MN",  "MO",  "MS", "MT",  "NB", "NC", "ND",  "NE",  "NFL", "NH",  "NL",
    "NLI", "NM",  "NNJ", "NNY", "NS", "NTX", "NV", "OH", "OK",  "ONE", "ONN", "ONS", "OR",
    "ORG", "PAC", "PE",  "PR",  "QC", "RI",  "SB", "SC", "SCV", "SD",  "SDG", "SF",  "SFL",
    "SJV", "SK",  "SNJ", "STX", "SV", "TER", "TN", "UT", "VA",  "VI",  "VT",  "WCF", "WI",
    "WMA", "WNY", "WPA", "WTX", "WV", "WWA", "WY",
};

// Indexed by band index, 1 to 8 for 10, 15, 20, 40, 80, 160, 6 and 2 m: first the Cabrillo
// frequency, then the ADIF band name. The first six frequencies are band edges in kHz, while 6 m
// and 2 m are written as 50 and 144, which are MHz.
const std::array<BandCode, 9> kBandCodes = {{
    {"", ""},
    {"28000", "10m"},
    {"21000", "15m"},
    {"14000", "20m"},
    {"7000", "40m"},
    {"3500", "80m"},
    {"1800", "160m"},
    {"50", "6m"},
    {"144", "2m"},
}};

// Accepts either spelling, in capitals as the table has them. Row 0 is skipped, so a result is a
// real county or 0 for no match.
int countyNumber(std::string_view code) {
  for (int i = 1; i <= kMultiplierCount; ++i) {
    if (code == kCountyCodes[i].logged || code == kCountyCodes[i].party) return i;
  }
  return 0;
}

// Takes the logged or the party code, so "QUE" and "QC" both give 52. California's party code is
// blank, and without the test for an empty code a missing area would be taken for row 5, CA.
int areaNumber(std::string_view code) {
  for (int i = 1; i <= kMultiplierCount; ++i) {
    if (code == kAreaCodes[i].logged || (!code.empty() && code == kAreaCodes[i].party)) return i;
  }
  return 0;
}

namespace {

// Codes of one to three capital letters, the form of every section code,
// numbered by their letters: a table lookup instead of a search, since a log
// reader asks for every QSO.
constexpr std::size_t kLetterCodes = 27 * 27 * 27;

// Reads the code as a base-27 number in which 0 means "no letter here", so codes of different
// lengths never collide. "CT" is 3, 20, 0 and gives (3 * 27 + 20) * 27 + 0 = 2727; the highest,
// "ZZZ", gives 19682, one below kLetterCodes. That makes kLetterCodes itself free to mean "not a
// letter code", and callers must test for it before indexing.
std::size_t letterCodeIndex(std::string_view code) {
  const std::size_t n = code.size();
  if (n == 0 || n > 3) return kLetterCodes;
  // 1..26 for A..Z; any other byte gives a number outside it.
  const auto letter = [&](std::size_t i) {
    return i < n ? static_cast<unsigned>(static_cast<unsigned char>(code[i])) - ('A' - 1) : 0u;
  };
  const unsigned a = letter(0);
  const unsigned b = letter(1);
  const unsigned c = letter(2);
  // In unsigned arithmetic 0 - 1 wraps to the largest value, so one comparison refuses bytes on
  // both sides of A to Z, lower case included. The second and third letters are tested only if the
  // code has them, because their 0 is valid in a shorter code.
  if (a - 1 > 25 || (n > 1 && b - 1 > 25) || (n > 2 && c - 1 > 25)) return kLetterCodes;
  return (a * 27 + b) * 27 + c;
}

// Both arrays start zeroed, so a well-formed code that no table lists reads as number 0 and not
// current. A section number has to fit in eight bits.
struct SectionIndex {
  // The 1993 section number of each code (0 for none); whether it is one of
  // today's sections.
  std::array<std::uint8_t, kLetterCodes> number{};
  std::array<bool, kLetterCodes> current{};
};

// Built on the first call and only read afterwards; C++ initialises a local static once even if
// several threads arrive together.
const SectionIndex& sectionIndex() {
  static const SectionIndex index = [] {
    SectionIndex built;
    // From the last to the first, so that a code listed twice gives its first
    // number.
    for (int i = kSectionCount; i >= 1; --i) {
      const std::size_t at = letterCodeIndex(kSectionCodes[static_cast<std::size_t>(i)].logged);
      // The test keeps a code that is not one to three capitals, such as a blank row, from writing
      // past the end of the array.
      if (at < kLetterCodes) built.number[at] = static_cast<std::uint8_t>(i);
    }
    for (const std::string_view code : kCurrentSections) {
      const std::size_t at = letterCodeIndex(code);
      if (at < kLetterCodes) built.current[at] = true;
    }
    return built;
  }();
  return index;
}

}  // namespace

// Knows the codes as logged in 1993 only: "PQ" gives 71, but "QC" gives 0 because it stands only
// in the ADIF column.
int sectionNumberOf(std::string_view code) {
  const std::size_t at = letterCodeIndex(code);
  return at < kLetterCodes ? sectionIndex().number[at] : 0;
}

bool isCurrentSection(std::string_view code) {
  const std::size_t at = letterCodeIndex(code);
  // The range test must come first, since kLetterCodes is one past the last element.
  return at < kLetterCodes && sectionIndex().current[at];
}

}  // namespace korval

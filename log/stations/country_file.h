#pragma once

// The country file: the big-cty format every contest logger reads. Each
// country is a header line of eight fields ended by ":" (name, CQ zone, ITU
// zone, continent, latitude, longitude, offset from UTC, primary prefix,
// with "*" before a prefix that counts only for the WAE list) and then its
// prefixes, separated by "," over one or more lines and ended by ";". A
// prefix "=CALL" is one call exactly; any prefix may carry overrides after
// it: (CQ zone) [ITU zone] <latitude/longitude> {continent} ~UTC offset~.
//
// The reader is strict: a fault names the line and the reason, and the
// lookup of a call answers from what was read without fault.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/text/line_fault.h"

namespace korval {

enum class Continent : std::uint8_t {
  kAfrica,
  kAntarctica,
  kAsia,
  kEurope,
  kNorthAmerica,
  kOceania,
  kSouthAmerica
};

/// "AF", "AN", "AS", "EU", "NA", "OC", "SA".
std::string_view continentCode(Continent continent);
std::optional<Continent> continentOf(std::string_view code);

struct Country {
  std::string name;
  std::string primaryPrefix;  // without the "*"
  bool waeOnly = false;
  int cqZone = 0;
  int ituZone = 0;
  Continent continent = Continent::kNorthAmerica;
};

/// The answer for one call: its country (an index into countries()) and the
/// zones and continent of the entry that matched (an entry may override
/// the country's).
struct CallCountry {
  int country = 0;
  int cqZone = 0;
  int ituZone = 0;
  Continent continent = Continent::kNorthAmerica;
  friend bool operator==(const CallCountry&, const CallCountry&) = default;
};

class CountryFile {
 public:
  /// Reads the text of a country file; every fault found is appended, and
  /// what follows a faulty country is still read.
  static CountryFile read(std::string_view text, LineFaults& faults);

  const std::vector<Country>& countries() const { return countries_; }
  const Country& country(const CallCountry& match) const {
    return countries_[static_cast<std::size_t>(match.country)];
  }

  /// The country of a call as loggers work it out: an exact "=CALL" entry
  /// first, then the longest prefix. Portable forms: "K1ABC/VE3" and
  /// "VE3/K1ABC" are in the country of the shorter part (VE3); "/P", "/M",
  /// "/QRP", "/QRPP", "/A", "/B", "/LH" and "/R" do not change the country;
  /// a single digit ("K1ABC/4") replaces the call's area digit; "/MM" and
  /// "/AM" (maritime and aeronautical mobile) have no country. Case is
  /// ignored. No country for a call that matches no prefix.
  std::optional<CallCountry> countryOf(std::string_view call) const;

  /// The longest prefix of text with an entry (exact entries not taken).
  std::optional<CallCountry> longestPrefix(std::string_view text) const;

 private:
  std::vector<Country> countries_;
  std::unordered_map<std::string, CallCountry> prefixes_;
  std::unordered_map<std::string, CallCountry> exactCalls_;
  std::size_t longestPrefixLength_ = 0;
};

}  // namespace korval

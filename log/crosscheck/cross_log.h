#pragma once

// One log as the cross-check reads it: its own call, its contest and year,
// and its QSOs in a form that does not depend on the file format the log
// came from. crossLogFromContext builds it from a loaded log (KMR,
// Cabrillo or ADIF) and its station profile.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/rules/contest_rules.h"
#include "log/rules/sponsor_rules.h"

namespace korval {

struct Context;
struct StationProfile;

/// A short upper-case code held in place (an exchange field or a
/// multiplier): no allocation per QSO, so that a whole contest's QSOs stay
/// small. Longer text is cut at kCapacity characters.
class ShortCode {
 public:
  static constexpr std::size_t kCapacity = 11;
  ShortCode() = default;
  // Converts like a string.
  ShortCode(std::string_view text) { assign(text); }    // NOLINT
  ShortCode(const std::string& text) { assign(text); }  // NOLINT
  ShortCode(const char* text) { assign(text); }         // NOLINT
  void assign(std::string_view text);
  std::string_view view() const { return {chars_.data(), size_}; }
  bool empty() const { return size_ == 0; }
  friend bool operator==(const ShortCode& a, const ShortCode& b) { return a.view() == b.view(); }

 private:
  std::array<char, kCapacity> chars_{};
  std::uint8_t size_ = 0;
};

/// The exchange fields besides the serial, in the order of the contest
/// row's crossFields: Sweepstakes precedence, check and section; the QSO
/// party the QTH; none for WPX.
inline constexpr std::size_t kCrossExchangeFields = 3;
using CrossExchange = std::array<ShortCode, kCrossExchangeFields>;

struct CrossQso {
  /// 1 for the first QSO of the log, as --check counts them; 0 for a
  /// Cabrillo X-QSO: line, which --check does not count.
  int qso = 0;
  /// Where the QSO stands in its file: the line of a Cabrillo or ADIF file,
  /// the record of a KMR file (the header is record 1).
  int line = 0;
  /// The call worked, upper case, without blanks.
  std::string call;
  /// UTC minutes since 1970-01-01 as the log gives them (no clock
  /// correction); meaningful only when dated.
  std::int64_t minute = 0;
  bool dated = false;
  std::int8_t band = 0;  // band index 1..8: 10, 15, 20, 40, 80, 160, 6, 2 m
  bool phone = false;
  /// A QSO the log itself does not claim (Cabrillo X-QSO, a band the
  /// contest does not have): never scored for its own log, but it confirms
  /// the other side's QSO.
  bool xQso = false;
  /// A dupe by the sponsor's dupe rule.
  bool dupe = false;
  int sentSerial = 0;
  int rcvdSerial = 0;
  /// What this station sent and what it copied; an empty sent field is not
  /// known and not compared.
  CrossExchange sent;
  CrossExchange rcvd;
  /// The QSO points the log claims for it.
  int points = 0;
  /// The multiplier the QSO would credit (a WPX prefix, a section, a state
  /// or county); empty for none.
  ShortCode multiplier;
};

struct CrossLog {
  /// The log's identifier (its file name without the extension).
  std::string logId;
  /// The own call, upper case.
  std::string call;
  /// The contest's row; never null in a log to check.
  const ContestRules* contest = nullptr;
  int year = 0;
  /// The QSO party: where the station was (its score counts by the list of
  /// its side).
  bool inCalifornia = false;
  std::vector<CrossQso> qsos;
  /// The score the log claims.
  std::int64_t claimedScore = 0;
};

/// The names of the contest's compared fields, the serial first.
std::vector<std::string_view> crossFieldNames(const ContestRules& contest);

/// The contest year of a log: the profile's YEAR (which --year sets); else
/// for a Cabrillo or ADIF log the year of its first QSO, for a KMR log 199Y
/// by the first QSO's year digit (1990 for a log without QSOs).
int crossLogYear(const Context& context, const StationProfile& profile);

/// The cross-check's view of a loaded log. The own call comes from the
/// station profile (for a KMR log LOGID.STN; a Cabrillo or ADIF log stands
/// for its own); the sent exchange from the profile, unless a Cabrillo or
/// ADIF QSO line gives what it sent; the year as crossLogYear says. Dupes
/// are marked by the sponsor's rule of that year; QSOs on a band the contest
/// does not have and a Cabrillo log's X-QSO: lines (QSO number 0, in their
/// places by line) are x-QSOs. The line of each QSO is its file line, a KMR
/// log's record number.
CrossLog crossLogFromContext(const Context& context, const StationProfile& profile, int year);

}  // namespace korval

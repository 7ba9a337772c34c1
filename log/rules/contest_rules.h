#pragma once

// The contests as data: one row of rules per contest and mode. Code that
// differs by contest looks its answer up here instead of testing flags.
//
// A row is an aggregate filled in with designated initialisers, so a new
// field (an export's contest id, a sponsor's limit) is one member with a
// default here and one line in the rows that need it.

#include <span>
#include <string_view>

#include "log/export/cabrillo_layout.h"

namespace korval {

enum class Contest { kQsoParty, kWpx, kSweepstakes, kOldFormat };

/// The modes a log holds: the QSO party is both, WPX and Sweepstakes one.
enum class ContestMode { kNone, kCw, kPhone, kBoth };

/// How the five exchange characters of a QSO record are read.
enum class ExchangeKind {
  kNone,
  kPartyMultiplier,  // a multiplier number 1..58, or a county name
  kWpxPrefix,        // the new prefix, or blanks
  kSweepstakes,      // precedence, check (2), section number (2)
};

/// Which list the multipliers are counted in.
enum class MultiplierList {
  kNone,
  kStatesOrCounties,  // QSO party: states and provinces in California, counties outside
  kWpxPrefixes,
  kSections,
};

struct ContestRules {
  Contest contest = Contest::kOldFormat;
  ContestMode mode = ContestMode::kNone;
  /// The contest as the loader's screen names it ("KMR", "WPX", "SS").
  std::string_view name;
  ExchangeKind exchange = ExchangeKind::kNone;
  MultiplierList multipliers = MultiplierList::kNone;
  /// A gap between two QSOs of at least this many minutes is off time.
  int offTimeThreshold = 0;
  /// Minutes after 00:00 UTC of the first log day at which contest hour 1
  /// begins; later QSOs are counted into hours 1..lastTalliedHour.
  int hourOneStartMinute = 0;
  int lastTalliedHour = 48;
  /// Rows of the hourly breakdown.
  int breakdownHours = 48;
  /// Bands of the breakdown's columns (from 10 m down), 6 or 8.
  int breakdownBands = 6;
  /// Every QSO that is not a dupe is worth two points (the points digits are
  /// not summed).
  bool twoPointsPerQso = false;
  /// The contest's name in Cabrillo's CONTEST: and ADIF's CONTEST_ID.
  std::string_view cabrilloContest;
  std::string_view adifContestId;
  /// The columns of its Cabrillo QSO: line.
  QsoLineLayout cabrilloQsoLine;
  /// 6 m and 2 m are bands of the contest; otherwise QSOs there are written
  /// as X-QSO: lines, which the sponsor's robot skips.
  bool cabrilloTakesVhf = false;
  /// The exchange has an RST (599 or 59), which the log does not store.
  bool exchangesRst = false;
};

/// The row of a contest and mode; the QSO party has one row for both modes.
/// An unknown contest (the old log format) gets a row of no rules.
const ContestRules& rulesFor(Contest contest, ContestMode mode);
/// Every row of a known contest.
std::span<const ContestRules> allContestRules();

}  // namespace korval

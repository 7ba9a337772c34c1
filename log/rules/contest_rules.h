#pragma once

// The contests as data: one row of rules per contest and mode. Code that
// differs by contest looks its answer up here instead of testing flags.
//
// A row is an aggregate filled in with designated initialisers, so a new
// field (an export's contest id, a sponsor's limit) is one member with a
// default here and one line in the rows that need it.

#include <array>
#include <span>
#include <string_view>

#include "log/export/cabrillo_layout.h"

namespace korval {

enum class Contest { kQsoParty, kWpx, kSweepstakes, kOldFormat };

/// The modes a log holds: the QSO party is both, WPX and Sweepstakes one.
enum class ContestMode { kNone, kCw, kPhone, kBoth };

class ContestBehaviour;

/// The summary sheet and hourly breakdown a contest prints: the multiplier
/// grid with CW and phone apart, the per-band prefix form with points, or
/// the section form.
enum class SummaryForm { kPartyForm, kPrefixForm, kSectionForm };

/// How the dupe sheets are cut: one sheet per band-mode code, or one sheet
/// for the whole log.
enum class DupeSheets { kPerBandMode, kOneSheet };

/// How the summary sheet reads the gap in minutes between two QSOs: a gap
/// shorter than the threshold is operating time, a longer one an off time
/// (the ASCII log's *ON mark, the data files' off_times). A gap of exactly
/// the threshold is neither: it is left out of the operating time and not
/// marked, as the printed forms count it.
struct OffGapRule {
  int threshold = 0;
  bool isOperating(int gap) const { return gap > 0 && gap < threshold; }
  bool isOff(int gap) const { return gap > threshold; }
};

/// What a busted call or a QSO not in the other log costs, in the
/// cross-check of many logs.
enum class CrossPenalty {
  kPointsAgain,  // removed, and its point value taken again (CQ)
  kOneQso,       // removed, and one more QSO's points taken (ARRL)
  kHalfCredit,   // half credit for one wrong item, none for two (the QSO party)
};

struct ContestRules {
  Contest contest = Contest::kOldFormat;
  ContestMode mode = ContestMode::kNone;
  /// The contest as the loader's screen names it ("KMR", "WPX", "SS").
  std::string_view name;
  /// The first three characters of the header's contest code ("KMR",
  /// "WPX", "SS "); the two after them are the mode ("CW", else phone), or
  /// for a log with a location, where the station was ("IN", "OS").
  std::string_view headerCode;
  /// The exchange field holds a multiplier the log may not have more of
  /// than this (non-empty exchanges); 0 for no such limit.
  int maxMultiplierExchanges = 0;
  /// The contest's one id in every machine-readable output ("qso_party",
  /// "wpx", "sweepstakes") and the mode's ("CW", "PHONE", "MIXED").
  std::string_view id;
  std::string_view modeId;
  /// The contest for people ("CQ WPX") and the contest with its mode, as
  /// the check names it ("CQ WPX CW").
  std::string_view contestName;
  std::string_view title;
  /// The multiplier, one and many ("prefix", "prefixes").
  std::string_view multiplierNoun;
  std::string_view multipliersNoun;
  /// Where the station was (in or outside California) is part of the log.
  bool hasLocation = false;
  SummaryForm summaryForm = SummaryForm::kPrefixForm;
  DupeSheets dupeSheets = DupeSheets::kOneSheet;
  /// A sheet of the worked prefixes (.PFX) is written with the dupe sheets.
  bool prefixSheet = false;
  /// A QSO's points follow from the countries of the two stations (so the
  /// check can recompute them from a country file).
  bool pointsByCountry = false;
  /// DX-Base's "delete USA" goes by the points digit 0 (the log's own mark
  /// of a same-country QSO) instead of the call.
  bool usaByZeroPoints = false;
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
  /// Digits the export files pad the serials to (001).
  int serialDigits = 1;
  /// The cross-check: the sponsor's time window (minutes either side), the
  /// difference of serials still taken as right, what a busted call costs,
  /// the fields compared (the serial first) and the scoring in words.
  int crossWindowMinutes = 5;
  int crossSerialSlack = 0;
  CrossPenalty crossPenalty = CrossPenalty::kPointsAgain;
  std::array<std::string_view, 4> crossFields{"serial"};
  std::string_view crossScoringText;
  /// What the contest does in code: its exchange, check rules, export
  /// fields and claimed score. Null for the old log format.
  const ContestBehaviour* (*behaviourOf)() = nullptr;

  bool takesCw() const { return mode == ContestMode::kCw || mode == ContestMode::kBoth; }
  bool takesPhone() const { return mode == ContestMode::kPhone || mode == ContestMode::kBoth; }
  /// Whether a log holds one mode only (the loader's screen shows it).
  bool hasOneMode() const { return mode == ContestMode::kCw || mode == ContestMode::kPhone; }
  OffGapRule offGaps() const { return {offTimeThreshold}; }
  const ContestBehaviour& behaviour() const;
};

/// The row of a contest and mode; the QSO party has one row for both modes.
/// An unknown contest (the old log format) gets a row of no rules.
const ContestRules& rulesFor(Contest contest, ContestMode mode);
/// The behaviour of a contest, the same for each of its modes (none for the
/// old log format).
const ContestBehaviour& behaviourFor(Contest contest);
/// Every row of a known contest.
std::span<const ContestRules> allContestRules();
/// The row whose id and mode id are given, or null.
const ContestRules* rulesById(std::string_view id, std::string_view modeId);

}  // namespace korval

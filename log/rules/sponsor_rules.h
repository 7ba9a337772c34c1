#pragma once

// How each contest's sponsor judges a log: the contest weekend of a year and
// the window on it, the operating-hour limit, how off time is counted, the
// dupe rule, the bands and the Sweepstakes precedences. One row per contest
// and rule era; the period itself is computed from the row's weekend rule for
// the year asked, so any year has a period even where no row covers it.
//
// Eras: the rules of the 1990s (the decade the log format writes) and
// today's rules (as the sponsors publish them from 2014 on). A year that no
// row covers takes the nearest row, and the choice says so.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/rules/calendar.h"
#include "log/rules/contest_rules.h"
#include "log/rules/dupe_rules.h"

namespace korval {

/// How the sponsor turns QSO times into operating time.
enum class OffTimeModel {
  /// Gaps between QSO times: a gap of at least minimumOff minutes is off
  /// time, shorter gaps are operating time (WPX, and the QSO party's own
  /// figure).
  kGap,
  /// Clock minutes: a minute with a QSO and every run of fewer than
  /// minimumOff empty minutes is operating time; a run of minimumOff or more
  /// empty minutes is off time (the Sweepstakes).
  kClockMinutes,
};

/// "Full weekend": both its Saturday and its Sunday lie in the month.
struct WeekendRule {
  int month = 0;
  /// 1 for the first full weekend, 3 for the third; -1 for the last.
  int ordinal = 0;
};

/// The Saturday of the full weekend the rule names in that year.
CivilDate contestSaturday(const WeekendRule& rule, int year);

struct SponsorRules {
  /// The contest weekend the row is for: the QSO party is one mixed-mode
  /// weekend (kBoth); WPX and the Sweepstakes have one weekend per mode.
  Contest contest;
  ContestMode mode;
  /// The years the row's sources cover.
  int firstYear;
  int lastYear;
  std::string_view era;  // "1990s" or "today"
  WeekendRule weekend;
  /// The window: starts startMinute minutes after 00:00 UTC of the Saturday
  /// and ends, last minute included, endMinute minutes after it.
  int startMinute;
  int endMinute;
  /// The sponsor's wording of the window, for the report.
  std::string_view windowText;
  /// Operating-time limit in minutes for the entries it applies to; 0 when
  /// the sponsor sets none.
  int hourLimitMinutes;
  /// Whether the limit applies only to single operators (WPX, QSO party)
  /// or to every entry (Sweepstakes).
  bool limitForSingleOperatorOnly;
  /// Whether QSOs past the limit are a warning (the sponsor drops them) or
  /// only a note (the limit is second-hand).
  bool limitIsWarning;
  std::string_view limitText;
  OffTimeModel offTimeModel;
  /// Shortest off period: a gap of this many minutes (gap model) or a run of
  /// this many empty minutes (clock model).
  int minimumOffMinutes;
  /// False when the sponsor publishes no off-time rule and the program's own
  /// figure stands in for it.
  bool offTimeRulePublished;
  std::string_view offTimeText;
  DupeRule dupeRule;
  /// QSO party: whether a county-line contact logged once per county (the
  /// same call, band, mode and received serial with another QTH) earns its
  /// QSO points once, the further entries crediting their county as a
  /// multiplier only (today's rules), or each entry scores (the 1990s, whose
  /// rules say only that each county may be claimed as a multiplier).
  bool countyLineEntriesScoreOnce;
  /// Band indexes 1..8 (10, 15, 20, 40, 80, 160, 6, 2 m) the contest has.
  std::array<bool, 9> bands;
  /// Sweepstakes: the precedence letters valid in these years; empty for
  /// the other contests.
  std::string_view precedences;
  /// WPX: whether a same-country QSO scores 0 points (the 1990s rules) or 1.
  bool sameCountryScoresZero;
};

/// The row for a contest and year: the row that covers the year, else the
/// nearest one (nearest is then set). A year ten years either side of two
/// rows prefers the later.
struct RulesChoice {
  const SponsorRules* rules = nullptr;
  bool nearest = false;
};
RulesChoice sponsorRulesFor(const ContestRules& contest, int year);

/// Every row, for tests and documentation.
std::span<const SponsorRules> allSponsorRules();

/// A contest period in minutes since 1970-01-01 00:00 UTC, both ends
/// included.
struct ContestPeriod {
  CivilDate saturday;
  std::int64_t firstMinute = 0;
  std::int64_t lastMinute = 0;
  bool contains(std::int64_t minute) const { return minute >= firstMinute && minute <= lastMinute; }
};
ContestPeriod contestPeriod(const SponsorRules& rules, int year);

}  // namespace korval

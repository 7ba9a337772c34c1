#pragma once

// The log judged the way its contest's sponsor judges it after it is sent:
// findings per QSO (errors the sponsor's robot or checker rejects or
// removes, warnings it lists or silently corrects, notes), the contest
// period of the year, the off periods and operating time by the sponsor's
// counting, the QSOs past the operating-hour limit and the score by the
// sponsor's rules beside the claimed one. The report is built once and
// written as text or as JSON (check_report.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/contests/check_findings.h"
#include "log/export/profile_fit.h"
#include "log/qso/context.h"
#include "log/rules/sponsor_rules.h"
#include "log/stations/check_partial.h"
#include "log/stations/country_file.h"

namespace korval {

/// Where the year used came from.
enum class YearSource {
  kLogDigit,
  kProfile,
  kOption,
  /// No year given and no dated QSO to take a year digit from: 1990.
  kAssumed,
  /// The full year of a Cabrillo or ADIF log's first QSO.
  kLogDate,
};

struct CheckSettings {
  /// The year used; 0 takes 199Y from the first QSO's year digit (1990 for
  /// a log without a dated QSO).
  int year = 0;
  YearSource yearSource = YearSource::kLogDigit;
  /// CATEGORY-OPERATOR of the station profile: true for SINGLE-OP, false
  /// for any other value; nothing when no profile says.
  std::optional<bool> singleOperator;
  /// The country file, for the check of a KMR WPX log's points digits; null
  /// when there is none (the check then says it skipped them).
  const CountryFile* countries = nullptr;
  /// The own call for that check (the station profile's CALLSIGN); the
  /// check is skipped without it.
  std::string ownCall{};
  /// MASTER.SCP, for the calls it does not list; null: not checked.
  const CheckPartialList* checkPartial = nullptr;
  /// What the station profile says that the log does not bear out; each is
  /// a warning about the whole log.
  std::vector<ProfileMisfit> profileMisfits{};
};

struct CheckOffPeriod {
  int qsoBefore = 0;
  int qsoAfter = 0;
  std::int64_t fromMinute = 0;  // the QSO before, minutes since 1970
  std::int64_t toMinute = 0;    // the QSO after
  std::int64_t minutes = 0;     // in the sponsor's measure (gap or empty minutes)
};

struct CheckScore {
  std::int64_t qsos = 0;
  std::int64_t points = 0;
  std::int64_t multipliers = 0;
  std::int64_t score = 0;
};

enum class LimitStatus {
  kNone,          // the sponsor sets no limit
  kNotChecked,    // single operators only, and no profile says the category
  kDoesNotApply,  // single operators only, and the entry is not one
  kChecked,
};

struct CheckReport {
  std::string logName;  // "93SSCW.KMR"
  /// The contest's row (id, mode, title, multiplier nouns).
  const ContestRules* contest = nullptr;
  bool inCalifornia = false;
  int year = 0;
  YearSource yearSource = YearSource::kLogDigit;
  const SponsorRules* rules = nullptr;
  bool nearestRules = false;
  ContestPeriod period;
  int qsoCount = 0;
  /// A Cabrillo or ADIF log: the line of the file QSO k stands on, at k - 1;
  /// empty for a KMR log, whose QSO k is record k + 1.
  std::vector<int> qsoLines;

  std::vector<Finding> findings;  // by QSO, whole-log findings last
  int errors = 0;
  int warnings = 0;
  int notes = 0;

  std::vector<CheckOffPeriod> offPeriods;
  std::int64_t sponsorMinutes = 0;
  std::int64_t designMinutes = 0;

  LimitStatus limitStatus = LimitStatus::kNone;
  /// The last QSO within the limit and the QSOs past it, by QSO number.
  int lastQsoWithinLimit = 0;
  std::int64_t lastMinuteWithinLimit = 0;
  std::vector<int> qsosPastLimit;

  CheckScore sponsorScore;
  std::int64_t claimedScore = 0;
  /// WPX: why the points digits were not checked against the country file
  /// (empty when they were, or for another contest).
  std::string pointsCheckSkipped;
  /// WPX: the points digits were checked against the country file (a KMR
  /// log's; a Cabrillo or ADIF log's points came from that file).
  bool pointsChecked = false;
  /// The calls MASTER.SCP does not list, when it was read.
  bool checkPartialRead = false;
  int callsNotInCheckPartial = 0;
};

/// Judges a loaded log.
CheckReport checkLog(const Context& context, const CheckSettings& settings);

/// "error", "warning", "note".
std::string_view severityName(Severity severity);

/// "1993-11-06 2100" for minutes since 1970-01-01 00:00 UTC.
std::string checkMinuteText(std::int64_t minute);

}  // namespace korval

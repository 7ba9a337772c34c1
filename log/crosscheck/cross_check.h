#pragma once

// The logs of one contest checked against each other, as the sponsors'
// checkers do after the deadline: each QSO paired with the other station's
// QSO of the same band and mode within the time window, each log's clock
// offset measured and corrected, busted calls found through the close calls
// of the logs' own calls, not-in-log QSOs, busted exchanges, unverified and
// unique calls; then each log's score after removals and penalties by the
// sponsor's rules.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/crosscheck/cross_log.h"

namespace korval {

enum class CrossStatus : std::uint8_t {
  kConfirmed,
  kDupe,
  kNotInLog,
  kBustedCall,
  kBustedExchange,
  kUnverified,
  kUnique,
  kXQso,
};
inline constexpr std::size_t kCrossStatusCount = 8;

/// "confirmed", "dupe", "not-in-log", "busted-call", "busted-exchange",
/// "unverified", "unique", "x-qso".
std::string_view crossStatusName(CrossStatus status);

struct CrossSettings {
  /// The time window in minutes, both ends included; 0 for the sponsor's
  /// figure (the contest row's crossWindowMinutes).
  int windowMinutes = 0;
  /// Whether a call is known to be active in contests (MASTER.SCP); a call
  /// that no other log worked and that this does not know is unique. Null
  /// knows no call.
  std::function<bool(std::string_view)> knownCall;
};

/// What the check found for one QSO.
struct CrossOutcome {
  CrossStatus status = CrossStatus::kConfirmed;
  /// The fields this side copied wrong, bit k for crossFieldNames' field k
  /// (bit 0 the serial).
  std::uint8_t wrongFields = 0;
  /// This side copied the call wrong (the QSO is a busted call; the call
  /// worked is the other log's own call).
  bool bustedCall = false;
  /// The paired QSO: the other log's position in the logs given and the
  /// QSO's position in its qsos; -1 when unpaired.
  std::int32_t otherLog = -1;
  std::int32_t otherQso = -1;
};

/// The score after the check.
struct CrossScore {
  /// QSOs credited (the QSO party: the credits of a mode halved, summed).
  std::int64_t qsos = 0;
  /// Their QSO points before penalties, the penalty points, and the
  /// multipliers the credited QSOs give.
  std::int64_t points = 0;
  std::int64_t penalty = 0;
  std::int64_t multipliers = 0;
  /// (points - penalty, not below 0) * multipliers.
  std::int64_t checked = 0;
  std::int64_t claimed = 0;
};

struct CrossLogResult {
  /// Minutes to add to the log's times (+7 for a clock 7 minutes slow).
  int clockOffset = 0;
  /// The candidate pairs the offset was measured on (0: not measured).
  int offsetPairs = 0;
  /// One per QSO, in the log's order.
  std::vector<CrossOutcome> outcomes;
  std::array<int, kCrossStatusCount> totals{};
  CrossScore score;
  int total(CrossStatus status) const { return totals[static_cast<std::size_t>(status)]; }
};

struct CrossCheckResult {
  int windowMinutes = 0;
  std::vector<CrossLogResult> logs;  // in the order given
};

/// Checks the logs against each other. All logs must be of one contest and
/// year, each with its own call (the caller refuses others).
CrossCheckResult crossCheck(const std::vector<CrossLog>& logs, const CrossSettings& settings);

}  // namespace korval

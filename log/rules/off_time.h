#pragma once

// Operating time and off periods as a sponsor counts them, from the minutes
// of the QSOs (sorted, dupes included: a dupe is activity too), and the cut
// where an operating-hour limit runs out. The clock starts at the first QSO
// and stops at the last; the time before and after is not charged.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "log/rules/sponsor_rules.h"

namespace korval {

struct OffPeriod {
  /// Indexes (into the sorted minutes) of the QSOs either side.
  std::size_t before = 0;
  std::size_t after = 0;
  /// The gap between them (gap model) or the empty minutes between them
  /// (clock model).
  std::int64_t minutes = 0;
};

/// A gap between two QSOs whose off-or-on verdict turns on a minute: one
/// minute short of the shortest off period (one more would make it off
/// time), or exactly it (one less would make it operating time).
struct NearThreshold {
  std::size_t before = 0;
  std::size_t after = 0;
  std::int64_t minutes = 0;  // in the sponsor's measure, as OffPeriod
  bool isOff = false;
};

struct OperatingTime {
  std::int64_t minutes = 0;
  std::vector<OffPeriod> offPeriods;
  std::vector<NearThreshold> nearThreshold;
  /// Per QSO: the operating time used when it was made. Clock model: the
  /// number of operating minutes up to and including its minute (1 for the
  /// first QSO). Gap model: the operating minutes elapsed since the first
  /// QSO (0 for the first).
  std::vector<std::int64_t> usedAt;
};

/// minutes must be in ascending order.
OperatingTime operatingTime(std::span<const std::int64_t> minutes, OffTimeModel model,
                            int minimumOff);

/// The index of the first QSO past an operating-time limit of limitMinutes,
/// or nothing when every QSO is within it. Clock model: a QSO in operating
/// minute limitMinutes still counts, one in the minute after does not. Gap
/// model: a QSO made when limitMinutes have elapsed no longer counts.
std::optional<std::size_t> firstPastLimit(const OperatingTime& time, OffTimeModel model,
                                          std::int64_t limitMinutes);

}  // namespace korval

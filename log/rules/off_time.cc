#include "log/rules/off_time.h"

namespace korval {

OperatingTime operatingTime(std::span<const std::int64_t> minutes, OffTimeModel model,
                            int minimumOff) {
  OperatingTime time;
  time.usedAt.resize(minutes.size());
  if (minutes.empty()) return time;
  const bool clock = model == OffTimeModel::kClockMinutes;
  // Clock model: every minute from the first QSO's to the last's is
  // operating time except the runs of empty minutes long enough to be off.
  std::int64_t used = clock ? 1 : 0;
  time.usedAt[0] = used;
  for (std::size_t i = 1; i < minutes.size(); ++i) {
    const std::int64_t gap = minutes[i] - minutes[i - 1];
    const std::int64_t measure = clock ? (gap > 0 ? gap - 1 : 0) : gap;
    const bool off = measure >= minimumOff;
    if (measure == minimumOff - 1 || measure == minimumOff) {
      time.nearThreshold.push_back({i - 1, i, measure, off});
    }
    if (off) {
      time.offPeriods.push_back({i - 1, i, measure});
      if (clock) used += 1;  // the minute of the QSO after the break
    } else {
      used += gap;
    }
    time.usedAt[i] = used;
  }
  time.minutes = used;
  return time;
}

std::optional<std::size_t> firstPastLimit(const OperatingTime& time, OffTimeModel model,
                                          std::int64_t limitMinutes) {
  for (std::size_t i = 0; i < time.usedAt.size(); ++i) {
    const bool past = model == OffTimeModel::kClockMinutes ? time.usedAt[i] > limitMinutes
                                                           : time.usedAt[i] >= limitMinutes;
    if (past) return i;
  }
  return std::nullopt;
}

}  // namespace korval

#pragma once

// Every figure computed once after a log has been loaded. Arrays are indexed
// from 1 as the log numbers things: band-mode codes 1..16, bands 1..8, WPX
// bands 1..6, contest hours 1..48, QSO numbers 1..2400.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "log/format/log_format.h"

namespace korval {

struct Context;
class Progress;

constexpr int kMaxContestHours = 48;
constexpr int kPartyContestHours = 30;
constexpr int kWpxBands = 6;
constexpr int kMaxLogDays = 18;

using HourBandTable = std::array<std::array<std::int16_t, 9>, kMaxContestHours + 1>;

/// An off time: the gap after QSO afterQso (1-based) to the next one, as
/// minute stamps of the log (minutes since 00:00 UTC of its first day).
struct OffGap {
  int afterQso = 0;
  int fromMinute = 0;
  int toMinute = 0;
};

struct LoadTallies {
  std::array<std::int16_t, 17> qsosByBandMode{};
  std::array<std::int16_t, 17> partyDupesByBandMode{};
  /// Every contest: the dupes (points 0) and the QSO points as the forms
  /// count them, per band-mode code.
  std::array<std::int16_t, 17> dupesByBandMode{};
  std::array<std::int32_t, 17> pointsByBandMode{};
  std::int16_t partyPhoneQsos = 0;
  std::int16_t partyCwQsos = 0;
  std::int16_t ssDupes = 0;
  std::int32_t totalQsoPoints = 0;
  std::int16_t multiplierCount = 0;
  std::int32_t claimedScore = 0;

  /// WPX: the new prefixes (trailing blanks removed), sorted after the pass.
  std::vector<std::string> wpxPrefixes;  // element 0 unused
  std::int16_t wpxPrefixCount = 0;
  std::array<std::int16_t, kWpxBands + 1> wpxBandQsos{};
  std::array<std::int16_t, kWpxBands + 1> wpxBandPoints{};
  std::array<std::int16_t, kWpxBands + 1> wpxBandPrefixes{};
  std::array<float, kWpxBands + 1> wpxBandPointsPerQso{};

  /// The log day of the last QSO (each QSO's minute stamp is in its Qso).
  std::int16_t dayNumber = 1;
  /// 32-bit: up to 2399 gaps of up to 59 minutes each, more than a 16-bit
  /// count holds when the times of a damaged log run back and forth.
  std::int32_t operatingMinutes = 0;
  /// The gaps the contest's off-gap rule calls off, in log order.
  std::vector<OffGap> offGaps;

  HourBandTable hourBandQsos{};
  /// Per contest hour and band-mode code: the QSOs that are no dupes and
  /// the dupes, each under its own code (the data files' counting).
  std::array<std::array<std::int16_t, 17>, kMaxContestHours + 1> hourCodeQsos{};
  std::array<std::array<std::int16_t, 17>, kMaxContestHours + 1> hourCodeDupes{};
  HourBandTable partyCwHourBandQsos{};  // hours 1..30 used
  std::array<std::int16_t, kMaxContestHours + 1> wpxHourPoints{};
  std::array<std::int16_t, kMaxContestHours + 1> wpxHourPrefixes{};
};

/// Counts in the tallies are 16-bit like the log's own numbers; sums are
/// formed in int and stored back.
inline void addToTally(std::int16_t& count, int amount) {
  count = static_cast<std::int16_t>(count + amount);
}

/// The load-time tallies: builds context.qsos from logStore(1 .. recordCount
/// - 1) and counts them into context.tallies and the worked flags. Reports
/// each record number as an item, a stage for the WPX prefix sort, and
/// finishes.
void tallyPass(Context& context, Progress& progress);

}  // namespace korval

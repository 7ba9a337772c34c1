#pragma once

// The sponsors' dupe rules: which fields two QSOs must share to be dupes,
// and the dupes of a log found by one hash of each QSO's key.

#include <span>
#include <string_view>
#include <vector>

namespace korval {

/// The fields two QSOs must share to be dupes.
enum class DupeRule {
  kCallBandModeQth,  // QSO party: a mobile in a new county is a new QSO
  kCallBand,         // WPX
  kCall,             // Sweepstakes: once in the contest
  /// Not a sponsor's dupe rule: the same contact entered again (call, band,
  /// mode and received serial), which is how a county-line contact is
  /// logged, once per county.
  kCallBandModeSerial,
};

/// What the dupe rules compare of one QSO.
struct DupeFields {
  std::string_view call;  // blanks around it are ignored, letters in any case
  int band = 0;           // band index 1..8
  bool isPhone = false;
  std::string_view qth;  // the received location as logged
  int rcvdSerial = 0;
};

/// For each QSO in log order, the index of the earlier QSO it repeats under
/// the rule, or -1 when it is the first of its kind. An empty call is never
/// a dupe.
std::vector<int> findDupes(std::span<const DupeFields> qsos, DupeRule rule);

}  // namespace korval

#pragma once

// The sponsors' dupe rules: which fields two QSOs must share to be dupes,
// and the dupes of a log found by one hash of each QSO's key.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

/// The dupe search one QSO at a time, in log order, so that a loader can
/// mark each QSO as it writes it. add gives the index (counted from 0 in the
/// order of the calls) of the earlier QSO the new one repeats under the
/// rule, or -1 when it is the first of its kind. An empty call is never a
/// dupe.
class DupeFinder {
 public:
  /// expected: how many QSOs will be added (the table is sized for them
  /// once; more are taken too).
  DupeFinder(DupeRule rule, std::size_t expected);
  int add(const DupeFields& qso);

  /// A key of up to 31 bytes (every key a 26-byte record gives) in four
  /// words, the last byte holding its length.
  using PackedKey = std::array<std::uint64_t, 4>;

 private:
  struct First {
    PackedKey key;
    int qso;
  };
  void grow();

  DupeRule rule_;
  int added_ = 0;
  std::size_t mask_ = 15;
  // Open addressing: indices into firsts_, -1 for a free slot.
  std::vector<int> table_;
  std::vector<First> firsts_;
  // Keys too long for four words, as text; no such key equals a packed one.
  std::unordered_map<std::string, int> longKeys_;
};

/// For each QSO in log order, the index of the earlier QSO it repeats under
/// the rule, or -1 when it is the first of its kind. An empty call is never
/// a dupe.
std::vector<int> findDupes(std::span<const DupeFields> qsos, DupeRule rule);

}  // namespace korval

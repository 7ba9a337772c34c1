#pragma once

// Calls close to a call: one or two characters changed, added, dropped or
// two neighbours swapped. The index files each call under its forms with up
// to two characters deleted, so that a look-up touches only the calls that
// share such a form, never the whole list.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korval {

/// The edit distance of two calls counting a change, an added or dropped
/// character and a swap of two neighbours as one edit each (optimal string
/// alignment); any distance above limit is returned as limit + 1.
int callDistance(std::string_view a, std::string_view b, int limit = 2);

class CloseCallIndex {
 public:
  /// Indexes calls[0..]; the index refers to them by position.
  explicit CloseCallIndex(const std::vector<std::string>& calls);

  struct Match {
    int index = 0;     // position in the calls given
    int distance = 0;  // 1 or 2
    friend bool operator==(const Match&, const Match&) = default;
  };
  /// The calls at distance 1 or 2 from call, nearest first, then in the
  /// order given. out is cleared first.
  void find(std::string_view call, std::vector<Match>& out) const;

 private:
  std::vector<std::string> calls_;
  /// (hash of a form, position of its call), sorted.
  std::vector<std::pair<std::uint64_t, int>> forms_;
};

}  // namespace korval

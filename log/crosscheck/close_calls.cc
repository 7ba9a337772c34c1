#include "log/crosscheck/close_calls.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "log/format/log_format.h"

namespace korval {

int callDistance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the table (the one before last for swaps), in place: no
  // call is this long, and one that is counts as far from every other.
  constexpr int kLongest = 31;
  if (n > kLongest || m > kLongest) return a == b ? 0 : limit + 1;
  std::array<int, kLongest + 1> before{};
  std::array<int, kLongest + 1> previous{};
  std::array<int, kLongest + 1> row{};
  for (int j = 0; j <= m; ++j) previous[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int best = row[0];
    for (int j = 1; j <= m; ++j) {
      const auto u = static_cast<std::size_t>(j);
      const int cost = a[static_cast<std::size_t>(i - 1)] == b[u - 1] ? 0 : 1;
      int value = std::min({previous[u] + 1, row[u - 1] + 1, previous[u - 1] + cost});
      if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[u - 2] &&
          a[static_cast<std::size_t>(i - 2)] == b[u - 1]) {
        value = std::min(value, before[u - 2] + 1);
      }
      row[u] = value;
      best = std::min(best, value);
    }
    if (best > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[static_cast<std::size_t>(m)], limit + 1);
}

namespace {

// Calls longer than this (a portable form with two designators, say) are
// filed and looked up by their first characters only, which bounds the
// forms a call makes; no call a QSO holds is near it.
constexpr std::size_t kFiledCallLength = 20;
static_assert(kFiledCallLength >= kLongestCall);

// FNV-1a of the call with the characters at skip1 and skip2 left out (npos
// for none), and its length mixed in.
std::uint64_t formHash(std::string_view call, std::size_t skip1, std::size_t skip2) {
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t length = 0;
  for (std::size_t i = 0; i < call.size(); ++i) {
    if (i == skip1 || i == skip2) continue;
    hash = (hash ^ static_cast<unsigned char>(call[i])) * 1099511628211ull;
    ++length;
  }
  return (hash ^ length) * 1099511628211ull;
}

// Every form of the call with none, one or two characters deleted.
template <typename Visit>
void forEachForm(std::string_view call, Visit visit) {
  call = call.substr(0, std::min(call.size(), kFiledCallLength));
  constexpr std::size_t none = std::string_view::npos;
  visit(formHash(call, none, none));
  for (std::size_t i = 0; i < call.size(); ++i) {
    visit(formHash(call, i, none));
    for (std::size_t j = i + 1; j < call.size(); ++j) visit(formHash(call, i, j));
  }
}

}  // namespace

CloseCallIndex::CloseCallIndex(const std::vector<std::string>& calls) : calls_(calls) {
  for (std::size_t k = 0; k < calls.size(); ++k) {
    forEachForm(calls[k],
                [&](std::uint64_t hash) { forms_.emplace_back(hash, static_cast<int>(k)); });
  }
  std::sort(forms_.begin(), forms_.end());
  forms_.erase(std::unique(forms_.begin(), forms_.end()), forms_.end());
}

void CloseCallIndex::find(std::string_view call, std::vector<Match>& out) const {
  out.clear();
  std::vector<int> candidates;
  forEachForm(call, [&](std::uint64_t hash) {
    auto it =
        std::lower_bound(forms_.begin(), forms_.end(), std::pair<std::uint64_t, int>{hash, -1});
    for (; it != forms_.end() && it->first == hash; ++it) candidates.push_back(it->second);
  });
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (int k : candidates) {
    const int distance = callDistance(call, calls_[static_cast<std::size_t>(k)]);
    if (distance >= 1 && distance <= 2) out.push_back({k, distance});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Match& a, const Match& b) { return a.distance < b.distance; });
}

}  // namespace korval

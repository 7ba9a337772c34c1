#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace korval {

struct LoadTallies;

/// Sorts wpxPrefixes(1 .. wpxPrefixCount) ascending by unsigned byte.
void shellSortPrefixes(LoadTallies& tallies);

/// Byte-wise comparison as unsigned characters; a leading part sorts first.
bool isGreaterByByte(std::string_view a, std::string_view b);

/// Shell sort with halving gaps and exchange passes that shrink to the last
/// exchange, on elements 1..n of a 1-based sequence. Only a strictly greater
/// element is moved, so equal elements are never exchanged.
template <typename Sequence, typename Greater>
void shellSort(Sequence& items, int n, Greater greater) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    int limit = n - gap;
    int lastSwap;
    do {
      lastSwap = 0;
      for (int i = 1; i <= limit; ++i) {
        if (greater(items[i], items[i + gap])) {
          std::swap(items[i], items[i + gap]);
          lastSwap = i;
        }
      }
      limit = lastSwap - gap;
    } while (lastSwap != 0);
  }
}

}  // namespace korval

#pragma once

#include <string>
#include <vector>

namespace korval {

/// A fault a reader found in a text file: its 1-based line and why.
struct LineFault {
  int line = 0;
  std::string reason;
};

using LineFaults = std::vector<LineFault>;

}  // namespace korval

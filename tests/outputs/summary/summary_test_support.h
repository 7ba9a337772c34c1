#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "log/qso/context.h"

namespace korval::testing {

/// The lines of a file written with CR LF line ends, without their ends; a
/// last line without a line end is included as it is.
inline std::vector<std::string> fileLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

/// The 1-based column where text starts in line, 0 when it is not there.
inline int columnOf(const std::string& line, std::string_view text) {
  const std::size_t at = line.find(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

/// A context of the given contest with empty tallies, as after loading a log
/// without QSO records.
inline Context emptyContext(bool qsoParty, bool sweepstakes, bool wpx, bool cw) {
  Context context;
  context.contest = qsoParty      ? Contest::kQsoParty
                    : sweepstakes ? Contest::kSweepstakes
                    : wpx         ? Contest::kWpx
                                  : Contest::kOldFormat;
  context.mode = qsoParty ? ContestMode::kBoth : cw ? ContestMode::kCw : ContestMode::kPhone;
  context.recordCount = 1;
  return context;
}

}  // namespace korval::testing

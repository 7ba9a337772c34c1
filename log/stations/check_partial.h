#pragma once

// The super check partial list (MASTER.SCP): the calls active in contests,
// one a line. Lines that begin with "#" are comments; blank lines are
// skipped. A call is letters, digits and "/", read without regard to case;
// a line with anything else (a blank inside it, a byte outside ASCII) is a
// fault, and the calls of the other lines are kept.

#include <string>
#include <string_view>
#include <vector>

#include "log/text/line_fault.h"

namespace korval {

class CheckPartialList {
 public:
  static CheckPartialList read(std::string_view text, LineFaults& faults);

  /// True when the call (blanks around it ignored, any case) is listed.
  bool contains(std::string_view call) const;
  std::size_t size() const { return calls_.size(); }

 private:
  /// Upper case, sorted, no repeats.
  std::vector<std::string> calls_;
};

}  // namespace korval

#pragma once

// The prefix of a call sign, and whether a prefix is a USA station's. The
// DX-Base export leaves USA stations out with it; the log check compares a
// WPX log's prefix field with it.

#include <string>
#include <string_view>

namespace korval {

/// The prefix of a call sign (no leading or trailing blanks): the characters
/// up to its last digit, with a designator after or before a "/" taken into
/// account.
std::string callPrefix(std::string_view call);
/// True when a prefix counts as a USA station.
bool isUsaPrefix(std::string_view prefix);

}  // namespace korval

#include "log/rules/call_prefix.h"

#include <algorithm>
#include <array>

namespace korval {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// The characters up to the last digit of w (position 1 never counts), at
/// most 5; without a digit the first two characters and "0".
std::string lastDigitRule(std::string_view w) {
  for (std::size_t i = w.size(); i >= 2; --i) {
    if (isDigit(w[i - 1])) return std::string(w.substr(0, std::min<std::size_t>(i, 5)));
  }
  std::string prefix(w.substr(0, 2));
  prefix += '0';
  return prefix;
}

/// A designator that stands as the prefix itself.
std::string designatorRule(std::string_view d) {
  std::string prefix(d);
  const bool endsInDigit = isDigit(d[d.size() - 1]) || (d.size() >= 2 && isDigit(d[d.size() - 2]));
  if (d.size() == 1 || !endsInDigit) prefix += '0';
  return prefix;
}

/// Designators that never form a prefix (portable, maritime mobile and such).
bool isPlainDesignator(std::string_view d) {
  return d == "A" || d == "P" || d == "J" || d == "M" || d == "MM";
}

/// A designator that lies from "0" to "9" as text: one beginning with a
/// digit 0 to 8, or "9" alone.
bool isDigitDesignator(std::string_view d) { return d >= "0" && d <= "9"; }

}  // namespace

std::string callPrefix(std::string_view call) {
  const std::size_t slash = call.find('/');
  if (slash == std::string_view::npos) return lastDigitRule(call);
  const std::string_view left = call.substr(0, slash);
  const std::string_view right = call.substr(slash + 1);

  if (left.size() >= right.size()) {
    const std::string_view d = right;
    // A call ending in "/" has no designator: the call before it decides.
    if (d.empty()) return lastDigitRule(left);
    if (isPlainDesignator(d)) return lastDigitRule(call);
    // A district number after the call is dropped, not put in place of the
    // call's own digit.
    if (isDigitDesignator(d)) return lastDigitRule(call.substr(0, call.size() - 2));
    return designatorRule(d);
  }

  const std::string_view d = left;
  if (d.empty() || isPlainDesignator(d) || isDigitDesignator(d)) return lastDigitRule(right);
  return designatorRule(d);
}

bool isUsaPrefix(std::string_view prefix) {
  if (prefix.size() < 2) return false;
  const char first = prefix[0];
  const bool startsKnw = first == 'K' || first == 'N' || first == 'W';
  if (prefix.size() == 2) return startsKnw;
  const std::string_view start = prefix.substr(0, 2);
  if ((start >= "AA" && start <= "AG") || (start >= "AI" && start <= "AK")) return true;
  // Alaska, Hawaii and the Caribbean possessions have prefixes of their own.
  static constexpr std::array<std::string_view, 11> kOutsideUsa{"KP", "NP", "WP", "KL", "NL", "WL",
                                                                "KH", "NH", "WH", "AL", "AH"};
  if (std::find(kOutsideUsa.begin(), kOutsideUsa.end(), start) != kOutsideUsa.end()) return false;
  return startsKnw;
}

}  // namespace korval

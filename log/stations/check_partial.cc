/*
 * Reads a list of calls into a sorted vector without repeats and answers membership by binary
 * search. Reading and asking both pass through callKey, so stored and asked calls have the same
 * form.
 */
#include "log/stations/check_partial.h"

#include <algorithm>

#include "log/text/plain_text.h"
#include "log/text/text_lines.h"

namespace korval {
namespace {

// The call upper case, or empty when it holds a character no call has.
std::string callKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Tested after the change of case, so lower-case letters pass.
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return {};
  }
  return key;
}

}  // namespace

CheckPartialList CheckPartialList::read(std::string_view text, LineFaults& faults) {
  CheckPartialList list;
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    const std::string_view call = trimBlanksAndTabs(line);
    if (call.empty() || call.front() == '#') continue;
    std::string key = callKey(call);
    if (key.empty()) {
      faults.push_back({lines.number(), "not a call: letters, digits and '/' only"});
      continue;
    }
    list.calls_.push_back(std::move(key));
  }
  // Sorting must come first: std::unique drops only neighbouring repeats, and contains() needs the
  // order.
  std::sort(list.calls_.begin(), list.calls_.end());
  list.calls_.erase(std::unique(list.calls_.begin(), list.calls_.end()), list.calls_.end());
  return list;
}

bool CheckPartialList::contains(std::string_view call) const {
  const std::string key = callKey(trimBlanksAndTabs(call));
  // An empty key means blank or malformed input, which is never listed.
  if (key.empty()) return false;
  return std::binary_search(calls_.begin(), calls_.end(), key);
}

}  // namespace korval

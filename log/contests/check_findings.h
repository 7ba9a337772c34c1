#pragma once

// What the log check says about a QSO or the whole log: one finding with
// its severity, a fixed rule id, the text and the values it is about. The
// contests' own check rules and the checker add findings through one sink.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/text/shown_text.h"

namespace korval {

enum class Severity { kError, kWarning, kNote };

/// A value a finding is about, for the JSON form.
struct FindingValue {
  std::string_view name;  // a fixed name, e.g. "section"
  std::string text;
  std::optional<std::int64_t> number;  // set when the value is a number
};

struct Finding {
  Severity severity = Severity::kNote;
  /// 1 for the first QSO record; 0 for a finding about the whole log.
  int qso = 0;
  std::string_view rule;  // a fixed rule id, e.g. "ss-section"
  std::string text;
  std::vector<FindingValue> values;
};

/// Where findings go while a log is checked.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual Finding& add(Severity severity, int qso, std::string_view rule, std::string text) = 0;

  static void value(Finding& finding, std::string_view name, std::string text) {
    finding.values.push_back({name, std::move(text), std::nullopt});
  }
  static void number(Finding& finding, std::string_view name, std::int64_t n) {
    finding.values.push_back({name, std::to_string(n), n});
  }
};

}  // namespace korval

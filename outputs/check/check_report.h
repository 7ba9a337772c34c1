#pragma once

// The two forms of the check report: text for reading (one finding a line,
// "NAME:QSO N: severity: text [rule-id]", then a short block of figures) and
// JSON for programs (its schema is docs/check.schema.json).

#include <string>

#include "outputs/check/log_check.h"

namespace korval {

/// The text form: one finding a line, then the summary block.
std::string writeCheckText(const CheckReport& report);
/// The JSON form: one object and a final newline.
std::string writeCheckJson(const CheckReport& report);

}  // namespace korval

#pragma once

#include "log/contest_log.h"

namespace korval {

/// The summary sheet (".SUM": the contest's form and the closing block) and
/// the hourly breakdown (".BRK"), in that order. Reads only the flags and
/// the tallies.
OutputFiles buildSummaryFiles(const Context& context);

}  // namespace korval

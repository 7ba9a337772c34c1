#pragma once

#include "log/qso/contest_log.h"

namespace korval {

/// The summary sheet (".SUM": the contest's form and the closing block) and
/// the hourly breakdown (".BRK"), in that order, from the context's
/// summary figures and hourly table.
OutputFiles buildSummaryFiles(const Context& context);

}  // namespace korval

#pragma once

#include "log/contest_log.h"

namespace korval {

/// The ".ASC" log: one line per QSO in log order. Clears and re-marks the
/// worked flags of the contest's multiplier list for its own numbering.
/// Shows its progress lines on rows 22 and 23.
OutputFile buildAsciiLog(Context& context, Progress& progress);

}  // namespace korval

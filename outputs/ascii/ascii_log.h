#pragma once

#include "log/qso/contest_log.h"

namespace korval {

/// The ".ASC" log: one line per QSO in log order, new multipliers numbered
/// in the order they first appear.
OutputFile buildAsciiLog(const Context& context, Progress& progress);

}  // namespace korval

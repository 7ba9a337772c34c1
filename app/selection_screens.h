#pragma once

// The welcome screen and the choice of the log.

#include <string_view>

#include "console/console.h"
#include "log/qso/contest_log.h"

namespace korval {

/// The welcome screen, the confirmation of a command-line log or the entry of
/// identifier and directory. Returns with logId and logPath set; throws
/// ProgramEnd when the operator quits.
void runSelectionScreens(Context& context, Console& console);

}  // namespace korval

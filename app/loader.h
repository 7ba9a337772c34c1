#pragma once

// The interactive program's load: the one load sequence with the screens'
// error box, location question and progress.

#include <string_view>

#include "console/console.h"
#include "log/qso/contest_log.h"

namespace korval {

/// Loads the log named by the context through the one load sequence, with
/// the error box, the location question, the main menu screen and the
/// progress of the interactive program. Sets context.startOver when the
/// operator asks to start over; shows the refusal box and throws ProgramEnd
/// for a log that cannot be processed or when the operator quits.
void loadLogOnScreen(Context& context, Console& console, FileSystem& files);

}  // namespace korval

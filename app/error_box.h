#pragma once

// The framed error box and the handling of a failed file operation on the
// log.

#include <string>
#include <string_view>

#include "console/console.h"
#include "log/qso/contest_log.h"

namespace korval {

/// Result of the error box: 0 for Esc or F7, 2 for F1, 1 for any other key.
enum class ErrorBoxResult { kQuit = 0, kOther = 1, kStartOver = 2 };

/// Shows a framed message over rows 15 to 18 and waits for a key; the rows
/// get their characters back afterwards. An empty title is the default
/// "  FILE OR DISK ERROR!!  ".
ErrorBoxResult showErrorBox(Console& console, std::string_view first, std::string_view second,
                            std::string_view title = {});

/// The FILE WRITE ERROR box of a file that could not be written: its name,
/// the system's reason, and the screen any key returns to ("the menu").
void showWriteErrorBox(Console& console, std::string_view name, std::string reason,
                       std::string_view returnTo);

/// Reports a failed file operation on the log and returns what the
/// operator chose: try again (a drive that was not ready), start over, or
/// give up (the program ends with status 1).
FileErrorDecision openErrorHandler(const Context& context, Console& console, FileError error);

}  // namespace korval

#pragma once

// The interactive program: the selection-and-load cycle, the main menu and
// the handling of errors while the log is opened.

#include <string>
#include <string_view>

#include "app/extras_screen.h"
#include "console/console.h"
#include "log/qso/contest_log.h"

namespace korval {

/// Thrown to end the program; caught once by the shell. status is the exit
/// status of the process.
struct ProgramEnd {
  int status = 0;
};

/// Runs the whole interactive program on an empty command line or one that
/// names a log; returns the exit status. typedCommandLine is the same line as
/// typed, before upper-casing: the file layer looks for that spelling first.
/// extras is what the command line gives the extras screen's station profile.
int runInteractive(Context& context, Console& console, FileSystem& files,
                   const std::string& commandLine, const std::string& typedCommandLine = {},
                   const ExtrasOptions& extras = {});

/// The welcome screen, the confirmation of a command-line log or the entry of
/// identifier and directory. Returns with logId and logPath set; throws
/// ProgramEnd when the operator quits.
void runSelectionScreens(Context& context, Console& console);

/// Loads the log named by the context through the one load sequence, with
/// the error box, the location question, the main menu screen and the
/// progress of the interactive program. Sets context.startOver when the
/// operator asks to start over; shows the refusal box and throws ProgramEnd
/// for a log that cannot be processed or when the operator quits.
void loadLog(Context& context, Console& console, FileSystem& files);

void drawMainMenuScreen(Console& console, const Context& context);
/// Reads menu keys and runs the generators until the operator quits (throws
/// ProgramEnd).
[[noreturn]] void runMainMenu(const Context& context, Console& console, FileSystem& files,
                              const ExtrasOptions& extras = {});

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

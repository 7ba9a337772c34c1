#pragma once

// The interactive program: the selection-and-load cycle, the main menu and
// the handling of errors while the log is opened.

#include <string>
#include <string_view>

#include "app/error_box.h"
#include "app/extras_screen.h"
#include "app/loader.h"
#include "app/main_menu.h"
#include "app/selection_screens.h"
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

}  // namespace korval

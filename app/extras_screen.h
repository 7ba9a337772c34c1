#pragma once

// The extras screen behind the main menu's E key: the files today's sponsors
// and logbooks take (Cabrillo and ADIF, with the station profile asked for
// where LOGID.STN lacks it), the log checked by its sponsor's rules, the data
// files and the rate chart. Each item asks its yes/no question on row 22 and
// writes through the same build functions and commit as batch mode.

#include <string>

#include "console/console.h"
#include "log/export/station_profile.h"
#include "log/files/file_system.h"
#include "log/qso/context.h"

namespace korval {

/// What the command line gives the station profile: --station names the file
/// read instead of LOGID.STN, --call, --year and --exchange set one field
/// each on top of it.
struct ExtrasOptions {
  std::string stationFile;
  ProfileOverrides overrides;
};

/// Draws the extras screen over the whole screen, in the frame and colours
/// of the main menu.
void drawExtrasScreen(Console& console, const Context& context);

/// Runs the extras screen until Esc or F1, then puts the screen back exactly
/// as it was (the main menu).
void runExtrasScreen(const Context& context, Console& console, FileSystem& files,
                     const ExtrasOptions& options = {});

}  // namespace korval

#pragma once

// The main menu: its screen and the loop that runs its entries.

#include <string_view>

#include "app/extras_screen.h"
#include "console/console.h"
#include "log/qso/contest_log.h"

namespace korval {

void drawMainMenuScreen(Console& console, const Context& context);
/// Reads menu keys and runs the generators until the operator quits (throws
/// ProgramEnd).
[[noreturn]] void runMainMenu(const Context& context, Console& console, FileSystem& files,
                              const ExtrasOptions& extras = {});

}  // namespace korval

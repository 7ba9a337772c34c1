#pragma once

#include "app/menu_entries.h"
#include "app/output_table.h"
#include "console/console.h"
#include "log/qso/contest_log.h"

namespace korval {

/// Builds the files of one output, for batch mode and the menu alike.
OutputFiles buildOutputs(OutputId id, const Context& context, const OutputOptions& options,
                         Progress& progress);

/// Runs an output from the main menu: asks its question(s), shows its
/// progress on rows 22 and 23, writes its files and erases what it wrote. A
/// file that cannot be written is reported in a framed box; the menu then
/// goes on.
void runFromMenu(const MenuEntry& menu, const Context& context, Console& console,
                 FileSystem& files);
/// The same for the menu entry of an output; an output the menu does not
/// offer throws std::out_of_range.
void runFromMenu(const OutputRow& row, const Context& context, Console& console, FileSystem& files);

}  // namespace korval

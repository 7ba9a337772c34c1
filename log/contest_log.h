#pragma once

// The contest log: its file format, the reference tables, the program-wide
// context, loading and the load-time tallies.

#include "log/contest_rules.h"
#include "log/context.h"
#include "log/figures.h"
#include "log/file_system.h"
#include "log/log_format.h"
#include "log/log_loader.h"
#include "log/number_text.h"
#include "log/output_file.h"
#include "log/progress.h"
#include "log/qso.h"
#include "log/reference_tables.h"
#include "log/shell_sort.h"
#include "log/tallies.h"

namespace korval {

/// Sorts wpxPrefixes(1 .. wpxPrefixCount) ascending by unsigned byte.
void shellSortPrefixes(LoadTallies& tallies);

/// Byte-wise comparison as unsigned characters; a leading part sorts first.
bool isGreaterByByte(std::string_view a, std::string_view b);

}  // namespace korval

#pragma once

// The check's findings on the screen: a list one finding a row, scrolled
// with the arrows, PgUp/PgDn and Home/End, each row coloured by its severity
// and led by its letter (E, W, N) so that it reads without colour too; a
// status row with the counts, the off time and both scores; Enter shows the
// finding's QSO as the ASCII log prints it.

#include <string>
#include <vector>

#include "console/console.h"
#include "outputs/check/log_check.h"

namespace korval {

/// The rows of the list on the screen.
inline constexpr int kFindingsTop = 3;
inline constexpr int kFindingsRows = 19;

/// Shows the list until Esc or F1. asciiLines[k - 1] is QSO k as the ASCII
/// log prints it, without its line end.
void runFindingsList(Console& console, const CheckReport& report,
                     const std::vector<std::string>& asciiLines);

/// The same list for other findings (the exports' warnings), under a title
/// of their own and with their own status row.
void runFindingsList(Console& console, const std::string& title,
                     const std::vector<Finding>& findings, const std::string& status,
                     const std::vector<std::string>& asciiLines);

}  // namespace korval

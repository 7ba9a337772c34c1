#pragma once

// The contest log: its file format, the reference tables, the program-wide
// context, loading and the load-time tallies.

#include "log/figures/figures.h"
#include "log/files/file_system.h"
#include "log/files/output_file.h"
#include "log/format/log_format.h"
#include "log/qso/context.h"
#include "log/qso/log_loader.h"
#include "log/qso/progress.h"
#include "log/qso/qso.h"
#include "log/qso/shell_sort.h"
#include "log/qso/tallies.h"
#include "log/rules/contest_rules.h"
#include "log/rules/reference_tables.h"
#include "log/text/number_text.h"

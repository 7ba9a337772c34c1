#pragma once

#include "console/console.h"
#include "log/contest_log.h"
#include "outputs/dxbase/dxbase_file.h"

namespace korval {

/// What a generator run should produce, for batch mode and the menu alike.
enum class Generator { kDupes, kAscii, kDxBase, kSummary };

/// Builds the files of one generator.
OutputFiles buildOutputs(Generator generator, const Context& context, const DxBaseOptions& dxBase,
                         Progress& progress);

/// The menu's generators: each asks its question(s), shows its progress on
/// rows 22 and 23, writes its files and erases what it wrote. A file that
/// cannot be written is reported in a framed box; the menu then goes on.
void runDupeSheets(const Context& context, Console& console, FileSystem& files);
void runAsciiLog(const Context& context, Console& console, FileSystem& files);
void runDxBaseFile(const Context& context, Console& console, FileSystem& files);
void runSummarySheet(const Context& context, Console& console, FileSystem& files);

}  // namespace korval

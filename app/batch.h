#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "log/context.h"
#include "log/file_system.h"

namespace korval {

/// Exit statuses of batch mode.
constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

/// Loads the log named by the command-line words as batch mode does (the
/// location from inCalifornia, no failure tried again). On a refusal or a
/// file error writes one line naming the log and the reason on err and
/// returns false.
bool loadLogAsBatch(Context& context, FileSystem& files, const std::vector<std::string>& logWords,
                    std::optional<bool> inCalifornia, std::ostream& err);

/// Runs batch mode on the arguments after the program name (which include
/// "--batch"): loads the log, writes the outputs asked for, reports on
/// standard error. Returns the exit status.
int runBatch(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err);

}  // namespace korval

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "log/file_system.h"

namespace korval {

/// Exit statuses of batch mode.
constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

/// Runs batch mode on the arguments after the program name (which include
/// "--batch"): loads the log, writes the outputs asked for, reports on
/// standard error. Returns the exit status.
int runBatch(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err);

}  // namespace korval

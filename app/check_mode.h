#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "log/files/file_system.h"

namespace korval {

/// Exit statuses of check mode: no error found, at least one error found
/// (warnings and notes alone give 0), and a usage error or a log that
/// cannot be loaded.
constexpr int kCheckClean = 0;
constexpr int kCheckFoundErrors = 1;
constexpr int kCheckUsage = 2;

/// Runs check mode as the command line asks: loads the log as batch mode
/// does, reads the station profile when one is named or lies beside the
/// log, and writes the report on out. Nothing is written next to the log.
/// Returns the exit status.
int runCheck(const Invocation& invocation, FileSystem& files, std::ostream& out, std::ostream& err);
/// The same from the arguments after the program name (which include
/// "--check"); a usage error is reported as main reports it.
int runCheck(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err);

}  // namespace korval

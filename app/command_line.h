#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korval {

/// The default log directory.
inline constexpr std::string_view kDefaultLogPath = "C:\\KMR\\";

/// The command-line tail as the program reads it: the arguments joined by
/// blanks, leading blanks removed and the letters a to z in upper case.
std::string normalizeCommandLine(std::string_view tail);
std::string joinArguments(const std::vector<std::string>& arguments);

struct LogName {
  std::string logPath;
  std::string logId;
};

/// Splits a normalized command line into directory and identifier. The
/// extension is cut at the last "." of the final name; "\" and "/" both
/// separate directories; a bare drive "A:" means its root; a bare name is
/// looked for in the default directory.
LogName splitCommandLine(std::string_view commandLine);

/// The log's file name as typed, for the file layer to try first: the tail
/// without leading blanks and not upper-cased, split as splitCommandLine
/// does, with the typed extension kept when it is ".KMR" in any case (the
/// log is always a .KMR file).
std::string typedLogFileName(std::string_view tail);

}  // namespace korval

#pragma once

// Real programs the format tests check outputs with (an XML parser, a JSON
// Schema validator, a browser), run without a shell.

#include <optional>
#include <string>
#include <vector>

namespace korval::testing {

struct ToolRun {
  /// False when the program could not be started at all.
  bool started = false;
  /// The exit status; -1 when it ended by a signal or ran out of time.
  int status = -1;
  /// Standard output and standard error together.
  std::string output;
};

/// Runs argv[0] (looked up in PATH) with the rest as its arguments, giving it
/// at most timeoutSeconds.
ToolRun runTool(const std::vector<std::string>& argv, int timeoutSeconds = 120);

/// The first of the names that is an executable file in PATH (or, for a name
/// with a slash, that path itself).
std::optional<std::string> findProgram(const std::vector<std::string>& names);

/// The Python of the distribution, whose python3-* packages the checks use:
/// /usr/bin/python3 when it is there, else python3 from PATH.
std::string systemPython();

/// Writes bytes to a file; fails the test when it cannot.
void writeFile(const std::string& path, const std::string& bytes);

/// A fresh directory under the system's temporary directory.
std::string makeTempDirectory(const std::string& stem);

}  // namespace korval::testing

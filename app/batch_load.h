#pragma once

// How batch and check mode load a log named on the command line: through
// the loader's unattended host, every refusal and file error one line that
// names the host path and the reason.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "log/files/file_system.h"
#include "log/qso/context.h"

namespace korval {

/// Loads the log named by one argument as batch mode does: the location from
/// inCalifornia, no failure tried again. A refusal or a file error goes to
/// problem(name, reason), the name being the host path as far as it was
/// found; returns whether the log is loaded.
bool loadNamedLog(Context& context, FileSystem& files, const std::string& logArgument,
                  std::optional<bool> inCalifornia,
                  const std::function<void(const std::string&, std::string)>& problem);

/// Loads the log named on the command line as batch mode does (the
/// location from inCalifornia, no failure tried again). On a refusal or a
/// file error writes one line naming the log and the reason on err and
/// returns false.
bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    std::optional<bool> inCalifornia, std::ostream& err);

}  // namespace korval

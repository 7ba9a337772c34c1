#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "log/files/file_system.h"

namespace korval {

/// Whether a call is in the super check partial list; null for none.
using KnownCallCheck = std::function<bool(std::string_view)>;

/// The calls of MASTER.SCP: the file named by KORVAL_SCP, else a copy in
/// $XDG_DATA_HOME/korval/, else the one of Debian's hamradio-files, read
/// (strictly, as the log check reads it) the first time a call is asked
/// for; no call is known when none can be read.
KnownCallCheck masterScpCheck();

/// Runs cross-check mode: loads every log named (each once, however it is
/// spelt), takes each one's own call and sent exchange from its LOGID.STN,
/// refuses logs of different contests, modes or years, checks the logs
/// against each other, writes LOGID.LCR and LOGID.LCR.JSON beside each log
/// as one commit per log and prints one line per log on out. Returns the
/// exit status: 0 every log checked, 1 a report not written, 2 a usage
/// error, logs of different contests, or a log that could not be read.
int runCrossCheck(const Invocation& invocation, FileSystem& files, std::ostream& out,
                  std::ostream& err, const KnownCallCheck& knownCall);

}  // namespace korval

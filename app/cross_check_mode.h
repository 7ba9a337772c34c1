#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "log/files/file_system.h"
#include "log/stations/station_data.h"

namespace korval {

/// Whether a call is in the super check partial list; null for none.
using KnownCallCheck = std::function<bool(std::string_view)>;

/// Whether a call is in the run's MASTER.SCP (--scp, else KORVAL_SCP, else
/// a copy in $XDG_DATA_HOME/korval/, else the one of Debian's
/// hamradio-files), read strictly, as the log check reads it, the first
/// time a call is asked for; no call is known when none can be read. The
/// check keeps a reference to stationData.
KnownCallCheck masterScpCheck(StationData& stationData);

/// Runs cross-check mode: loads every log named (each once, however it is
/// spelt), takes each one's own call and sent exchange from its LOGID.STN
/// (a Cabrillo or ADIF log without one from the log itself),
/// refuses logs of different contests, modes or years, checks the logs
/// against each other, writes LOGID.LCR and LOGID.LCR.JSON beside each log
/// as one commit per log and prints one line per log on out. Returns the
/// exit status: 0 every log checked, 1 a report not written, 2 a usage
/// error, logs of different contests, or a log that could not be read.
/// knownCall tells the calls of MASTER.SCP; null for the run's MASTER.SCP.
int runCrossCheck(const Invocation& invocation, FileSystem& files, std::ostream& out,
                  std::ostream& err, const KnownCallCheck& knownCall);

}  // namespace korval

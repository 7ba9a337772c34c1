#pragma once

#include <optional>

#include "app/command_line.h"
#include "log/export/station_profile.h"
#include "log/files/file_system.h"
#include "log/qso/context.h"

namespace korval {

/// The profile one log's outputs take in batch mode. It is read only for an
/// output that needs it, or reads one that is there (--station, --call,
/// --year, --exchange or LOGID.STN beside the log); a Cabrillo or ADIF log
/// without a profile file stands for its own. stationFile is --station's
/// file, read once for the run. Returns false on a fault in the profile,
/// with faults saying what; profile is left empty when none is read.
bool readBatchProfile(const Invocation& options, FileSystem& files, const Context& context,
                      const std::optional<ProfileFile>& stationFile,
                      std::optional<StationProfile>& profile, ProfileFaults& faults);

}  // namespace korval

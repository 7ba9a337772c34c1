#pragma once

// When batch mode reads the station profile and what it does with it: read
// only for an output that needs it or uses one that is given, before any
// output is built, so that a fault in it stops the log with nothing written.

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_table.h"
#include "log/export/station_profile.h"
#include "log/files/file_system.h"
#include "log/qso/context.h"

namespace korval {

/// Reads the profile when the outputs asked for want it and sets the
/// options that come with it (the profile, the exports asked for, their
/// timestamp). Returns false when the profile has a fault: each fault's
/// line is in faults.
bool prepareBatchProfile(const Invocation& invocation, FileSystem& files, const Context& context,
                         std::optional<StationProfile>& profile, OutputOptions& options,
                         std::vector<std::string>& faults);

}  // namespace korval

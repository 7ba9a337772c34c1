#pragma once

// The Cabrillo file's export step: written from the worked-out QSOs, read
// back and compared with the log, with the warnings of each QSO line.

#include <string>
#include <string_view>

#include "log/export/export_step.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"

namespace korval {

/// The .LOG file of log (which has no unformable QSO), named fileName in the
/// messages; tamper, when set, changes the bytes before the read-back.
ExportStep cabrilloExport(const ExportLog& log, const Context& context,
                          const StationProfile& profile, std::string_view version,
                          const std::string& fileName, const ExportTamper& tamper = {});

}  // namespace korval

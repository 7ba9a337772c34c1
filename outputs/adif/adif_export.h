#pragma once

// The ADIF file's export step: written from the worked-out QSOs, read back
// and compared with the log.

#include <ctime>
#include <string>
#include <string_view>

#include "log/export/export_step.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"

namespace korval {

/// The .ADI file of log (which has no unformable QSO), named fileName in the
/// messages; created is its CREATED_TIMESTAMP. With withWarnings (when no
/// Cabrillo file carries them) the exchange warnings name this file.
ExportStep adifExport(const ExportLog& log, const Context& context, const StationProfile& profile,
                      std::string_view version, std::time_t created, const std::string& fileName,
                      bool withWarnings, const ExportTamper& tamper = {});

}  // namespace korval

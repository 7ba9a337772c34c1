#pragma once

// "LOGID.JSON": the summary sheet's and the hourly breakdown's figures as one
// JSON object, UTF-8, described field by field by
// docs/korval-summary.schema.json.

#include <string>

#include "log/figures/figure_report.h"
#include "log/files/output_file.h"

namespace korval {

/// The JSON text (two-space indentation, a final line end).
std::string writeSummaryJson(const FigureReport& report);

/// The one file ".JSON".
OutputFiles buildJsonFile(const FigureReport& report);

}  // namespace korval

#pragma once

// "LOGID.SVG": the rate chart of a loaded log.

#include "log/figures/figure_report.h"
#include "log/files/output_file.h"
#include "outputs/chart/rate_chart.h"

namespace korval {

/// The chart's input from the report: the breakdown's hours (the QSO
/// party's phone and CW together per band), the off times, and the title's
/// call (from the station profile), contest, mode and year.
RateChartInput rateChartInput(const FigureReport& report);

/// The one file ".SVG".
OutputFiles buildChartFile(const FigureReport& report);

}  // namespace korval

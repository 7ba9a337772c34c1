#pragma once

#include "log/figures/figures.h"
#include "outputs/summary/column_writer.h"

namespace korval {

/// The whole ".BRK" file of the table's contest: one row per contest hour
/// with the QSOs on each band, the hour's total and the running total, then
/// the band totals. Every line ends in CR LF except the last line of the
/// QSO-party and Sweepstakes breakdowns.
void writeHourlyBreakdown(ColumnWriter& out, const HourlyTable& table);

}  // namespace korval

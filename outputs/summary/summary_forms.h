#pragma once

// The sponsors' summary forms, written line by line
// through a ColumnWriter from the figures of log/figures/figures.h. Every line ends in CR LF
// except the last line of the QSO-party and Sweepstakes breakdowns.

#include <string>

#include "log/figures/figures.h"
#include "outputs/summary/column_writer.h"

namespace korval {

/// The California QSO Party form (47 lines).
void writeQsoPartyForm(ColumnWriter& out, const SummaryFigures& figures);
/// The ARRL November Sweepstakes form (38 lines).
void writeSweepstakesForm(ColumnWriter& out, const SummaryFigures& figures);
/// The CQ WPX form (42 lines).
void writeWpxForm(ColumnWriter& out, const SummaryFigures& figures);
/// Name, call, address and telephone, written after every form.
void writeClosingBlock(ColumnWriter& out);

/// The hours of operation as "hh:mm", the hours through the "##" picture
/// (" 1:05" for 65 minutes), without a line end.
void writeHoursFigure(ColumnWriter& out, int operatingMinutes);
/// The first three lines of the rules declaration of the QSO-party and
/// Sweepstakes forms, each with its line end.
void writeRulesDeclaration(ColumnWriter& out);
/// "Date:____…  Signature:____…" and its line end, the last line of a form.
void writeSignatureLine(ColumnWriter& out);

}  // namespace korval

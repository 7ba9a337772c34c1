#include "outputs/summary/summary_sheet.h"

#include "outputs/summary/column_writer.h"
#include "outputs/summary/hourly_breakdown.h"
#include "outputs/summary/summary_forms.h"

namespace korval {

OutputFiles buildSummaryFiles(const Context& context) {
  ColumnWriter sheet;
  sheet.reserve(4096);
  // A KMR log's pages keep their columns; a Cabrillo or ADIF log's counts
  // may outgrow them, and its columns widen.
  if (context.isInputLog()) sheet.widenColumns();
  const SummaryFigures figures = summaryFigures(context);
  switch (context.rules().summaryForm) {
    case SummaryForm::kPartyForm:
      writeQsoPartyForm(sheet, figures);
      break;
    case SummaryForm::kSectionForm:
      writeSweepstakesForm(sheet, figures);
      break;
    case SummaryForm::kPrefixForm:
      writeWpxForm(sheet, figures);
      break;
  }
  writeClosingBlock(sheet);

  ColumnWriter breakdown;
  breakdown.reserve(4096);
  if (context.isInputLog()) breakdown.widenColumns();
  writeHourlyBreakdown(breakdown, hourlyTable(context));

  OutputFiles files;
  files.push_back({".SUM", sheet.take()});
  files.push_back({".BRK", breakdown.take()});
  return files;
}

}  // namespace korval

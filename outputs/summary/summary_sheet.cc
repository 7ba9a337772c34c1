#include "outputs/summary/summary_sheet.h"

#include "outputs/summary/column_writer.h"
#include "outputs/summary/hourly_breakdown.h"
#include "outputs/summary/summary_forms.h"

namespace korval {

OutputFiles buildSummaryFiles(const Context& context) {
  ColumnWriter sheet;
  sheet.reserve(4096);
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
  writeHourlyBreakdown(breakdown, hourlyTable(context));

  OutputFiles files;
  files.push_back({".SUM", sheet.take()});
  files.push_back({".BRK", breakdown.take()});
  return files;
}

}  // namespace korval

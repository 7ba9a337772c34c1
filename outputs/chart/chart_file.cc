/*
 * Turns a figure report into the input of the rate chart, then draws it and returns the SVG text
 * as one output file. Hours are copied with their QSOs summed by band, and the decision for
 * separate CW and phone bars is taken once for the whole chart.
 */
#include "outputs/chart/chart_file.h"

namespace korval {

RateChartInput rateChartInput(const FigureReport& report) {
  RateChartInput input;
  input.call = report.call;
  input.contest = report.contestName;
  if (report.mode == "CW") input.mode = "CW";
  if (report.mode == "PHONE") input.mode = "Phone";
  input.year = report.year.value_or(0);
  bool anyCw = false;
  bool anyPhone = false;
  for (const ReportHour& hour : report.hours) {
    RateChartHour chartHour;
    if (hour.start) {
      chartHour.start = {hour.start->year, hour.start->month, hour.start->day, hour.start->hour};
    } else {
      // A first date that is no calendar date: the axis counts contest hours.
      chartHour.dated = false;
    }
    for (std::size_t i = 0; i < report.hourColumns.size() && i < hour.qsos.size(); ++i) {
      const BandColumn& column = report.hourColumns[i];
      // Added, not assigned, as a band can have a CW and a phone column, both of which count in
      // its total.
      chartHour.qsosByBand[column.band] += hour.qsos[i];
      if (column.isPhone) {
        chartHour.phoneByBand[column.band] += hour.qsos[i];
        anyPhone = anyPhone || hour.qsos[i] > 0;
      } else {
        anyCw = anyCw || hour.qsos[i] > 0;
      }
    }
    input.hours.push_back(chartHour);
  }
  // A log of one mode keeps one bar an hour, whatever its columns.
  bool modeColumns = false;
  // Two neighbouring columns of one band, as in bands 1, 1, 2, 2, show that the report splits by
  // mode; the test relies on them standing side by side.
  for (std::size_t i = 1; i < report.hourColumns.size(); ++i) {
    modeColumns = modeColumns || report.hourColumns[i].band == report.hourColumns[i - 1].band;
  }
  input.byMode = modeColumns && anyCw && anyPhone;
  for (const OffTime& off : report.offTimes) input.offPeriods.push_back({off.fromHour, off.toHour});
  return input;
}

OutputFiles buildChartFile(const FigureReport& report) {
  return {{".SVG", writeRateChart(rateChartInput(report))}};
}

}  // namespace korval

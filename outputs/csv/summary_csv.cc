/*
 * Writes a report's band and hour figures as two CSV tables through CsvWriter. The summary form in
 * the rules decides which optional columns appear. Each function settles that once and applies it
 * to the header and the rows alike, since the columns line up only if both write the same fields
 * in the same order.
 */
#include "outputs/csv/summary_csv.h"

#include "outputs/csv/csv_writer.h"

namespace korval {
namespace {

std::string_view modeName(bool isPhone) { return isPhone ? "PHONE" : "CW"; }

}  // namespace

std::string writeBandsCsv(const FigureReport& report) {
  // Points per QSO are figures of the prefix form only.
  const bool withPoints = report.rules->summaryForm == SummaryForm::kPrefixForm;
  CsvWriter csv;
  csv.field("band").field("mode").field("qso_records").field("qsos").field("dupes");
  csv.field("qso_points").field("multipliers");
  if (withPoints) csv.field("points_per_qso");
  csv.endRow();
  for (const BandRow& row : report.bands) {
    csv.field(bandMetres(row.column.band)).field(modeName(row.column.isPhone));
    csv.field(row.qsoRecords).field(row.qsos).field(row.dupes).field(row.qsoPoints);
    if (row.multipliers) {
      csv.field(*row.multipliers);
    } else {
      // A missing count still takes its place as an empty field; leaving it out would shift the
      // later columns to the left.
      csv.field("");
    }
    // A missing value is written as 0.00, not left empty.
    if (withPoints) csv.fixed(row.pointsPerQso.value_or(0), 2);
    csv.endRow();
  }
  const ReportTotals& t = report.totals;
  csv.field("total").field("ALL").field(t.qsoRecords).field(t.qsos).field(t.dupes);
  // The cast selects the long long overload; an integer type such as long would match the int one
  // equally well and not compile.
  csv.field(static_cast<long long>(t.qsoPoints)).field(t.multipliers);
  if (withPoints) csv.fixed(t.pointsPerQso.value_or(0), 2);
  csv.endRow();
  return csv.take();
}

std::string writeHoursCsv(const FigureReport& report) {
  const bool withPoints = report.rules->summaryForm == SummaryForm::kPrefixForm;
  // The party form counts CW and phone apart in each band's column.
  const bool byMode = report.rules->summaryForm == SummaryForm::kPartyForm;
  CsvWriter csv;
  csv.field("hour").field("start_utc");
  for (const BandColumn& column : report.hourColumns) {
    std::string name(bandMetres(column.band));
    name += " m";
    if (byMode) {
      name += ' ';
      name += modeName(column.isPhone);
    }
    csv.field(name);
  }
  csv.field("dupes").field("total").field("cumulative");
  if (withPoints) csv.field("points").field("points_per_qso").field("new_prefixes");
  csv.endRow();
  for (const ReportHour& hour : report.hours) {
    // An hour without a start time keeps its column, with an empty field.
    csv.field(hour.hour).field(hour.start ? hour.start->iso() : std::string());
    // Needs one count per entry of hourColumns, in the same order, to stand under the right
    // heading.
    for (const int qsos : hour.qsos) csv.field(qsos);
    int dupes = 0;
    // Dupes are kept in parts but shown as one sum for the hour.
    for (const int n : hour.dupes) dupes += n;
    csv.field(dupes);
    csv.field(static_cast<long long>(hour.total)).field(static_cast<long long>(hour.cumulative));
    if (withPoints) {
      csv.field(hour.points.value_or(0));
      csv.fixed(hour.pointsPerQso.value_or(0), 2);
      csv.field(hour.newPrefixes.value_or(0));
    }
    csv.endRow();
  }
  return csv.take();
}

OutputFiles buildCsvFiles(const FigureReport& report) {
  return {{"_BANDS.CSV", writeBandsCsv(report)}, {"_HOURS.CSV", writeHoursCsv(report)}};
}

}  // namespace korval

/*
 * Ties each output id to its batch name, its use of the station profile and the function that
 * builds its files, and answers lookups and questions about lists of outputs from that one table.
 * The build functions share one signature: each takes what it needs from the request and returns a
 * list, even for a single file. The Cabrillo and ADIF rows share one builder, which reads the
 * export flags in the options to avoid building the same files twice.
 */
#include "app/output_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "log/figures/figure_report.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/chart/chart_file.h"
#include "outputs/csv/summary_csv.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/json/summary_json.h"
#include "outputs/summary/summary_sheet.h"

namespace korval {
namespace {

// A list of one file, moved in: a braced list would copy its bytes.
OutputFiles one(OutputFile file) {
  OutputFiles files;
  files.push_back(std::move(file));
  return files;
}

OutputFiles buildDupes(const OutputRequest& r) { return buildDupeSheets(r.context, r.progress); }
OutputFiles buildAscii(const OutputRequest& r) { return one(buildAsciiLog(r.context, r.progress)); }
OutputFiles buildDxBase(const OutputRequest& r) {
  return one(buildDxBaseFile(r.context, r.options.dxBase, r.progress));
}
OutputFiles buildSummary(const OutputRequest& r) { return buildSummaryFiles(r.context); }
OutputFiles buildJson(const OutputRequest& r) {
  return buildJsonFile(figureReport(r.context, r.options.profile));
}
OutputFiles buildCsv(const OutputRequest& r) {
  return buildCsvFiles(figureReport(r.context, r.options.profile));
}
OutputFiles buildChart(const OutputRequest& r) {
  return buildChartFile(figureReport(r.context, r.options.profile));
}

// The Cabrillo and ADIF files come from one pass over the QSOs, so the first
// of the two rows asked for builds both and the other adds nothing.
OutputFiles buildExportFiles(const OutputRequest& r, OutputId self) {
  const ExportRequest& asked = r.options.exports;
  // With both exports asked for, the Cabrillo row builds both files and the ADIF row returns an
  // empty list, whichever runs first. Without a profile the result is empty too, and no message is
  // reported.
  if (r.options.profile == nullptr || (self == OutputId::kAdif && asked.cabrillo)) return {};
  ExportRequest request = asked;
  // With neither flag set, the row being built stands for the request: kAdif sets only adif, in a
  // copy because the options are const.
  if (!request.cabrillo && !request.adif) {
    (self == OutputId::kCabrillo ? request.cabrillo : request.adif) = true;
  }
  ExportResult result = buildExports(r.context, *r.options.profile, request, r.options.created);
  if (r.report != nullptr) {
    for (std::string& message : result.messages) r.report->messages.push_back(std::move(message));
    // Once set, failed stays set, so a later success does not hide an earlier failure in a shared
    // report.
    r.report->failed = r.report->failed || result.failed;
  }
  // A member of a local is not moved implicitly on return, so without std::move the files would be
  // copied.
  return std::move(result.files);
}
OutputFiles buildCabrillo(const OutputRequest& r) {
  return buildExportFiles(r, OutputId::kCabrillo);
}
OutputFiles buildAdif(const OutputRequest& r) { return buildExportFiles(r, OutputId::kAdif); }

constexpr OutputRow kOutputs[] = {
    {OutputId::kDupes, "dupes", true, ProfileUse::kNone, buildDupes},
    {OutputId::kAscii, "ascii", true, ProfileUse::kNone, buildAscii},
    {OutputId::kDxBase, "dxbase", true, ProfileUse::kNone, buildDxBase},
    {OutputId::kSummary, "summary", true, ProfileUse::kNone, buildSummary},
    {OutputId::kCabrillo, "cabrillo", false, ProfileUse::kRequired, buildCabrillo},
    {OutputId::kAdif, "adif", false, ProfileUse::kRequired, buildAdif},
    {OutputId::kJson, "json", false, ProfileUse::kIfGiven, buildJson},
    {OutputId::kCsv, "csv", false, ProfileUse::kIfGiven, buildCsv},
    {OutputId::kChart, "chart", false, ProfileUse::kIfGiven, buildChart},
};

}  // namespace

std::span<const OutputRow> outputTable() { return kOutputs; }

const OutputRow& outputRow(OutputId id) {
  for (const OutputRow& row : kOutputs) {
    if (row.id == id) return row;
  }
  // An id no row has is a fault of the caller: no output stands in for it.
  throw std::out_of_range("korval: no output has the id " + std::to_string(static_cast<int>(id)));
}

const OutputRow* findOutput(std::string_view batchName) {
  for (const OutputRow& row : kOutputs) {
    if (row.batchName == batchName) return &row;
  }
  return nullptr;
}

// An empty list gives false; an id without a row throws from outputRow if the search reaches it.
bool needsStationProfile(std::span<const OutputId> outputs) {
  return std::any_of(outputs.begin(), outputs.end(),
                     [](OutputId id) { return outputRow(id).profile == ProfileUse::kRequired; });
}

// Outputs that require the profile do not count here: kCabrillo alone gives false, kJson alone
// gives true.
bool readsStationProfile(std::span<const OutputId> outputs) {
  return std::any_of(outputs.begin(), outputs.end(),
                     [](OutputId id) { return outputRow(id).profile == ProfileUse::kIfGiven; });
}

std::string outputNames() {
  std::string names;
  for (const OutputRow& row : kOutputs) {
    if (!names.empty()) names += ", ";
    names += row.batchName;
  }
  return names;
}

}  // namespace korval

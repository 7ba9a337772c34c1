// Loads any bytes as a log of each contest kind, builds the figure report,
// then one of the JSON, CSV and chart files, chosen by the input's last byte
// (which the log does not hold), and checks what its format promises: the
// JSON parses and holds the log's record count and every breakdown hour,
// every CSV row has the header's width and ends in CR LF, the chart is whole
// and carries no figure that is not a number. One file an input keeps each
// run short; the mutations of the last byte reach all three.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/harness.h"
#include "log/figures/figure_report.h"
#include "outputs/chart/chart_file.h"
#include "outputs/csv/summary_csv.h"
#include "outputs/json/summary_json.h"

namespace {

std::string checkCsv(const std::string& name, const std::string& bytes) {
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
    return name + ": no final CR LF";
  }
  std::size_t width = 0;
  std::size_t fields = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      ++fields;
    } else if (!quoted && c == '\n') {
      if (i == 0 || bytes[i - 1] != '\r') return name + ": a bare LF";
      if (width == 0) width = fields;
      if (fields != width) return name + ": a row of another width";
      fields = 1;
    }
  }
  return "";
}

std::string checkJson(const korval::Context& context, const korval::FigureReport& report) {
  const nlohmann::json json =
      nlohmann::json::parse(korval::writeSummaryJson(report), nullptr, false);
  if (json.is_discarded()) return "JSON does not parse";
  if (json["totals"]["qso_records"] != context.qsoCount()) return "JSON record count";
  if (json["hours"].size() != static_cast<std::size_t>(context.rules().breakdownHours)) {
    return "JSON hours";
  }
  return "";
}

std::string checkCsvFiles(const korval::FigureReport& report) {
  for (const korval::OutputFile& file : korval::buildCsvFiles(report)) {
    if (std::string problem = checkCsv(file.extension, file.bytes); !problem.empty()) {
      return problem;
    }
  }
  return "";
}

std::string checkChart(const korval::FigureReport& report) {
  const std::string svg = korval::buildChartFile(report).at(0).bytes;
  if (svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0) return "SVG not whole";
  for (const char* bad : {"nan", "inf", "=\"-"}) {
    if (svg.find(bad) != std::string::npos) return std::string("SVG holds ") + bad;
  }
  return "";
}

std::string checkFigures(const korval::Context& context, std::uint8_t choice) {
  const korval::FigureReport report = korval::figureReport(context, nullptr);
  switch (choice % 3) {
    case 0:
      return checkJson(context, report);
    case 1:
      return checkCsvFiles(report);
    default:
      return checkChart(report);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[size - 1];
  return korval::hardening::runFuzzInput(
      data, size - 1, "figures",
      [choice](korval::Context& context) { return checkFigures(context, choice); });
}

#include "app/batch_report.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/command_line.h"
#include "app/generators.h"
#include "app/log_pool.h"
#include "log/export/profile_fit.h"
#include "log/figures/figures.h"
#include "log/files/same_file.h"
#include "log/text/shown_text.h"

namespace korval {
namespace {

// A text field of the text report: tabs and line ends would split it.
std::string reportField(const std::optional<std::string>& text) {
  if (!text || text->empty()) return "-";
  std::string field = *text;
  std::replace_if(
      field.begin(), field.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return field;
}

std::string reportResult(const LogReport& report) {
  if (report.problems.empty()) return "ok";
  std::string result;
  for (const std::string& problem : report.problems) {
    if (!result.empty()) result += "; ";
    result += problem;
  }
  return result;
}

}  // namespace

// One line: LOG, contest, mode, QSOs, claimed score and ok or the reason,
// separated by tabs, "-" for what a log that did not load cannot say.
std::string textReportLine(const LogReport& report) {
  auto number = [](auto value) { return value ? std::to_string(*value) : std::string("-"); };
  return reportField(report.log) + "\t" + reportField(report.contest) + "\t" +
         reportField(report.mode) + "\t" + number(report.qsos) + "\t" + number(report.score) +
         "\t" + reportField(reportResult(report)) + "\n";
}

// One JSON object on one line. Names that are not UTF-8 keep their other
// characters; each byte that is not is replaced by U+FFFD.
std::string jsonReportLine(const LogReport& report, bool withFiles) {
  auto orNull = [](const auto& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
  };
  nlohmann::ordered_json line;
  line["log"] = report.log;
  line["path"] = orNull(report.path.empty() ? std::nullopt : std::optional(report.path));
  line["contest"] = orNull(report.contest);
  line["mode"] = orNull(report.mode);
  line["qsos"] = orNull(report.qsos);
  line["score"] = orNull(report.score);
  line["status"] = report.status;
  line["result"] = reportResult(report);
  if (withFiles) line["files"] = report.written;
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace korval

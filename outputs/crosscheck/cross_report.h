#pragma once

// The cross-check's reports of one log: LOGID.LCR, a log-checking report to
// read (totals, one line per QSO with a finding and its evidence, the score
// after removals and penalties beside the claimed one), LOGID.LCR.JSON, the
// same for machines (docs/cross-check.schema.json), and the one line a run
// prints per log.

#include <cstddef>
#include <string>
#include <vector>

#include "log/crosscheck/cross_check.h"
#include "log/files/output_file.h"

namespace korval {

/// The logs checked, the result, and which of them the report is about.
struct CrossReportSubject {
  const std::vector<CrossLog>& logs;
  const CrossCheckResult& result;
  std::size_t log;
};

std::string crossReportText(const CrossReportSubject& subject);
/// The JSON object; indented for the file, on one line for JSON Lines.
std::string crossReportJson(const CrossReportSubject& subject, bool oneLine);
/// LOGID.LCR and LOGID.LCR.JSON.
OutputFiles crossReportFiles(const CrossReportSubject& subject);
/// "NAME: CALL: 60 QSOs: 50 confirmed, ...; clock +0; score 4240, claimed
/// 5000", NAME as the log was named.
std::string crossSummaryLine(const CrossReportSubject& subject, const std::string& name);

}  // namespace korval

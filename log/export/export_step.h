#pragma once

// What the export step says on standard error, the same for the Cabrillo
// and the ADIF file: the QSOs that cannot form a QSO line, and a file whose
// read-back differs from the log. Each list names the first 20 one by one
// and counts the rest.

#include <functional>
#include <string>
#include <vector>

#include "log/export/export_fields.h"

namespace korval {

/// Refusals and read-back differences named one by one before the rest are
/// counted.
inline constexpr std::size_t kListedExportFaults = 20;

/// Changes a file's bytes between writing and reading back; tests use it to
/// show that the read-back catches a fault of a writer.
using ExportTamper = std::function<void(const std::string& extension, std::string& bytes)>;

/// What one export file's step gives: the file when its read-back passed,
/// the lines for standard error, and whether the file asked for is missing.
struct ExportStep {
  std::string bytes;
  bool written = false;
  std::vector<std::string> messages;
  bool failed = false;
};

/// "korval: LOG: QSO N: field value cannot form a QSO line" for each QSO of
/// log.unformable (the first 20, then a count), LOG being logFileName.
std::vector<std::string> unformableMessages(const ExportLog& log, const std::string& logFileName);

/// The lines of a read-back that found faults (each with a line, a field
/// and a reason) in the file name, and the step marked failed.
template <typename Fault>
void reportReadBack(ExportStep& step, const std::string& name, const std::vector<Fault>& faults) {
  for (std::size_t i = 0; i < faults.size() && i < kListedExportFaults; ++i) {
    const Fault& f = faults[i];
    std::string where = name;
    if (f.line > 0) where += ":" + std::to_string(f.line);
    step.messages.push_back("korval: " + where + ": " + f.field + ": " + f.reason);
  }
  if (faults.size() > kListedExportFaults) {
    step.messages.push_back("korval: " + name + ": " +
                            std::to_string(faults.size() - kListedExportFaults) +
                            " more differences");
  }
  step.messages.push_back("korval: " + name +
                          ": the file read back differs from the log (an internal error); "
                          "not written, the old file is kept");
  step.failed = true;
}

}  // namespace korval

/*
 * Turns the refusals collected by prepareExport into lines for standard error, in the order they
 * were found.
 */
#include "log/export/export_step.h"

namespace korval {

std::vector<std::string> unformableMessages(const ExportLog& log, const std::string& logFileName) {
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < log.unformable.size() && i < kListedExportFaults; ++i) {
    const UnformableQso& u = log.unformable[i];
    messages.push_back("korval: " + logFileName + ": QSO " + std::to_string(u.number) + ": " +
                       u.field + " " + u.value + " cannot form a QSO line");
  }
  if (log.unformable.size() > kListedExportFaults) {
    // The count is of entries in unformable: 23 entries give 20 single lines and then "3 more
    // QSOs".
    messages.push_back("korval: " + logFileName + ": " +
                       std::to_string(log.unformable.size() - kListedExportFaults) +
                       " more QSOs cannot form a QSO line");
  }
  return messages;
}

}  // namespace korval

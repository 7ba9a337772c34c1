/*
 * Builds the ADIF text in memory, reads it back against the log, and stores the bytes and sets
 * written only when no difference was found; otherwise the step returns early with what
 * reportReadBack put in it.
 */
#include "outputs/adif/adif_export.h"

#include "outputs/adif/adif_file.h"

namespace korval {

ExportStep adifExport(const ExportLog& log, const Context& context, const StationProfile& profile,
                      std::string_view version, std::time_t created, const std::string& fileName,
                      bool withWarnings, const ExportTamper& tamper) {
  ExportStep step;
  std::string adif = writeAdif(log, context, version, created);
  // Runs ahead of the check, so a change made here is compared with the log too.
  if (tamper) tamper(".ADI", adif);
  const auto faults = checkAdif(adif, log, context, profile);
  if (!faults.empty()) {
    reportReadBack(step, fileName, faults);
    return step;
  }
  if (withWarnings) {
    for (std::size_t i = 0; i < log.qsoCount(); ++i) {
      const ExportQso qso = log.qso(i);
      for (const std::string& warning : qso.warnings) {
        step.messages.push_back(fileName + ": QSO " + std::to_string(qso.number) + ": " + warning);
      }
    }
  }
  step.bytes = std::move(adif);
  step.written = true;
  return step;
}

}  // namespace korval

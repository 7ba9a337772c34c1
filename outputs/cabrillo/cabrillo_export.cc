/*
 * Forms the Cabrillo text, lets tamper change it, and reads it back against the log before any
 * bytes are stored in the step. A difference ends the step early; otherwise the writer's notes and
 * a remark on reordered QSOs become messages, and the bytes are moved out.
 */
#include "outputs/cabrillo/cabrillo_export.h"

#include "outputs/cabrillo/cabrillo_log.h"

namespace korval {

ExportStep cabrilloExport(const ExportLog& log, const Context& context,
                          const StationProfile& profile, std::string_view version,
                          const std::string& fileName, const ExportTamper& tamper) {
  ExportStep step;
  CabrilloOutput cabrillo = writeCabrillo(log, context, profile, version);
  if (tamper) tamper(".LOG", cabrillo.bytes);
  const auto faults = checkCabrillo(cabrillo.bytes, log, context, profile);
  if (!faults.empty()) {
    reportReadBack(step, fileName, faults);
    return step;
  }
  for (const CabrilloQsoNote& note : cabrillo.notes) {
    step.messages.push_back(fileName + ":" + std::to_string(note.line) + ": QSO " +
                            std::to_string(note.number) + ": " + note.text);
  }
  if (cabrillo.moved > 0) {
    step.messages.push_back(fileName + ": " + std::to_string(cabrillo.moved) + " of " +
                            std::to_string(log.qsoCount()) +
                            " QSOs logged out of time order; the QSO lines are in time "
                            "order (the ADIF file keeps the log order)");
  }
  step.bytes = std::move(cabrillo.bytes);
  step.written = true;
  return step;
}

}  // namespace korval

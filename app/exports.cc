/*
 * Builds the requested export files in memory and gathers their messages into one result. The log
 * is prepared once, and both formats are made from that same preparation, Cabrillo first. Each
 * format's outcome is folded into the result, so one can fail while the other still delivers its
 * bytes. A log with entries that cannot be formed stops the work before either format is tried.
 */
#include "app/exports.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "korval_version.h"
#include "log/export/export_fields.h"
#include "outputs/adif/adif_export.h"
#include "outputs/cabrillo/cabrillo_export.h"

namespace korval {
namespace {

bool fileWith(const ExportResult& result, std::string_view extension) {
  for (const OutputFile& file : result.files) {
    if (file.extension == extension) return true;
  }
  return false;
}

}  // namespace

// Takes the time from SOURCE_DATE_EPOCH when it is usable, which makes repeated exports carry the
// same time; otherwise the clock decides.
std::time_t exportTimestamp() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    long long seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    auto [ptr, ec] = std::from_chars(epoch, end, seconds);
    // Up to the end of the year 9999, the last a YYYYMMDD timestamp holds.
    constexpr long long kLastSecond = 253402300799;
    // The whole value must be a number: "12x" stops the parse before the end and falls through to
    // the clock, as do a negative or an overflowing value.
    if (ec == std::errc() && ptr == end && seconds >= 0 && seconds <= kLastSecond) {
      return static_cast<std::time_t>(seconds);
    }
  }
  return std::time(nullptr);
}

namespace {

// The failed flag is only ever raised, so a later success cannot hide an earlier failure. Bytes
// are kept by the written flag alone, whatever the failed flag says.
void take(ExportResult& result, ExportStep step, const char* extension) {
  for (std::string& message : step.messages) result.messages.push_back(std::move(message));
  if (step.failed) result.failed = true;
  if (step.written) result.files.push_back({extension, std::move(step.bytes)});
}

}  // namespace

ExportResult buildExports(const Context& context, const StationProfile& profile,
                          const ExportRequest& request, std::time_t created,
                          const ExportTamper& tamper) {
  ExportResult result;
  if (!request.cabrillo && !request.adif) return result;
  const std::string_view version = request.version.empty() ? kVersion : request.version;
  const ExportLog log = prepareExport(context, profile);
  const std::string logName = context.besideLog(".LOG");
  const std::string adifName = context.besideLog(".ADI");
  const std::string logFile =
      context.logHostPath.empty() ? context.logFileName() : context.logHostPath;
  // All or nothing: with both formats requested, neither is made, and the closing message names
  // both.
  if (!log.unformable.empty()) {
    result.messages = unformableMessages(log, logFile);
    std::string names = request.cabrillo ? logName : adifName;
    if (request.cabrillo && request.adif) names += " and " + adifName;
    result.messages.push_back("korval: " + names + " not written");
    result.failed = true;
    return result;
  }
  // These warnings concern the station, not one format, so they are given once, under the Cabrillo
  // name when both are requested.
  for (const std::string& warning : log.stationWarnings) {
    result.messages.push_back((request.cabrillo ? logName : adifName) + ": " + warning);
  }
  if (request.cabrillo) {
    take(result, cabrilloExport(log, context, profile, version, logName, tamper), ".LOG");
  }
  if (request.adif) {
    // Without the Cabrillo file the exchange warnings name the ADIF file.
    take(result,
         adifExport(log, context, profile, version, created, adifName, !request.cabrillo, tamper),
         ".ADI");
  }
  // What the Cabrillo header says for want of a profile line.
  if (fileWith(result, ".LOG")) {
    if (profile.findTag("CATEGORY-OPERATOR") == nullptr) {
      result.messages.push_back(logName +
                                ": no CATEGORY-OPERATOR in the station profile: written as "
                                "SINGLE-OP, the Cabrillo default");
    }
    if (profile.findTag("CATEGORY-POWER") == nullptr) {
      result.messages.push_back(logName +
                                ": no CATEGORY-POWER in the station profile: the header has "
                                "none; add CATEGORY-POWER: HIGH, LOW or QRP");
    }
  }
  return result;
}

}  // namespace korval

#include "app/exports.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "korval_version.h"
#include "log/export/export_fields.h"
#include "outputs/adif/adif_file.h"
#include "outputs/cabrillo/cabrillo_log.h"

namespace korval {
namespace {

bool fileWith(const ExportResult& result, std::string_view extension) {
  for (const OutputFile& file : result.files) {
    if (file.extension == extension) return true;
  }
  return false;
}

// Refusals and read-back differences named one by one before the rest are
// counted.
constexpr std::size_t kListedUnformable = 20;

template <typename Fault>
void reportReadBack(ExportResult& result, const std::string& name,
                    const std::vector<Fault>& faults) {
  for (std::size_t i = 0; i < faults.size() && i < kListedUnformable; ++i) {
    const Fault& f = faults[i];
    std::string where = name;
    if (f.line > 0) where += ":" + std::to_string(f.line);
    result.messages.push_back("korval: " + where + ": " + f.field + ": " + f.reason);
  }
  if (faults.size() > kListedUnformable) {
    result.messages.push_back("korval: " + name + ": " +
                              std::to_string(faults.size() - kListedUnformable) +
                              " more differences");
  }
  result.messages.push_back("korval: " + name +
                            ": the file read back differs from the log (an internal error); "
                            "not written, the old file is kept");
  result.failed = true;
}

}  // namespace

std::time_t exportTimestamp() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    long long seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    auto [ptr, ec] = std::from_chars(epoch, end, seconds);
    // Up to the end of the year 9999, the last a YYYYMMDD timestamp holds.
    constexpr long long kLastSecond = 253402300799;
    if (ec == std::errc() && ptr == end && seconds >= 0 && seconds <= kLastSecond) {
      return static_cast<std::time_t>(seconds);
    }
  }
  return std::time(nullptr);
}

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
  if (!log.unformable.empty()) {
    for (std::size_t i = 0; i < log.unformable.size() && i < kListedUnformable; ++i) {
      const UnformableQso& u = log.unformable[i];
      result.messages.push_back("korval: " + logFile + ": QSO " + std::to_string(u.number) + ": " +
                                u.field + " " + u.value + " cannot form a QSO line");
    }
    if (log.unformable.size() > kListedUnformable) {
      result.messages.push_back("korval: " + logFile + ": " +
                                std::to_string(log.unformable.size() - kListedUnformable) +
                                " more QSOs cannot form a QSO line");
    }
    std::string names = request.cabrillo ? logName : adifName;
    if (request.cabrillo && request.adif) names += " and " + adifName;
    result.messages.push_back("korval: " + names + " not written");
    result.failed = true;
    return result;
  }
  for (const std::string& warning : log.stationWarnings) {
    result.messages.push_back((request.cabrillo ? logName : adifName) + ": " + warning);
  }
  if (request.cabrillo) {
    CabrilloOutput cabrillo = writeCabrillo(log, context, profile, version);
    if (tamper) tamper(".LOG", cabrillo.bytes);
    const auto faults = checkCabrillo(cabrillo.bytes, log, context, profile);
    if (!faults.empty()) {
      reportReadBack(result, logName, faults);
    } else {
      for (const std::size_t i : cabrillo.lineOrder) {
        const ExportQso& qso = log.qsos[i];
        const std::string where = logName + ":" + std::to_string(cabrillo.qsoLines[i]) + ": QSO " +
                                  std::to_string(qso.number) + ": ";
        if (qso.isExtra) {
          result.messages.push_back(where + std::string(qso.band == "6m" ? "6 m" : "2 m") +
                                    " is not a band of this contest; written as X-QSO:");
        }
        for (const std::string& warning : qso.warnings) result.messages.push_back(where + warning);
      }
      if (cabrillo.moved > 0) {
        result.messages.push_back(logName + ": " + std::to_string(cabrillo.moved) + " of " +
                                  std::to_string(log.qsos.size()) +
                                  " QSOs logged out of time order; the QSO lines are in time "
                                  "order (the ADIF file keeps the log order)");
      }
      result.files.push_back({".LOG", std::move(cabrillo.bytes)});
    }
  }
  if (request.adif) {
    std::string adif = writeAdif(log, context, version, created);
    if (tamper) tamper(".ADI", adif);
    const auto faults = checkAdif(adif, log, context, profile);
    if (!faults.empty()) {
      reportReadBack(result, adifName, faults);
    } else {
      // Without the Cabrillo file the exchange warnings name the ADIF file.
      if (!request.cabrillo) {
        for (const ExportQso& qso : log.qsos) {
          for (const std::string& warning : qso.warnings) {
            result.messages.push_back(adifName + ": QSO " + std::to_string(qso.number) + ": " +
                                      warning);
          }
        }
      }
      result.files.push_back({".ADI", std::move(adif)});
    }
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

#include "app/check_mode.h"

#include <optional>
#include <ostream>

#include "app/batch.h"
#include "log/export/profile_fit.h"
#include "log/export/station_profile.h"
#include "log/qso/contest_log.h"
#include "log/text/shown_text.h"
#include "outputs/check/check_report.h"
#include "outputs/check/log_check.h"

namespace korval {
namespace {

// The station profile, when --station names one or LOGID.STN lies beside
// the log; only YEAR and CATEGORY-OPERATOR matter to the check, so a
// profile without the call or exchange the exports need is fine here.
bool readProfileForCheck(FileSystem& files, const Invocation& options, const Context& context,
                         CheckSettings& settings, std::ostream& err) {
  ProfileFaults faults;
  const bool named = !options.stationFile.empty();
  const ProfileFile file =
      readProfileFile(files, {named ? options.stationFile : std::string(),
                              named ? std::string() : context.stationProfileName()});
  if (file.failed) {
    for (const std::string& text : faultLines(file.faults)) {
      err << (file.cannotRead ? "korval: " : "") << shownLine(text) << "\n";
    }
    return false;
  }
  faults = file.faults;
  StationProfile profile = file.parsed;
  // Only the year matters to the check; --call and --exchange are refused
  // in check mode by the command line.
  applyOverrides(profile, {std::nullopt, options.profileOverrides.year, std::nullopt}, faults);
  checkYearAgainstLog(profile, profileFacts(context), faults);
  if (!faults.empty()) {
    for (const std::string& text : faultLines(faults)) err << shownLine(text) << "\n";
    return false;
  }
  if (profile.year) {
    settings.year = std::stoi(profile.year->value);
    settings.yearSource = profile.year->fromOption ? YearSource::kOption : YearSource::kProfile;
  }
  if (const CabrilloTag* category = profile.findTag("CATEGORY-OPERATOR")) {
    settings.singleOperator = category->value == "SINGLE-OP";
  }
  settings.profileMisfits = categoryMisfits(profile, context);
  for (ProfileMisfit& misfit : exchangeMisfits(profile, profileFacts(context))) {
    settings.profileMisfits.push_back(std::move(misfit));
  }
  return true;
}

}  // namespace

int runCheck(const Invocation& invocation, FileSystem& files, std::ostream& out,
             std::ostream& err) {
  Context context;
  if (!loadLogAsBatch(context, files, invocation.logs.front(), invocation.inCalifornia, err)) {
    return kCheckUsage;
  }
  CheckSettings settings;
  if (!readProfileForCheck(files, invocation, context, settings, err)) return kCheckUsage;
  const CheckReport report = checkLog(context, settings);
  out << (invocation.jsonReport ? writeCheckJson(report) : writeCheckText(report));
  return report.errors > 0 ? kCheckFoundErrors : kCheckClean;
}

int runCheck(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err) {
  const Invocation invocation = parseCommandLine(arguments);
  if (!invocation.error.empty()) return reportUsageError(invocation, err);
  if (invocation.mode != RunMode::kCheck) {
    err << "korval: check mode needs --check; see korval --help\n";
    return kCheckUsage;
  }
  return runCheck(invocation, files, out, err);
}

}  // namespace korval

#include "app/check_mode.h"

#include <cerrno>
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
  // A Cabrillo or ADIF log without LOGID.STN stands for its own profile,
  // as in batch mode: its headers say the categories.
  if (context.isInputLog() && !named && !profile.missingFileName.empty()) {
    profile = profileFromLog(
        context.input, context.logHostPath.empty() ? context.logFileName() : context.logHostPath);
    // Its year is the QSOs' own, which the check already takes.
    profile.year.reset();
  }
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
  if (!profile.call().empty()) settings.ownCall = profile.call();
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
  StationData stationData(files, invocation.stationData, processEnvironment(), hostFileExists());
  BatchLoadSettings load;
  load.inCalifornia = invocation.inCalifornia;
  load.contest = invocation.contest;
  load.stationData = &stationData;
  load.acceptBadLines = true;
  if (!loadLogAsBatch(context, files, invocation.logs.front(), load, err)) return kCheckUsage;
  CheckSettings settings;
  if (context.isInputLog()) {
    // A Cabrillo or ADIF log dates its QSOs in full, and names its station.
    settings.year = context.input.year;
    settings.yearSource = YearSource::kLogDate;
    settings.ownCall = context.input.ownCall;
  }
  if (!readProfileForCheck(files, invocation, context, settings, err)) return kCheckUsage;
  if (context.rules().pointsByCountry && !context.isInputLog()) {
    // The points digits are checked when there is a country file; a fault
    // in one that is there is said, and the check goes on without it.
    const auto& countries = stationData.countryFile();
    if (countries.data) {
      settings.countries = &*countries.data;
    } else if (!countries.missing) {
      for (const std::string& fault : countries.faults) err << "korval: " << fault << "\n";
    }
  }
  const auto& checkPartial = stationData.checkPartialList();
  if (checkPartial.data) {
    settings.checkPartial = &*checkPartial.data;
  } else if (!checkPartial.missing) {
    for (const std::string& fault : checkPartial.faults) err << "korval: " << fault << "\n";
  }
  const CheckReport report = checkLog(context, settings);
  // A failed write leaves its reason in errno for the caller's message.
  const std::string text = invocation.jsonReport ? writeCheckJson(report) : writeCheckText(report);
  errno = 0;
  out << text;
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

#include "app/check_mode.h"

#include <memory>
#include <optional>
#include <ostream>

#include "app/batch.h"
#include "log/export/profile_fit.h"
#include "log/export/station_profile.h"
#include "log/qso/contest_log.h"
#include "outputs/check/check_report.h"
#include "outputs/check/log_check.h"

namespace korval {
namespace {

// Far beyond any station profile.
constexpr std::uint64_t kLongestProfile = std::uint64_t{1} << 20;

// Reads a whole profile; one longer than kLongestProfile is reported by
// tooLong before any of it is read.
FileError readProfileFile(FileSystem& files, const std::string& name, std::string& bytes,
                          bool& tooLong) {
  std::unique_ptr<ReadableFile> file;
  FileError error = files.openForReading(name, file);
  if (error != FileError::kNone) return error;
  std::uint64_t length = 0;
  if ((error = file->length(length)) != FileError::kNone) return error;
  tooLong = length > kLongestProfile;
  if (tooLong) return FileError::kNone;
  bytes.assign(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  error = file->read(0, bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data()), got);
  bytes.resize(got);
  return error;
}

void reportFileError(FileSystem& files, const std::string& name, FileError error,
                     std::ostream& err) {
  const char* why = error == FileError::kFileNotFound   ? "file not found"
                    : error == FileError::kPathNotFound ? "path not found"
                    : error == FileError::kDiskNotReady ? "disk not ready"
                                                        : "cannot be read";
  err << "korval: " << name << ": " << why;
  if (error == FileError::kPathNotFound || error == FileError::kDiskNotReady) {
    if (const std::string note = files.driveNote(name); !note.empty()) err << " (" << note << ")";
  }
  err << "\n";
}

// The station profile, when --station names one or LOGID.STN lies beside
// the log; only YEAR and CATEGORY-OPERATOR matter to the check, so a
// profile without the call or exchange the exports need is fine here.
bool readProfileForCheck(FileSystem& files, const Invocation& options, const Context& context,
                         CheckSettings& settings, std::ostream& err) {
  ProfileFaults faults;
  StationProfile profile;
  const bool named = !options.stationFile.empty();
  const std::string name = named ? options.stationFile : context.outputName(".STN");
  std::string text;
  bool tooLong = false;
  const FileError error = readProfileFile(files, name, text, tooLong);
  if (error == FileError::kNone && tooLong) {
    faults.push_back({name, 0, "too long for a station profile (over 1 MiB)"});
  } else if (error == FileError::kNone) {
    profile = parseStationProfile(name, text, faults);
  } else if (named || (error != FileError::kFileNotFound && error != FileError::kPathNotFound)) {
    reportFileError(files, name, error, err);
    return false;
  }
  // Only the year matters to the check; --call and --exchange are refused
  // in check mode by the command line.
  applyOverrides(profile, {std::nullopt, options.profileOverrides.year, std::nullopt}, faults);
  if (profile.year && context.qsoCount() > 0 && context.qso(1).hasDate) {
    const int digit = profile.year->value.back() - '0';
    const int logDigit = context.qso(1).yearDigit;
    if (digit != logDigit) {
      faults.push_back({profile.year->origin, profile.year->line,
                        "year " + profile.year->value + " ends in " + std::to_string(digit) +
                            " but the log's first QSO is dated in a year ending in " +
                            std::to_string(logDigit),
                        profile.year->fromOption});
    }
  }
  if (!faults.empty()) {
    for (const ProfileFault& fault : faults) err << fault.text() << "\n";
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

#include "app/batch_profile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "app/command_line.h"
#include "app/generators.h"
#include "log/export/profile_fit.h"
#include "log/figures/figures.h"
#include "log/files/same_file.h"
#include "log/text/shown_text.h"

namespace korval {
namespace {

// The log as messages name it: the host path opened, else its DOS name.
std::string logName(const Context& context) {
  return !context.logHostPath.empty() ? context.logHostPath : context.logFileName();
}

// A profile is there to be read when an option gives a part of it or the
// log's LOGID.STN exists.
bool profileGiven(const Invocation& options, FileSystem& files, const std::string& defaultName) {
  const ProfileOverrides& o = options.profileOverrides;
  if (!options.stationFile.empty() || o.call || o.year || o.exchange) return true;
  std::unique_ptr<ReadableFile> file;
  return files.openForReading(defaultName, file) == FileError::kNone;
}

}  // namespace

bool readBatchProfile(const Invocation& options, FileSystem& files, const Context& context,
                      const std::optional<ProfileFile>& stationFile,
                      std::optional<StationProfile>& profile, ProfileFaults& faults) {
  const bool needed = needsStationProfile(options.outputs);
  // A Cabrillo or ADIF log without a profile file stands for its own: its
  // headers, year and sent exchange, the options on top.
  const bool ownProfile = context.isInputLog() && options.stationFile.empty() &&
                          !profileGiven(Invocation{}, files, context.stationProfileName());
  if (!needed && !ownProfile &&
      !(readsStationProfile(options.outputs) &&
        profileGiven(options, files, context.stationProfileName()))) {
    return true;
  }
  if (ownProfile) {
    profile = profileFromLog(context.input, logName(context));
    applyOverrides(*profile, options.profileOverrides, faults);
    checkAgainstLog(*profile, profileFacts(context), faults);
    if (!faults.empty()) profile.reset();
  } else {
    // --station's file is read once for the run; a log's own LOGID.STN here.
    std::optional<ProfileFile> own;
    if (!stationFile) own = readProfileFile(files, {{}, context.stationProfileName()});
    const ProfileFile& file = stationFile ? *stationFile : *own;
    profile = completeProfile(file, options.profileOverrides, profileFacts(context), faults);
  }
  return profile.has_value();
}

}  // namespace korval

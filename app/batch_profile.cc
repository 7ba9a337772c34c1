#include "app/batch_profile.h"

#include <memory>

namespace korval {
namespace {

// A profile is there to be read when an option gives a part of it or the
// log's LOGID.STN exists.
bool profileGiven(const Invocation& options, FileSystem& files, const std::string& defaultName) {
  const ProfileOverrides& o = options.profileOverrides;
  if (!options.stationFile.empty() || o.call || o.year || o.exchange) return true;
  std::unique_ptr<ReadableFile> file;
  return files.openForReading(defaultName, file) == FileError::kNone;
}

}  // namespace

bool prepareBatchProfile(const Invocation& invocation, FileSystem& files, const Context& context,
                         std::optional<StationProfile>& profile, OutputOptions& options,
                         std::vector<std::string>& faults) {
  // The data files and the chart take the call, the categories and the
  // decade from a profile when there is one (--station, --call, --year,
  // --exchange or LOGID.STN beside the log), and are written all the same
  // without.
  const std::string defaultName = context.outputName(".STN");
  const bool needed = needsStationProfile(invocation.outputs);
  if (needed ||
      (readsStationProfile(invocation.outputs) && profileGiven(invocation, files, defaultName))) {
    ProfileFaults found;
    profile = readStationProfile(files, {invocation.stationFile, defaultName},
                                 invocation.profileOverrides, profileFacts(context), found);
    if (!profile) {
      for (const ProfileFault& fault : found) faults.push_back(fault.text());
      return false;
    }
    options.profile = &*profile;
  }
  if (needed) {
    options.created = exportTimestamp();
    for (OutputId id : invocation.outputs) {
      if (id == OutputId::kCabrillo) options.exports.cabrillo = true;
      if (id == OutputId::kAdif) options.exports.adif = true;
    }
  }
  return true;
}

}  // namespace korval

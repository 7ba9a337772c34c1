#include "app/batch.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include "app/command_line.h"
#include "app/generators.h"

namespace korval {
namespace {

std::string describe(FileError error) {
  switch (error) {
    case FileError::kDiskNotReady:
      return "disk not ready";
    case FileError::kFileNotFound:
      return "file not found";
    case FileError::kPathNotFound:
      return "path not found";
    default:
      return "cannot be read";
  }
}

// Batch mode's side of the load: no failure is tried again, the location
// comes from --california, and nothing is shown.
class BatchLoadHost final : public LoadHost {
 public:
  explicit BatchLoadHost(std::optional<bool> inCalifornia) : inCalifornia_(inCalifornia) {}
  FileErrorDecision fileError(FileError) override { return FileErrorDecision::kGiveUp; }
  LocationAnswer askLocation(const Context&) override {
    if (!inCalifornia_) return LocationAnswer::kUnknown;
    return *inCalifornia_ ? LocationAnswer::kInCalifornia : LocationAnswer::kOutsideCalifornia;
  }
  Progress& progress() override { return silent_; }

 private:
  std::optional<bool> inCalifornia_;
  SilentProgress silent_;
};

}  // namespace

bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    std::optional<bool> inCalifornia, std::ostream& err) {
  const LogName name = splitCommandLine(normalizeCommandLine(log));
  context.logPath = name.logPath;
  context.logId = name.logId;
  context.logGivenOnCommandLine = true;
  const std::string logName = context.logFileName();

  BatchLoadHost host(inCalifornia);
  const LoadResult result = loadLog(context, files, host);
  switch (result.outcome) {
    case LoadOutcome::kLoaded:
      return true;
    case LoadOutcome::kFileError:
    case LoadOutcome::kStartOver:
    case LoadOutcome::kQuit:
      err << "korval: " << logName << ": " << describe(result.error);
      if (result.error == FileError::kPathNotFound || result.error == FileError::kDiskNotReady) {
        if (const std::string note = files.driveNote(logName); !note.empty()) {
          err << " (" << note << ")";
        }
      }
      err << "\n";
      return false;
    case LoadOutcome::kOldFormat:
      err << "korval: " << logName
          << ": not a log of the current format (written by KMR 3.5 or earlier); "
             "convert it with KMR 4.5 or later\n";
      return false;
    case LoadOutcome::kLocationUnknown:
      err << "korval: " << logName
          << ": the log does not say whether the station was in California; "
             "give --california=yes or --california=no\n";
      return false;
    case LoadOutcome::kTooManyRecords:
    case LoadOutcome::kTooManyPrefixes:
      err << "korval: " << logName << ": " << capacityMessage(result) << "\n";
      return false;
  }
  return false;
}

int reportUsageError(const Invocation& invocation, std::ostream& err) {
  err << "korval: " << invocation.error << "; see korval --help\n";
  return kExitUsage;
}

int runBatch(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err) {
  const Invocation invocation = parseCommandLine(arguments);
  if (!invocation.error.empty()) return reportUsageError(invocation, err);
  return runBatch(invocation, files, out, err);
}

int runBatch(const Invocation& options, FileSystem& files, std::ostream& out, std::ostream& err) {
  Context context;
  if (!loadLogAsBatch(context, files, options.logs.front(), options.inCalifornia, err)) {
    return kExitUsage;
  }

  // The profile is read only for an output that needs it, and before any
  // output is built: a fault in it stops the run with nothing written.
  OutputOptions outputOptions = options.options;
  std::optional<StationProfile> profile;
  if (needsStationProfile(options.outputs)) {
    ProfileFaults faults;
    profile = readStationProfile(files, {options.stationFile, context.outputName(".STN")},
                                 options.profileOverrides, profileFacts(context), faults);
    if (!profile) {
      for (const ProfileFault& fault : faults) err << fault.text() << "\n";
      return kExitUsage;
    }
    outputOptions.profile = &*profile;
    outputOptions.created = exportTimestamp();
    for (OutputId id : options.outputs) {
      if (id == OutputId::kCabrillo) outputOptions.exports.cabrillo = true;
      if (id == OutputId::kAdif) outputOptions.exports.adif = true;
    }
  }

  SilentProgress silent;
  int status = kExitOk;
  for (OutputId id : options.outputs) {
    OutputReport report;
    const OutputFiles built =
        outputRow(id).build(OutputRequest{context, outputOptions, silent, &report});
    for (const std::string& message : report.messages) err << message << "\n";
    if (report.failed) status = kExitWriteFailed;
    for (const OutputFile& output : built) {
      const std::string outputName = context.outputName(output.extension);
      if (auto failure = files.replaceFile(outputName, output.bytes)) {
        err << "korval: cannot write " << outputName << ": " << failure->reason << "\n";
        status = kExitWriteFailed;
      } else if (options.verbose) {
        out << outputName << "\n";
      }
    }
  }
  if (options.verbose) {
    // A list that did not reach its reader is a failure like a file that
    // could not be written.
    errno = 0;
    out.flush();
    if (!out) {
      std::string reason = errno != 0 ? std::strerror(errno) : "write error";
      if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
      err << "korval: standard output: " << reason << "\n";
      status = kExitWriteFailed;
    }
  }
  return status;
}

}  // namespace korval

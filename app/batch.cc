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

// A message in the style of standard error: lower case at the start (unless
// the first word is a name in capitals) and no final full stop.
std::string errorStyle(std::string text) {
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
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
  const LogName name = splitCommandLine(normalizeCommandLine(options.logs.front()));
  context.logPath = name.logPath;
  context.logId = name.logId;
  context.logGivenOnCommandLine = true;
  context.typedLogName = typedLogFileName(options.logs.front());

  BatchLoadHost host(options.inCalifornia);
  const LoadResult result = loadLog(context, files, host);
  // Messages name the host path that was opened, or as much of it as was
  // found; the DOS-style name only when there is none (an unmapped drive).
  const std::string logName =
      !context.logHostPath.empty() ? context.logHostPath : context.logFileName();
  switch (result.outcome) {
    case LoadOutcome::kLoaded:
      break;
    case LoadOutcome::kFileError:
    case LoadOutcome::kStartOver:
    case LoadOutcome::kQuit: {
      const FileFailure& failure = result.failure;
      err << "korval: " << (failure.hostPath.empty() ? logName : failure.hostPath) << ": "
          << (failure.reason.empty() ? failureText(result.error) : failure.reason);
      if (result.error == FileError::kPathNotFound || result.error == FileError::kDiskNotReady) {
        if (const std::string note = files.driveNote(context.logFileName()); !note.empty()) {
          err << " (" << note << ")";
        }
      }
      err << "\n";
      return kExitUsage;
    }
    case LoadOutcome::kOldFormat:
      err << "korval: " << logName
          << ": not a log of the current format (written by KMR 3.5 or earlier); "
             "convert it with KMR 4.5 or later\n";
      return kExitUsage;
    case LoadOutcome::kLocationUnknown:
      err << "korval: " << logName
          << ": the log does not say whether the station was in California; "
             "give --california=yes or --california=no\n";
      return kExitUsage;
    case LoadOutcome::kTooManyRecords:
    case LoadOutcome::kTooManyPrefixes:
      err << "korval: " << logName << ": " << errorStyle(capacityMessage(result)) << "\n";
      return kExitUsage;
  }

  // Every output of the log in one commit: after a failure before the
  // renames every old file is as it was.
  SilentProgress silent;
  OutputFiles outputs;
  for (OutputId id : options.outputs) {
    for (OutputFile& output : buildOutputs(id, context, options.options, silent)) {
      outputs.push_back(std::move(output));
    }
  }
  const CommitResult written = files.commitFiles(context.filesToWrite(outputs));
  int status = kExitOk;
  for (std::size_t i = 0; i < written.files.size(); ++i) {
    const WrittenFile& file = written.files[i];
    const std::string shown =
        file.hostPath.empty() ? context.outputName(outputs[i].extension) : file.hostPath;
    if (file.failure) {
      err << "korval: cannot write " << shown << ": " << file.failure->reason << "\n";
      status = kExitWriteFailed;
    } else if (options.verbose) {
      out << shown << "\n";
    }
  }
  if (options.verbose) {
    // A list that did not reach its reader is a failure like a file that
    // could not be written.
    errno = 0;
    out.flush();
    if (!out) {
      const std::string reason = errno != 0 ? reasonForErrno(errno) : "write error";
      err << "korval: standard output: " << reason << "\n";
      status = kExitWriteFailed;
    }
  }
  return status;
}

}  // namespace korval

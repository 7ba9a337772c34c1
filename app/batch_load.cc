#include "app/batch_load.h"

#include <ostream>

#include "app/command_line.h"
#include "log/qso/log_loader.h"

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

}  // namespace

bool loadNamedLog(Context& context, FileSystem& files, const std::string& logArgument,
                  std::optional<bool> inCalifornia,
                  const std::function<void(const std::string&, std::string)>& problem) {
  const LogName name = splitCommandLine(normalizeCommandLine(logArgument));
  context.logPath = name.logPath;
  context.logId = name.logId;
  context.logGivenOnCommandLine = true;
  context.typedLogName = typedLogFileName(logArgument);

  // Batch mode's side of the load: no failure is tried again, the location
  // comes from --california, and nothing is shown.
  SilentProgress silent;
  UnattendedLoadHost host(inCalifornia, silent);
  const LoadResult result = loadLog(context, files, host);
  // Messages name the host path that was opened, or as much of it as was
  // found; the DOS-style name only when there is none (an unmapped drive).
  const std::string logName =
      !context.logHostPath.empty() ? context.logHostPath : context.logFileName();
  switch (result.outcome) {
    case LoadOutcome::kLoaded:
      return true;
    case LoadOutcome::kFileError:
    case LoadOutcome::kStartOver:
    case LoadOutcome::kQuit: {
      const FileFailure& failure = result.failure;
      std::string reason = failure.reason.empty() ? failureText(result.error) : failure.reason;
      if (result.error == FileError::kPathNotFound || result.error == FileError::kDiskNotReady) {
        if (const std::string note = files.driveNote(context.logFileName()); !note.empty()) {
          reason += " (" + note + ")";
        }
      }
      problem(failure.hostPath.empty() ? logName : failure.hostPath, std::move(reason));
      return false;
    }
    case LoadOutcome::kOldFormat:
      problem(logName,
              "not a log of the current format (written by KMR 3.5 or earlier); "
              "convert it with KMR 4.5 or later");
      return false;
    case LoadOutcome::kLocationUnknown:
      problem(logName,
              "the log does not say whether the station was in California; "
              "give --california=yes or --california=no");
      return false;
    case LoadOutcome::kTooManyRecords:
    case LoadOutcome::kTooManyPrefixes:
      problem(logName, errorStyle(capacityMessage(result)));
      return false;
  }
  return false;
}

bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    std::optional<bool> inCalifornia, std::ostream& err) {
  return loadNamedLog(context, files, log, inCalifornia,
                      [&](const std::string& name, const std::string& reason) {
                        err << "korval: " << name << ": " << reason << "\n";
                      });
}

}  // namespace korval

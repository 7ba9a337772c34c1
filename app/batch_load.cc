#include "app/batch_load.h"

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

// A message in the style of standard error: lower case at the start (unless
// the first word is a name in capitals) and no final full stop.
std::string errorStyle(std::string text) {
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// When a log could not be found: the argument names a directory (".",
// "logs/"), reported as such instead of the log name made from it.
std::optional<FileFailure> directoryNamed(FileSystem& files, const std::string& logArgument) {
  const std::size_t start = logArgument.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  std::string name = logArgument.substr(start);
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  std::unique_ptr<ReadableFile> file;
  std::optional<FileFailure> failure = files.openFile(name, file);
  if (!failure || failure->reason != "is a directory") return std::nullopt;
  if (failure->hostPath.empty()) failure->hostPath = name;
  return failure;
}

// When a bare name was not found in the default directory but names a log
// in the current one: how to name that log.
std::string currentDirectoryHint(FileSystem& files, const std::string& logArgument) {
  const std::size_t start = logArgument.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  const std::string typed = logArgument.substr(start);
  if (typed.find_first_of("\\/:") != std::string::npos) return {};
  const std::string here = typedLogFileName("./" + typed);
  std::unique_ptr<ReadableFile> file;
  if (files.openFile(here, file)) return {};
  return "a name without a directory is looked for in " + std::string(kDefaultLogPath) +
         "; write " + here + " for a log here";
}

// Says why the log could not be read: a directory named instead of a log,
// else the failure with a note on the drive and a hint where a bare name was
// looked for.
void reportFileFailure(const Context& context, FileSystem& files, const std::string& logArgument,
                       const LoadResult& result, const std::string& logName,
                       const LoadProblem& problem) {
  const FileFailure& failure = result.failure;
  const bool notFound =
      result.error == FileError::kFileNotFound || result.error == FileError::kPathNotFound;
  if (notFound) {
    if (const std::optional<FileFailure> directory = directoryNamed(files, logArgument)) {
      problem(directory->hostPath, directory->reason);
      return;
    }
  }
  std::string reason = failure.reason.empty() ? failureText(result.error) : failure.reason;
  if (result.error == FileError::kPathNotFound || result.error == FileError::kDiskNotReady) {
    if (const std::string note = files.driveNote(context.logFileName()); !note.empty()) {
      reason += " (" + note + ")";
    }
  }
  if (notFound) {
    if (const std::string hint = currentDirectoryHint(files, logArgument); !hint.empty()) {
      reason += "; " + hint;
    }
  }
  problem(failure.hostPath.empty() ? logName : failure.hostPath, std::move(reason));
}

}  // namespace

void nameLogFromArgument(Context& context, const std::string& logArgument) {
  const LogName name = splitCommandLine(normalizeCommandLine(logArgument));
  context.logPath = name.logPath;
  context.logId = name.logId;
  context.logGivenOnCommandLine = true;
  context.typedLogName = typedLogFileName(logArgument);
  context.logExtension = typedLogExtension(logArgument);
}

bool loadNamedLog(Context& context, FileSystem& files, const std::string& logArgument,
                  const BatchLoadSettings& settings, const LoadProblem& problem) {
  nameLogFromArgument(context, logArgument);
  context.contestOption = settings.contest;
  context.stationData = settings.stationData;
  context.keepCallsWithoutCountry = settings.keepCallsWithoutCountry;

  // Batch mode's side of the load: no failure is tried again, the location
  // comes from --california, and nothing is shown.
  SilentProgress silent;
  UnattendedLoadHost host(settings.inCalifornia, silent, settings.acceptBadLines);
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
    case LoadOutcome::kQuit:
      reportFileFailure(context, files, logArgument, result, logName, problem);
      return false;
    case LoadOutcome::kOldFormat:
      if (std::string reason = shortFileReason(result); !reason.empty()) {
        problem(logName, std::move(reason));
        return false;
      }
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
    case LoadOutcome::kInputRefused:
      problem(logName, result.message);
      return false;
    case LoadOutcome::kBadLines: {
      // The first lines name the faults; the last says what became of the
      // log.
      const std::vector<std::string> lines = badLineMessages(logName, context.input.faults);
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) problem(lines[i], "");
      if (!lines.empty()) problem(lines.back(), "");
      return false;
    }
  }
  return false;
}

std::vector<std::string> badLineMessages(const std::string& fileName, const LineFaults& faults) {
  constexpr std::size_t kListed = 20;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < faults.size() && i < kListed; ++i) {
    const LineFault& fault = faults[i];
    lines.push_back(fileName + (fault.line > 0 ? ":" + std::to_string(fault.line) : "") + ": " +
                    fault.reason);
  }
  if (faults.size() > kListed) {
    lines.push_back(fileName + ": " + std::to_string(faults.size() - kListed) +
                    " more lines that cannot be read");
  }
  return lines;
}

bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    const BatchLoadSettings& settings, std::ostream& err) {
  return loadNamedLog(context, files, log, settings,
                      [&](const std::string& name, const std::string& reason) {
                        err << "korval: " << shownLine(name);
                        if (!reason.empty()) err << ": " << shownLine(reason);
                        err << "\n";
                      });
}

bool loadLogAsBatch(Context& context, FileSystem& files, const std::string& log,
                    std::optional<bool> inCalifornia, std::ostream& err) {
  BatchLoadSettings settings;
  settings.inCalifornia = inCalifornia;
  return loadLogAsBatch(context, files, log, settings, err);
}

}  // namespace korval

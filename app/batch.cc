#include "app/batch.h"

#include <memory>
#include <optional>
#include <ostream>

#include "app/command_line.h"
#include "app/generators.h"

namespace korval {
namespace {

struct BatchOptions {
  std::vector<Generator> outputs{Generator::kDupes, Generator::kAscii, Generator::kDxBase,
                                 Generator::kSummary};
  DxBaseOptions dxBase;
  std::optional<bool> inCalifornia;
  bool verbose = false;
  std::vector<std::string> logWords;
};

// A message in the style of standard error: lower case at the start (unless
// the first word is a name in capitals) and no final full stop.
std::string errorStyle(std::string text) {
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Parses the options; returns an error text for a usage error.
std::optional<std::string> parse(const std::vector<std::string>& arguments, BatchOptions& options) {
  for (const std::string& argument : arguments) {
    if (argument == "--batch") continue;
    if (argument == "--delete-japan") {
      options.dxBase.deleteJapan = true;
    } else if (argument == "--delete-usa") {
      options.dxBase.deleteUsa = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--california=yes") {
      options.inCalifornia = true;
    } else if (argument == "--california=no") {
      options.inCalifornia = false;
    } else if (argument.rfind("--outputs=", 0) == 0) {
      options.outputs.clear();
      std::string list = argument.substr(10) + ",";
      std::size_t start = 0;
      for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos;
           start = comma + 1) {
        const std::string item = list.substr(start, comma - start);
        if (item == "dupes") {
          options.outputs.push_back(Generator::kDupes);
        } else if (item == "ascii") {
          options.outputs.push_back(Generator::kAscii);
        } else if (item == "dxbase") {
          options.outputs.push_back(Generator::kDxBase);
        } else if (item == "summary") {
          options.outputs.push_back(Generator::kSummary);
        } else {
          return "unknown output '" + item + "' (use dupes, ascii, dxbase, summary)";
        }
      }
    } else if (argument.rfind("--", 0) == 0) {
      return "unknown option " + argument;
    } else {
      options.logWords.push_back(argument);
    }
  }
  if (options.logWords.empty()) return "no log named";
  return std::nullopt;
}

// Reads the whole log. A file longer than the store can hold is refused by
// its length alone, before any of it is read. On failure, failure says why.
bool readWholeFile(ReadableFile& file, std::string& bytes, FileFailure& failure, bool& tooLong) {
  auto failed = [&](FileError error) {
    const std::string reason = file.failureReason();
    failure = FileFailure{error, reason.empty() ? failureText(error) : reason, file.hostPath()};
    return false;
  };
  std::uint64_t length = 0;
  if (FileError error = file.length(length); error != FileError::kNone) return failed(error);
  tooLong = recordCountForLength(length) - 1 > kMaxQsoRecords;
  if (tooLong) return true;
  bytes.assign(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  const FileError error =
      file.read(0, bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data()), got);
  bytes.resize(got);
  return error == FileError::kNone || failed(error);
}

}  // namespace

int runBatch(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err) {
  BatchOptions options;
  if (auto usage = parse(arguments, options)) {
    err << "korval: " << *usage << "; see korval --help\n";
    return kExitUsage;
  }
  Context context;
  const LogName name = splitCommandLine(normalizeCommandLine(joinArguments(options.logWords)));
  context.logPath = name.logPath;
  context.logId = name.logId;
  context.logGivenOnCommandLine = true;
  context.typedLogName = typedLogFileName(joinArguments(options.logWords));

  // Messages name the host path that was opened, or as much of it as was
  // found; the DOS-style name only when there is none (an unmapped drive).
  std::string logName = context.logFileName();
  std::string bytes;
  bool tooLong = false;
  std::unique_ptr<ReadableFile> file;
  std::optional<FileFailure> failure = files.openFile(context.logNameForFiles(), file);
  if (!failure) {
    context.logHostPath = file->hostPath();
    if (!context.logHostPath.empty()) logName = context.logHostPath;
    FileFailure readFailure;
    if (!readWholeFile(*file, bytes, readFailure, tooLong)) failure = readFailure;
  }
  if (failure) {
    err << "korval: " << (failure->hostPath.empty() ? logName : failure->hostPath) << ": "
        << failure->reason;
    if (failure->error == FileError::kPathNotFound || failure->error == FileError::kDiskNotReady) {
      if (const std::string note = files.driveNote(context.logFileName()); !note.empty()) {
        err << " (" << note << ")";
      }
    }
    err << "\n";
    return kExitUsage;
  }
  file.reset();
  if (tooLong) {
    err << "korval: " << logName << ": "
        << errorStyle(capacityMessage(CapacityError::kTooManyRecords)) << "\n";
    return kExitUsage;
  }
  SilentProgress silent;
  switch (loadFromBytes(context, bytes, options.inCalifornia, silent)) {
    case LoadOutcome::kLoaded:
      break;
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
      err << "korval: " << logName << ": "
          << errorStyle(capacityMessage(context, CapacityError::kTooManyRecords)) << "\n";
      return kExitUsage;
    case LoadOutcome::kTooManyPrefixes:
      err << "korval: " << logName << ": "
          << errorStyle(capacityMessage(context, CapacityError::kTooManyPrefixes)) << "\n";
      return kExitUsage;
  }

  // Every output of the log in one commit: after a failure before the
  // renames every old file is as it was.
  OutputFiles outputs;
  for (Generator generator : options.outputs) {
    for (OutputFile& output : buildOutputs(generator, context, options.dxBase, silent)) {
      outputs.push_back(std::move(output));
    }
  }
  const CommitResult result = files.commitFiles(context.filesToWrite(outputs));
  int status = kExitOk;
  for (std::size_t i = 0; i < result.files.size(); ++i) {
    const WrittenFile& written = result.files[i];
    const std::string shown =
        written.hostPath.empty() ? context.outputName(outputs[i].extension) : written.hostPath;
    if (written.failure) {
      err << "korval: cannot write " << shown << ": " << written.failure->reason << "\n";
      status = kExitWriteFailed;
    } else if (options.verbose) {
      out << shown << "\n";
    }
  }
  return status;
}

}  // namespace korval

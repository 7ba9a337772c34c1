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

bool loadLogAsBatch(Context& context, FileSystem& files, const std::vector<std::string>& logWords,
                    std::optional<bool> inCalifornia, std::ostream& err) {
  const LogName name = splitCommandLine(normalizeCommandLine(joinArguments(logWords)));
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

int runBatch(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
             std::ostream& err) {
  BatchOptions options;
  if (auto usage = parse(arguments, options)) {
    err << "korval: " << *usage << "; see korval --help\n";
    return kExitUsage;
  }
  Context context;
  if (!loadLogAsBatch(context, files, options.logWords, options.inCalifornia, err)) {
    return kExitUsage;
  }

  SilentProgress silent;
  int status = kExitOk;
  for (Generator generator : options.outputs) {
    for (const OutputFile& output : buildOutputs(generator, context, options.dxBase, silent)) {
      const std::string outputName = context.outputName(output.extension);
      if (auto failure = files.replaceFile(outputName, output.bytes)) {
        err << "korval: cannot write " << outputName << ": " << failure->reason << "\n";
        status = kExitWriteFailed;
      } else if (options.verbose) {
        out << outputName << "\n";
      }
    }
  }
  return status;
}

}  // namespace korval

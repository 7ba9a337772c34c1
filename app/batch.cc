#include "app/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "app/batch_load.h"
#include "app/batch_profile.h"
#include "app/batch_report.h"
#include "app/command_line.h"
#include "app/generators.h"
#include "app/log_pool.h"
#include "log/export/profile_fit.h"
#include "log/figures/figures.h"
#include "log/files/same_file.h"
#include "log/text/plain_text.h"
#include "log/text/shown_text.h"

namespace korval {
namespace {

// The files one log at work may hold open at once: its log and its profile,
// two descriptors for each of up to 28 output files while they are
// committed (the file and its lock), the directories of the commit.
constexpr unsigned kDescriptorsPerLog = 64;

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

namespace {

// Which logs of a run would write over another's outputs: the outputs take
// the log's directory and LOGID, so two logs of one directory whose names
// differ only in case, or only in extension (L1.LOG and L1.CBR), have the
// same outputs. clashes[i] says why log i is not processed: the earlier log
// whose outputs it would replace; the same log named twice is no clash (it
// writes the same bytes).

// The file the loader would open for the log an argument names, as it
// looks for it; null when none opens (the load then fails on its own).
std::unique_ptr<ReadableFile> openNamedLog(const Context& context, FileSystem& files) {
  for (const std::string& name : context.logFileCandidates()) {
    std::unique_ptr<ReadableFile> file;
    const std::optional<FileFailure> failure = files.openFile(name, file);
    if (!failure) return file;
    if (failure->error != FileError::kFileNotFound) break;
  }
  return nullptr;
}

std::vector<std::optional<std::string>> outputClashes(const std::vector<std::string>& logs,
                                                      FileSystem& files) {
  std::vector<std::optional<std::string>> clashes(logs.size());
  if (logs.size() < 2) return clashes;
  struct First {
    std::size_t index;
    std::string identity;
    std::string fileName;
  };
  std::unordered_map<std::string, First> byOutputs;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    if (logs[i].find_first_not_of(" \t") == std::string::npos) continue;
    Context context;
    nameLogFromArgument(context, logs[i]);
    const std::unique_ptr<ReadableFile> file = openNamedLog(context, files);
    if (!file) continue;
    const std::string hostPath = file->hostPath();
    std::string outputs = context.outputName("");
    std::string identity = hostPath.empty() ? context.logFileName() : hostPath;
    if (!hostPath.empty()) {
      std::error_code error;
      const std::filesystem::path log = std::filesystem::weakly_canonical(hostPath, error);
      if (!error) identity = log.string();
      const std::filesystem::path directory =
          std::filesystem::weakly_canonical(hostDirectoryOf(hostPath), error);
      outputs = (error ? hostDirectoryOf(hostPath) : directory.string()) + "/" + context.logId;
    }
    const std::string fileName = std::filesystem::path(identity).filename().string();
    const auto [it, first] = byOutputs.try_emplace(outputs, First{i, identity, fileName});
    if (first || it->second.identity == identity) continue;
    const std::string why = sameIgnoringCase(it->second.fileName, fileName)
                                ? std::string("the names differ only in case")
                                : "both give the outputs the name " + shownLine(context.logId);
    clashes[i] = "its outputs would replace those of " + shownLine(logs[it->second.index]) +
                 ", named before it in this run (" + why + "); not processed";
  }
  return clashes;
}

// Says what went wrong with one log: "korval: NAME: reason" on err; the
// reason alone for the report, whose first field already names the log,
// unless NAME is an output. Control characters of names and reasons are
// shown escaped.
struct LogProblems {
  LogReport& report;
  std::ostream& err;

  void operator()(const std::string& shownName, std::string reason, bool output = false) const {
    const std::string name = shownLine(shownName);
    if (reason.empty()) {
      // A line that names its own place (a bad line of the log).
      err << "korval: " << name << "\n";
      report.problems.push_back(name);
      return;
    }
    reason = shownLine(reason);
    err << "korval: " << (output ? "cannot write " : "") << name << ": " << reason << "\n";
    report.problems.push_back(output ? "cannot write " + name + ": " + reason : std::move(reason));
  }
};

// Loads one log for batch mode and fills the report's fields of it.
// Returns kExitOk when it is loaded, else the log's exit status.
int loadOneLog(const Invocation& options, const std::string& logArgument, FileSystem& files,
               const std::optional<std::string>& clash, StationData* stationData, Context& context,
               const LogProblems& problem) {
  LogReport& report = problem.report;
  if (logArgument.find_first_not_of(" \t") == std::string::npos) {
    problem("'" + shownText(logArgument) + "'",
            logArgument.empty() ? "the name is empty" : "the name is blank");
    return kExitUsage;
  }
  if (clash) {
    problem(logArgument, *clash);
    return kExitWriteFailed;
  }
  BatchLoadSettings settings{options.inCalifornia, options.contest, stationData, false};
  if (!loadNamedLog(context, files, logArgument, settings, problem)) {
    report.path = context.logHostPath;
    if (!context.rules().id.empty()) report.contest = std::string(context.rules().id);
    return kExitUsage;
  }
  report.path = context.logHostPath;
  // A cut log keeps the outputs its whole records give, and says so.
  if (const std::string partial = partialRecordText(context); !partial.empty()) {
    problem.err << "korval: " << context.logHostPath << ": warning: " << partial << "; "
                << partialRecordFate(context) << "\n";
  }
  report.contest = std::string(context.rules().id);
  report.mode = std::string(context.rules().modeId);
  report.qsos = context.qsoCount();
  report.score = summaryFigures(context).claimedScore;
  return kExitOk;
}

// The options the log's outputs are built with: its profile, read before any
// output is built (a fault in it stops the log with nothing written), the
// exports' time stamp. Returns kExitOk, or kExitUsage on a fault in the
// profile.
int takeProfile(const Invocation& options, FileSystem& files, const Context& context,
                const std::optional<ProfileFile>& stationFile,
                std::optional<StationProfile>& profile, OutputOptions& outputOptions,
                const LogProblems& problem) {
  ProfileFaults faults;
  if (!readBatchProfile(options, files, context, stationFile, profile, faults)) {
    for (const std::string& text : faultLines(faults)) {
      problem.err << shownLine(text) << "\n";
      // The report's line already says it is KORVAL's.
      problem.report.problems.push_back(text.rfind("korval: ", 0) == 0 ? text.substr(8) : text);
    }
    return kExitUsage;
  }
  if (profile) {
    outputOptions.profile = &*profile;
    // The header says what the profile says; where the QSOs do not bear it
    // out, the operator hears of it before the sponsor classes the entry.
    for (const ProfileMisfit& misfit : categoryMisfits(*profile, context)) {
      problem.err << misfit.text() << "\n";
    }
  }
  if (needsStationProfile(options.outputs)) {
    outputOptions.created = exportTimestamp();
    for (OutputId id : options.outputs) {
      if (id == OutputId::kCabrillo) outputOptions.exports.cabrillo = true;
      if (id == OutputId::kAdif) outputOptions.exports.adif = true;
    }
  }
  return kExitOk;
}

// Builds every output asked for into outputs; an output that fails says so
// on err and in the report. Returns the log's exit status so far.
int buildOutputs(const Invocation& options, Context& context, const OutputOptions& outputOptions,
                 OutputFiles& outputs, const LogProblems& problem) {
  SilentProgress silent;
  int status = kExitOk;
  for (OutputId id : options.outputs) {
    OutputReport built;
    for (OutputFile& output :
         outputRow(id).build(OutputRequest{context, outputOptions, silent, &built})) {
      outputs.push_back(std::move(output));
    }
    for (const std::string& message : built.messages) problem.err << shownLine(message) << "\n";
    if (built.failed) {
      status = kExitWriteFailed;
      if (!built.messages.empty()) problem.report.problems.push_back(built.messages.back());
    }
  }
  return status;
}

// Every output of the log in one commit: after a failure before the renames
// every old file is as it was. Returns kExitOk or kExitWriteFailed.
int commitOutputs(const Context& context, FileSystem& files, OutputFiles outputs,
                  const LogProblems& problem) {
  int status = kExitOk;
  // No output may land on the file it was made from (a Cabrillo log read
  // from LOGID.LOG and its own Cabrillo export): that one fails, the others
  // are written.
  std::vector<FileToWrite> toWrite = context.filesToWrite(outputs);
  for (std::size_t i = toWrite.size(); i-- > 0;) {
    if (!wouldReplaceFile(toWrite[i], context.logHostPath)) continue;
    const std::string shown = toWrite[i].directory.empty()
                                  ? toWrite[i].name
                                  : hostDirectoryOf(context.logHostPath) + "/" + toWrite[i].name;
    problem(shown, kWouldReplaceLog, true);
    status = kExitWriteFailed;
    toWrite.erase(toWrite.begin() + static_cast<std::ptrdiff_t>(i));
    outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  const CommitResult written = files.commitFiles(toWrite);
  for (std::size_t i = 0; i < written.files.size(); ++i) {
    const WrittenFile& file = written.files[i];
    const std::string shown =
        file.hostPath.empty() ? context.outputName(outputs[i].extension) : file.hostPath;
    if (file.failure) {
      problem(shown, file.failure->reason, true);
      status = kExitWriteFailed;
    } else {
      problem.report.written.push_back(shown);
    }
  }
  return status;
}

// Loads one log and writes its outputs; every line it has to say goes into
// err, and into report.problems. Returns the log's exit status.
int runOneLog(const Invocation& options, const std::string& logArgument, FileSystem& files,
              const std::optional<ProfileFile>& stationFile,
              const std::optional<std::string>& clash, StationData* stationData, LogReport& report,
              std::ostream& err) {
  const LogProblems problem{report, err};
  Context context;
  if (const int status =
          loadOneLog(options, logArgument, files, clash, stationData, context, problem);
      status != kExitOk) {
    return status;
  }
  OutputOptions outputOptions = options.options;
  std::optional<StationProfile> profile;
  if (const int status =
          takeProfile(options, files, context, stationFile, profile, outputOptions, problem);
      status != kExitOk) {
    return status;
  }
  OutputFiles outputs;
  const int built = buildOutputs(options, context, outputOptions, outputs, problem);
  const int committed = commitOutputs(context, files, std::move(outputs), problem);
  return built != kExitOk ? built : committed;
}

}  // namespace

int runBatch(const Invocation& options, FileSystem& files, std::ostream& out, std::ostream& err) {
  // The file --station names serves every log: read and parsed once.
  std::optional<ProfileFile> stationFile;
  if (!options.stationFile.empty() &&
      (needsStationProfile(options.outputs) || readsStationProfile(options.outputs))) {
    stationFile = readProfileFile(files, {options.stationFile, {}});
  }
  const std::vector<std::optional<std::string>> clashes = outputClashes(options.logs, files);
  unsigned jobs = options.jobs != 0 ? options.jobs : processorCount();
  if (jobs > 1 && options.logs.size() > 1) {
    unsigned long limit = 0;
    const unsigned allowed = jobsTheOpenFileLimitAllows(kDescriptorsPerLog, limit);
    const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(jobs, options.logs.size()));
    if (wanted > allowed) {
      if (options.jobs != 0) {
        err << "korval: --jobs=" << options.jobs << ": " << allowed
            << " logs at a time, as many as the limit of " << limit << " open files allows\n";
      }
      jobs = allowed;
    }
  }
  const bool listFiles = options.verbose && options.report != ReportFormat::kJson;
  // The country file and MASTER.SCP are read once for all the logs.
  StationData stationData(files, options.stationData, processEnvironment(), hostFileExists());
  return runLogs(
      options.logs.size(), jobs,
      [&](std::size_t i) {
        LogReport report;
        report.log = options.logs[i];
        std::ostringstream errors;
        LogResult result;
        report.status = result.status = runOneLog(options, options.logs[i], files, stationFile,
                                                  clashes[i], &stationData, report, errors);
        result.err = errors.str();
        if (listFiles) {
          for (const std::string& name : report.written) result.out += name + "\n";
        }
        if (options.report == ReportFormat::kText) result.out += textReportLine(report);
        if (options.report == ReportFormat::kJson) {
          result.out += jsonReportLine(report, options.verbose);
        }
        return result;
      },
      out, err,
      [&](std::size_t i) {
        // A log the run was stopped before: named in the report, nothing more.
        LogReport report;
        report.log = options.logs[i];
        report.status = kExitWriteFailed;
        report.problems.push_back("not processed: the run was stopped");
        if (options.report == ReportFormat::kText) return textReportLine(report);
        if (options.report == ReportFormat::kJson) return jsonReportLine(report, options.verbose);
        return std::string();
      });
}

}  // namespace korval

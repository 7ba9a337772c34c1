#include "app/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/batch_load.h"
#include "app/batch_profile.h"
#include "app/batch_report.h"
#include "app/command_line.h"
#include "app/generators.h"
#include "app/log_pool.h"
#include "log/figures/figures.h"

namespace korval {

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

// "korval: NAME: reason" on err; the reason alone for the report, whose
// first field already names the log, unless NAME is an output.
class LogProblems {
 public:
  LogProblems(LogReport& report, std::ostream& err) : report_(report), err_(err) {}
  void operator()(const std::string& shownName, std::string reason, bool output = false) const {
    err_ << "korval: " << (output ? "cannot write " : "") << shownName << ": " << reason << "\n";
    report_.problems.push_back(output ? "cannot write " + shownName + ": " + reason
                                      : std::move(reason));
  }

 private:
  LogReport& report_;
  std::ostream& err_;
};

// Builds every output asked for; their warnings go to err, the last message
// of a failed one to the report. Returns the status so far.
int buildAll(const Invocation& options, const Context& context, const OutputOptions& outputOptions,
             OutputFiles& outputs, LogReport& report, std::ostream& err) {
  SilentProgress silent;
  int status = kExitOk;
  for (OutputId id : options.outputs) {
    OutputReport built;
    for (OutputFile& output :
         outputRow(id).build(OutputRequest{context, outputOptions, silent, &built})) {
      outputs.push_back(std::move(output));
    }
    for (const std::string& message : built.messages) err << message << "\n";
    if (built.failed) {
      status = kExitWriteFailed;
      if (!built.messages.empty()) report.problems.push_back(built.messages.back());
    }
  }
  return status;
}

// Every output of the log in one commit: after a failure before the renames
// every old file is as it was. Returns the status of the commit.
int commitAll(const Context& context, FileSystem& files, const OutputFiles& outputs,
              LogReport& report, const LogProblems& problem) {
  int status = kExitOk;
  const CommitResult written = files.commitFiles(context.filesToWrite(outputs));
  for (std::size_t i = 0; i < written.files.size(); ++i) {
    const WrittenFile& file = written.files[i];
    const std::string shown =
        file.hostPath.empty() ? context.outputName(outputs[i].extension) : file.hostPath;
    if (file.failure) {
      problem(shown, file.failure->reason, true);
      status = kExitWriteFailed;
    } else {
      report.written.push_back(shown);
    }
  }
  return status;
}

// Loads one log and writes its outputs; every line it has to say goes into
// err, and into report.problems. Returns the log's exit status.
int runOneLog(const Invocation& options, const std::string& logArgument, FileSystem& files,
              LogReport& report, std::ostream& err) {
  const LogProblems problem(report, err);
  Context context;
  const bool loaded = loadNamedLog(context, files, logArgument, options.inCalifornia, problem);
  report.path = context.logHostPath;
  if (!context.rules().id.empty()) report.contest = std::string(context.rules().id);
  if (!loaded) return kExitUsage;
  report.mode = std::string(context.rules().modeId);
  report.qsos = context.qsoCount();
  report.score = summaryFigures(context).claimedScore;

  OutputOptions outputOptions = options.options;
  std::optional<StationProfile> profile;
  std::vector<std::string> faults;
  if (!prepareBatchProfile(options, files, context, profile, outputOptions, faults)) {
    for (const std::string& text : faults) {
      err << text << "\n";
      // The report's line already says it is KORVAL's.
      report.problems.push_back(text.rfind("korval: ", 0) == 0 ? text.substr(8) : text);
    }
    return kExitUsage;
  }
  OutputFiles outputs;
  const int built = buildAll(options, context, outputOptions, outputs, report, err);
  return std::max(built, commitAll(context, files, outputs, report, problem));
}

}  // namespace

int runBatch(const Invocation& options, FileSystem& files, std::ostream& out, std::ostream& err) {
  const unsigned jobs = options.jobs != 0 ? options.jobs : processorCount();
  const bool listFiles = options.verbose && options.report != ReportFormat::kJson;
  int status = runLogs(
      options.logs.size(), jobs,
      [&](std::size_t i) {
        LogReport report;
        report.log = options.logs[i];
        std::ostringstream errors;
        LogResult result;
        report.status = result.status = runOneLog(options, options.logs[i], files, report, errors);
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
      out, err);
  if (options.verbose || options.report != ReportFormat::kNone) {
    // A list that did not reach its reader is a failure like a file that
    // could not be written.
    errno = 0;
    out.flush();
    if (!out) {
      const std::string reason = errno != 0 ? reasonForErrno(errno) : "write error";
      err << "korval: standard output: " << reason << "\n";
      status = std::max(status, kExitWriteFailed);
    }
  }
  return status;
}

}  // namespace korval

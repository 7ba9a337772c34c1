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

#include "app/command_line.h"
#include "app/generators.h"
#include "app/log_pool.h"
#include "log/export/profile_fit.h"
#include "log/figures/figures.h"
#include "log/files/same_file.h"
#include "log/text/shown_text.h"

namespace korval {
namespace {

// The files one log at work may hold open at once: its log and its profile,
// two descriptors for each of up to 28 output files while they are
// committed (the file and its lock), the directories of the commit.
constexpr unsigned kDescriptorsPerLog = 64;

// A profile is there to be read when an option gives a part of it or the
// log's LOGID.STN exists.
bool profileGiven(const Invocation& options, FileSystem& files, const std::string& defaultName) {
  const ProfileOverrides& o = options.profileOverrides;
  if (!options.stationFile.empty() || o.call || o.year || o.exchange) return true;
  std::unique_ptr<ReadableFile> file;
  return files.openForReading(defaultName, file) == FileError::kNone;
}

// A message in the style of standard error: lower case at the start (unless
// the first word is a name in capitals) and no final full stop.
std::string errorStyle(std::string text) {
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The log as messages name it: the host path opened, else its DOS name.
std::string logName(const Context& context) {
  return !context.logHostPath.empty() ? context.logHostPath : context.logFileName();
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

// Loads the log named by one argument as batch mode does: the location from
// inCalifornia, no failure tried again. A refusal or a file error goes to
// problem(name, reason), the name being the host path as far as it was
// found; returns whether the log is loaded.
bool loadNamedLog(Context& context, FileSystem& files, const std::string& logArgument,
                  const BatchLoadSettings& settings,
                  const std::function<void(const std::string&, std::string)>& problem) {
  const LogName name = splitCommandLine(normalizeCommandLine(logArgument));
  context.logPath = name.logPath;
  context.logId = name.logId;
  context.logGivenOnCommandLine = true;
  context.typedLogName = typedLogFileName(logArgument);
  context.logExtension = typedLogExtension(logArgument);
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
    case LoadOutcome::kQuit: {
      const FileFailure& failure = result.failure;
      const bool notFound =
          result.error == FileError::kFileNotFound || result.error == FileError::kPathNotFound;
      if (notFound) {
        if (const std::optional<FileFailure> directory = directoryNamed(files, logArgument)) {
          problem(directory->hostPath, directory->reason);
          return false;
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
      return false;
    }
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

}  // namespace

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

// What --report says of one log: the fields of a log that loaded, and "ok"
// or what went wrong.
struct LogReport {
  std::string log;   // as named on the command line
  std::string path;  // the host path opened, when it was found
  std::optional<std::string> contest;
  std::optional<std::string> mode;
  std::optional<int> qsos;
  std::optional<std::int64_t> score;
  int status = kExitOk;
  /// What went wrong: for the log itself the reason, for an output the
  /// message naming it.
  std::vector<std::string> problems;
  std::vector<std::string> written;  // the files written
};

// A text field of the text report: tabs and line ends would split it.
std::string reportField(const std::optional<std::string>& text) {
  if (!text || text->empty()) return "-";
  std::string field = *text;
  std::replace_if(
      field.begin(), field.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return field;
}

std::string reportResult(const LogReport& report) {
  if (report.problems.empty()) return "ok";
  std::string result;
  for (const std::string& problem : report.problems) {
    if (!result.empty()) result += "; ";
    result += problem;
  }
  return result;
}

// One line: LOG, contest, mode, QSOs, claimed score and ok or the reason,
// separated by tabs, "-" for what a log that did not load cannot say.
std::string textReportLine(const LogReport& report) {
  auto number = [](auto value) { return value ? std::to_string(*value) : std::string("-"); };
  return reportField(report.log) + "\t" + reportField(report.contest) + "\t" +
         reportField(report.mode) + "\t" + number(report.qsos) + "\t" + number(report.score) +
         "\t" + reportField(reportResult(report)) + "\n";
}

// One JSON object on one line. Names that are not UTF-8 keep their other
// characters; each byte that is not is replaced by U+FFFD.
std::string jsonReportLine(const LogReport& report, bool withFiles) {
  auto orNull = [](const auto& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
  };
  nlohmann::ordered_json line;
  line["log"] = report.log;
  line["path"] = orNull(report.path.empty() ? std::nullopt : std::optional(report.path));
  line["contest"] = orNull(report.contest);
  line["mode"] = orNull(report.mode);
  line["qsos"] = orNull(report.qsos);
  line["score"] = orNull(report.score);
  line["status"] = report.status;
  line["result"] = reportResult(report);
  if (withFiles) line["files"] = report.written;
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Which logs of a run would write over another's outputs: two logs whose
// names differ only in case, in one directory, have the same outputs.
// clashes[i] is the index of the earlier log whose outputs log i would
// replace; the same log named twice is no clash (it writes the same bytes).
std::vector<std::optional<std::size_t>> outputClashes(const std::vector<std::string>& logs,
                                                      FileSystem& files) {
  std::vector<std::optional<std::size_t>> clashes(logs.size());
  if (logs.size() < 2) return clashes;
  struct First {
    std::size_t index;
    std::string identity;
  };
  std::unordered_map<std::string, First> byOutputs;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    if (logs[i].find_first_not_of(" \t") == std::string::npos) continue;
    Context context;
    const LogName name = splitCommandLine(normalizeCommandLine(logs[i]));
    context.logPath = name.logPath;
    context.logId = name.logId;
    context.typedLogName = typedLogFileName(logs[i]);
    std::unique_ptr<ReadableFile> file;
    if (files.openFile(context.logNameForFiles(), file)) continue;  // fails on its own
    const std::string hostPath = file->hostPath();
    std::string outputs = context.outputName("");
    std::string identity = context.logFileName();
    if (!hostPath.empty()) {
      std::error_code error;
      const std::filesystem::path log = std::filesystem::weakly_canonical(hostPath, error);
      identity = error ? hostPath : log.string();
      const std::filesystem::path directory =
          std::filesystem::weakly_canonical(hostDirectoryOf(hostPath), error);
      outputs = (error ? hostDirectoryOf(hostPath) : directory.string()) + "/" + context.logId;
    }
    const auto [it, first] = byOutputs.try_emplace(outputs, First{i, identity});
    if (!first && it->second.identity != identity) clashes[i] = it->second.index;
  }
  return clashes;
}

// Loads one log and writes its outputs; every line it has to say goes into
// err, and into report.problems. Returns the log's exit status.
int runOneLog(const Invocation& options, const std::string& logArgument, FileSystem& files,
              const std::optional<ProfileFile>& stationFile,
              const std::optional<std::string>& clashesWith, StationData* stationData,
              LogReport& report, std::ostream& err) {
  // "korval: NAME: reason" on err; the reason alone for the report, whose
  // first field already names the log, unless NAME is an output. Control
  // characters of names and reasons are shown escaped.
  auto problem = [&](const std::string& shownName, std::string reason, bool output = false) {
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
  };
  if (logArgument.find_first_not_of(" \t") == std::string::npos) {
    problem("'" + shownText(logArgument) + "'",
            logArgument.empty() ? "the name is empty" : "the name is blank");
    return kExitUsage;
  }
  if (clashesWith) {
    problem(logArgument, "its outputs would replace those of " + shownLine(*clashesWith) +
                             ", named before it in this run (the names differ only in case); "
                             "not processed");
    return kExitWriteFailed;
  }
  Context context;
  BatchLoadSettings settings{options.inCalifornia, options.contest, stationData, false};
  if (!loadNamedLog(context, files, logArgument, settings, problem)) {
    report.path = context.logHostPath;
    if (!context.rules().id.empty()) report.contest = std::string(context.rules().id);
    return kExitUsage;
  }
  report.path = context.logHostPath;
  // A cut log keeps the outputs its whole records give, and says so.
  if (const std::string partial = partialRecordText(context); !partial.empty()) {
    err << "korval: " << context.logHostPath << ": warning: " << partial << "; "
        << partialRecordFate(context) << "\n";
  }
  report.contest = std::string(context.rules().id);
  report.mode = std::string(context.rules().modeId);
  report.qsos = context.qsoCount();
  const SummaryFigures figures = summaryFigures(context);
  report.score = figures.claimedScore;

  // The profile is read only for an output that needs it, and before any
  // output is built: a fault in it stops the run with nothing written. The
  // data files and the chart take the call, the categories and the decade
  // from a profile when there is one (--station, --call, --year, --exchange
  // or LOGID.STN beside the log), and are written all the same without.
  OutputOptions outputOptions = options.options;
  std::optional<StationProfile> profile;
  const bool needed = needsStationProfile(options.outputs);
  // A Cabrillo or ADIF log without a profile file stands for its own: its
  // headers, year and sent exchange, the options on top.
  const bool ownProfile = context.isInputLog() && options.stationFile.empty() &&
                          !profileGiven(Invocation{}, files, context.stationProfileName());
  if (needed || ownProfile ||
      (readsStationProfile(options.outputs) &&
       profileGiven(options, files, context.stationProfileName()))) {
    ProfileFaults faults;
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
    if (!profile) {
      for (const std::string& text : faultLines(faults)) {
        err << shownLine(text) << "\n";
        // The report's line already says it is KORVAL's.
        report.problems.push_back(text.rfind("korval: ", 0) == 0 ? text.substr(8) : text);
      }
      return kExitUsage;
    }
    outputOptions.profile = &*profile;
    // The header says what the profile says; where the QSOs do not bear it
    // out, the operator hears of it before the sponsor classes the entry.
    for (const ProfileMisfit& misfit : categoryMisfits(*profile, context)) {
      err << misfit.text() << "\n";
    }
  }
  if (needed) {
    outputOptions.created = exportTimestamp();
    for (OutputId id : options.outputs) {
      if (id == OutputId::kCabrillo) outputOptions.exports.cabrillo = true;
      if (id == OutputId::kAdif) outputOptions.exports.adif = true;
    }
  }

  // Every output of the log in one commit: after a failure before the
  // renames every old file is as it was.
  SilentProgress silent;
  OutputFiles outputs;
  int status = kExitOk;
  for (OutputId id : options.outputs) {
    OutputReport built;
    for (OutputFile& output :
         outputRow(id).build(OutputRequest{context, outputOptions, silent, &built})) {
      outputs.push_back(std::move(output));
    }
    for (const std::string& message : built.messages) err << shownLine(message) << "\n";
    if (built.failed) {
      status = kExitWriteFailed;
      if (!built.messages.empty()) report.problems.push_back(built.messages.back());
    }
  }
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
      report.written.push_back(shown);
    }
  }
  return status;
}

}  // namespace

int runBatch(const Invocation& options, FileSystem& files, std::ostream& out, std::ostream& err) {
  // The file --station names serves every log: read and parsed once.
  std::optional<ProfileFile> stationFile;
  if (!options.stationFile.empty() &&
      (needsStationProfile(options.outputs) || readsStationProfile(options.outputs))) {
    stationFile = readProfileFile(files, {options.stationFile, {}});
  }
  const std::vector<std::optional<std::size_t>> clashes = outputClashes(options.logs, files);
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
        report.status = result.status =
            runOneLog(options, options.logs[i], files, stationFile,
                      clashes[i] ? std::optional(options.logs[*clashes[i]]) : std::nullopt,
                      &stationData, report, errors);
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

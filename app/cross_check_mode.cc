#include "app/cross_check_mode.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <unordered_set>

#include "app/batch.h"
#include "app/log_pool.h"
#include "log/crosscheck/cross_check.h"
#include "log/export/station_profile.h"
#include "log/files/same_file.h"
#include "log/qso/context.h"
#include "log/stations/station_data.h"
#include "log/text/plain_text.h"
#include "log/text/shown_text.h"
#include "outputs/crosscheck/cross_report.h"

namespace korval {

KnownCallCheck masterScpCheck(StationData& stationData) {
  // Read when first asked, once for the run.
  return [&stationData](std::string_view call) {
    const auto& list = stationData.checkPartialList();
    return list.data && list.data->contains(call);
  };
}

namespace {

// One named log after the load.
struct NamedLog {
  bool loaded = false;
  /// Checked under an earlier name (the same file named twice).
  bool sameAsEarlier = false;
  /// A Cabrillo or ADIF log without QSOs and without --year or YEAR: its
  /// year is that of the other logs.
  bool yearUnknown = false;
  CrossLog log;
  /// What the report line says of it once its log has gone to the check.
  std::size_t qsoCount = 0;
  const ContestRules* contest = nullptr;
  std::string shown;  // the host path opened, else the log's DOS name
  std::string logPath;
  std::string logId;
  std::string hostPath;
  std::string problem;  // why it was refused, for --report
};

// Records why a log was refused: the text goes to err, its first line
// (without "korval: ") to what --report says of the log.
int refuseLog(NamedLog& out, const std::string& text, std::ostream& err) {
  err << text;
  std::string problem = text.substr(0, text.find('\n'));
  if (problem.rfind("korval: ", 0) == 0) problem = problem.substr(8);
  out.problem = problem;
  return kExitUsage;
}

// The station profile of a loaded log; none, with the lines that say why
// in refusal, when there is none to take.
//
// A KMR log holds neither its own call nor the exchange sent: they come
// from LOGID.STN beside it. A Cabrillo or ADIF log without one stands for
// its own profile: its call, year and the exchange of its QSO lines.
std::optional<StationProfile> crossProfile(const Invocation& options, const Context& context,
                                           FileSystem& files, const std::string& shown,
                                           std::string& refusal) {
  const std::string stationName = context.stationProfileName();
  std::unique_ptr<ReadableFile> station;
  const FileError error = files.openForReading(stationName, station);
  const bool noStationFile = error == FileError::kFileNotFound || error == FileError::kPathNotFound;
  station.reset();
  if (noStationFile && !context.isInputLog()) {
    refusal = "korval: " + stationName +
              ": no station profile (no such file); the cross-check takes the log's own call "
              "and exchange from it\n";
    return std::nullopt;
  }
  ProfileFaults faults;
  const ProfileOverrides overrides{std::nullopt, options.profileOverrides.year, std::nullopt};
  std::optional<StationProfile> profile;
  if (noStationFile) {
    // What the log does not say (an ADIF log's sent exchange) is not
    // compared, so only the call is needed.
    if (context.input.ownCall.empty()) {
      refusal = "korval: " + shownLine(shown) +
                ": the log names no own call (no CALLSIGN: header, no own call on its QSO "
                "lines); the cross-check needs it\n";
      return std::nullopt;
    }
    profile = profileFromLog(context.input, shown);
    applyOverrides(*profile, overrides, faults);
    checkYearAgainstLog(*profile, profileFacts(context), faults);
    if (!faults.empty()) profile.reset();
  } else {
    profile =
        readStationProfile(files, {"", stationName}, overrides, profileFacts(context), faults);
  }
  if (!profile) {
    for (const std::string& line : faultLines(faults)) refusal += shownLine(line) + "\n";
  }
  return profile;
}

// Loads one log and reads its station profile; the lines to say go to err.
int loadOne(const Invocation& options, const std::string& name, FileSystem& files,
            StationData& stationData, NamedLog& out, std::ostream& err) {
  Context context;
  std::ostringstream lines;
  BatchLoadSettings load;
  load.inCalifornia = options.inCalifornia;
  load.contest = options.contest;
  load.stationData = &stationData;
  load.keepCallsWithoutCountry = true;
  const bool loaded = loadLogAsBatch(context, files, name, load, lines);
  out.shown = !context.logHostPath.empty() ? context.logHostPath : context.logFileName();
  if (!loaded) return refuseLog(out, lines.str(), err);
  out.logPath = context.logPath;
  out.logId = context.logId;
  out.hostPath = context.logHostPath;

  std::string refusal;
  const std::optional<StationProfile> profile =
      crossProfile(options, context, files, out.shown, refusal);
  if (!profile) return refuseLog(out, refusal, err);
  out.yearUnknown = context.isInputLog() && context.input.year == 0 && !profile->year;
  out.log = crossLogFromContext(context, *profile, crossLogYear(context, *profile));
  out.qsoCount = out.log.qsos.size();
  out.contest = out.log.contest;
  out.loaded = true;
  return kExitOk;
}

// The file behind a host path, to tell one log named twice; the name
// itself where the file layer has no host path.
std::string identityOf(const NamedLog& log) {
  struct stat info {};
  if (!log.hostPath.empty() && ::stat(log.hostPath.c_str(), &info) == 0) {
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  return upperCase(log.logPath + log.logId);
}

std::string contestOfLog(const CrossLog& log) {
  return std::string(log.contest->title) + " " + std::to_string(log.year);
}

// What --report says of a log, as batch mode's report says it.
std::string reportLine(const Invocation& options, const std::string& name, const NamedLog& log,
                       const CrossLogResult* result, int status, const std::string& problem) {
  const bool known = log.loaded;
  const std::string contest = known ? std::string(log.contest->id) : "";
  const std::string mode = known ? std::string(log.contest->modeId) : "";
  const std::string outcome = problem.empty() ? "ok" : problem;
  if (options.report == ReportFormat::kJson) {
    using Json = nlohmann::ordered_json;
    Json line;
    line["log"] = name;
    line["path"] = log.hostPath.empty() ? Json() : Json(log.hostPath);
    line["contest"] = known ? Json(contest) : Json();
    line["mode"] = known ? Json(mode) : Json();
    line["qsos"] = known ? Json(log.qsoCount) : Json();
    line["score"] = result != nullptr ? Json(result->score.checked) : Json();
    line["status"] = status;
    line["result"] = outcome;
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  const auto field = [](std::string text) {
    if (text.empty()) return std::string("-");
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
  };
  return field(name) + "\t" + field(contest) + "\t" + field(mode) + "\t" +
         (known ? std::to_string(log.qsoCount) : "-") + "\t" +
         (result != nullptr ? std::to_string(result->score.checked) : "-") + "\t" + field(outcome) +
         "\n";
}

// One log per file and per call; the first name of each counts. A second
// log of a call is refused (its status set, the line on err); returns the
// exit status that leaves for the run.
int refuseRepeatedLogs(std::vector<NamedLog>& named, std::vector<int>& status, std::ostream& err) {
  int worst = kExitOk;
  std::map<std::string, std::size_t> byFile;
  std::map<std::string, std::size_t> byCall;
  for (std::size_t i = 0; i < named.size(); ++i) {
    NamedLog& log = named[i];
    if (!log.loaded) continue;
    if (!byFile.emplace(identityOf(log), i).second) {
      log.sameAsEarlier = true;
      continue;
    }
    const auto [at, added] = byCall.emplace(log.log.call, i);
    if (!added) {
      log.loaded = false;
      log.problem = "another log of " + log.log.call + " (" + named[at->second].shown +
                    "); each station's log once";
      err << "korval: " << log.shown << ": " << log.problem << "\n";
      status[i] = kExitUsage;
      worst = std::max(worst, kExitUsage);
    }
  }
  return worst;
}

// The logs that go to the check, in the order named; a log that dates
// nothing takes the year of the first that does.
std::vector<std::size_t> logsToCheck(std::vector<NamedLog>& named) {
  std::vector<std::size_t> checked;
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (named[i].loaded && !named[i].sameAsEarlier) checked.push_back(i);
  }
  for (std::size_t i : checked) {
    if (named[i].yearUnknown) continue;
    for (std::size_t j : checked) {
      if (named[j].yearUnknown) named[j].log.year = named[i].log.year;
    }
    break;
  }
  return checked;
}

// Whether a log is of another contest, mode or year than the first (each
// one said on err): then nothing is written for any.
bool mixedContests(const std::vector<NamedLog>& named, const std::vector<std::size_t>& checked,
                   std::ostream& err) {
  bool mixed = false;
  for (std::size_t i : checked) {
    const CrossLog& first = named[checked.front()].log;
    const CrossLog& log = named[i].log;
    if (log.contest != first.contest || log.year != first.year) {
      err << "korval: " << named[i].shown << ": " << contestOfLog(log) << ", where "
          << named[checked.front()].shown << " is " << contestOfLog(first)
          << "; cross-check the logs of one contest, mode and year\n";
      mixed = true;
    }
  }
  return mixed;
}

CrossSettings crossSettings(const Invocation& options, const KnownCallCheck& knownCall,
                            StationData& stationData, std::ostream& err) {
  CrossSettings settings;
  settings.windowMinutes = options.windowMinutes;
  settings.knownCall = knownCall;
  if (!settings.knownCall) {
    // MASTER.SCP as --scp, KORVAL_SCP or the two directories name it; a
    // fault in one that is there is said, and the check goes on without.
    const auto& list = stationData.checkPartialList();
    if (!list.data && !list.missing) {
      for (const std::string& fault : list.faults) err << "korval: " << fault << "\n";
    }
    settings.knownCall = masterScpCheck(stationData);
  }
  return settings;
}

// No report may land on the log it was made from (a log named LOGID.LCR):
// that one is left out and fails (said in line, the reason in problem), the
// other is written.
void leaveOutTheLog(const NamedLog& log, std::vector<FileToWrite>& toWrite, OutputFiles& outputs,
                    LogResult& line, std::string& problem) {
  for (std::size_t f = toWrite.size(); f-- > 0;) {
    if (!wouldReplaceFile(toWrite[f], log.hostPath)) continue;
    const std::string shown = toWrite[f].directory.empty()
                                  ? toWrite[f].name
                                  : hostDirectoryOf(log.hostPath) + "/" + toWrite[f].name;
    line.err += "korval: cannot write " + shownLine(shown) + ": " + kWouldReplaceLog + "\n";
    problem = "cannot write " + shownLine(shown) + ": " + kWouldReplaceLog;
    line.status = kExitWriteFailed;
    toWrite.erase(toWrite.begin() + static_cast<std::ptrdiff_t>(f));
    outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(f));
  }
}

// Commits a checked log's two reports in one commit; each file that failed
// is said in line, the first reason kept in problem unless it holds one.
void commitReports(const CrossReportSubject& subject, const NamedLog& log, FileSystem& files,
                   LogResult& line, std::string& problem) {
  Context where;
  where.logPath = log.logPath;
  where.logId = log.logId;
  where.logHostPath = log.hostPath;
  OutputFiles outputs = crossReportFiles(subject);
  std::vector<FileToWrite> toWrite = where.filesToWrite(outputs);
  leaveOutTheLog(log, toWrite, outputs, line, problem);
  const CommitResult commit = files.commitFiles(toWrite);
  for (std::size_t f = 0; f < commit.files.size(); ++f) {
    const WrittenFile& file = commit.files[f];
    if (!file.failure) continue;
    const std::string shown =
        file.hostPath.empty() ? where.outputName(outputs[f].extension) : file.hostPath;
    line.err += "korval: cannot write " + shown + ": " + file.failure->reason + "\n";
    if (problem.empty()) problem = "cannot write " + shown + ": " + file.failure->reason;
    line.status = kExitWriteFailed;
  }
}

// A checked log's reports written, and its line on standard output.
LogResult reportCheckedLog(const Invocation& options, const std::string& name, const NamedLog& log,
                           const CrossReportSubject& subject, FileSystem& files) {
  LogResult line;
  std::string problem;
  commitReports(subject, log, files, line, problem);
  if (options.report != ReportFormat::kNone) {
    line.out =
        reportLine(options, name, log, &subject.result.logs[subject.log], line.status, problem);
  } else if (options.jsonReport) {
    line.out = crossReportJson(subject, true);
  } else {
    line.out = crossSummaryLine(subject, log.shown);
  }
  return line;
}

// Standard output flushed; a failure said on err.
int flushOutput(std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return kExitOk;
  err << "korval: standard output: " << (errno != 0 ? reasonForErrno(errno) : "write error")
      << "\n";
  return kExitWriteFailed;
}

}  // namespace

int runCrossCheck(const Invocation& options, FileSystem& files, std::ostream& out,
                  std::ostream& err, const KnownCallCheck& knownCall) {
  const unsigned jobs = options.jobs != 0 ? options.jobs : processorCount();
  const std::size_t count = options.logs.size();
  std::vector<NamedLog> named(count);
  std::vector<int> status(count, kExitOk);
  // The country file (for Cabrillo and ADIF logs of WPX) is read once for
  // all the logs.
  StationData stationData(files, options.stationData, processEnvironment(), hostFileExists());
  int worst = runLogs(
      count, jobs,
      [&](std::size_t i) {
        std::ostringstream lines;
        LogResult result;
        result.status = status[i] =
            loadOne(options, options.logs[i], files, stationData, named[i], lines);
        result.err = lines.str();
        return result;
      },
      out, err);
  worst = std::max(worst, refuseRepeatedLogs(named, status, err));
  const std::vector<std::size_t> checked = logsToCheck(named);
  if (mixedContests(named, checked, err)) return kExitUsage;

  std::vector<CrossLog> logs;
  logs.reserve(checked.size());
  for (std::size_t i : checked) logs.push_back(std::move(named[i].log));
  const CrossCheckResult result =
      crossCheck(logs, crossSettings(options, knownCall, stationData, err));
  std::vector<int> position(count, -1);
  for (std::size_t k = 0; k < checked.size(); ++k) position[checked[k]] = static_cast<int>(k);

  // Each log's two reports in one commit, and its line on standard output.
  const int written = runLogs(
      count, jobs,
      [&](std::size_t i) {
        const NamedLog& log = named[i];
        if (log.sameAsEarlier) return LogResult{};
        if (position[i] < 0) {
          LogResult line;
          if (options.report != ReportFormat::kNone) {
            line.out = reportLine(options, options.logs[i], log, nullptr, status[i], log.problem);
          }
          return line;
        }
        const CrossReportSubject subject{logs, result, static_cast<std::size_t>(position[i])};
        return reportCheckedLog(options, options.logs[i], log, subject, files);
      },
      out, err);
  worst = std::max(worst, written);
  return std::max(worst, flushOutput(out, err));
}

}  // namespace korval

#pragma once

// The command line of both modes: one table of options, one parser that
// returns an Invocation, and the --help text made from the same table.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_table.h"
#include "log/export/station_profile.h"
#include "log/input/log_input.h"
#include "log/stations/station_data.h"

namespace korval {

/// The default log directory.
inline constexpr std::string_view kDefaultLogPath = "C:\\KMR\\";

/// The command-line tail as the program reads it: the arguments joined by
/// blanks, leading blanks removed and the letters a to z in upper case.
std::string normalizeCommandLine(std::string_view tail);
std::string joinArguments(const std::vector<std::string>& arguments);

struct LogName {
  std::string logPath;
  std::string logId;
};

/// Splits a normalized command line into directory and identifier. The
/// extension is cut at the last "." of the final name; "\" and "/" both
/// separate directories; a bare drive "A:" means its root; a bare name is
/// looked for in the default directory.
LogName splitCommandLine(std::string_view commandLine);

/// The log's file name as typed, for the file layer to try first: the tail
/// without leading blanks and not upper-cased, split as splitCommandLine
/// does, with the typed extension kept (".KMR" when none was typed).
std::string typedLogFileName(std::string_view tail);
/// The extension typed with the log's name, upper case with its dot
/// (".DAT"); empty when the final name has none.
std::string typedLogExtension(std::string_view tail);

enum class RunMode { kInteractive, kBatch, kCheck, kCrossCheck, kKeyEcho, kHelp, kVersion };

/// Batch mode's report of each log on standard output (--report).
enum class ReportFormat { kNone, kText, kJson };

/// What the command line asks for.
struct Invocation {
  RunMode mode = RunMode::kInteractive;
  /// The logs named, each as typed (one argument each).
  std::vector<std::string> logs;
  /// Batch mode: the outputs to write, each once, in the order first
  /// named; the table's default set when --outputs is not given.
  std::vector<OutputId> outputs;
  OutputOptions options;
  std::optional<bool> inCalifornia;
  bool verbose = false;
  /// Batch mode: how many logs are worked on at once (--jobs); 0 for the
  /// number of processors.
  unsigned jobs = 0;
  ReportFormat report = ReportFormat::kNone;
  /// --station: the station profile to read instead of LOGID.STN.
  std::string stationFile;
  /// --call, --year, --exchange: set on top of the profile.
  ProfileOverrides profileOverrides;
  /// --contest: the contest a Cabrillo or ADIF log is read as.
  std::optional<LogContest> contest;
  /// --cty, --scp: the country file and MASTER.SCP to read.
  StationDataSettings stationData;
  /// Check and cross-check mode: the report's form.
  bool jsonReport = false;
  /// Cross-check mode: the time window in minutes (--window); 0 for the
  /// sponsor's figure.
  int windowMinutes = 0;
  /// A usage error, e.g. "unknown option -v"; empty when there is none.
  std::string error;
};

/// One option of the command line. value is what followed "=" (or the next
/// argument) for an option that takes one; apply returns an error text or
/// an empty string.
struct OptionRow {
  std::string_view name;       // "--outputs"
  std::string_view shortName;  // "-h", or empty
  /// "LIST" for an option that takes a value, else empty; in brackets
  /// ("[json]") for a value that may be left out, which then can only be
  /// given after "=".
  std::string_view valueName;
  /// The modes that take it (kBatchOption, kCheckOption, kCrossCheckOption,
  /// kInteractiveOption, or several); 0 for an option of every mode.
  unsigned modes;
  /// The --help text; an option without one is not listed.
  std::string_view help;
  std::string (*apply)(Invocation& invocation, std::string_view value);
};

/// OptionRow::modes bits.
inline constexpr unsigned kBatchOption = 1;
inline constexpr unsigned kCheckOption = 2;
inline constexpr unsigned kCrossCheckOption = 4;
/// Taken by the full-screen program too (the extras screen's profile).
inline constexpr unsigned kInteractiveOption = 8;

std::span<const OptionRow> optionTable();

/// Parses the arguments after the program name. Options and logs may come
/// in any order; "--" ends the options; "--name=value" and "--name value"
/// are the same. --help and --version win over everything after them.
Invocation parseCommandLine(const std::vector<std::string>& arguments);

/// The --help text.
std::string usageText();

}  // namespace korval

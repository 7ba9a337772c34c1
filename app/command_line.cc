/*
 * Turns the program's arguments into one Invocation and builds the --help text, both from a single
 * option table. parseCommandLine walks the arguments, finds each option's row and calls its apply
 * function, which stores the value or returns an error text; once the final mode is known, it
 * checks that every option given belongs to that mode. The caller must look at Invocation::error
 * before using the rest. usageText reads the same rows, so a new row appears in the synopses and
 * the list without further work. The log name functions work on plain text and open no file.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korval {

// Trailing blanks stay, and a tail of blanks alone gives an empty string. typedLogExtension also
// uses this function for its upper-casing.
std::string normalizeCommandLine(std::string_view tail) {
  std::size_t start = tail.find_first_not_of(' ');
  std::string line =
      start == std::string_view::npos ? std::string() : std::string(tail.substr(start));
  // The explicit range keeps the result independent of the locale: bytes outside a to z, such as
  // those of a UTF-8 letter, pass through unchanged.
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return line;
}

// The boundaries between arguments are lost: "MY LOG" as one argument and as two give the same
// line. An empty argument at the front adds nothing, while a later one adds a blank, so "A", "",
// "B" becomes "A", two blanks and "B".
std::string joinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

// Neither trims blanks nor changes case, so it serves both normalized text and the text as typed
// that typedLogFileName passes. For example "D:\LOGS\93SSCW.KMR" gives "D:\LOGS\" and "93SSCW",
// and "93WPXCW" gives the default directory and "93WPXCW".
LogName splitCommandLine(std::string_view commandLine) {
  std::string text(commandLine);
  const std::size_t separator = text.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  // Drop the extension of the final name only: a "." in a directory name
  // (..\LOGS\93WPX, ./logs/93wpx) is part of the path.
  const std::size_t dot = text.rfind('.');
  // The second condition keeps a final name made of dots alone, such as "..", whole instead of
  // cutting it to ".". Only the last extension goes: "A.B.KMR" leaves "A.B".
  if (dot != std::string::npos && dot >= nameStart &&
      text.find_first_not_of('.', nameStart) != std::string::npos) {
    text.erase(dot);
  }
  // The cut above lies behind the separator, so the separator's index still holds here.
  if (separator == std::string::npos) return {std::string(kDefaultLogPath), text};
  LogName name{text.substr(0, separator + 1), text.substr(separator + 1)};
  // "A:93WPX" becomes "A:\" and "93WPX", so that the path always ends in a separator and callers
  // can append the name directly.
  if (text[separator] == ':') name.logPath += '\\';
  return name;
}

namespace {

bool isFileMode(RunMode mode) {
  return mode == RunMode::kBatch || mode == RunMode::kCheck || mode == RunMode::kCrossCheck;
}

// Meant for the three file modes only: any other mode would come out as "--cross-check".
std::string_view modeOption(RunMode mode) {
  return mode == RunMode::kBatch   ? "--batch"
         : mode == RunMode::kCheck ? "--check"
                                   : "--cross-check";
}

// Changes the mode, or leaves it alone where the earlier one wins; the result is an error text,
// empty when there is no conflict. Naming the same mode twice is accepted.
std::string setMode(Invocation& invocation, RunMode mode) {
  // --help and --version win over the modes; the first of them counts.
  if (invocation.mode == RunMode::kHelp || invocation.mode == RunMode::kVersion) return {};
  // A file mode beats the key-echo screen in either order: this line's test ignores a later
  // --key-echo, and an earlier one is simply overwritten below.
  const bool fileMode = isFileMode(invocation.mode);
  if (mode == RunMode::kKeyEcho && fileMode) return {};
  if (fileMode && isFileMode(mode) && mode != invocation.mode) {
    // Named in the order the help lists the modes.
    const RunMode first = std::min(invocation.mode, mode);
    // min and max depend on the order in which RunMode declares its values; reordering the enum
    // changes the wording of the message.
    const RunMode second = std::max(invocation.mode, mode);
    return std::string(modeOption(first)) + " and " + std::string(modeOption(second)) +
           " do not go together";
  }
  invocation.mode = mode;
  return {};
}

// Adds to what earlier --outputs options named instead of replacing it. Names before a faulty one
// stay in the list, but the error returned marks the whole invocation as failed.
std::string addOutputs(Invocation& invocation, std::string_view list) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view item = list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Catches an empty list, a doubled comma and a trailing one: after "x," the next start equals
    // the list's size, where substr is still valid and yields an empty item.
    if (item.empty()) return "empty name in the --outputs list";
    // Each output once, in the order first named; "all" names every row.
    const auto add = [&](OutputId id) {
      if (std::find(invocation.outputs.begin(), invocation.outputs.end(), id) ==
          invocation.outputs.end()) {
        invocation.outputs.push_back(id);
      }
    };
    if (item == "all") {
      for (const OutputRow& row : outputTable()) add(row.id);
    } else if (const OutputRow* row = findOutput(item)) {
      add(row->id);
    } else {
      return "unknown output '" + std::string(item) + "' (use " + outputNames() + ", all)";
    }
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
}

// Without this option the field stays unset, which differs from "no": the loader can tell an
// answer from no answer.
std::string setCalifornia(Invocation& invocation, std::string_view value) {
  if (value == "yes") {
    invocation.inCalifornia = true;
  } else if (value == "no") {
    invocation.inCalifornia = false;
  } else {
    return "--california takes yes or no, not '" + std::string(value) + "'";
  }
  return {};
}

std::string setJobs(Invocation& invocation, std::string_view value) {
  constexpr unsigned kMostJobs = 1024;
  unsigned jobs = 0;
  // At most four digits reach the conversion, so stoul can neither throw nor overflow. Any other
  // text leaves jobs at 0, which the range test below refuses together with a typed 0; "0008" is
  // accepted as 8.
  bool digits = !value.empty() && value.size() <= 4;
  for (char c : value) {
    if (c < '0' || c > '9') digits = false;
  }
  if (digits) jobs = static_cast<unsigned>(std::stoul(std::string(value)));
  if (jobs < 1 || jobs > kMostJobs) {
    return "--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not '" +
           std::string(value) + "'";
  }
  // A stored value is at least 1, so 0 keeps its meaning of the number of processors.
  invocation.jobs = jobs;
  return {};
}

// "--report" and "--report=" both arrive with an empty value and mean text, which is why empty is
// no error here.
std::string setReport(Invocation& invocation, std::string_view value) {
  if (value.empty() || value == "text") {
    invocation.report = ReportFormat::kText;
  } else if (value == "json") {
    invocation.report = ReportFormat::kJson;
  } else {
    return "--report takes json or no value, not '" + std::string(value) + "'";
  }
  return {};
}

std::string setWindow(Invocation& invocation, std::string_view value) {
  constexpr int kWidest = 1440;  // a day
  int minutes = 0;
  // The same guard as in setJobs: text that is not one to four digits leaves minutes at 0 and
  // fails the range test. That also keeps 0 free to mean the sponsor's window.
  bool digits = !value.empty() && value.size() <= 4;
  for (char c : value) {
    if (c < '0' || c > '9') digits = false;
  }
  if (digits) minutes = std::stoi(std::string(value));
  if (minutes < 1 || minutes > kWidest) {
    return "--window takes minutes from 1 to " + std::to_string(kWidest) + ", not '" +
           std::string(value) + "'";
  }
  invocation.windowMinutes = minutes;
  return {};
}

std::string setFormat(Invocation& invocation, std::string_view value) {
  if (value == "text") {
    invocation.jsonReport = false;
  } else if (value == "json") {
    invocation.jsonReport = true;
  } else {
    return "unknown format '" + std::string(value) + "' (use text or json)";
  }
  return {};
}

// The station profile's fields, each set by its option on top of the file.
std::string setStation(Invocation& invocation, std::string_view value) {
  // An empty stationFile is how runCheck recognizes that no profile was named, so "--station="
  // must be refused or it would silently mean the default profile.
  if (value.empty()) return "--station needs a file name";
  invocation.stationFile = std::string(value);
  return {};
}
// This and the next two setters keep the text as typed, without judging it; runCheck hands the
// year on to applyOverrides. Repeating an option replaces its earlier value.
std::string setCall(Invocation& invocation, std::string_view value) {
  invocation.profileOverrides.call = std::string(value);
  return {};
}
std::string setYear(Invocation& invocation, std::string_view value) {
  invocation.profileOverrides.year = std::string(value);
  return {};
}
std::string setExchange(Invocation& invocation, std::string_view value) {
  invocation.profileOverrides.exchange = std::string(value);
  return {};
}

std::string setContest(Invocation& invocation, std::string_view value) {
  // An unknown identifier leaves the field empty, also when an earlier --contest had set it.
  invocation.contest = contestOfId(value);
  if (!invocation.contest) {
    return "--contest takes one of " + knownContestIds() + ", not '" + std::string(value) + "'";
  }
  return {};
}
// Only the name is kept; parsing opens no file, so a wrong path does not show up as a usage error
// here.
std::string setCountryFile(Invocation& invocation, std::string_view value) {
  if (value.empty()) return "--cty needs a file name";
  invocation.stationData.countryFileOption = std::string(value);
  return {};
}
std::string setCheckPartial(Invocation& invocation, std::string_view value) {
  if (value.empty()) return "--scp needs a file name";
  invocation.stationData.checkPartialOption = std::string(value);
  return {};
}

// The options, one row each; the table sizes itself.
constexpr OptionRow kOptions[] = {
    {"--batch", "", "", 0, "write the outputs without the full-screen program",
     [](Invocation& i, std::string_view) { return setMode(i, RunMode::kBatch); }},
    {"--check", "", "", 0,
     "judge the log by its sponsor's rules and report on\nstandard output; writes nothing",
     [](Invocation& i, std::string_view) { return setMode(i, RunMode::kCheck); }},
    {"--cross-check", "", "", 0,
     "check the logs of one contest against each other and\nwrite LOGID.LCR and LOGID.LCR.JSON "
     "beside each",
     [](Invocation& i, std::string_view) { return setMode(i, RunMode::kCrossCheck); }},
    {"--outputs", "", "LIST", kBatchOption, "comma list of {outputs};\nall for every one",
     addOutputs},
    {"--delete-japan", "", "", kBatchOption, "leave Japanese stations out of the DX-Base file",
     [](Invocation& i, std::string_view) {
       i.options.dxBase.deleteJapan = true;
       // An empty string reports success. It is spelled out because the lambda's return type is
       // deduced, which a bare {} would not allow.
       return std::string();
     }},
    {"--delete-usa", "", "", kBatchOption,
     "leave USA stations (by call) out of the DX-Base file;\n"
     "for a WPX log, the QSOs whose points digit is 0",
     [](Invocation& i, std::string_view) {
       i.options.dxBase.deleteUsa = true;
       return std::string();
     }},
    {"--california", "", "yes|no", kBatchOption | kCheckOption | kCrossCheckOption,
     "where a QSO-party station was, when the log does\nnot say", setCalifornia},
    {"--station", "", "FILE", kBatchOption | kCheckOption | kInteractiveOption,
     "the station profile of the Cabrillo and ADIF files\nand of the check (default: LOGID.STN "
     "beside the log)",
     setStation},
    {"--contest", "", "ID", 0,
     "the contest of a Cabrillo or ADIF log that names\nnone or another: CQ-WPX-CW, CQ-WPX-SSB,\n"
     "ARRL-SS-CW, ARRL-SS-SSB or CA-QSO-PARTY",
     setContest},
    {"--cty", "", "FILE", 0,
     "the country file (default: KORVAL_CTY, else cty.dat\nin $XDG_DATA_HOME/korval, else "
     "in\n/usr/share/hamradio-files)",
     setCountryFile},
    {"--scp", "", "FILE", kCheckOption | kCrossCheckOption,
     "the super check partial list (default: KORVAL_SCP,\nelse MASTER.SCP in the same "
     "places)",
     setCheckPartial},
    {"--call", "", "CALL", kBatchOption | kInteractiveOption,
     "the own call (the profile's CALLSIGN)", setCall},
    {"--year", "", "YYYY", kBatchOption | kCheckOption | kCrossCheckOption | kInteractiveOption,
     "the year of the log (the profile's YEAR)", setYear},
    {"--exchange", "", "TEXT", kBatchOption | kInteractiveOption,
     "the sent exchange (the profile's EXCHANGE)", setExchange},
    {"--verbose", "", "", kBatchOption, "list the files written",
     [](Invocation& i, std::string_view) {
       i.verbose = true;
       return std::string();
     }},
    {"--jobs", "", "N", kBatchOption | kCrossCheckOption,
     "work on up to N logs at once (default: the number\nof processors)", setJobs},
    {"--report", "", "[json]", kBatchOption | kCrossCheckOption,
     "one line per log on standard output: log, contest,\nmode, QSOs, claimed score, ok or the "
     "reason it\nfailed; with =json, one JSON object per line",
     setReport},
    {"--window", "", "MIN", kCrossCheckOption,
     "the cross-check's time window in minutes either side\n(default: the sponsor's, 15 for the "
     "QSO party, else 5)",
     setWindow},
    {"--format", "", "text|json", kCheckOption | kCrossCheckOption,
     "the report's form on standard output (default text)", setFormat},
    {"--help", "-h", "", 0, "show this text",
     [](Invocation& i, std::string_view) { return setMode(i, RunMode::kHelp); }},
    {"--version", "", "", 0, "show the version",
     [](Invocation& i, std::string_view) { return setMode(i, RunMode::kVersion); }},
    // The key-echo screen, for trying out a terminal's keys.
    {"--key-echo", "", "", 0, "",
     [](Invocation& i, std::string_view) { return setMode(i, RunMode::kKeyEcho); }},
};

// Returns a pointer into the static table, so the parser can keep it for its later mode check.
// Null means no such option.
const OptionRow* findOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    // Without the test for an empty shortName, an empty name would match the first row that has no
    // short form.
    if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
  }
  return nullptr;
}

// "=LIST" for a value, "[=json]" for a value that may be left out.
std::string valueLabel(const OptionRow& row) {
  if (row.valueName.empty()) return {};
  if (row.valueName.front() == '[') return "[=" + std::string(row.valueName.substr(1));
  return "=" + std::string(row.valueName);
}

// True for an empty text as well as for one of blanks alone.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::span<const OptionRow> optionTable() { return kOptions; }

Invocation parseCommandLine(const std::vector<std::string>& arguments) {
  Invocation invocation;
  // The options that were understood, kept until the loop ends because the mode that decides
  // whether they are allowed may come last, as in "--verbose --batch LOG".
  std::vector<const OptionRow*> given;
  // Only the first error is kept. Parsing goes on after it, so that a later --help can still be
  // found and win.
  auto fail = [&](std::string error) {
    if (invocation.error.empty()) invocation.error = std::move(error);
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as logs; after "--" everything does, whatever it
    // begins with.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      invocation.logs.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Only long options are split at "=". A short one is looked up whole, so "-h=x" is an unknown
    // option.
    const bool isLong = argument.rfind("--", 0) == 0;
    const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionRow* row = findOption(name);
    if (row == nullptr || (!isLong && row->shortName != name)) {
      fail("unknown option " + name);
      continue;
    }
    std::string value;
    // A bracketed value is read only from behind "=". In "--report LOG" the next argument
    // therefore remains a log.
    if (!row->valueName.empty() && row->valueName.front() == '[') {
      if (equals != std::string::npos) value = argument.substr(equals + 1);
    } else if (!row->valueName.empty()) {
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is consumed whatever it looks like: in "--station --verbose",
        // "--verbose" is the file name and not an option.
        value = arguments[++i];
      } else {
        fail("option " + name + " needs a value (" + name + "=" + std::string(row->valueName) +
             ")");
        continue;
      }
    } else if (equals != std::string::npos) {
      fail("option " + name + " takes no value");
      continue;
    }
    given.push_back(row);
    if (std::string error = row->apply(invocation, value); !error.empty()) fail(std::move(error));
  }

  // Wins over errors found before or after it, and returns ahead of the mode and log checks, so
  // "--bogus --help" still shows the help.
  if (invocation.mode == RunMode::kHelp || invocation.mode == RunMode::kVersion) {
    invocation.error.clear();
    return invocation;
  }
  // The key-echo screen and any mode without a bit of its own get 0, so every option bound to a
  // mode is refused there.
  const unsigned modeBit = invocation.mode == RunMode::kBatch         ? kBatchOption
                           : invocation.mode == RunMode::kCheck       ? kCheckOption
                           : invocation.mode == RunMode::kCrossCheck  ? kCrossCheckOption
                           : invocation.mode == RunMode::kInteractive ? kInteractiveOption
                                                                      : 0;
  for (const OptionRow* row : given) {
    // For example --scp has bits 2 and 4; in batch mode, bit 1, the test gives 0 and the message
    // reads "--scp belongs to check mode (korval --check --scp=FILE LOG)". No row has the
    // full-screen bit without the batch bit, so falling through to cross-check never misnames one.
    if (row->modes == 0 || (row->modes & modeBit) != 0) continue;
    // Named after the first mode that takes it.
    const RunMode owner = (row->modes & kBatchOption) != 0   ? RunMode::kBatch
                          : (row->modes & kCheckOption) != 0 ? RunMode::kCheck
                                                             : RunMode::kCrossCheck;
    const std::string_view modeName = owner == RunMode::kBatch   ? "batch"
                                      : owner == RunMode::kCheck ? "check"
                                                                 : "cross-check";
    fail(std::string(row->name) + " belongs to " + std::string(modeName) + " mode (korval " +
         std::string(modeOption(owner)) + " " + std::string(row->name) + valueLabel(*row) +
         (owner == RunMode::kCrossCheck ? " LOG...)" : " LOG)"));
  }
  // In batch mode a blank name fails that argument only, when the logs run.
  if (invocation.mode != RunMode::kBatch &&
      std::any_of(invocation.logs.begin(), invocation.logs.end(),
                  [](const std::string& log) { return isBlank(log); })) {
    fail("no log named");
  }
  // Batch mode takes any number of logs; the full-screen program and the
  // check one. The arguments are kept apart so that a name with blanks is
  // never two logs joined.
  const bool manyLogs =
      invocation.mode == RunMode::kBatch || invocation.mode == RunMode::kCrossCheck;
  // The full-screen program may run with no log at all, so only a second one is refused here.
  if (!manyLogs && invocation.logs.size() > 1) {
    fail("one log at a time; quote a name with blanks");
  }
  if ((invocation.mode == RunMode::kCheck || invocation.mode == RunMode::kCrossCheck) &&
      invocation.logs.empty()) {
    fail("no log named");
  }
  // Both would go to standard output: JSON Lines mixed with text lines.
  if (invocation.mode == RunMode::kCrossCheck && invocation.jsonReport &&
      invocation.report != ReportFormat::kNone) {
    fail("--format=json and --report do not go together");
  }
  if (invocation.mode == RunMode::kBatch) {
    if (invocation.logs.empty()) fail("no log named");
    // Filled in after the loop, so a set chosen with --outputs is never mixed with the defaults.
    // In the other modes the list is not filled.
    if (invocation.outputs.empty()) {
      for (const OutputRow& row : outputTable()) {
        if (row.inDefaultSet) invocation.outputs.push_back(row.id);
      }
    }
  }
  return invocation;
}

namespace {

// Counted as blanks before the text. The LOG paragraph in usageText is aligned to it by hand, and
// line breaks inside the rows' help strings do not adapt when it changes.
constexpr std::size_t kHelpColumn = 19;

// The help of one option: its label in the left column, its text from
// column 20 (a label too wide for the column is followed by two blanks).
void appendOption(std::string& text, const OptionRow& row) {
  std::string label = "  ";
  if (!row.shortName.empty()) label += std::string(row.shortName) + ", ";
  label += row.name;
  label += valueLabel(row);
  std::string help(row.help);
  if (const std::size_t at = help.find("{outputs}"); at != std::string::npos) {
    // Built as a list that --outputs itself would accept, without blanks; the word "all" replaces
    // it when every row is in the default set.
    std::string defaults;
    bool all = true;
    for (const OutputRow& output : outputTable()) {
      if (!output.inDefaultSet) {
        all = false;
        continue;
      }
      if (!defaults.empty()) defaults += ",";
      defaults += output.batchName;
    }
    // 9 is the length of "{outputs}".
    help.replace(at, 9,
                 outputNames() + "\n(default " + (all ? std::string("all") : defaults) + ")");
    // The list grows with the table: wrap it at blanks to stay within
    // 79 columns.
    constexpr std::size_t kWidth = 79 - kHelpColumn;
    for (std::size_t lineStart = 0; lineStart < help.size();) {
      std::size_t lineEnd = help.find('\n', lineStart);
      if (lineEnd == std::string::npos) lineEnd = help.size();
      if (lineEnd - lineStart <= kWidth) {
        lineStart = lineEnd + 1;
        continue;
      }
      // The search starts at the character just past the width, so a line of exactly 60 characters
      // may end there. Replacing the blank by a newline keeps the length, and all indexes stay
      // valid. A line with no blank to break at ends the wrapping, which also keeps the loop from
      // repeating forever.
      const std::size_t blank = help.rfind(' ', lineStart + kWidth);
      if (blank == std::string::npos || blank <= lineStart) break;
      help[blank] = '\n';
      lineStart = blank + 1;
    }
  }
  text += label;
  // Padding is used only when it leaves at least two blanks. "  --report[=json]" has 17 characters
  // and gets 2; a label of 18 or more gets two fixed blanks and pushes its first help line to the
  // right, while the following lines keep the column.
  text += label.size() + 1 < kHelpColumn ? std::string(kHelpColumn - label.size(), ' ') : "  ";
  for (char c : help) {
    text += c;
    if (c == '\n') text += std::string(kHelpColumn, ' ');
  }
  text += '\n';
}

}  // namespace

std::string usageText() {
  std::string text;
  // The synopses of the full-screen program, batch, check and cross-check
  // mode: every option of the mode, wrapped before column 73; batch and
  // cross-check mode take several logs.
  for (const auto& [mode, bit] : {std::pair{"", kInteractiveOption},
                                  {" --batch", kBatchOption},
                                  {" --check", kCheckOption},
                                  {" --cross-check", kCrossCheckOption}}) {
    // Both prefixes are seven characters wide, so the four synopses line up; text is empty only
    // for the first.
    std::string line = std::string(text.empty() ? "Usage: " : "       ") + "korval" + mode;
    for (const OptionRow& row : kOptions) {
      // Options of every mode have no bits set and so appear only in the list further down.
      if ((row.modes & bit) == 0) continue;
      std::string item = " [" + std::string(row.name);
      item += valueLabel(row);
      item += "]";
      if (line.size() + item.size() > 72) {
        text += line + "\n";
        // Thirteen blanks, the width of "Usage: korval"; as each item begins with a blank, wrapped
        // options start right below the first text after the program name.
        line = "             ";
      }
      line += item;
    }
    const std::string logs = bit == kCheckOption         ? " LOG"
                             : bit == kInteractiveOption ? " [LOG]"
                                                         : " LOG...";
    // The log operand follows the same limit of 72 and moves to a line of its own when it does not
    // fit.
    text += line + (line.size() + logs.size() > 72 ? "\n             " + logs : logs) + "\n";
  }
  text +=
      "\n"
      "Turns a KMR contest log into dupe sheets, an ASCII log, a DX-Base import\n"
      "file and the sponsor's summary sheet with its hourly breakdown; in batch\n"
      "mode also a Cabrillo log for the sponsor, an ADIF file for logbooks, the\n"
      "figures as JSON and CSV and a rate chart. --check judges a log by its\n"
      "sponsor's rules before it is sent.\n"
      "\n"
      "  LOG              the log, e.g. 93WPXCW (looked for in " +
      std::string(kDefaultLogPath) +
      ", that is\n"
      "                   ~/KMR), D:\\LOGS\\93SSCW.KMR or ./93wpxcw.kmr; a name\n"
      "                   that begins with - comes after --; batch and\n"
      "                   cross-check mode take any number of logs\n"
      "\n"
      "At the full-screen program's main menu, E opens the extras screen: the\n"
      "Cabrillo and ADIF files (asking for what the station profile, LOGID.STN\n"
      "or --station, --call, --year and --exchange, lacks), the check's findings\n"
      "as a list, the JSON and CSV files and the rate chart.\n"
      "\n";
  for (const OptionRow& row : kOptions) {
    // A row without help, such as --key-echo, works on the command line but is left out here.
    if (!row.help.empty()) appendOption(text, row);
  }
  text +=
      "\n"
      "Drive letters: X: is the directory in KORVAL_DRIVE_X; C: defaults to your\n"
      "home directory. Exit status: 0 done, 1 an output could not be written,\n"
      "2 usage error or a log that cannot be loaded; with several logs, the\n"
      "worst of theirs. With --check: 0 no error found, 1 errors found, 2 usage\n"
      "error or a log that cannot be loaded. With --cross-check: 0 every log\n"
      "checked, 1 a report could not be written, 2 usage error, logs of\n"
      "different contests, or a log that cannot be read.\n";
  return text;
}

std::string typedLogExtension(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string text(tail.substr(start));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::size_t separator = text.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = text.rfind('.');
  // A dot in a directory name does not count: "./93wpx" has no extension. Neither does a final
  // dot, so "93WPX." gives an empty result as well.
  if (dot == std::string::npos || dot < nameStart || dot + 1 == text.size()) return {};
  return normalizeCommandLine(text.substr(dot));
}

// "93wpxcw" gives "C:\KMR\93wpxcw.KMR", and "logs/93wpx.dat" comes back unchanged. A tail of
// blanks alone gives an empty string rather than the default directory.
std::string typedLogFileName(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::string text(tail.substr(start));
  const LogName name = splitCommandLine(text);
  // The separator and dot are searched again in the full text because splitCommandLine has already
  // dropped the extension from its result.
  const std::size_t separator = text.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = text.rfind('.');
  std::string extension = ".KMR";
  // A dot at the very end counts as no extension, so "93wpx." becomes "93wpx.KMR" in the default
  // directory.
  if (dot != std::string::npos && dot >= nameStart && dot + 1 < text.size()) {
    extension = text.substr(dot);
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  }
  return name.logPath + name.logId + extension;
}

}  // namespace korval

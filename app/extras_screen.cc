#include "app/extras_screen.h"

#include <optional>

#include "app/console_progress.h"
#include "app/exports.h"
#include "app/findings_list.h"
#include "app/output_table.h"
#include "app/profile_form.h"
#include "app/shell.h"
#include "console/shorten.h"
#include "log/files/same_file.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/check/log_check.h"

namespace korval {
namespace {

// The message rows of the extras screen: the questions and progress on row
// 22 from column 15, the result on rows 22 to 24, each erased with 65 blanks
// (to column 79) at the next key.
constexpr int kMessageColumn = 15;
constexpr int kMessageBlanks = 65;
constexpr std::size_t kMessageWidth = kProgressLastColumn - kMessageColumn + 1;

// The cursor's place after "Make Selection:".
constexpr int kSelectionRow = 14;
constexpr int kSelectionColumn = 41;

constexpr std::string_view kReturnText = "Press any key to return to the extras screen.";

// Writes back every cell of a saved screen, its characters in their colours,
// so that the screen shows again exactly what it showed.
void restoreScreen(Console& console, const Screen& saved) {
  for (int r = 1; r <= kScreenRows; ++r) {
    int c = 1;
    while (c <= kScreenColumns) {
      const std::uint8_t attribute = saved.cell(r, c).attribute;
      std::string run;
      const int start = c;
      while (c <= kScreenColumns && saved.cell(r, c).attribute == attribute) {
        run += static_cast<char>(saved.cell(r, c).character);
        ++c;
      }
      console.setColor(attribute & 0x0F, attribute >> 4);
      console.writeAt(r, start, run);
    }
  }
  console.setColor(saved.attribute() & 0x0F, saved.attribute() >> 4);
  console.locate(saved.cursorRow(), saved.cursorColumn());
  if (saved.cursorVisible()) {
    console.showCursor();
  } else {
    console.hideCursor();
  }
}

void eraseMessages(Console& console) {
  console.setColor(kLightGrey, kBlack);
  for (int row = 22; row <= 24; ++row) console.blank(row, kMessageColumn, kMessageBlanks);
}

void showMessage(Console& console, int row, std::string_view text) {
  console.setColor(kLightGrey, kBlack);
  console.blank(row, kMessageColumn, kMessageBlanks);
  console.writeAt(row, kMessageColumn, shortenToWidth(text, kMessageWidth));
}

std::string fileNameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The box of a file that could not be written, as the menu's generators
// show it.
void showWriteError(Console& console, const std::string& name, const std::string& reason) {
  showWriteErrorBox(console, name, reason, "the extras screen");
}

// The box of a file that would land on the log it was made from.
void showReplacesLog(Console& console, const std::string& name) {
  showErrorBox(console, "Cannot write the file " + name,
               "It would replace the log. Press any key to return to the extras screen.",
               "  FILE WRITE ERROR!!  ");
}

// The first fault in the box, with how many more there are. A fault longer
// than the box's row goes on in its second row, so that the file's name and
// the reason are both seen whole; any key still returns.
void showProfileFaults(Console& console, const ProfileFaults& faults) {
  constexpr std::size_t kRow = kScreenColumns - 2;
  std::string first = faults.front().text();
  std::string more;
  if (faults.size() > 1) {
    more = std::to_string(faults.size() - 1) +
           (faults.size() == 2 ? " more fault. " : " more faults. ");
  }
  std::string second = more + std::string(kReturnText);
  if (first.size() > kRow) {
    std::size_t blank = first.rfind(' ', kRow);
    if (blank == std::string::npos || blank == 0) blank = kRow;
    second = first.substr(blank + (first[blank] == ' ' ? 1 : 0));
    first.resize(blank);
    if (!more.empty() && second.size() + 1 + more.size() <= kRow) second += " " + more;
  }
  showErrorBox(console, first, second, "  STATION PROFILE ERROR!!  ");
}

// Writes the files as one commit; the first that cannot be written is shown
// in the write-error box, and rows 22 and 23 then name what was written:
// the first file by its path, the others by their names. A file that would
// land on the log it was made from (a Cabrillo log read from LOGID.LOG, an
// ADIF log from LOGID.ADI) is not written: its box is shown and the others
// are written. Returns the names of the files written.
std::vector<std::string> writeFiles(Console& console, const Context& context, FileSystem& files,
                                    OutputFiles outputs) {
  if (outputs.empty()) return {};
  std::vector<FileToWrite> toWrite = context.filesToWrite(outputs);
  for (std::size_t i = 0; i < toWrite.size();) {
    if (!wouldReplaceFile(toWrite[i], context.logHostPath)) {
      ++i;
      continue;
    }
    showReplacesLog(console, context.outputName(outputs[i].extension));
    toWrite.erase(toWrite.begin() + static_cast<std::ptrdiff_t>(i));
    outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (outputs.empty()) {
    eraseMessages(console);
    return {};
  }
  const CommitResult result = files.commitFiles(toWrite);
  if (result.cause) {
    const std::size_t failed = *result.cause;
    showWriteError(console, context.outputName(outputs[failed].extension),
                   result.files[failed].failure->reason);
  }
  std::string first;
  std::string others;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < result.files.size(); ++i) {
    if (result.files[i].failure) continue;
    const std::string path = result.files[i].hostPath.empty()
                                 ? context.outputName(outputs[i].extension)
                                 : result.files[i].hostPath;
    names.push_back(fileNameOf(path));
    if (first.empty()) {
      first = path;
    } else {
      others += (others.empty() ? "" : ", ") + fileNameOf(path);
    }
  }
  eraseMessages(console);
  if (first.empty()) return names;
  showMessage(console, 22, "Written: " + first);
  if (!others.empty()) showMessage(console, 23, "and " + others);
  return names;
}

// The profile file: the one --station names, else LOGID.STN beside the log.
std::string profileName(const Context& context, const ExtrasOptions& options) {
  return options.stationFile.empty() ? context.stationProfileName() : options.stationFile;
}

// Reads the profile file as the other modes read it: the --station file,
// which must be there, else LOGID.STN when it is. False after a file that
// cannot be read, or one over 1 MiB, has been shown; the faults of its
// lines are left in faults.
bool readProfile(Console& console, const Context& context, FileSystem& files,
                 const ExtrasOptions& options, ProfileFile& read, ProfileFaults& faults) {
  read = readProfileFile(files, {options.stationFile, context.stationProfileName()});
  faults.insert(faults.end(), read.faults.begin(), read.faults.end());
  if (read.failed) {
    showProfileFaults(console, read.faults);
    return false;
  }
  return true;
}

bool profileFileThere(const Context& context, FileSystem& files) {
  std::unique_ptr<ReadableFile> file;
  return files.openForReading(context.stationProfileName(), file) == FileError::kNone;
}

// A Cabrillo or ADIF log without a profile file stands for its own profile,
// as in batch mode: its CALLSIGN, the year of its QSOs, the sent exchange of
// its QSO lines and its header lines, the options on top.
bool standsForOwnProfile(const Context& context, FileSystem& files, const ExtrasOptions& options) {
  return context.isInputLog() && options.stationFile.empty() && !profileFileThere(context, files);
}

std::string logName(const Context& context) {
  return !context.logHostPath.empty() ? context.logHostPath : context.logFileName();
}

// The log's own profile with the options on top; faults are appended.
StationProfile ownProfile(const Context& context, const ExtrasOptions& options,
                          ProfileFaults& faults) {
  StationProfile profile = profileFromLog(context.input, logName(context));
  applyOverrides(profile, options.overrides, faults);
  checkAgainstLog(profile, profileFacts(context), faults);
  return profile;
}

// A profile's values as the lines of a profile file, for the form to start
// from and to save.
std::string profileLines(const StationProfile& profile) {
  std::string text;
  if (profile.callSign) text += "CALLSIGN: " + profile.callSign->value + "\n";
  if (profile.year) text += "YEAR: " + profile.year->value + "\n";
  if (profile.exchange) text += "EXCHANGE: " + profile.exchange->value + "\n";
  for (const CabrilloTag& tag : profile.cabrilloTags) {
    text += tag.tag + (tag.value.empty() ? ":" : ": " + tag.value) + "\n";
  }
  return text;
}

// The profile for the data files and the chart: read as batch mode reads
// it when LOGID.STN is there, or the log's own when it is sound. False
// after a fault has been shown.
bool profileIfGiven(Console& console, const Context& context, FileSystem& files,
                    const ExtrasOptions& options, std::optional<StationProfile>& profile) {
  const ProfileOverrides& o = options.overrides;
  if (standsForOwnProfile(context, files, options)) {
    ProfileFaults faults;
    StationProfile own = ownProfile(context, options, faults);
    if (faults.empty()) profile = std::move(own);
    return true;
  }
  if (options.stationFile.empty() && !o.call && !o.year && !o.exchange &&
      !profileFileThere(context, files)) {
    return true;
  }
  ProfileFaults faults;
  profile = readStationProfile(files, {options.stationFile, context.stationProfileName()}, o,
                               profileFacts(context), faults);
  if (profile) return true;
  showProfileFaults(console, faults);
  return false;
}

// The data files and the chart: the rows of the output table, built and
// written as batch mode builds and writes them.
void runFigureOutputs(const Context& context, Console& console, FileSystem& files,
                      const ExtrasOptions& extras, std::string_view question,
                      std::string_view stage, std::initializer_list<OutputId> ids) {
  if (console.askYesNo(question, Answer::kYes) == Answer::kNo) {
    eraseMessages(console);
    return;
  }
  eraseMessages(console);
  std::optional<StationProfile> profile;
  if (!profileIfGiven(console, context, files, extras, profile)) return;
  OutputOptions options;
  if (profile) options.profile = &*profile;
  ConsoleProgress progress(console, kGeneratorProgress);
  progress.stage(stage);
  OutputFiles outputs;
  for (OutputId id : ids) {
    for (OutputFile& file : outputRow(id).build(OutputRequest{context, options, progress})) {
      outputs.push_back(std::move(file));
    }
  }
  writeFiles(console, context, files, outputs);
}

void runChart(const Context& context, Console& console, FileSystem& files,
              const ExtrasOptions& extras) {
  runFigureOutputs(context, console, files, extras, " Create rate chart (Y/N)?:Y",
                   "Creating rate chart . . .", {OutputId::kChart});
  if (console.screen().rowText(22).find("Written: ") != std::string::npos) {
    showMessage(console, 23, "Open it in a web browser to see the chart.");
  }
}

// A line of the exports' messages without the program's name before it.
std::string withoutProgramName(const std::string& message) {
  return message.rfind("korval: ", 0) == 0 ? message.substr(8) : message;
}

// Offers to save the completed profile: LOGID.STN goes beside the log as
// the outputs do; a --station file is replaced where it is.
void saveProfile(const Context& context, Console& console, FileSystem& files,
                 const ExtrasOptions& options, const std::string& name, const std::string& text) {
  const std::string prompt = " Save the profile to " + fileNameOf(name) + " (Y/N)?:Y";
  if (console.askYesNo(shortenToWidth(prompt, kMessageWidth), Answer::kYes) == Answer::kNo) return;
  eraseMessages(console);
  std::vector<FileToWrite> toWrite;
  if (options.stationFile.empty()) {
    toWrite = context.filesToWrite({OutputFile{".STN", text}});
  } else {
    toWrite.push_back(FileToWrite{options.stationFile, text, {}});
  }
  if (wouldReplaceFile(toWrite[0], context.logHostPath)) {
    showReplacesLog(console, name);
    return;
  }
  const CommitResult saved = files.commitFiles(toWrite);
  if (saved.cause) showWriteError(console, name, saved.files[0].failure->reason);
}

// The operator's last answers in the form, kept while the extras screen is
// open: a profile not saved (declined, or the file could not be written)
// is not typed again. They stand only for the text they were made from.
struct FormAnswers {
  std::string startText;
  std::string completedText;
  bool given = false;
};

// The profile for the Cabrillo and ADIF files: LOGID.STN when it gives all
// the exports need; else the form, and the offer to save what it gave.
std::optional<StationProfile> exportProfile(const Context& context, Console& console,
                                            FileSystem& files, const ExtrasOptions& options,
                                            FormAnswers& answers) {
  const std::string name = profileName(context, options);
  ProfileFile read;
  ProfileFaults faults;
  const bool own = standsForOwnProfile(context, files, options);
  if (own) {
    // The log's own profile, when it gives all the exports need; else the
    // form starts from what it gives. The options are the form's fields.
    StationProfile whole = ownProfile(context, options, faults);
    if (faults.empty()) return whole;
    faults.clear();
    read.text = profileLines(profileFromLog(context.input, logName(context)));
    read.parsed = parseStationProfile(name, read.text, faults);
    read.parsed.missingFileName = name;
  } else if (!readProfile(console, context, files, options, read, faults)) {
    return std::nullopt;
  }
  StationProfile& profile = read.parsed;
  applyOverrides(profile, options.overrides, faults);
  if (faults.empty()) checkAgainstLog(profile, profileFacts(context), faults);
  if (faults.empty()) return profile;
  // A fault on a line of the file, or of an option, is the operator's to
  // mend there; only fields that neither gives are asked for. The log's own
  // profile has no file to mend: its fields are all the form's.
  for (const ProfileFault& fault : faults) {
    if ((fault.line != 0 && !own) || fault.fromOption) {
      showProfileFaults(console, faults);
      return std::nullopt;
    }
  }
  const Screen extras = console.screen();
  const bool again = answers.given && answers.startText == read.text;
  const ProfileText text{again ? answers.completedText : read.text,
                         read.parsed.missingFileName.empty()};
  std::optional<CompletedProfile> completed =
      runProfileForm(console, context, name, text, options.overrides);
  restoreScreen(console, extras);
  if (!completed) return std::nullopt;
  answers = FormAnswers{read.text, completed->text, true};
  saveProfile(context, console, files, options, name, completed->text);
  eraseMessages(console);
  return std::move(completed->profile);
}

// Each QSO's line of the ASCII log, without its line end.
std::vector<std::string> asciiLines(const Context& context) {
  SilentProgress silent;
  const OutputFile ascii = buildAsciiLog(context, silent);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < ascii.bytes.size()) {
    std::size_t end = ascii.bytes.find("\r\n", start);
    if (end == std::string::npos) end = ascii.bytes.size();
    lines.push_back(ascii.bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// An exports warning as a finding: "NAME:LINE: QSO N: text" gives QSO N and
// the text; a warning of no QSO keeps its whole line.
Finding exportWarning(const std::string& message) {
  Finding finding;
  finding.severity = Severity::kWarning;
  finding.text = message;
  const std::size_t at = message.find(": QSO ");
  if (at == std::string::npos) return finding;
  const std::size_t number = at + 6;
  const std::size_t colon = message.find(": ", number);
  if (colon == std::string::npos || colon == number || colon - number > 6) return finding;
  int qso = 0;
  for (std::size_t i = number; i < colon; ++i) {
    if (message[i] < '0' || message[i] > '9') return finding;
    qso = qso * 10 + (message[i] - '0');
  }
  finding.qso = qso;
  finding.text = message.substr(colon + 2);
  return finding;
}

// The files are written; their warnings are offered as a list, titled with
// the files written, and the screen shows what was written again
// afterwards. Rows 22 and 23 hold only the question while it is asked.
void offerWarnings(const Context& context, Console& console, const std::vector<std::string>& names,
                   const std::vector<std::string>& messages) {
  const Screen written = console.screen();
  const std::string count =
      std::to_string(messages.size()) + (messages.size() == 1 ? " warning" : " warnings");
  console.setColor(kLightGrey, kBlack);
  console.blank(22, kMessageColumn, kMessageBlanks);
  console.blank(23, kMessageColumn, kMessageBlanks);
  if (console.askYesNo(" " + count + " about the QSO lines; list them (Y/N)?:Y", Answer::kYes) ==
      Answer::kYes) {
    std::vector<Finding> findings;
    for (const std::string& message : messages) findings.push_back(exportWarning(message));
    std::string files;
    for (const std::string& name : names) files += (files.empty() ? "" : " and ") + name;
    runFindingsList(console, "Warnings of " + files, findings,
                    " " + count + "; the files are written as the warnings say",
                    asciiLines(context));
  }
  restoreScreen(console, written);
  showMessage(console, 24, count + " about the QSO lines");
}

void runExports(const Context& context, Console& console, FileSystem& files,
                const ExtrasOptions& extras, FormAnswers& answers) {
  if (console.askYesNo(" Create Cabrillo and ADIF files (Y/N)?:Y", Answer::kYes) == Answer::kNo) {
    eraseMessages(console);
    return;
  }
  eraseMessages(console);
  const std::optional<StationProfile> profile =
      exportProfile(context, console, files, extras, answers);
  if (!profile) return;
  OutputOptions options;
  options.profile = &*profile;
  options.exports = kBothExports;
  options.created = exportTimestamp();
  ConsoleProgress progress(console, kGeneratorProgress);
  progress.stage("Creating Cabrillo and ADIF files . . .");
  OutputReport report;
  const OutputFiles outputs =
      outputRow(OutputId::kCabrillo).build(OutputRequest{context, options, progress, &report});
  eraseMessages(console);
  if (report.failed) {
    // The first reason and the last line, which names the files not written.
    if (report.messages.empty()) report.messages.push_back("the files were not written");
    const std::string first = withoutProgramName(report.messages.front());
    const std::string last = withoutProgramName(report.messages.back());
    showErrorBox(console, first, first == last ? std::string(kReturnText) : last,
                 "  FILES NOT WRITTEN!!  ");
  }
  const std::vector<std::string> written = writeFiles(console, context, files, outputs);
  if (!report.failed && !report.messages.empty() && !written.empty()) {
    offerWarnings(context, console, written, report.messages);
  }
}

// The check's settings as check mode takes them from the profile file, when
// there is one, and --year: the year and the operator category. False after
// a fault has been shown.
bool checkSettings(const Context& context, Console& console, FileSystem& files,
                   const ExtrasOptions& options, CheckSettings& settings) {
  ProfileFile read;
  ProfileFaults faults;
  if (!readProfile(console, context, files, options, read, faults)) return false;
  StationProfile& profile = read.parsed;
  if (standsForOwnProfile(context, files, options)) {
    // The log's headers say the categories; its year is the QSOs' own,
    // which the check already takes.
    profile = profileFromLog(context.input, logName(context));
    profile.year.reset();
  }
  // Only the year matters to the check, besides the operator category.
  applyOverrides(profile, {std::nullopt, options.overrides.year, std::nullopt}, faults);
  checkYearAgainstLog(profile, profileFacts(context), faults);
  if (!faults.empty()) {
    showProfileFaults(console, faults);
    return false;
  }
  if (profile.year) {
    settings.year = std::stoi(profile.year->value);
    settings.yearSource = profile.year->fromOption ? YearSource::kOption : YearSource::kProfile;
  }
  if (const CabrilloTag* category = profile.findTag("CATEGORY-OPERATOR")) {
    settings.singleOperator = category->value == "SINGLE-OP";
  }
  return true;
}

void runCheckList(const Context& context, Console& console, FileSystem& files,
                  const ExtrasOptions& extras) {
  if (console.askYesNo(" Check log by the sponsor's rules (Y/N)?:Y", Answer::kYes) == Answer::kNo) {
    eraseMessages(console);
    return;
  }
  eraseMessages(console);
  CheckSettings settings;
  if (context.isInputLog()) {
    // A Cabrillo or ADIF log dates its QSOs in full, and names its station.
    settings.year = context.input.year;
    settings.yearSource = YearSource::kLogDate;
    settings.ownCall = context.input.ownCall;
  }
  if (!checkSettings(context, console, files, extras, settings)) return;
  showMessage(console, 22, "Checking the log . . .");
  const CheckReport report = checkLog(context, settings);
  const std::vector<std::string> lines = asciiLines(context);
  eraseMessages(console);
  const Screen shown = console.screen();
  runFindingsList(console, report, lines);
  restoreScreen(console, shown);
}

}  // namespace

void drawExtrasScreen(Console& console, const Context& context) {
  console.setColor(kLightGrey, kBlack);
  console.clear();
  console.writeAt(3, 27, "K O R V A L   E X T R A S", true);
  console.writeAt(5, 13, "Files for today's sponsors and logbooks, and the sponsor's", true);
  console.writeAt(6, 13, "check of the log", true);
  console.writeAt(9, 25, shortenToWidth("Log File ID: " + context.logFileName(), 56), true);
  console.writeAt(10, 29, "Contest:");
  console.writeAt(10, 38, context.rules().name);
  if (context.rules().hasOneMode()) {
    console.writeAt(11, 32, "Mode:");
    console.writeAt(11, 38, context.rules().modeId);
  }
  console.drawBox(13, 23, 8, 35, kLightGrey, kBlack, BoxStyle::kSingle);
  console.writeAt(14, 26, "Make Selection:");
  console.writeAt(15, 27, "(C)abrillo and ADIF files");
  console.writeAt(16, 27, "Chec(K) by sponsor's rules");
  console.writeAt(17, 27, "(J)SON and CSV files");
  console.writeAt(18, 27, "(G)raph of QSO rates");
  console.setColor(kBlack, kLightGrey);
  console.writeAt(25, 4, " ESC ");
  console.setColor(kLightGrey, kBlack);
  console.writeAt(25, 9, "-Back to the main menu");
  console.hideCursor();
}

void runExtrasScreen(const Context& context, Console& console, FileSystem& files,
                     const ExtrasOptions& options) {
  const Screen menu = console.screen();
  FormAnswers answers;
  drawExtrasScreen(console, context);
  for (;;) {
    console.locate(kSelectionRow, kSelectionColumn);
    console.showCursor();
    const Key key = console.waitKey();
    if (key == kKeyEsc || key == kKeyF1) break;
    const char c = key.size() == 1 ? key[0] : '\0';
    if (std::string_view("CcKkJjGg").find(c) != std::string_view::npos && c != '\0') {
      eraseMessages(console);
    }
    switch (c) {
      case 'C':
      case 'c':
        runExports(context, console, files, options, answers);
        break;
      case 'K':
      case 'k':
        runCheckList(context, console, files, options);
        break;
      case 'J':
      case 'j':
        runFigureOutputs(context, console, files, options, " Create JSON and CSV files (Y/N)?:Y",
                         "Creating JSON and CSV files . . .", {OutputId::kJson, OutputId::kCsv});
        break;
      case 'G':
      case 'g':
        runChart(context, console, files, options);
        break;
      default:
        console.bell();
        break;
    }
  }
  restoreScreen(console, menu);
}

}  // namespace korval

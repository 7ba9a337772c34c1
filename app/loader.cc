/*
 * Runs the load for the interactive program and turns its outcome into screens. loadLogOnScreen
 * gives loadLog a ShellLoadHost, through which the load comes back for file error decisions, the
 * location answer, the menu screen and progress. A loaded log or a start-over returns to the
 * caller, unless the operator quits at the partial-record warning; the other outcomes leave by
 * ProgramEnd, with status 0 for a quit and 1 for the rest.
 */
#include "app/loader.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/console_progress.h"
#include "app/shell.h"
#include "console/shorten.h"

namespace korval {
namespace {

// A framed box in 0 on 7 over rows 10 to 14, columns 2 to 79, or the whole
// width when a line needs more than its 76 columns inside; waits for a key
// and ends the program.
[[noreturn]] void refuse(Console& console, std::string_view line1, std::string_view line2,
                         std::string_view line3) {
  // The limit is the inside of the widest box, so the resize below pads a line and does not cut
  // it.
  const std::string lines[] = {shortenToWidth(line1, kScreenColumns - 2),
                               shortenToWidth(line2, kScreenColumns - 2),
                               shortenToWidth(line3, kScreenColumns - 2)};
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // With 80 columns, a longest line of 76 gives width 78 and left (80 - 78) / 2 + 1 = 2; one of 77
  // gives width 80 and left 1.
  const int width = longest > kScreenColumns - 4 ? kScreenColumns : kScreenColumns - 2;
  const int left = (kScreenColumns - width) / 2 + 1;
  console.drawBox(10, left, 5, width, kBlack, kLightGrey, BoxStyle::kAsterisk);
  console.setColor(kBlack, kLightGrey);
  for (int i = 0; i < 3; ++i) {
    // Each row is padded to the full inside width, so an empty line is still painted in the box's
    // colours.
    std::string line = lines[i];
    line.resize(static_cast<std::size_t>(width - 2), ' ');
    console.writeAt(11 + i, left + 1, line);
  }
  console.hideCursor();
  console.waitKey();
  // Leaving by an exception runs the destructors on the way to its handler. Callers rely on this
  // function not returning: their switch cases have no break after it.
  throw ProgramEnd{1};
}

// The two-choice question for a QSO-party log that does not record where
// the station was; YES is chosen at first.
LocationAnswer askLocation(Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.writeAt(13, 5, std::string(72, ' '));
  console.writeAt(12, 20, "(Use TAB key to change, ENTER to select)");
  console.writeAt(11, 15, "Was KMR Station in Calif?:");
  console.setColor(kBlack, kLightGrey);
  console.writeAt(11, 43, "YES");
  console.hideCursor();
  console.setColor(kLightGrey, kBlack);
  console.writeAt(11, 49, "NO");
  // Has to agree with the first drawing above, where YES is the highlighted word.
  bool yes = true;
  for (;;) {
    const Key key = console.waitKey();
    // F1 and Esc leave at once, whichever word is highlighted.
    if (key == kKeyF1) return LocationAnswer::kStartOver;
    if (key == kKeyEsc) return LocationAnswer::kQuit;
    if (key == kKeyTab) {
      yes = !yes;
      // The chosen word is black on light grey and the other the reverse; a Tab changes both, so
      // both are redrawn.
      console.setColor(yes ? kBlack : kLightGrey, yes ? kLightGrey : kBlack);
      console.writeAt(11, 43, "YES");
      console.setColor(yes ? kLightGrey : kBlack, yes ? kBlack : kLightGrey);
      console.writeAt(11, 49, "NO");
    } else if (key == kKeyEnter) {
      return yes ? LocationAnswer::kInCalifornia : LocationAnswer::kOutsideCalifornia;
    } else {
      // Other keys only ring the bell; the choice stands and the wait goes on.
      console.bell();
    }
  }
}

// The interactive program's side of the load: the error box on a failed
// file operation, the location question, the main menu screen once the
// contest is known, and the progress on row 22.
class ShellLoadHost final : public LoadHost {
 public:
  // The host keeps references, so the context and console must outlive it; loadLogOnScreen holds
  // it as a local for one load.
  ShellLoadHost(Context& context, Console& console)
      : context_(context), console_(console), progress_(console, kLoadProgress) {}

  FileErrorDecision fileError(FileError error) override {
    return openErrorHandler(context_, console_, error);
  }
  // The qualified name is needed: inside the class, plain askLocation finds this member and hides
  // the function above.
  LocationAnswer askLocation(const Context&) override { return korval::askLocation(console_); }
  bool reopensTheLog() const override { return true; }
  // The screen is cleared before the menu is drawn, and the contest and mode are written last, on
  // top of it. The mode appears only when the rules have a single one.
  void contestKnown(const Context& context) override {
    console_.setColor(kLightGrey, kBlack);
    console_.clear();
    drawMainMenuScreen(console_, context);
    console_.writeAt(10, 29, "Contest:");
    console_.writeAt(10, 38, context.rules().name);
    if (context.rules().hasOneMode()) {
      console_.writeAt(11, 32, "Mode:");
      console_.writeAt(11, 38, context.rules().modeId);
    }
  }
  // The same object is returned on each call, so progress carries on through the whole load.
  Progress& progress() override { return progress_; }

 private:
  Context& context_;
  Console& console_;
  ConsoleProgress progress_;
};

// A log whose length is no whole number of records is processed as its
// records are read; the operator is told before the menu takes keys.
void warnOfPartialRecord(const Context& context, Console& console) {
  const PartialRecord partial = partialRecordOf(context);
  if (partial.bytes == 0) return;
  // With no QSO counted, the incomplete record is named as the header. For 5 bytes read as a
  // record in a log of 12 QSOs, the text is "The log ends with 5 bytes that are no whole record:
  // QSO 12, partly zeros."; if they were not read as one, it ends "; left out."
  const std::string what =
      context.qsoCount() == 0 ? "the header" : "QSO " + std::to_string(context.qsoCount());
  const std::string first =
      "The log ends with " + std::to_string(partial.bytes) +
      (partial.bytes == 1 ? " byte that is" : " bytes that are") + " no whole record" +
      (partial.readAsRecord ? ": " + what + ", partly zeros." : "; left out.");
  if (showErrorBox(console, first, "Press any key to continue or ESC to quit program.",
                   "  LOG FILE WARNING  ") == ErrorBoxResult::kQuit) {
    // Quitting here ends with status 0, as the log did load; another key returns to the caller
    // with the log in place.
    throw ProgramEnd{0};
  }
}

}  // namespace

void loadLogOnScreen(Context& context, Console& console, FileSystem& files) {
  ShellLoadHost host(context, console);
  const LoadResult result = loadLog(context, files, host);
  switch (result.outcome) {
    case LoadOutcome::kLoaded:
      warnOfPartialRecord(context, console);
      return;
    case LoadOutcome::kStartOver:  // context.startOver is set
      return;
    case LoadOutcome::kOldFormat:
      // This outcome also covers a file that is too short. A reason from shortFileReason is shown
      // first, and the conversion advice is given only when there is none.
      if (const std::string reason = shortFileReason(result); !reason.empty()) {
        refuse(console, "The chosen log file " + reason + ".",
               "Nothing has been written. Press any key to exit.", "");
      }
      refuse(console, "The chosen log file was produced with version 3.5 or earlier of KMR.",
             "It must be converted to current format. Press any key to exit,",
             "then load the log file into KMR ver 4.5 or later and convert it.");
    case LoadOutcome::kTooManyRecords:
    case LoadOutcome::kTooManyPrefixes:
      refuse(console, capacityMessage(result), "Nothing has been written. Press any key to exit.",
             "");
    case LoadOutcome::kInputRefused: {
      // Only the first line of the message fits the box; without a line end, find gives npos and
      // substr keeps it all. The first letter is raised for the sentence, through unsigned char
      // because toupper is undefined for negative values.
      std::string reason = result.message.substr(0, result.message.find('\n'));
      if (!reason.empty())
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
      refuse(console, "This log cannot be processed: " + reason + ".",
             "Nothing has been written. Press any key to exit.", "");
    }
    case LoadOutcome::kBadLines: {
      const LineFaults& faults = context.input.faults;
      const std::string first = faults.empty() ? std::string()
                                               : "Line " + std::to_string(faults.front().line) +
                                                     ": " + faults.front().reason;
      refuse(console,
             "The log holds " + std::to_string(faults.size()) +
                 (faults.size() == 1 ? " line" : " lines") + " that cannot be read.",
             first, "Run korval --check on it for the list. Press any key to exit.");
    }
    case LoadOutcome::kQuit:
      throw ProgramEnd{0};
    // No box is drawn here for these two; they fall through to the throw with status 1.
    case LoadOutcome::kFileError:
    case LoadOutcome::kLocationUnknown:
      break;
  }
  throw ProgramEnd{1};
}

}  // namespace korval

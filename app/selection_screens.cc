/*
 * Settles which log the session works on and leaves its identifier and directory in the context. A
 * log named on the command line needs only a confirmation; otherwise the identifier and then the
 * directory are asked for. Each step returns kDone to go on or kAgain to start over on a fresh
 * screen, while quitting throws ProgramEnd past the loop. The context's logGivenOnCommandLine flag
 * decides which of the two ways a turn takes.
 */
#include "app/selection_screens.h"

#include <climits>

#include "app/command_line.h"
#include "app/shell.h"
#include "console/field_editor.h"
#include "console/shorten.h"

namespace korval {
namespace {

// The exit code of editField is cast to int and compared with these numbers, so they must stay
// equal to the codes of the same keys.
constexpr int kExitF1 = 1;
constexpr int kExitF7 = 7;
constexpr int kExitEsc = 31;
// The directory field is 20 cells wide and takes a directory as long as
// the host's paths may be.
constexpr int kDirectoryCells = 20;
// PATH_MAX counts the terminating null, which is not typed.
constexpr int kLongestDirectory = PATH_MAX - 1;

void drawWelcomeScreen(Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.clear();
  console.setColor(kBlack, kLightGrey);
  console.writeAt(25, 4, " ENTER ");
  console.writeAt(25, 34, " F1 ");
  console.writeAt(25, 58, " ESC ");
  console.setColor(kLightGrey, kBlack);
  console.writeAt(25, 11, "-Selection OK");
  console.writeAt(25, 38, "-Start over");
  console.writeAt(25, 63, "-Quit KORVAL");
  console.writeAt(3, 22, "W E L C O M E   T O  K O R V A L", true);
  console.writeAt(5, 12, "Post-Contest logging program for the KMR, WPX and SS contests", true);
  console.writeAt(6, 34, "Version 1.5", true);
  console.writeAt(7, 20, "Dupe sheets, logs and summaries for the sponsor", true);
  console.drawBox(9, 1, 16, 80, kLightGrey, kBlack, BoxStyle::kSingle);
}

enum class Outcome { kDone, kAgain };

// The confirmation of a log named on the command line.
Outcome confirmCommandLineLog(Context& context, Console& console) {
  // Shortened to stay inside the frame and within the 75 blanks below.
  console.writeAt(12, 4, shortenToWidth("Chosen log file is: " + context.logFileName(), 75), true);
  console.writeAt(13, 4, "If incorrect, press F1 to pick another file or ESC to quit.", true);
  console.writeAt(14, 4, "If OK, press any other key to continue.", true);
  const Key key = console.waitKey();
  if (key == kKeyF1) {
    // Clearing the flag makes the next turn of runSelectionScreens empty the identifier and
    // directory and ask for them; left set, it would bring this confirmation back.
    context.logGivenOnCommandLine = false;
    return Outcome::kAgain;
  }
  if (key == kKeyEsc) throw ProgramEnd{0};
  // From column 4, 75 blanks reach column 78, so the frame's right edge at column 80 stays.
  for (int row = 12; row <= 14; ++row) console.writeAt(row, 4, std::string(75, ' '), true);
  return Outcome::kDone;
}

Outcome askForIdentifier(Context& context, Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.writeAt(13, 10, "Enter identifier of logs for this session:", true);
  console.writeAt(15, 10, "(Enter up to eight characters to identify contest log", true);
  console.writeAt(16, 10, "file w/o extension (e.g., 93WPXCW). Must be a valid", true);
  console.writeAt(17, 10, "logfile made by Merrow program KMR, version 4.0 or later.", true);
  console.writeAt(18, 10, "This program will add the extension .KMR to it.)", true);
  for (;;) {
    // Each try starts empty, so a refused entry is erased, not offered for correction. The
    // extension goes too, so that none is left from an earlier log.
    context.logId.clear();
    context.logExtension.clear();
    console.setColor(kBlack, kLightGrey);
    console.writeAt(13, 54, std::string(8, ' '), true);
    const int exit =
        static_cast<int>(editField(console, kBlack, kLightGrey, context.logId, 13, 54, 8, 1));
    if (exit == kExitF1) {
      context.logId.clear();
      return Outcome::kAgain;
    }
    if (exit == kExitF7 || exit == kExitEsc) throw ProgramEnd{0};
    context.logId = std::string(trim(context.logId));
    // Blanks alone or a path separator bring the field back without a message: 93WPXCW passes,
    // LOGS/93WPXCW does not.
    if (!context.logId.empty() && context.logId.find_first_of("/\\") == std::string::npos) {
      return Outcome::kDone;
    }
  }
}

Outcome askForDirectory(Context& context, Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.writeAt(20, 10, "Enter full path (including drive) for files:", true);
  console.writeAt(
      22, 10,
      "(Use existing directories only.  Default path is " + std::string(kDefaultLogPath) + ")",
      true);
  console.setColor(kBlack, kLightGrey);
  console.writeAt(20, 55, std::string(kDirectoryCells, ' '), true);
  const int exit = static_cast<int>(editField(console, kBlack, kLightGrey, context.logPath, 20, 55,
                                              kDirectoryCells, 1, kLongestDirectory));
  if (exit == kExitF1) return Outcome::kAgain;
  if (exit == kExitF7 || exit == kExitEsc) throw ProgramEnd{0};
  std::string path(trim(context.logPath));
  // Host directories typed with "/" keep "/" as their separator.
  const bool hostStyle =
      path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
  const bool isLetter = path.size() == 1 &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // A path without an ending separator gets one, except a single letter, which is taken as a
  // drive: C becomes C:, while /home/logs becomes /home/logs/. A path with both kinds of
  // separator, or with neither, gets a backslash.
  if (path.empty()) {
    path = kDefaultLogPath;
  } else if (isLetter) {
    path += ':';
  } else if (path.back() != '\\' && path.back() != '/') {
    path += hostStyle ? '/' : '\\';
  }
  context.logPath = path;
  return Outcome::kDone;
}

}  // namespace

void runSelectionScreens(Context& context, Console& console) {
  for (;;) {
    if (!context.logGivenOnCommandLine) {
      context.logId.clear();
      context.logPath.clear();
    }
    drawWelcomeScreen(console);
    if (context.logGivenOnCommandLine) {
      if (confirmCommandLineLog(context, console) == Outcome::kDone) return;
      continue;
    }
    if (askForIdentifier(context, console) == Outcome::kAgain) continue;
    if (askForDirectory(context, console) == Outcome::kAgain) continue;
    // The directory question leaves black on light grey set, so the normal colours are put back
    // for what is drawn next.
    console.setColor(kLightGrey, kBlack);
    return;
  }
}

}  // namespace korval

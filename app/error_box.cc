/*
 * Puts a four-row message box over the screen, waits for one key and turns it into a decision for
 * the caller. The box routine saves the rows it covers and puts them back before it returns, so
 * callers need no redraw of their own. The other two functions only word the two lines and, for a
 * failed open, map the box's result to retry, start over or give up.
 */
#include "app/error_box.h"

#include <algorithm>
#include <array>

#include "app/shell.h"
#include "console/shorten.h"

namespace korval {

ErrorBoxResult showErrorBox(Console& console, std::string_view first, std::string_view second,
                            std::string_view title) {
  constexpr int kTop = 15;
  constexpr int kRows = 4;
  std::array<std::string, kRows> saved;
  for (int i = 0; i < kRows; ++i) {
    // Each row must be read before it is blanked; readScreenRow takes no row number, so the cursor
    // is placed first.
    console.locate(kTop + i, 1);
    saved[i] = console.readScreenRow(kScreenColumns);
    console.writeAt(kTop + i, 1, std::string(kScreenColumns, ' '), true);
  }
  if (title.empty()) title = "  FILE OR DISK ERROR!!  ";
  console.setColor(kBrightWhite, kBlack);
  console.drawBox(kTop, 1, kRows, kScreenColumns, kBrightWhite, kBlack, BoxStyle::kAsterisk);
  console.writeAt(kTop, 30, title, true);
  // Lines that fit from column 4 keep the usual columns, 14 or 4; a longer
  // one takes the whole inside of the frame, columns 2 to 79, and a file name
  // that would still not fit is shortened.
  constexpr std::size_t kInside = kScreenColumns - 2;
  const std::string firstLine = shortenToWidth(first, kInside);
  const std::string secondLine = shortenToWidth(second, kInside);
  // Both lines share one column, chosen by the longer. With 80 columns the inside is 78: 60
  // characters start at 14, 61 to 76 at 4 (76 ends at column 79), and 77 or 78 start at 2, since
  // from 4 they would run onto the frame.
  const std::size_t longest = std::max(firstLine.size(), secondLine.size());
  int column = longest > 60 ? 4 : 14;
  if (longest > kInside - 2) column = 2;
  console.writeAt(kTop + 1, column, firstLine, true);
  console.writeAt(kTop + 2, column, secondLine, true);

  const Key key = console.waitKey();
  ErrorBoxResult result = ErrorBoxResult::kOther;
  if (key == kKeyEsc || key == kKeyF7) {
    result = ErrorBoxResult::kQuit;
  } else if (key == kKeyF1) {
    result = ErrorBoxResult::kStartOver;
  }

  // Only characters were saved, so the rows come back in light grey on black.
  console.setColor(kLightGrey, kBlack);
  for (int i = 0; i < kRows; ++i) console.writeAt(kTop + i, 1, saved[i], true);
  return result;
}

void showWriteErrorBox(Console& console, std::string_view name, std::string reason,
                       std::string_view returnTo) {
  // The reason opens a sentence here, so a lower-case ASCII first letter is raised; an empty
  // reason has no first character to test.
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') {
    reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  }
  showErrorBox(console, "Cannot write the file " + std::string(name),
               reason + ". Press any key to return to " + std::string(returnTo) + ".",
               "  FILE WRITE ERROR!!  ");
}

FileErrorDecision openErrorHandler(const Context& context, Console& console, FileError error) {
  if (error == FileError::kDiskNotReady) {
    const ErrorBoxResult result =
        showErrorBox(console, "Floppy disk drive A or B has no disk or door is open.",
                     "Put in disk, close door, and press any key  to retry or ESC to abort.");
    // F7 gives up just as Esc does; F1 has no meaning of its own here and retries.
    return result == ErrorBoxResult::kQuit ? FileErrorDecision::kGiveUp : FileErrorDecision::kRetry;
  }
  std::string first;
  switch (error) {
    case FileError::kFileNotFound:
      first = "Cannot open the specified file: " + context.logFileName();
      break;
    case FileError::kPathNotFound:
      first = "The path you have chosen: '" + context.logPath + "' cannot be found. ";
      break;
    default:
      first = "Unidentified error in attempting to open program files.";
      break;
  }
  const std::string second = context.logGivenOnCommandLine
                                 ? "Press any key to quit program."
                                 : "Press any key to start over or ESC to quit program.";
  const ErrorBoxResult result = showErrorBox(console, first, second);
  // With the log named on the command line there is no other to ask for, so whatever the key, the
  // answer is to give up.
  if (result == ErrorBoxResult::kQuit || context.logGivenOnCommandLine) {
    return FileErrorDecision::kGiveUp;
  }
  return FileErrorDecision::kStartOver;
}

}  // namespace korval

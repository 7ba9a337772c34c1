#include <array>

#include "app/shell.h"

namespace korval {

ErrorBoxResult showErrorBox(Console& console, std::string_view first, std::string_view second,
                            std::string_view title) {
  constexpr int kTop = 15;
  constexpr int kRows = 4;
  std::array<std::string, kRows> saved;
  for (int i = 0; i < kRows; ++i) {
    console.locate(kTop + i, 1);
    saved[i] = console.readScreenRow(kScreenColumns);
    console.writeAt(kTop + i, 1, std::string(kScreenColumns, ' '), true);
  }
  if (title.empty()) title = "  FILE OR DISK ERROR!!  ";
  console.setColor(kBrightWhite, kBlack);
  console.drawBox(kTop, 1, kRows, kScreenColumns, kBrightWhite, kBlack, BoxStyle::kAsterisk);
  console.writeAt(kTop, 30, title, true);
  const int column = first.size() > 60 || second.size() > 60 ? 4 : 14;
  console.writeAt(kTop + 1, column, first, true);
  console.writeAt(kTop + 2, column, second, true);

  const Key key = console.waitKey();
  ErrorBoxResult result = ErrorBoxResult::kOther;
  if (key == kKeyEsc || key == kKeyF7) {
    result = ErrorBoxResult::kQuit;
  } else if (key == kKeyF1) {
    result = ErrorBoxResult::kStartOver;
  }

  console.setColor(kLightGrey, kBlack);
  for (int i = 0; i < kRows; ++i) console.writeAt(kTop + i, 1, saved[i], true);
  return result;
}

FileErrorDecision openErrorHandler(const Context& context, Console& console, FileError error) {
  if (error == FileError::kDiskNotReady) {
    const ErrorBoxResult result =
        showErrorBox(console, "Floppy disk drive A or B has no disk or door is open.",
                     "Put in disk, close door, and press any key  to retry or ESC to abort.");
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
  if (result == ErrorBoxResult::kQuit || context.logGivenOnCommandLine) {
    return FileErrorDecision::kGiveUp;
  }
  return FileErrorDecision::kStartOver;
}

}  // namespace korval

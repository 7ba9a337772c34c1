/*
 * Drives one interactive run: a command line that is not empty presets the log's name in the
 * context, selection and load repeat until no start over is asked, and the main menu follows. A
 * ProgramEnd thrown in the cycle or the menu becomes the return value.
 */
#include "app/shell.h"

#include "app/command_line.h"

namespace korval {

int runInteractive(Context& context, Console& console, FileSystem& files,
                   const std::string& commandLine, const std::string& typedCommandLine,
                   const ExtrasOptions& extras) {
  console.setCursorShape(5, 7);
  if (!commandLine.empty()) {
    const LogName name = splitCommandLine(commandLine);
    context.logPath = name.logPath;
    context.logId = name.logId;
    context.logGivenOnCommandLine = true;
    context.typedLogName = typedLogFileName(typedCommandLine);
    context.logExtension = typedLogExtension(typedCommandLine);
  }
  // The command line is split before this block, so a ProgramEnd thrown there would pass on to the
  // caller.
  try {
    // The selection-and-load cycle: again while a start over is asked.
    for (;;) {
      runSelectionScreens(context, console);
      console.setColor(kLightGrey, kBlack);
      loadLogOnScreen(context, console, files);
      if (!context.startOver) break;
    }
    runMainMenu(context, console, files, extras);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace korval

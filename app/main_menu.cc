/*
 * Draws the main menu and turns single keys into actions. The loop handles quitting and the extras
 * screen itself and looks up other keys in the menu entry table, passing the entry found to
 * runFromMenu. It has no return of its own: a confirmed quit leaves it by throwing ProgramEnd.
 */
#include "app/main_menu.h"

#include "app/extras_screen.h"
#include "app/generators.h"
#include "app/shell.h"
#include "console/shorten.h"

namespace korval {

void drawMainMenuScreen(Console& console, const Context& context) {
  console.setColor(kLightGrey, kBlack);
  console.writeAt(3, 23, "W E L C O M E   T O  K O R V A L ", true);
  console.writeAt(5, 12, "Post-Contest logging program for the KMR, WPX and SS contests", true);
  console.writeAt(6, 34, "Version 2.0", true);
  console.writeAt(7, 20, "Dupe sheets, logs and summaries for the sponsor", true);
  console.writeAt(9, 25, shortenToWidth("Log File ID: " + context.logFileName(), 56), true);
  console.drawBox(13, 27, 8, 25, kLightGrey, kBlack, BoxStyle::kSingle);
  console.writeAt(14, 30, "Make Selection:");
  console.writeAt(15, 31, "(A)scii log file");
  console.writeAt(16, 31, "(D)upesheets");
  console.writeAt(17, 31, "D(X)-BASE log");
  console.writeAt(18, 31, "(S)ummary sheet");
  console.writeAt(19, 31, "(Q)uit program");
  console.hideCursor();
}

namespace {

void confirmQuit(Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.writeAt(22, 15, " Quit Program (Y/N)?:N");
  const Key key = console.waitKey();
  // Any key other than Y or y counts as the preset no.
  if (key == "Y" || key == "y") throw ProgramEnd{0};
  console.blank(22, 15, 35);
}

}  // namespace

void runMainMenu(const Context& context, Console& console, FileSystem& files,
                 const ExtrasOptions& extras) {
  for (;;) {
    // The prompt's 15 characters start at column 30, so the cursor waits right behind them.
    console.locate(14, 45);
    console.showCursor();
    const Key key = console.waitKey();
    // A key that is not exactly one character becomes '\0', which the test below bars from running
    // an entry, so it rings the bell.
    const char c = key.size() == 1 ? key[0] : '\0';
    if (c == 'Q' || c == 'q') {
      confirmQuit(console);
    } else if (c == 'E' || c == 'e') {
      runExtrasScreen(context, console, files, extras);
    } else if (const MenuEntry* entry = findMenuEntry(c); entry != nullptr && c != '\0') {
      runFromMenu(*entry, context, console, files);
    } else {
      console.bell();
    }
  }
}

}  // namespace korval

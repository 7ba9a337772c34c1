// A small program for the end-to-end terminal tests: it shows a screen with
// the three frame styles, CP437 text and the program's colours through the
// real terminal, or runs the key echo.
//
//   terminal_probe demo   the test screen; any key ends it
//   terminal_probe echo   the key echo; Esc twice ends it
//   terminal_probe busy   shows BUSY, sleeps a second without reading keys,
//                         then runs the key echo (type-ahead must survive)

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/key_echo.h"
#include "console/console.h"
#include "terminal/terminal.h"

namespace {

using namespace korval;

void drawDemo(Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.clear();
  console.drawBox(1, 1, 4, 20, kLightGrey, kBlack, BoxStyle::kDouble);
  console.drawBox(1, 22, 4, 20, kLightGrey, kBlack, BoxStyle::kSingle);
  console.drawBox(1, 43, 4, 20, kLightGrey, kBlack, BoxStyle::kAsterisk);
  console.setColor(kLightGrey, kBlack);
  console.writeAt(2, 3, "DOUBLE");
  console.writeAt(2, 24, "SINGLE");
  console.writeAt(2, 45, "STARS");
  console.writeAt(
      6, 1, "CP437: \x80\x81\x82\xE1\xB0\xB1\xB2\xDB\x01\x02\x03\x1E\x1F\x7F\xE3\xF8\xAB\x9C");
  console.setColor(kBlack, kLightGrey);
  console.writeAt(8, 4, " ENTER ");
  console.setColor(kLightGrey, kBlack);
  console.writeAt(8, 11, "-Selection OK");
  console.setColor(kBrightWhite, kBlack);
  console.writeAt(9, 4, "BRIGHT");
  console.setColor(4, kBlack);
  console.writeAt(10, 4, "RED");
  console.setColor(kLightGrey, kBlack);
  console.drawBox(12, 1, 13, 80, kLightGrey, kBlack, BoxStyle::kSingle);
  console.writeAt(14, 3, "inside the box");
  console.writeAt(25, 1, "ROW25");
  console.writeAt(25, 78, "END");
  console.locate(16, 10);
  console.showCursor();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "demo";
  if (!haveTerminal()) {
    std::fprintf(stderr, "terminal_probe: needs a terminal\n");
    return 2;
  }
  try {
    CursesTerminal terminal;
    Console console(terminal);
    terminal.show(console.screen());
    if (mode == "demo") {
      drawDemo(console);
      console.waitKey();
      return 0;
    }
    if (mode == "busy") {
      console.clear();
      console.writeAt(1, 1, "BUSY");
      terminal.refresh();
      sleep(1);
    }
    return runKeyEcho(console);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.what());
    return 1;
  }
}

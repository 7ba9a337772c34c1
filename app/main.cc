#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/check_mode.h"
#include "app/command_line.h"
#include "app/shell.h"
#include "korval_version.h"
#include "terminal/terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: korval [LOG]\n"
    "       korval --batch [--outputs=LIST] [--delete-japan] [--delete-usa]\n"
    "              [--california=yes|no] [--verbose] LOG\n"
    "       korval --check [--station=FILE] [--year=YYYY] [--california=yes|no]\n"
    "              [--format=text|json] LOG\n"
    "\n"
    "Turns a KMR contest log into dupe sheets, an ASCII log, a DX-Base import\n"
    "file and the sponsor's summary sheet with its hourly breakdown.\n"
    "\n"
    "  LOG              the log, e.g. 93WPXCW (looked for in C:\\KMR\\, that is\n"
    "                   ~/KMR), D:\\LOGS\\93SSCW.KMR or ./93wpxcw.kmr\n"
    "  --batch          write the outputs without the full-screen program\n"
    "  --outputs=LIST   comma list of dupes, ascii, dxbase, summary (default all)\n"
    "  --delete-japan   leave Japanese stations out of the DX-Base file\n"
    "  --delete-usa     leave USA stations out of the DX-Base file\n"
    "  --california=yes|no  where a QSO-party station was, when the log does\n"
    "                   not say\n"
    "  --verbose        list the files written\n"
    "  --check          judge the log by its sponsor's rules and report on\n"
    "                   standard output; writes nothing\n"
    "  --station=FILE   the station profile (default: LOG's .STN, if any)\n"
    "  --year=YYYY      the contest year (default: the profile's YEAR, else 199Y)\n"
    "  --format=text|json  the check report's form (default text)\n"
    "  --help, --version\n"
    "\n"
    "Drive letters: X: is the directory in KORVAL_DRIVE_X; C: defaults to your\n"
    "home directory. Exit status: 0 done, 1 an output could not be written,\n"
    "2 usage error or a log that cannot be loaded; with --check: 0 no error\n"
    "found, 1 errors found, 2 usage error or a log that cannot be loaded.\n";

int runTerminalProgram(const std::vector<std::string>& arguments, bool keyEcho) {
  if (!korval::haveTerminal()) {
    std::cerr << "korval: the interactive program needs a terminal; "
                 "use korval --batch LOG to write the outputs without one\n";
    return korval::kExitUsage;
  }
  // The terminal is restored when it goes out of scope, also when an
  // exception passes on its way to main's handler.
  korval::CursesTerminal terminal;
  korval::Console console(terminal);
  terminal.show(console.screen());
  if (keyEcho) return korval::runKeyEcho(console);
  korval::Context context;
  korval::HostFileSystem files;
  return korval::runInteractive(context, console, files,
                                korval::normalizeCommandLine(korval::joinArguments(arguments)));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool batch = false;
  bool check = false;
  bool keyEcho = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--version") {
      std::cout << "korval " << korval::kVersion << "\n";
      return 0;
    }
    if (argument == "--batch") batch = true;
    if (argument == "--check") check = true;
    if (argument == "--key-echo") keyEcho = true;
  }
  try {
    if (check && batch) {
      std::cerr << "korval: --check and --batch do not go together; see korval --help\n";
      return korval::kExitUsage;
    }
    if (check) {
      korval::HostFileSystem files;
      return korval::runCheck(arguments, files, std::cout, std::cerr);
    }
    if (batch) {
      korval::HostFileSystem files;
      return korval::runBatch(arguments, files, std::cout, std::cerr);
    }
    if (!keyEcho) {
      for (const std::string& argument : arguments) {
        if (argument.rfind("--", 0) == 0) {
          std::cerr << "korval: unknown option " << argument << "; see korval --help\n";
          return korval::kExitUsage;
        }
      }
    }
    return runTerminalProgram(keyEcho ? std::vector<std::string>{} : arguments, keyEcho);
  } catch (const std::exception& e) {
    std::cerr << "korval: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "korval: unexpected failure\n";
  }
  return 70;
}

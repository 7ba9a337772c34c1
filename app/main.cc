#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/check_mode.h"
#include "app/command_line.h"
#include "app/cross_check_mode.h"
#include "app/key_echo.h"
#include "app/shell.h"
#include "korval_version.h"
#include "terminal/terminal.h"

namespace {

int runTerminalProgram(const korval::Invocation& invocation) {
  if (!korval::haveTerminal()) {
    std::cerr << "korval: the interactive program needs a terminal; "
                 "use korval --batch LOG to write the outputs without one\n";
    return korval::kExitUsage;
  }
  if (const std::string problem = korval::terminalTypeProblem(); !problem.empty()) {
    std::cerr << "korval: " << problem << "\n";
    return korval::kExitUsage;
  }
  // The terminal is restored when it goes out of scope, also when an
  // exception passes on its way to main's handler.
  korval::CursesTerminal terminal;
  korval::Console console(terminal);
  terminal.show(console.screen());
  if (invocation.mode == korval::RunMode::kKeyEcho) return korval::runKeyEcho(console);
  korval::Context context;
  korval::HostFileSystem files;
  // The one log named is read as the whole command-line tail; its spelling
  // as typed goes beside the upper-cased one.
  const std::string tail = invocation.logs.empty() ? std::string() : invocation.logs.front();
  const korval::ExtrasOptions extras{invocation.stationFile, invocation.profileOverrides};
  return korval::runInteractive(context, console, files, korval::normalizeCommandLine(tail), tail,
                                extras);
}

}  // namespace

int main(int argc, char** argv) {
  const korval::Invocation invocation =
      korval::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (invocation.mode == korval::RunMode::kHelp) {
    std::cout << korval::usageText();
    return 0;
  }
  if (invocation.mode == korval::RunMode::kVersion) {
    std::cout << "korval " << korval::kVersion << "\n";
    return 0;
  }
  if (!invocation.error.empty()) return korval::reportUsageError(invocation, std::cerr);
  try {
    if (invocation.mode == korval::RunMode::kCheck) {
      korval::HostFileSystem files;
      return korval::runCheck(invocation, files, std::cout, std::cerr);
    }
    if (invocation.mode == korval::RunMode::kCrossCheck) {
      korval::HostFileSystem files;
      return korval::runCrossCheck(invocation, files, std::cout, std::cerr,
                                   korval::masterScpCheck());
    }
    if (invocation.mode == korval::RunMode::kBatch) {
      korval::HostFileSystem files;
      return korval::runBatch(invocation, files, std::cout, std::cerr);
    }
    return runTerminalProgram(invocation);
  } catch (const std::exception& e) {
    std::cerr << "korval: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "korval: unexpected failure\n";
  }
  return korval::kExitInternalError;
}

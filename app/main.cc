#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
#include "log/files/file_system.h"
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
  korval::StationData stationData(files, invocation.stationData, korval::processEnvironment(),
                                  korval::hostFileExists());
  context.stationData = &stationData;
  context.contestOption = invocation.contest;
  // The one log named is read as the whole command-line tail; its spelling
  // as typed goes beside the upper-cased one.
  const std::string tail = invocation.logs.empty() ? std::string() : invocation.logs.front();
  const korval::ExtrasOptions extras{invocation.stationFile, invocation.profileOverrides};
  return korval::runInteractive(context, console, files, korval::normalizeCommandLine(tail), tail,
                                extras);
}

// A standard stream that is closed is opened again on /dev/null the other
// way round (standard output for reading), so that no file the program opens
// later takes its number and a write to it fails as to a closed stream.
void guardStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// Flushes standard output; text that did not reach it is a failure
// (status 1 at least) with the system's reason on standard error.
// errno is set to 0 before the text is written, so that it holds the reason
// of the write that failed, whether during the text or at the flush.
int finishStandardOutput(int status) {
  std::cout.flush();
  if (std::cout) return status;
  const int error = errno;
  std::cerr << "korval: standard output: "
            << (error != 0 ? korval::reasonForErrno(error) : std::string("write error")) << "\n";
  return std::max(status, 1);
}

}  // namespace

int main(int argc, char** argv) {
  guardStandardStreams();
  // A reader that goes away (korval --batch --report ... | head -1) is a
  // failed write of standard output, not the end of the program in the
  // middle of a commit.
  ::signal(SIGPIPE, SIG_IGN);
  const korval::Invocation invocation =
      korval::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (invocation.mode == korval::RunMode::kHelp) {
    errno = 0;
    std::cout << korval::usageText();
    return finishStandardOutput(0);
  }
  if (invocation.mode == korval::RunMode::kVersion) {
    errno = 0;
    std::cout << "korval " << korval::kVersion << "\n";
    return finishStandardOutput(0);
  }
  if (!invocation.error.empty()) return korval::reportUsageError(invocation, std::cerr);
  try {
    if (invocation.mode == korval::RunMode::kCheck) {
      korval::HostFileSystem files;
      return finishStandardOutput(korval::runCheck(invocation, files, std::cout, std::cerr));
    }
    if (invocation.mode == korval::RunMode::kCrossCheck) {
      korval::HostFileSystem files;
      return korval::runCrossCheck(invocation, files, std::cout, std::cerr, nullptr);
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

/*
 * The byte buffer, saved modes and flags here are shared with a signal handler, so the modes are
 * saved first, arming fills the buffer before it installs the handlers, and disarming clears the
 * flag before the earlier actions return.
 */
#include "terminal/signal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace korval {

namespace {

constexpr std::array<int, 4> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

char gRestoreBytes[512];
std::size_t gRestoreLength = 0;
struct termios gSavedModes;
volatile sig_atomic_t gHaveSavedModes = 0;
volatile sig_atomic_t gArmed = 0;
struct sigaction gPreviousActions[kFatalSignals.size()];

extern "C" void restoreOnSignal(int signalNumber) {
  // Cleared at once, so a different fatal signal arriving mid-restore goes straight to its own
  // raise.
  if (gArmed) {
    gArmed = 0;
    std::size_t written = 0;
    while (written < gRestoreLength) {
      // A write may be partial: 30 of 40 bytes taken leaves 10 for the next pass.
      ssize_t n = ::write(STDOUT_FILENO, gRestoreBytes + written, gRestoreLength - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    if (gHaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  }
  raise(signalNumber);
}

}  // namespace

void saveTerminalModes() {
  if (tcgetattr(STDIN_FILENO, &gSavedModes) == 0) gHaveSavedModes = 1;
}

void armSignalRestore(std::string_view leaveBytes) {
  gRestoreLength = std::min(leaveBytes.size(), sizeof gRestoreBytes);
  std::memcpy(gRestoreBytes, leaveBytes.data(), gRestoreLength);

  struct sigaction action {};
  action.sa_handler = restoreOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
  // Set last, so a signal during installation is re-raised without restoring anything.
  gArmed = 1;
}

void disarmSignalRestore() {
  gArmed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
}

}  // namespace korval

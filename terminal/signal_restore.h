#pragma once

// Restoring the terminal when a signal ends the program. Only
// async-signal-safe calls are made in the handler: the bytes that leave
// full-screen mode are prepared beforehand, the handler writes them, puts the
// saved terminal modes back with tcsetattr, and lets the signal's default
// action end the process (the handler is reset on entry and the re-raised
// signal is delivered when it returns), so the exit status still tells which
// signal it was.

#include <string_view>

namespace korval {

/// Saves the modes of standard input as they are now, before full-screen
/// mode changes them.
void saveTerminalModes();

/// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT; on one of
/// them leaveBytes (at most 512 are kept) go to standard output and the
/// saved modes are put back.
void armSignalRestore(std::string_view leaveBytes);

/// Puts the handlers that were there before back.
void disarmSignalRestore();

}  // namespace korval

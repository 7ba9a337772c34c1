#pragma once

// The real terminal: shows the console's 80x25 screen through ncurses and
// turns terminal key sequences into the DOS keys the program expects.

#include <memory>
#include <string>

#include "console/console.h"

namespace korval {

/// True when standard input and output are both terminals.
bool haveTerminal();

/// Why the full-screen program cannot run on the terminal that TERM names
/// ("TERM=dumb: ..."), or an empty text when it can: TERM must be set, name
/// a type that terminfo knows, and that type must be able to move the
/// cursor (terminfo's cup).
std::string terminalTypeProblem();

/// The ncurses device. Construction starts curses (UTF-8 aware, 16 colours,
/// raw keys); destruction restores the terminal as it was. Signals that end
/// the program (SIGINT, SIGTERM, SIGHUP) restore the terminal first.
class CursesTerminal final : public Device {
 public:
  explicit CursesTerminal(const Screen& screen);
  /// Starts curses with no screen to show yet; see show(). This is the
  /// order a Console needs, since it takes its device when it is made:
  ///   CursesTerminal terminal;
  ///   Console console(terminal);
  ///   terminal.show(console.screen());
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  Key readKey() override;
  Key waitKey() override;
  void bell() override;
  void screenChanged() override;

  /// Makes screen the one shown (it must outlive the terminal or the next
  /// call) and shows it whole.
  void show(const Screen& screen);
  /// Shows the screen now (also done before every wait for a key).
  void refresh();
  /// Ends curses and restores the terminal; safe to call more than once.
  void restore();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korval
